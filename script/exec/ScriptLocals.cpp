#include "script/exec/ScriptLocals.h"

#include <new>

#include "script/exec/ScriptActivation.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

ScriptLocals::~ScriptLocals() { Clear(); }

ScriptErrorCode ScriptLocals::Bind(ScriptHeap& heap, ScriptProgram& program, const ScriptLocalLayout& layout,
                                   ScriptValueStack& stack, std::uint32_t argumentCount) {
  // A frame's locals are cleared when its call ends, so a call binding
  // them most often finds nothing to release.
  if (IsActive()) {
    Clear();
  }
  if (layout.count > m_capacity) {
    m_values.reset(new (std::nothrow) ScriptValue[layout.count]);
    m_capacity = m_values != nullptr ? layout.count : 0;
    if (m_values == nullptr) {
      return ScriptErrorCode::kNoMemory;
    }
  }
  m_heap = &heap;
  m_program = &program;
  m_layout = &layout;
  m_count = layout.count;
  const std::uint32_t bound = argumentCount < layout.parameters ? argumentCount : layout.parameters;
  // The arguments move into their places: nothing reads them on the stack
  // again, and the frame's end pops their empty slots.
  const std::uint32_t first = stack.Count() - argumentCount;
  for (std::uint32_t k = 0; k < bound; ++k) {
    ScriptValue& argument = stack.At(first + k);
    m_values[k] = argument;
    argument = ScriptValue::Empty();
  }
  for (std::uint32_t k = bound; k < m_count; ++k) {
    m_values[k] = ScriptValue::Undefined();
  }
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
  for (std::uint32_t k = 0; k < m_count; ++k) {
    if (!made->AddNewMember(m_program->GetLiteral(m_layout->names[k]), m_values[k])) {
      m_heap->Release(activation);
      return ScriptErrorCode::kNoMemory;
    }
  }
  m_heap->ReplaceObject(this, made);
  Clear();
  return ScriptErrorCode::kNone;
}

ScriptObjectKind ScriptLocals::GetKind(const MemberRef& /*reference*/) { return ScriptObjectKind::kDynamic; }

std::uint32_t ScriptLocals::QueryOption(std::uint32_t option) {
  return option == kIdentityOption ? kIdentityOption : 0;
}

ScriptErrorCode ScriptLocals::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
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
  ScriptValue copy;
  heap.AddRef(value, copy);
  ScriptValue old = m_values[place];
  m_values[place] = copy;
  heap.Release(old);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptLocals::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                       std::uint32_t /*wantedTag*/) {
  const std::int32_t place = PlaceOf(reference);
  if (place < 0) {
    return ScriptErrorCode::kBadMemberCode;
  }
  const ScriptValue slot = m_values[place];
  if (slot.IsEmpty()) {
    return ScriptErrorCode::kCannotGetValue;
  }
  heap.Release(value);
  heap.AddRef(slot, value);
  return ScriptErrorCode::kNone;
}

}  // namespace nubrio
