/*
 * Serves a call's variables straight from value stack slots, and moves them into a real activation
 * object when one is needed. Bind must succeed before the other calls have places to work on.
 * ResolveMember turns a name into a place, which GetValue and SetValue check against the count
 * before touching the slot. MakeActivation ends that state, after which names and places are
 * refused.
 */
#include "script/exec/ScriptLocals.h"

#include "script/exec/ScriptActivation.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

ScriptErrorCode ScriptLocals::Bind(ScriptHeap& heap, ScriptProgram& program, const ScriptLocalLayout& layout,
                                   ScriptValueStack& stack, std::uint32_t argumentCount) {
  // The arguments already occupy the first places, so they are not counted twice: 10 values with 3
  // arguments and 5 places need room for 12.
  if (!stack.Reserve(stack.Count() - argumentCount + layout.count)) {
    return ScriptErrorCode::kNoMemory;
  }
  BindReserved(heap, program, layout, stack, argumentCount);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptLocals::MakeActivation(ScriptValue& activation) {
  activation = ScriptValue::Empty();
  ScriptActivation* made = ScriptActivation::Acquire(*m_heap);
  if (made == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  ScriptErrorCode error = m_heap->NewObject(made, activation);
  if (IsError(error)) {
    made->Notify(ScriptNotification::kUnreferenced, *m_heap);
    return error;
  }
  // Added in layout order, so that a reference to place k still names the same variable once its
  // object is replaced.
  for (std::uint32_t k = 0; k < m_count; ++k) {
    if (!made->AddNewMember(m_program->GetLiteral(m_layout->names[k]), Get(k))) {
      // Nothing has been redirected yet, so the locals stay active and usable after this failure.
      m_heap->Release(activation);
      return ScriptErrorCode::kNoMemory;
    }
  }
  m_heap->ReplaceObject(this, made);
  // Deactivate zeroes m_count, so the release loop needs its own copy.
  const std::uint32_t count = m_count;
  Deactivate();
  for (std::uint32_t k = 0; k < count; ++k) {
    m_heap->Release(m_stack->At(m_base + k));
  }
  return ScriptErrorCode::kNone;
}

ScriptObjectKind ScriptLocals::GetKind(const MemberRef& /*reference*/) { return ScriptObjectKind::kDynamic; }

std::uint32_t ScriptLocals::QueryOption(std::uint32_t option) {
  return option == kIdentityOption ? kIdentityOption : 0;
}

ScriptErrorCode ScriptLocals::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  // Inactive locals have a null layout, which the lookup below would dereference.
  if (!IsActive() || !reference.NamesObjectItself()) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const std::int32_t place = FindScriptLocal(*m_program, *m_layout, name.Text());
  if (place < 0) {
    return ScriptErrorCode::kMemberUnknown;
  }
  reference = {this, place, 0, 1};
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptLocals::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  const std::int32_t place = PlaceOf(reference);
  if (place < 0) {
    return ScriptErrorCode::kBadMemberCode;
  }
  // The new value is held before the old one is released, so assigning a variable to itself cannot
  // drop its last hold.
  ScriptValue copy;
  heap.AddRef(value, copy);
  ScriptValue& slot = m_stack->At(m_base + static_cast<std::uint32_t>(place));
  ScriptValue old = slot;
  slot = copy;
  heap.Release(old);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptLocals::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                       std::uint32_t /*wantedTag*/) {
  const std::int32_t place = PlaceOf(reference);
  if (place < 0) {
    return ScriptErrorCode::kBadMemberCode;
  }
  const ScriptValue slot = Get(static_cast<std::uint32_t>(place));
  if (slot.IsEmpty()) {
    return ScriptErrorCode::kCannotGetValue;
  }
  heap.Release(value);
  heap.AddRef(slot, value);
  return ScriptErrorCode::kNone;
}

}  // namespace nubrio
