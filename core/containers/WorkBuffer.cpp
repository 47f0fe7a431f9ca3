/*
 * Grows and frees a scratch block; the new block is obtained before the old one is dropped, so a
 * failed growth changes nothing.
 */
#include "core/containers/WorkBuffer.h"

#include <new>

namespace nubrio {

bool WorkBuffer::Reserve(size_t capacity) {
  if (capacity <= m_capacity) {
    return true;
  }
  std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
  if (!grown) {
    return false;
  }
  m_data = std::move(grown);
  m_capacity = capacity;
  m_length = 0;
  return true;
}

void ReleaseWorkBuffer(WorkBuffer& buffer) {
  buffer.m_data.reset();
  buffer.m_capacity = 0;
  buffer.m_length = 0;
}

}  // namespace nubrio
