/*
 * Serves the decoder's reads and seeks from one offset that stays between 0 and the data's size.
 * Read advances it by the bytes delivered, and a failed read leaves it in place.
 */
#include "reader/audio/OggDataInput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace nubrio {

namespace {

// The largest piece asked of the data at once.
constexpr uint64_t kMaxPiece = 1u << 30;

}  // namespace

size_t OggDataInput::Read(void* buffer, size_t wanted) {
  if (m_data == nullptr || m_offset >= m_size) {
    return 0;
  }
  // The cap on a piece also keeps the count within the 32 bits it is cast to below; the decoder
  // may get less than it wanted.
  const uint64_t count = std::min<uint64_t>({wanted, m_size - m_offset, kMaxPiece});
  if (m_bytes != nullptr) {
    std::memcpy(buffer, m_bytes + m_offset, count);
    m_offset += count;
    return count;
  }
  uint32_t read = 0;
  if (!m_data->Read(m_offset, buffer, static_cast<uint32_t>(count), read)) {
    return 0;
  }
  m_offset += read;
  return read;
}

int OggDataInput::Seek(int64_t offset, int origin) {
  if (m_data == nullptr) {
    return -1;
  }
  int64_t base = 0;
  switch (origin) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<int64_t>(m_offset);
      break;
    case SEEK_END:
      base = static_cast<int64_t>(m_size);
      break;
    default: return -1;
  }
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) {
    target = offset < 0 ? 0 : INT64_MAX;
  }
  // With 100 bytes, 20 past the end gives 100 and 130 before the end gives 0.
  m_offset = target < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(target), m_size);
  return 0;
}

}  // namespace nubrio
