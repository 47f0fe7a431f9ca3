#include "core/encoding/MultiByteIndex.h"

#include <algorithm>
#include <new>

namespace nubrio {

bool MultiByteIndex::Prepare(size_t textBytes, uint32_t shift) {
  if (shift >= 32 || textBytes > UINT32_MAX || (textBytes >> shift) > kMaxCheckpoint) {
    return false;
  }
  // Each unit takes at least one byte, so the text has at most textBytes units.
  size_t words = textBytes / 16 + 1;
  if (words != m_codeWords) {
    m_lengthCodes.reset(new (std::nothrow) uint32_t[words]);
    m_codeWords = m_lengthCodes ? words : 0;
    if (!m_lengthCodes) {
      return false;
    }
  }
  std::fill_n(m_lengthCodes.get(), words, 0u);
  m_shift = shift;
  m_textBytes = textBytes;
  m_unitCount = 0;
  m_nextByteCheckpoint = 0;
  std::fill(std::begin(m_byteToUnit), std::end(m_byteToUnit), 0u);
  std::fill(std::begin(m_adjust), std::end(m_adjust), 0);
  std::fill(std::begin(m_unitToByte), std::end(m_unitToByte), 0u);
  return true;
}

// Byte checkpoints that lie before byteEnd get the unit that contains them.
// Checkpoints before the character's first byte lie in skipped bytes: they
// point at the character's first unit with a negative adjustment.
void MultiByteIndex::RecordByteCheckpointsBefore(size_t byteEnd, size_t charStart, size_t firstUnit, bool pair) {
  while (m_nextByteCheckpoint <= kMaxCheckpoint && (m_nextByteCheckpoint << m_shift) < byteEnd) {
    size_t at = m_nextByteCheckpoint << m_shift;
    bool inSecondUnit = pair && at > charStart;
    size_t unitStart = inSecondUnit ? charStart + 1 : charStart;
    m_byteToUnit[m_nextByteCheckpoint] = static_cast<uint32_t>(firstUnit + (inSecondUnit ? 1 : 0));
    m_adjust[m_nextByteCheckpoint] = static_cast<int32_t>(static_cast<int64_t>(at) - static_cast<int64_t>(unitStart));
    ++m_nextByteCheckpoint;
  }
}

void MultiByteIndex::RecordUnit(size_t byteStart, size_t byteLength) {
  size_t unit = m_unitCount++;
  if ((unit & ((size_t{1} << m_shift) - 1)) == 0 && (unit >> m_shift) <= kMaxCheckpoint) {
    m_unitToByte[unit >> m_shift] = static_cast<uint32_t>(byteStart);
  }
  if (unit / 16 < m_codeWords) {
    uint32_t code = static_cast<uint32_t>(std::min<size_t>(byteLength, 4) - 1);
    m_lengthCodes[unit / 16] |= code << ((unit % 16) * 2);
  }
}

uint32_t MultiByteIndex::UnitLength(size_t unit) const {
  return ((m_lengthCodes[unit / 16] >> ((unit % 16) * 2)) & 3) + 1;
}

void MultiByteIndex::AddChar(size_t byteStart, size_t byteLength, uint32_t units) {
  if (byteStart + byteLength > m_textBytes || m_unitCount + units > m_textBytes) {
    return;
  }
  bool pair = units == 2 && byteLength >= 2;
  RecordByteCheckpointsBefore(byteStart + byteLength, byteStart, m_unitCount, pair);
  if (pair) {
    RecordUnit(byteStart, 1);
    RecordUnit(byteStart + 1, byteLength - 1);
  } else {
    RecordUnit(byteStart, byteLength);
  }
}

void MultiByteIndex::Finish(size_t consumedEnd) {
  consumedEnd = std::min(consumedEnd, m_textBytes);
  // Checkpoints at or after the end point past the last unit.
  RecordByteCheckpointsBefore(m_textBytes + 1, consumedEnd, m_unitCount, false);
  if ((m_unitCount & ((size_t{1} << m_shift) - 1)) == 0 && (m_unitCount >> m_shift) <= kMaxCheckpoint) {
    m_unitToByte[m_unitCount >> m_shift] = static_cast<uint32_t>(consumedEnd);
  }
}

size_t MultiByteIndex::MapPosition(size_t position, size_t& out, bool toByte, const MultiByteIndex* index) {
  if (index == nullptr) {
    out = position;
    return position;
  }
  const size_t step = size_t{1} << index->m_shift;
  if (toByte) {
    size_t unit = std::min(position, index->m_unitCount);
    size_t byte = index->m_unitToByte[unit >> index->m_shift];
    for (size_t u = unit & ~(step - 1); u < unit; ++u) {
      byte += index->UnitLength(u);
    }
    out = byte;
    return byte;
  }
  size_t target = std::min(position, index->m_textBytes);
  size_t checkpoint = target >> index->m_shift;
  size_t unit = index->m_byteToUnit[checkpoint];
  int64_t byte = static_cast<int64_t>(checkpoint << index->m_shift) - index->m_adjust[checkpoint];
  while (byte < static_cast<int64_t>(target) && unit < index->m_unitCount) {
    byte += index->UnitLength(unit++);
  }
  out = unit;
  return static_cast<size_t>(std::max<int64_t>(byte, 0));
}

}  // namespace nubrio
