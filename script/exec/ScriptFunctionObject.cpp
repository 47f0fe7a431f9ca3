/*
 * Binds a function of a program to a copy of its scope chain and works out, when first asked, what
 * calls need: the code range, the layout of locals and a quick entry point. Init must succeed
 * before any call, since the rest reads the program and entry it stores. The learned facts are
 * cached in the object, so later calls only test them. BindArguments serves calls that need an
 * activation object from the start.
 */
#include "script/exec/ScriptFunctionObject.h"

#include "script/exec/ScriptDeclarations.h"
#include "script/program/ScriptOpcode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

ScriptErrorCode ScriptFunctionObject::Init(ScriptProgram& program, std::uint32_t entry, const StringSlice& name,
                                           const ScriptScopeChain& scope) {
  m_program.Assign(&program);
  m_entry = entry;
  m_name = name;
  const ScriptErrorCode error = m_scope.CopyFrom(scope);
  ScriptHeap* heap = scope.GetHeap();
  if (IsError(error) || heap == nullptr) {
    return error;
  }
  // Measured on the object's own copy, and checked for room before the charge is set.
  const std::uint64_t bytes = m_scope.GetHeldBytes();
  if (!heap->HasRoom(bytes)) {
    return ScriptErrorCode::kNoMemory;
  }
  m_scopeCharge.Set(heap->GetAccount(), bytes);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptFunctionObject::BindArguments(ScriptValueStack& stack, std::uint32_t argumentCount,
                                                    ScriptScopeChain& frameScope) {
  if (!m_program) {
    return ScriptErrorCode::kNoMemory;
  }
  return BindCall(*m_program.Get(), frameScope, m_scope, m_entry, argumentCount, stack);
}

bool ScriptFunctionObject::LearnCode() {
  if (!m_program || !m_program->GetCodeRange(m_entry, m_start, m_end)) {
    return false;
  }
  m_code = m_program->GetFlatCode();
  // Null when memory runs out: the frame then asks when it runs a name.
  m_nameSites = m_program->GetNameSiteTable(m_end);
  // Set last, so a failed range lookup leaves the code unknown and the next call tries again.
  m_codeKnown = true;
  return true;
}

const ScriptLocalLayout* ScriptFunctionObject::LearnQuickLayout() {
  if ((m_codeKnown || LearnCode()) && GetLocalLayout() != nullptr) {
    m_quickLayout = &m_layout;
    // Most functions of more than one line begin with the line of their
    // first statement.
    const bool line = m_code != nullptr && std::uint64_t{m_start} + 2 <= m_end &&
                      m_code[m_start] == MakeCodeWord(ScriptOpcode::kLine, 1);
    m_quickStart = line ? m_start + 2 : m_start;
    m_entryLine = line ? m_code[m_start + 1] : 0;
  }
  return m_quickLayout;
}

void ScriptFunctionObject::LearnLocalLayout() {
  if (!m_program) {
    return;
  }
  const bool built = BuildScriptLocalLayout(*m_program.Get(), m_entry, m_layout);
  // A failed build settles on kActivation as well and is not retried; only a missing program,
  // above, leaves the state unknown.
  m_layoutState = built && !m_layout.declaresFunctions ? LayoutState::kLocals : LayoutState::kActivation;
}

ScriptObjectKind ScriptFunctionObject::GetKind(const MemberRef& /*reference*/) { return ScriptObjectKind::kFunction; }

ScriptErrorCode ScriptFunctionObject::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  // A reference that already carries a code is refused, so the self name cannot be applied twice
  // to one reference.
  if (name.Code() != kSelfNameCode || reference.code != 0) {
    return ScriptErrorCode::kMemberUnknown;
  }
  reference.object = this;
  reference.code = kSelfNameCode;
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptFunctionObject::GetValue(const MemberRef& /*reference*/, ScriptHeap& /*heap*/,
                                               ScriptValue& /*value*/, std::uint32_t /*wantedTag*/) {
  return ScriptErrorCode::kCannotGetValue;
}

void ScriptFunctionObject::Notify(ScriptNotification event, ScriptHeap& /*heap*/) {
  if (event == ScriptNotification::kUnreferenced) {
    // Nothing may touch the object after this, so a caller that releases the last value must not
    // use its pointer again.
    delete this;
  }
}

bool ScriptFunctionObject::VisitHeldValues(ScriptValueVisitor& visitor) {
  // An inner function and the activation it was declared in refer to each other: the function is a
  // member there, and the activation is in this chain. Visiting shows that link, and
  // ReleaseHeldValues cuts it.
  for (std::uint32_t i = 0; i < m_scope.Count(); ++i) {
    visitor.Visit(m_scope.At(i));
  }
  return true;
}

void ScriptFunctionObject::ReleaseHeldValues() { m_scope.Clear(); }

}  // namespace nubrio
