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
  if (length < m_blockSize) {
    if (m_data != nullptr && m_block.Length() - m_used < length) {
      Reset(m_blockSize);
    }
    if (m_data == nullptr) {
      m_data = m_block.Reserve(m_blockSize) ? m_block.GetWritable(0, m_blockSize) : nullptr;
      m_used = 0;
    }
    if (m_data != nullptr) {
      std::copy_n(slice.Data(), length, m_data + m_used);
      slice.AssignRange(m_block, m_used, length);
      m_used += length;
      return true;
    }
  }
  if (slice.Reserve(0)) {
    return true;
  }
  if (force) {
    slice.Release();
  }
  return false;
}

}  // namespace nubrio
