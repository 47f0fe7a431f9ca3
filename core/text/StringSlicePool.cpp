/*
 * Copies short texts one after another into a shared block and hands out slices of it. The fill
 * position only moves forward within a block, so the pool does not overwrite units it has handed
 * out. When a block is full the pool drops just its own reference, and the slices cut from it keep
 * it alive.
 */
#include "core/text/StringSlicePool.h"

#include <algorithm>

namespace nubrio {

void StringSlicePool::Reset(std::uint32_t blockSize) {
  m_block.Release();
  m_used = 0;
  m_data = nullptr;
  m_blockSize = blockSize;
}

bool StringSlicePool::Intern(StringSlice& slice, bool force) {
  const StringSliceBuffer* buffer = slice.Buffer();
  if (!force && buffer != nullptr && buffer->refCount == 1 && slice.Length() > 3) {
    return true;
  }
  if (buffer != nullptr && buffer == m_block.Buffer()) {
    return true;
  }
  const std::uint32_t length = slice.Length();
  if (char16_t* room = TakeBlockRoom(length)) {
    std::copy_n(slice.Data(), length, room);
    // TakeBlockRoom has already moved m_used past the room: 30 units taken at 100 leave it at 130,
    // so the slice starts at 130 - 30.
    slice.AssignRange(m_block, m_used - length, length);
    return true;
  }
  if (slice.Reserve(0)) {
    return true;
  }
  if (force) {
    slice.Release();
  }
  return false;
}

bool StringSlicePool::Pack(std::u16string_view units, StringSlice& out) {
  const auto length = static_cast<std::uint32_t>(units.size());
  if (length == 0 || units.size() != length) {
    out.Release();
    return length == 0 && units.empty();
  }
  if (char16_t* room = TakeBlockRoom(length)) {
    std::copy_n(units.data(), length, room);
    out.AssignRange(m_block, m_used - length, length);
    return true;
  }
  out = StringSlice(units);
  return !out.IsEmpty();
}

char16_t* StringSlicePool::TakeBlockRoom(std::uint32_t length) {
  if (length >= m_blockSize) {
    return nullptr;
  }
  if (m_data != nullptr && m_block.Length() - m_used < length) {
    Reset(m_blockSize);
  }
  if (m_data == nullptr) {
    // GetWritable also raises the block's length to its full size. AssignRange clamps to that
    // length, and the room left is computed from it.
    m_data = m_block.Reserve(m_blockSize) ? m_block.GetWritable(0, m_blockSize) : nullptr;
    m_used = 0;
  }
  if (m_data == nullptr) {
    return nullptr;
  }
  char16_t* room = m_data + m_used;
  m_used += length;
  return room;
}

}  // namespace nubrio
