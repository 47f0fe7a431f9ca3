#pragma once

// The value stack of a script run: values in pages, with the heap that
// holds their cells. Methods of objects read their arguments from it: the
// top argumentCount values, the first argument deepest.

#include <cstdint>
#include <memory>

#include "script/values/ScriptValue.h"

namespace nubrio {

class ScriptHeap;

class ScriptValueStack {
 public:
  explicit ScriptValueStack(ScriptHeap& heap) : m_heap(heap) {}
  ScriptValueStack(const ScriptValueStack&) = delete;
  ScriptValueStack& operator=(const ScriptValueStack&) = delete;
  // Releases every value left.
  ~ScriptValueStack();

  [[nodiscard]] ScriptHeap& Heap() const { return m_heap; }
  [[nodiscard, gnu::always_inline]] std::uint32_t Count() const { return m_count; }

  // Takes over the value's reference; false when the stack cannot grow (the
  // value then stays with the caller).
  [[nodiscard, gnu::always_inline]] bool Push(ScriptValue value) {
    if (m_count == m_capacity && !Grow()) {
      return false;
    }
    m_values[m_count++] = value;
    return true;
  }
  // Whether a push needs no more room.
  [[nodiscard]] bool HasRoom() const { return m_count < m_capacity; }
  // A push onto a stack that has room for it (Reserve).
  [[gnu::always_inline]] void PushReserved(ScriptValue value) { m_values[m_count++] = value; }
  // Room for count values in all, so that pushes up to it cannot fail;
  // false when memory runs out.
  [[nodiscard]] bool Reserve(std::uint32_t count) { return m_capacity >= count || GrowTo(count); }
  // Pops n values (at most all), releasing them.
  void Pop(std::uint32_t n);
  // Lowers the count to n, which must not be above it, releasing nothing:
  // for values the caller has released, or that hold no cell.
  void DropTo(std::uint32_t n) { m_count = n; }
  // Pops the top value and hands its reference to the caller; empty when the
  // stack is empty.
  [[nodiscard, gnu::always_inline]] ScriptValue Take() { return m_count == 0 ? ScriptValue::Empty() : m_values[--m_count]; }

  // Value index from the bottom, which must be below the count. A push
  // may move the values: a reference from here lasts until the next push.
  [[nodiscard, gnu::always_inline]] ScriptValue& At(std::uint32_t index) { return m_values[index]; }
  // Argument i of the argumentCount on top; empty when out of range.
  [[nodiscard]] ScriptValue Argument(std::uint32_t argumentCount, std::uint32_t i) const;

 private:
  static constexpr std::uint32_t kFirstCapacity = 64;
  // Values at most, so that the size in bytes stays far within 32 bits.
  static constexpr std::uint32_t kMaxCapacity = 1u << 26;

  // Twice the room, in one block; false when memory runs out.
  [[nodiscard]] bool Grow();
  // Reserve's growing, out of line: its callers run on every call.
  [[nodiscard]] bool GrowTo(std::uint32_t count);

  std::unique_ptr<ScriptValue[]> m_values;
  std::uint32_t m_count = 0;
  std::uint32_t m_capacity = 0;
  ScriptHeap& m_heap;
};

}  // namespace nubrio
