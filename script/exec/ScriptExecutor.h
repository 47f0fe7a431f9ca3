#pragma once

// ScriptExecutor: runs compiled code on a stack machine. Calls of script
// functions and eval push frames and the same loop goes on in the callee,
// so scripts never recurse on the processor's stack. A run may be stopped
// by a callback after any instruction and resumed later with the same
// context; hosts bound runs that way (there is no step budget). Every
// failure ends the run with a runtime error code and a report that carries
// the line and the source name.

#include <cstdint>

#include "script/builtins/ScriptErrorReport.h"
#include "script/compiler/ScriptCompileError.h"
#include "script/values/ScriptErrorCode.h"
#include "script/values/ScriptValue.h"

namespace nubrio {

class ScriptCompiler;
class ScriptContext;
class ScriptHeap;
class ScriptObject;
class ScriptProgram;
class ScriptScopeChain;
class StringSlice;

// Answers true to stop the run after the instruction just run.
using ScriptStopCallback = bool (*)(void* argument);

// Instructions a page's script run may take before its host abandons it,
// so that a page cannot hold the reader in a loop.
inline constexpr std::uint64_t kPageScriptSteps = 1'000'000;
// Characters copied, compared or scanned that cost one step: a step that
// works on a long text costs as much as the steps a loop would take to do
// that work, so a budget bounds a run's time as well as its instructions.
inline constexpr std::uint64_t kScriptUnitsPerStep = 64;

// How a text compiled and run in one step ended: a compile failure, or the
// run's report (code 0 when the text ran to its end).
struct ScriptTextOutcome {
  bool compiled = false;
  // False when the run was abandoned at its step limit.
  bool ended = false;
  ScriptCompileError compileError;
  ScriptErrorReport report;

  [[nodiscard]] bool Ran() const { return compiled && ended && report.code == 0; }
};

class ScriptExecutor {
 public:
  // Starts, runs to the end without stopping, and finishes a run; the
  // result (when asked for) receives the run's result value: the entry's
  // return value, or the main code's last value.
  static ScriptErrorReport RunProgram(ScriptCompiler& engine, ScriptProgram& program, const ScriptScopeChain& scope,
                                      ScriptHeap& heap, ScriptValue thisValue, const StringSlice* entryName,
                                      ScriptValue* result);

  // A new run: the scope chain copied into its first frame, "this" taken,
  // the program's top-level declarations made on the chain's innermost
  // object. Without an entry name the frame runs the main code. With one,
  // the innermost object's member of that name is called with no
  // arguments (a script function gets its frame at once) and the member is
  // then emptied; Finish takes the call's value as the result. The main
  // code lets go of its last value at its end, unless keepMainResult asks
  // for it as an eval text keeps its own: Finish then takes it as the
  // result. Null when memory runs out; an error of the start is the run's
  // error.
  [[nodiscard]] static ScriptContext* Start(ScriptCompiler& engine, ScriptProgram& program,
                                            const ScriptScopeChain& scope, ScriptHeap& heap, ScriptValue thisValue,
                                            const StringSlice* entryName, bool keepMainResult = false);

  // Runs until the end, an error or the stop callback. done is set when the
  // run ended (at its end or by an error); the error, if any, is answered.
  static ScriptErrorCode Run(ScriptContext& context, bool& done, ScriptStopCallback stop = nullptr,
                             void* argument = nullptr);
  // Runs until the end, an error, or steps steps (0: no limit; see
  // ScriptContext::LimitSteps for what a step is); done is left unset when
  // the steps ran out first.
  static ScriptErrorCode RunWithin(ScriptContext& context, std::uint64_t steps, bool& done);

  // Ends a run: its result goes to the caller's value (or is released), the
  // context is destroyed, and an error is shown through the engine's host
  // unless the caller reports it itself.
  static ScriptErrorReport Finish(ScriptContext* context, ScriptValue* result, bool showError = true);

  // Compiles the text into a program of its own and runs it to its end on
  // the scope, as a page runs a text it is handed later (a timer's), for
  // steps instructions at most (0: no limit). Nothing is shown for a
  // failure: the caller reports it or drops it.
  [[nodiscard]] static ScriptTextOutcome RunText(ScriptCompiler& engine, const StringSlice& text,
                                                 const ScriptScopeChain& scope, ScriptHeap& heap,
                                                 ScriptValue thisValue, std::uint64_t steps = 0);
};

// Sets a member of an object by name: resolved with create, then set.
ScriptErrorCode ScriptSetMemberByName(ScriptHeap& heap, ScriptObject& object, const StringSlice& name,
                                      ScriptValue value);

}  // namespace nubrio
