/*
 * Handles what the inline stack calls leave over: releasing popped values, doubling the block and
 * finding arguments below the top.
 */
#include "script/values/ScriptValueStack.h"

#include <algorithm>
#include <new>

#include "script/values/ScriptHeap.h"

namespace nubrio {

ScriptValueStack::~ScriptValueStack() { Pop(Count()); }

void ScriptValueStack::Pop(std::uint32_t n) {
  n = std::min(n, Count());
  for (std::uint32_t i = 0; i < n; ++i) {
    // The count drops before the release: releasing may run an object's
    // code, which must not see the value still on the stack.
    ScriptValue value = m_values[--m_count];
    m_heap.Release(value);
  }
}

bool ScriptValueStack::Grow() {
  // Doubling from 64 lands exactly on the limit of 2^26, so the product cannot wrap.
  const std::uint32_t capacity = m_capacity == 0 ? kFirstCapacity : m_capacity * 2;
  if (capacity > kMaxCapacity) {
    return false;
  }
  std::unique_ptr<ScriptValue[]> values(new (std::nothrow) ScriptValue[capacity]);
  if (values == nullptr) {
    return false;
  }
  // The handles move with their references, so no count changes.
  std::copy(m_values.get(), m_values.get() + m_count, values.get());
  m_values = std::move(values);
  m_capacity = capacity;
  return true;
}

bool ScriptValueStack::GrowTo(std::uint32_t count) {
  while (m_capacity < count) {
    if (!Grow()) {
      return false;
    }
  }
  return true;
}

ScriptValue ScriptValueStack::Argument(std::uint32_t argumentCount, std::uint32_t i) const {
  if (i >= argumentCount || argumentCount > Count()) {
    return ScriptValue::Empty();
  }
  // With five values and three arguments, argument 0 is value 2.
  return m_values[Count() - argumentCount + i];
}

}  // namespace nubrio
