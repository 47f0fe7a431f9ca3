#pragma once

// ScriptScopeChain: the objects in which a frame looks names up, innermost
// last. A name no object knows is made on the innermost one, when it can
// grow.

#include <cstdint>

#include "core/containers/TypedPagedArray.h"
#include "script/objects/MemberRef.h"
#include "script/names/ScriptName.h"
#include "script/values/ScriptErrorCode.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class ScriptHeap;
class ScriptObject;

class ScriptScopeChain {
 public:
  ScriptScopeChain() = default;
  explicit ScriptScopeChain(ScriptHeap& heap) : m_heap(&heap) {}
  ScriptScopeChain(const ScriptScopeChain&) = delete;
  ScriptScopeChain& operator=(const ScriptScopeChain&) = delete;
  ~ScriptScopeChain() { Clear(); }

  // Releases every value; the heap stays.
  void Clear();
  // A copy of other's values (each one more reference), heap and current
  // index; copying a chain onto itself does nothing.
  ScriptErrorCode CopyFrom(const ScriptScopeChain& other);
  // Takes other's values, heap and current index; other is left empty.
  void TakeFrom(ScriptScopeChain& other);
  // Appends a copy of the value; with makeCurrent it becomes the current one.
  ScriptErrorCode Push(ScriptValue value, bool makeCurrent);
  ScriptErrorCode PushObject(ScriptObject* object, bool makeCurrent);

  // A copy (one more reference) of the current value; empty when none.
  void GetCurrent(ScriptValue& value);
  // The object of the last value; null when there is none.
  [[nodiscard]] ScriptObject* GetTopObject();
  // A new reference value to the member of that name: the first object from
  // the innermost out that knows it, else the innermost made to create it.
  // kObjectUnknown when no object has or makes it.
  ScriptErrorCode Resolve(const ScriptName& name, ScriptValue& result);
  // The same reference, as it is, for a caller that may not need a value
  // of it.
  ScriptErrorCode ResolveReference(const ScriptName& name, MemberRef& result);

  [[nodiscard]] std::uint32_t Count() const { return m_values.Count(); }
  // What the chain's pages hold, in bytes.
  [[nodiscard]] std::uint64_t GetHeldBytes() const;
  [[nodiscard]] ScriptValue At(std::uint32_t index) const { return m_values.Get(index); }
  [[nodiscard]] std::int32_t GetCurrentIndex() const { return m_current; }
  [[nodiscard]] ScriptHeap* GetHeap() const { return m_heap; }
  void SetHeap(ScriptHeap& heap) { m_heap = &heap; }

 private:
  static constexpr std::uint8_t kPageShift = 4;
  static constexpr std::uint32_t kShortChain = 1u << kPageShift;

  TypedPagedArray<ScriptValue> m_values{kPageShift};
  std::int32_t m_current = -1;
  ScriptHeap* m_heap = nullptr;
};

}  // namespace nubrio
