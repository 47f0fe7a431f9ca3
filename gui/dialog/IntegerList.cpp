/*
 * Hands out pointers into storage that grows on access, so a pointer from At holds only until a
 * later call grows the list.
 */
#include "gui/dialog/IntegerList.h"

#include <new>

namespace nubrio {

std::int32_t* IntegerList::At(size_t index) {
  // Keeps the size computed below from wrapping around.
  if (index > (SIZE_MAX / 2) / sizeof(std::int32_t)) {
    m_error = kNoMemory;
    return nullptr;
  }
  if (index + 1 >= m_values.size()) {
    try {
      // Index 4 gives 4 + 2 + 2 = 8 elements.
      m_values.resize(index + index / 2 + 2, 0);
    } catch (const std::bad_alloc&) {
      m_error = kNoMemory;
      return nullptr;
    }
  }
  // Merely asking for an element past the end counts it and those before it as used; Append relies
  // on this to raise the count.
  if (index >= m_count) {
    m_count = index + 1;
  }
  return &m_values[index];
}

bool IntegerList::Append(std::int32_t value) {
  std::int32_t* slot = At(m_count);
  if (slot == nullptr) {
    return false;
  }
  *slot = value;
  return true;
}

}  // namespace nubrio
