#include "script/values/ScriptValueStack.h"

#include <algorithm>

#include "script/values/ScriptHeap.h"

namespace nubrio {

ScriptValueStack::~ScriptValueStack() { Pop(Count()); }

void ScriptValueStack::Pop(std::uint32_t n) {
  n = std::min(n, Count());
  for (std::uint32_t i = 0; i < n; ++i) {
    // The count drops before the release: releasing may run an object's
    // code, which must not see the value still on the stack.
    ScriptValue value = m_values.Get(Count() - 1);
    m_values.SetCount(Count() - 1);
    m_heap.Release(value);
  }
}

ScriptValue ScriptValueStack::Argument(std::uint32_t argumentCount, std::uint32_t i) const {
  if (i >= argumentCount || argumentCount > Count()) {
    return ScriptValue::Empty();
  }
  return m_values.Get(Count() - argumentCount + i);
}

}  // namespace nubrio
