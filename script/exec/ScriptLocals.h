#pragma once

// ScriptLocals: the parameters and variables of one call of a script
// function that declares no function of its own, kept in the places its
// activation object would give them, without making that object. Nothing
// can capture such a call's scope, so its locals live and die with the
// frame: they are the value stack's slots where the call's arguments were
// pushed, followed by its variables, and the call's end pops them with the
// rest of the call. Whatever needs the object itself (a name the function
// does not declare made in its scope, eval, a function held in a local
// called as a method, or a reference to a local still held when the call
// ends) makes it then, with the same members in the same places; every
// value that referred to the locals refers to it from then on.

#include <cstdint>
#include <string_view>

#include "script/objects/ScriptObject.h"
#include "script/program/ScriptLocalLayout.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

class ScriptProgram;

class ScriptLocals final : public ScriptObject {
 public:
  ScriptLocals() = default;

  // The object as locals, null when it is none.
  [[nodiscard]] static ScriptLocals* From(ScriptObject& object) {
    return object.QueryOption(kIdentityOption) == kIdentityOption ? static_cast<ScriptLocals*>(&object) : nullptr;
  }

  [[nodiscard, gnu::always_inline]] bool IsActive() const { return m_layout != nullptr; }
  // Binds a call: parameter k is argument k of the top argumentCount
  // values of the stack, where it was pushed (arguments past the
  // parameters are popped, missing ones pushed undefined), and every other
  // place is pushed undefined after them. kNoMemory when the places cannot
  // be had (the stack unchanged).
  ScriptErrorCode Bind(ScriptHeap& heap, ScriptProgram& program, const ScriptLocalLayout& layout,
                       ScriptValueStack& stack, std::uint32_t argumentCount);
  // Bind's work on a stack that has room for the places (Reserve): inline,
  // for the executor's calls.
  [[gnu::always_inline]] void BindReserved(ScriptHeap& heap, ScriptProgram& program, const ScriptLocalLayout& layout,
                                           ScriptValueStack& stack, std::uint32_t argumentCount) {
    const std::uint32_t first = stack.Count() - argumentCount;
    if (argumentCount > layout.parameters) {
      stack.Pop(argumentCount - layout.parameters);
    }
    const std::uint32_t end = first + layout.count;
    while (stack.Count() < end) {
      stack.PushReserved(ScriptValue::Undefined());
    }
    m_heap = &heap;
    m_program = &program;
    m_layout = &layout;
    m_stack = &stack;
    m_base = first;
    m_count = layout.count;
  }
  [[nodiscard, gnu::always_inline]] std::uint32_t Count() const { return m_count; }
  // Where the first place is on the stack.
  [[nodiscard]] std::uint32_t Base() const { return m_base; }
  [[nodiscard, gnu::always_inline]] ScriptValue Get(std::uint32_t place) const { return m_stack->At(m_base + place); }
  // The activation object with these members in these places, as a new
  // value the caller holds; every value that referred to the locals refers
  // to it instead, and the places are released and emptied.
  ScriptErrorCode MakeActivation(ScriptValue& activation);
  // Leaves the locals inactive, their places as they are on the stack:
  // the call's end pops them.
  void Deactivate() {
    m_count = 0;
    m_layout = nullptr;
  }

  [[nodiscard]] ScriptObjectKind GetKind(const MemberRef& reference) override;
  [[nodiscard]] std::uint32_t QueryOption(std::uint32_t option) override;
  // Only the declared names, of the locals themselves; nothing is made.
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

 private:
  // An option no other object answers with itself ("LOCL").
  static constexpr std::uint32_t kIdentityOption = 0x4C4F434C;

  [[nodiscard]] std::int32_t PlaceOf(const MemberRef& reference) const {
    return reference.code == 0 && reference.index >= 0 && static_cast<std::uint32_t>(reference.index) < m_count
               ? reference.index
               : -1;
  }

  ScriptHeap* m_heap = nullptr;
  ScriptProgram* m_program = nullptr;
  const ScriptLocalLayout* m_layout = nullptr;
  ScriptValueStack* m_stack = nullptr;
  std::uint32_t m_base = 0;
  std::uint32_t m_count = 0;
};

}  // namespace nubrio
