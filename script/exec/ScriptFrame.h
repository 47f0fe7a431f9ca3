#pragma once

// ScriptFrame: one active function, eval text or main text of a run. Calls
// push frames instead of recursing, so a frame holds everything the loop
// needs to go on in it: its code range and position, its scope chain and
// "this", where its values start on the stack and its current line.

#include <cstdint>

#include "core/text/StringSlice.h"
#include "script/exec/ScriptLocals.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class DynamicScriptObject;
class ScriptHeap;

struct ScriptFrame {
  ScriptProgram* program = nullptr;
  const std::uint32_t* code = nullptr;  // the program's words in one block, when it has them
  // The program's name sites by word (GetNameSiteTable) for the code range:
  // a function's, known when it is entered, or taken when the frame first
  // runs a name.
  ScriptNameSite* const* nameSites = nullptr;
  std::uint32_t pc = 0;
  std::uint32_t end = 0;  // one past the last word of the code range
  // Where the call's callee is on the stack: its end pops the stack down to
  // there (its arguments and locals with it) and pushes its value instead.
  std::uint32_t calleeAt = 0;
  bool keepResult = false;  // eval: the result register outlives the code
  bool construct = false;   // called with new
  ScriptValue thisValue;
  // A call's "this" is made from its callee as pushed only when something
  // asks for it (MakeThis): until then the callee is held here.
  ScriptValue thisCallee;
  // Or, for a global function called by its name, the object holding it,
  // which the caller's scope keeps alive for the call.
  ScriptObject* thisHolder = nullptr;
  ScriptScopeChain scope;
  std::uint32_t stackBase = 0;  // the value-stack count when the frame was entered
  StringSlice name;             // the function's, "__eval_text", or empty for the main text
  ScriptProgramRef programRef;
  ScriptHeap* heap = nullptr;
  std::uint32_t line = 1;  // the last line instruction run in this frame
  // A call of a script function: its function index and the activation
  // object its call made, innermost in the scope chain.
  std::uint32_t function = kScriptTopLevel;
  DynamicScriptObject* activation = nullptr;
  // A call whose function declares no function keeps its parameters and
  // variables in locals, and names it does not declare are looked for in
  // the function's captured chain, until something needs the activation
  // object (MakeActivation): only then are the scope chain and the
  // activation made.
  ScriptLocals locals;
  const ScriptScopeChain* captured = nullptr;
  // The frame this one returns to; a spare record links the next spare.
  ScriptFrame* caller = nullptr;

  // Points the frame at a function's code (kScriptTopLevel: the main code)
  // and holds the program; false for a function the program does not have.
  [[nodiscard]] bool EnterCode(ScriptProgram& source, std::uint32_t function);
  // Points the frame at a range of the program's code (its words in one
  // block, or null to read them one by one) and the range's name sites (or
  // null to take them when asked), holding the program. A record most often
  // serves a function of the program it ran last: that program is held
  // without a count more.
  void EnterRange(ScriptProgram& source, const std::uint32_t* words, ScriptNameSite* const* sites,
                  std::uint32_t start, std::uint32_t stop) {
    if (program != &source) {
      programRef.Assign(&source);
      program = &source;
    }
    code = words;
    nameSites = sites;
    pc = start;
    end = stop;
  }
  // Lets go of this, the scope chain and the locals (and, unless the frame
  // was a call of a script function, the name and the program), so the
  // record can serve another call. The locals' places are left on the
  // stack, for the caller to pop: a reference to one still held makes them
  // an activation object first. Every call's end comes here: inline, with
  // what most calls do not have out of line. What every entry sets before
  // it runs (the code range and position, the line, where the callee and
  // the frame's values are on the stack) is left as it is.
  void Clear() {
    if (locals.IsActive() && locals.GetValueCellCount() > 0) {
      (void)MakeActivation();
    }
    ClearUnreferenced();
  }
  // Clear for a frame whose locals no value refers to (or that has none).
  void ClearUnreferenced() {
    locals.Deactivate();
    captured = nullptr;
    if (thisValue.HasCell() || thisCallee.HasCell() || scope.Count() > 0 || scope.GetCurrentIndex() >= 0 ||
        function == kScriptTopLevel) {
      ClearHeld();
    }
    thisValue = ScriptValue::Empty();
    thisCallee = ScriptValue::Empty();
    thisHolder = nullptr;
    keepResult = false;
    construct = false;
    function = kScriptTopLevel;
    activation = nullptr;
  }
  // For a call that keeps locals: makes its activation object from them and
  // the scope chain (the captured chain and that object), as a call that
  // keeps none has them from its start. Nothing for any other frame.
  ScriptErrorCode MakeActivation();
  [[nodiscard]] bool KeepsLocals() const { return locals.IsActive(); }

 private:
  // Clear's work on this, the scope chain, and the program of a frame that
  // was no call of a script function.
  void ClearHeld();
};

}  // namespace nubrio
