#pragma once

// The value stack of a script run: values in pages, with the heap that
// holds their cells. Methods of objects read their arguments from it: the
// top argumentCount values, the first argument deepest.

#include <cstdint>

#include "core/containers/TypedPagedArray.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class ScriptHeap;

class ScriptValueStack {
 public:
  explicit ScriptValueStack(ScriptHeap& heap) : m_values(kPageShift), m_heap(heap) {}
  ScriptValueStack(const ScriptValueStack&) = delete;
  ScriptValueStack& operator=(const ScriptValueStack&) = delete;
  // Releases every value left.
  ~ScriptValueStack();

  [[nodiscard]] ScriptHeap& Heap() const { return m_heap; }
  [[nodiscard]] std::uint32_t Count() const { return m_values.Count(); }

  // Takes over the value's reference; false when the stack cannot grow (the
  // value then stays with the caller).
  [[nodiscard]] bool Push(ScriptValue value) {
    return m_values.Append(value) != TypedPagedArray<ScriptValue>::kNoIndex;
  }
  // Pops n values (at most all), releasing them.
  void Pop(std::uint32_t n);
  // Pops the top value and hands its reference to the caller; empty when the
  // stack is empty.
  [[nodiscard]] ScriptValue Take() {
    const std::uint32_t count = Count();
    if (count == 0) {
      return ScriptValue::Empty();
    }
    const ScriptValue value = m_values.Get(count - 1);
    m_values.SetCount(count - 1);
    return value;
  }

  // Value index from the bottom, which must be below the count.
  [[nodiscard]] ScriptValue& At(std::uint32_t index) { return m_values.At(index); }
  // Argument i of the argumentCount on top; empty when out of range.
  [[nodiscard]] ScriptValue Argument(std::uint32_t argumentCount, std::uint32_t i) const;

 private:
  static constexpr std::uint8_t kPageShift = 6;

  TypedPagedArray<ScriptValue> m_values;
  ScriptHeap& m_heap;
};

}  // namespace nubrio
