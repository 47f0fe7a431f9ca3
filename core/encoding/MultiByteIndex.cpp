#include "core/encoding/MultiByteIndex.h"

#include <algorithm>
#include <new>

namespace nubrio {
namespace {

// The 2-bit fields of a word of length codes, added up: pairs of fields into
// nibbles, nibbles into bytes, bytes into the top byte.
uint32_t SumOfCodes(uint32_t codes) {
  codes = (codes & 0x33333333u) + ((codes >> 2) & 0x33333333u);
  codes = (codes + (codes >> 4)) & 0x0F0F0F0Fu;
  return (codes * 0x01010101u) >> 24;
}

}  // namespace

bool MultiByteIndex::Prepare(size_t textBytes, uint32_t shift) {
  // The lengths added up stay below 4 bytes a unit, so they fit the words.
  if (shift >= 32 || textBytes > UINT32_MAX / 4 || (textBytes >> shift) > kMaxCheckpoint) {
    return false;
  }
  // Each unit takes at least one byte, so the text has at most textBytes units.
  size_t words = textBytes / kUnitsPerWord + 1;
  if (words != m_codeWords) {
    m_words.reset(new (std::nothrow) uint32_t[2 * words]);
    m_codeWords = m_words ? words : 0;
    if (!m_words) {
      return false;
    }
  }
  std::fill_n(m_words.get(), 2 * words, 0u);
  m_shift = shift;
  m_textBytes = textBytes;
  m_unitCount = 0;
  m_lengthSoFar = 0;
  m_nextByteCheckpoint = 0;
  std::fill(std::begin(m_byteToUnit), std::end(m_byteToUnit), 0u);
  std::fill(std::begin(m_adjust), std::end(m_adjust), 0);
  std::fill(std::begin(m_unitToByte), std::end(m_unitToByte), 0u);
  std::fill(std::begin(m_lengthAtUnitCheckpoint), std::end(m_lengthAtUnitCheckpoint), 0u);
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

void MultiByteIndex::RecordUnitCheckpoint(size_t unit, size_t byteStart, size_t lengthBefore) {
  if ((unit & ((size_t{1} << m_shift) - 1)) == 0 && (unit >> m_shift) <= kMaxCheckpoint) {
    m_unitToByte[unit >> m_shift] = static_cast<uint32_t>(byteStart);
    m_lengthAtUnitCheckpoint[unit >> m_shift] = static_cast<uint32_t>(lengthBefore);
  }
}

void MultiByteIndex::RecordUnit(size_t byteStart, size_t byteLength) {
  size_t unit = m_unitCount++;
  RecordUnitCheckpoint(unit, byteStart, m_lengthSoFar);
  if (unit / kUnitsPerWord >= m_codeWords) {
    return;
  }
  uint32_t code = static_cast<uint32_t>(std::min<size_t>(byteLength, 4) - 1);
  m_words[unit / kUnitsPerWord] |= code << ((unit % kUnitsPerWord) * 2);
  m_lengthSoFar += code + 1;
  size_t next = unit + 1;
  if (next % kUnitsPerWord == 0 && next / kUnitsPerWord < m_codeWords) {
    m_words[m_codeWords + next / kUnitsPerWord] = static_cast<uint32_t>(m_lengthSoFar);
  }
}

inline size_t MultiByteIndex::LengthBefore(size_t unit) const {
  if (m_codeWords == 0) {
    return 0;
  }
  size_t word = unit / kUnitsPerWord;
  size_t inWord = unit % kUnitsPerWord;
  uint32_t below = m_words[word] & static_cast<uint32_t>((uint64_t{1} << (inWord * 2)) - 1);
  return m_words[m_codeWords + word] + inWord + SumOfCodes(below);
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

// The units' length codes stay 0 (a byte each); the checkpoints and the
// word sums are those the characters one by one would give.
void MultiByteIndex::AddSingleByteRun(size_t byteStart, size_t count) {
  if (count == 0 || byteStart + count > m_textBytes || m_unitCount + count > m_textBytes) {
    return;
  }
  const size_t firstUnit = m_unitCount;
  const size_t lengthBefore = m_lengthSoFar;
  const size_t byteEnd = byteStart + count;
  while (m_nextByteCheckpoint <= kMaxCheckpoint && (m_nextByteCheckpoint << m_shift) < byteEnd) {
    size_t at = m_nextByteCheckpoint << m_shift;
    size_t into = at > byteStart ? at - byteStart : 0;
    m_byteToUnit[m_nextByteCheckpoint] = static_cast<uint32_t>(firstUnit + into);
    m_adjust[m_nextByteCheckpoint] =
        static_cast<int32_t>(static_cast<int64_t>(at) - static_cast<int64_t>(byteStart + into));
    ++m_nextByteCheckpoint;
  }
  const size_t step = size_t{1} << m_shift;
  for (size_t unit = (firstUnit + step - 1) & ~(step - 1); unit < firstUnit + count; unit += step) {
    RecordUnitCheckpoint(unit, byteStart + (unit - firstUnit), lengthBefore + (unit - firstUnit));
  }
  for (size_t word = firstUnit / kUnitsPerWord + 1;
       word * kUnitsPerWord <= firstUnit + count && word < m_codeWords; ++word) {
    m_words[m_codeWords + word] = static_cast<uint32_t>(lengthBefore + (word * kUnitsPerWord - firstUnit));
  }
  m_unitCount = firstUnit + count;
  m_lengthSoFar = lengthBefore + count;
}

void MultiByteIndex::Finish(size_t consumedEnd) {
  consumedEnd = std::min(consumedEnd, m_textBytes);
  // Checkpoints at or after the end point past the last unit.
  RecordByteCheckpointsBefore(m_textBytes + 1, consumedEnd, m_unitCount, false);
  RecordUnitCheckpoint(m_unitCount, consumedEnd, m_lengthSoFar);
}

// The unit checkpoint's byte, and the units from it to unit.
size_t MultiByteIndex::UnitToByte(size_t unit) const {
  size_t checkpoint = unit >> m_shift;
  return m_unitToByte[checkpoint] - m_lengthAtUnitCheckpoint[checkpoint] + LengthBefore(unit);
}

// From the byte checkpoint, the first unit that reaches the byte, or the
// end. The lengths before each unit grow by a byte at least a unit, so the
// unit lies at most as many units on as there are bytes to go, and is found
// by halving.
size_t MultiByteIndex::ByteToUnit(size_t byte, size_t& unit) const {
  size_t checkpoint = byte >> m_shift;
  size_t from = m_byteToUnit[checkpoint];
  int64_t reached = static_cast<int64_t>(checkpoint << m_shift) - m_adjust[checkpoint];
  if (reached >= static_cast<int64_t>(byte) || from >= m_unitCount) {
    unit = from;
    return static_cast<size_t>(std::max<int64_t>(reached, 0));
  }
  size_t toGo = static_cast<size_t>(static_cast<int64_t>(byte) - reached);
  size_t base = LengthBefore(from);
  size_t low = from + 1;
  size_t high = std::min(m_unitCount, from + toGo);
  while (low < high) {
    size_t middle = low + (high - low) / 2;
    if (LengthBefore(middle) - base >= toGo) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  unit = low;
  return static_cast<size_t>(reached + static_cast<int64_t>(LengthBefore(low) - base));
}

size_t MultiByteIndex::MapPosition(size_t position, size_t& out, bool toByte, const MultiByteIndex* index) {
  if (index == nullptr) {
    out = position;
    return position;
  }
  // As many units as bytes: every byte was a unit of its own (a text of
  // ASCII, the most common), and a position is its own byte.
  if (index->m_unitCount == index->m_textBytes) {
    out = std::min(position, index->m_textBytes);
    return out;
  }
  if (toByte) {
    out = index->UnitToByte(std::min(position, index->m_unitCount));
    return out;
  }
  return index->ByteToUnit(std::min(position, index->m_textBytes), out);
}

}  // namespace nubrio
