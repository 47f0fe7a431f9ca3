#pragma once

// ScriptFunctionObject: the value a function declaration makes: a function
// of a compiled program, bound to the scope chain in force where it was
// declared. Calling it runs its code words in a frame of its own (the
// executor does that itself: CallMethod keeps the base answer).

#include <cstdint>

#include "core/text/StringSlice.h"
#include "script/exec/ScriptFrame.h"
#include "script/objects/ScriptObject.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptLocalLayout.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptMemoryAccount.h"

namespace nubrio {

class ScriptFunctionObject final : public ScriptObject {
 public:
  ScriptFunctionObject() { MarkCompiledFunction(); }

  // Holds the program and copies the name and the chain, whose copy is
  // charged to the heap's budget as long as the object lives; kNoMemory
  // when the chain cannot be copied or its copy is past the budget.
  ScriptErrorCode Init(ScriptProgram& program, std::uint32_t entry, const StringSlice& name,
                       const ScriptScopeChain& scope);
  // Binds the top argumentCount values of the stack as the parameters of a
  // call, in a new activation object at the end of a copy of the captured
  // chain (BindCall).
  ScriptErrorCode BindArguments(ScriptValueStack& stack, std::uint32_t argumentCount, ScriptScopeChain& frameScope);
  // Points the frame at the function's code. Done on every call: the
  // range is worked out on the first.
  [[nodiscard]] ScriptErrorCode Enter(ScriptFrame& frame) {
    if (!m_codeKnown && !LearnCode()) {
      return ScriptErrorCode::kNoMemory;
    }
    frame.EnterRange(*m_program.Get(), m_code, m_nameSites, m_start, m_end);
    return ScriptErrorCode::kNone;
  }

  // The object as a script function, null when it is none.
  [[nodiscard]] static ScriptFunctionObject* From(ScriptObject& object) {
    return object.IsCompiledFunction() ? static_cast<ScriptFunctionObject*>(&object) : nullptr;
  }

  // Where a call keeps its parameters and variables when it may keep them
  // as locals; null when it must make its activation object (the function
  // declares functions), or when memory runs out. Worked out once; asked
  // on every call, so the answer once known costs no call of its own.
  [[nodiscard]] const ScriptLocalLayout* GetLocalLayout() {
    if (m_layoutState == LayoutState::kUnknown) {
      LearnLocalLayout();
    }
    return m_layoutState == LayoutState::kLocals ? &m_layout : nullptr;
  }
  // GetLocalLayout for a call that enters the code at once (EnterKnown):
  // null also when the code range cannot be had. One test once both are
  // known.
  [[nodiscard]] const ScriptLocalLayout* GetQuickLayout() {
    return m_quickLayout != nullptr ? m_quickLayout : LearnQuickLayout();
  }
  // Enter, for a function GetQuickLayout answered with a layout: past the
  // line instruction its code begins with, when it begins with one, which
  // the caller then takes (TakesEntryLine, GetEntryLine).
  void EnterKnown(ScriptFrame& frame) const {
    frame.EnterRange(*m_program.Get(), m_code, m_nameSites, m_quickStart, m_end);
  }
  [[nodiscard]] bool TakesEntryLine() const { return m_quickStart != m_start; }
  [[nodiscard]] std::uint32_t GetEntryLine() const { return m_entryLine; }
  [[nodiscard]] const ScriptScopeChain& GetScope() const { return m_scope; }

  [[nodiscard]] const StringSlice& GetName() const { return m_name; }
  [[nodiscard]] ScriptProgram* GetProgram() const { return m_program.Get(); }
  [[nodiscard]] std::uint32_t GetEntry() const { return m_entry; }

  [[nodiscard]] ScriptObjectKind GetKind(const MemberRef& reference) override;
  // Only the function itself (code 318), for new.
  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;
  // Deletes itself once no value holds it.
  void Notify(ScriptNotification event, ScriptHeap& heap) override;
  // The values of the captured chain.
  [[nodiscard]] bool VisitHeldValues(ScriptValueVisitor& visitor) override;
  void ReleaseHeldValues() override;

 private:
  // Settles m_layoutState for good.
  void LearnLocalLayout();
  // Settles m_quickLayout when the code and a layout of locals can be had.
  [[nodiscard]] const ScriptLocalLayout* LearnQuickLayout();
  // The function's code range and its program's words in one block (null
  // when they are read one by one); false when there is none.
  [[nodiscard]] bool LearnCode();

  StringSlice m_name;
  ScriptProgramRef m_program;
  std::uint32_t m_entry = kScriptTopLevel;
  ScriptScopeChain m_scope;
  ScriptMemoryCharge m_scopeCharge;
  enum class LayoutState : std::uint8_t { kUnknown, kLocals, kActivation };
  LayoutState m_layoutState = LayoutState::kUnknown;
  ScriptLocalLayout m_layout;
  // &m_layout once the code is known and its calls keep locals.
  const ScriptLocalLayout* m_quickLayout = nullptr;
  bool m_codeKnown = false;
  const std::uint32_t* m_code = nullptr;
  ScriptNameSite* const* m_nameSites = nullptr;
  std::uint32_t m_start = 0;
  std::uint32_t m_end = 0;
  // Where EnterKnown enters, and the line of the instruction it skips.
  std::uint32_t m_quickStart = 0;
  std::uint32_t m_entryLine = 0;
};

}  // namespace nubrio
