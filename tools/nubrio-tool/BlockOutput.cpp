/*
 * Gathers output in one heap block that reaches the stream when the next piece does not fit. Both
 * write methods reserve room through MakeRoom, append at m_used and advance it only after the
 * bytes are in place, so a failed conversion adds nothing.
 */
#include "tools/nubrio-tool/BlockOutput.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

#include "core/encoding/Encoding.h"

namespace nubrio::tool {

namespace {

// A UTF-16 unit becomes at most 3 bytes of UTF-8 (a surrogate pair, two
// units, becomes 4).
constexpr size_t kUtf8BytesPerUnit = 3;

}  // namespace

bool BlockOutput::WriteUtf16AsUtf8(const char16_t* units, size_t count) {
  if (!MakeRoom(count * kUtf8BytesPerUnit)) {
    return false;
  }
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(units), count * 2);
  // Goes in as the room left and comes back as the bytes written.
  size_t size = m_capacity - m_used;
  if (!ConvertToUtf8(bytes, kCodePageUtf16, m_block.get() + m_used, size)) {
    return false;
  }
  m_used += size;
  return true;
}

bool BlockOutput::WriteBytes(const uint8_t* bytes, size_t count) {
  if (!MakeRoom(count)) {
    return false;
  }
  // A first write of nothing finds no block allocated yet, and memcpy must not be given a null
  // pointer.
  if (count > 0) {
    std::memcpy(m_block.get() + m_used, bytes, count);
  }
  m_used += count;
  return true;
}

bool BlockOutput::Flush() {
  if (m_used > 0) {
    m_out.write(reinterpret_cast<const char*>(m_block.get()), static_cast<std::streamsize>(m_used));
    m_used = 0;
  }
  return static_cast<bool>(m_out);
}

bool BlockOutput::MakeRoom(size_t count) {
  if (m_capacity - m_used >= count) {
    return true;
  }
  if (!Flush()) {
    return false;
  }
  // The old block may be replaced because Flush has just emptied it. A piece of 3000000 bytes gets
  // a block of that size; smaller ones get kBlockSize.
  if (m_capacity < count || !m_block) {
    size_t capacity = std::max(count, kBlockSize);
    m_block.reset(new (std::nothrow) uint8_t[capacity]);
    m_capacity = m_block ? capacity : 0;
  }
  return m_capacity >= count;
}

}  // namespace nubrio::tool
