/*
 * Carries a run through its life: Start builds a context with its first frame and declarations,
 * Run or RunWithin drives the machine, and Finish takes the result and the error out and deletes
 * the context. RunProgram and RunText chain these three. Errors travel inside the context, so a
 * start that failed still yields one, and a null context stands for memory having run out. A
 * context must go to Finish once and not be used afterwards.
 */
#include "script/exec/ScriptExecutor.h"

#include <new>

#include "script/builtins/ScriptErrorReport.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptContext.h"
#include "script/exec/ScriptDeclarations.h"
#include "script/exec/ScriptMachine.h"
#include "script/exec/ScriptMessageHost.h"
#include "script/objects/ScriptObject.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

// The entry member is called with no arguments; afterwards it is emptied.
void CallEntry(ScriptContext& context, ScriptObject& top, const StringSlice& entryName, ScriptValue thisValue) {
  ScriptHeap& heap = context.Heap();
  ScriptName name;
  name.SetText(entryName);
  MemberRef reference{&top, MemberRef::kNoIndex, 0, 0};
  ScriptValue callee;
  // Resolved without create, so an entry name the object does not have is an error here and does
  // not add a member.
  ScriptErrorCode error = top.ResolveMember(name, reference, false);
  if (!IsError(error)) {
    error = heap.NewReference(reference, callee);
  }
  if (IsError(error) || !context.Stack().Push(callee)) {
    heap.Release(callee);
    context.SetError(IsError(error) ? error : ScriptErrorCode::kNoMemory, entryName);
    return;
  }
  // Tells Finish that the result is the value the call leaves on the stack, not the one in the
  // result register.
  context.entryRun = true;
  ScriptFrame& entryFrame = context.Current();
  ScriptMachine(context).Call(0, false);
  // A changed current frame means the call pushed one for a script function whose code has yet to
  // run, so "this" can still be replaced. The frame may hold "this" as a value, a callee or a
  // holder: all three are let go before the caller's value goes in. An empty thisValue keeps what
  // the call chose.
  if (&context.Current() != &entryFrame && !thisValue.IsEmpty()) {
    heap.Release(context.Current().thisValue);
    heap.Release(context.Current().thisCallee);
    context.Current().thisHolder = nullptr;
    heap.AddRef(thisValue, context.Current().thisValue);
  }
  // Resolved afresh, this time with create. For a script function this comes before its body runs,
  // since the call has only pushed its frame; the body finds the member already emptied.
  MemberRef member{&top, MemberRef::kNoIndex, 0, 0};
  if (!IsError(top.ResolveMember(name, member, true))) {
    (void)top.SetValue(member, heap, ScriptValue::Empty());
  }
}

}  // namespace

ScriptContext* ScriptExecutor::Start(ScriptCompiler& engine, ScriptProgram& program, const ScriptScopeChain& scope,
                                     ScriptHeap& heap, ScriptValue thisValue, const StringSlice* entryName,
                                     bool keepMainResult) {
  auto* context = new (std::nothrow) ScriptContext(heap, engine);
  if (context == nullptr) {
    return nullptr;
  }
  ScriptFrame& frame = context->Current();
  heap.AddRef(thisValue, frame.thisValue);
  ScriptErrorCode error = frame.scope.CopyFrom(scope);
  // Needed before DeclareGlobals: the function objects it makes take the heap to charge from this
  // chain.
  frame.scope.SetHeap(heap);
  if (!IsError(error) && !frame.EnterCode(program, kScriptTopLevel)) {
    error = ScriptErrorCode::kNoMemory;
  }
  frame.keepResult = keepMainResult && entryName == nullptr;
  ScriptObject* top = frame.scope.GetTopObject();
  if (!IsError(error) && top != nullptr) {
    error = DeclareGlobals(program, *top, frame.scope, heap);
  }
  if (IsError(error)) {
    // The context is returned with its error, not null, so that Finish can report the real code.
    context->SetError(error);
    return context;
  }
  if (entryName != nullptr) {
    // Leaves the main code nothing to run: the declarations above are made, but no top-level
    // statement is executed, and the run is over once the entry's frame returns here.
    frame.pc = frame.end;
    if (top == nullptr) {
      context->SetError(ScriptErrorCode::kObjectUnknown, *entryName);
    } else {
      CallEntry(*context, *top, *entryName, thisValue);
    }
  }
  return context;
}

ScriptErrorCode ScriptExecutor::Run(ScriptContext& context, bool& done, ScriptStopCallback stop, void* argument) {
  return ScriptMachine(context).Run(done, stop, argument);
}

ScriptErrorCode ScriptExecutor::RunWithin(ScriptContext& context, std::uint64_t steps, bool& done) {
  context.LimitSteps(steps);
  return Run(context, done);
}

ScriptErrorReport ScriptExecutor::Finish(ScriptContext* context, ScriptValue* result, bool showError) {
  if (context == nullptr) {
    ScriptErrorReport report;
    report.code = static_cast<std::uint32_t>(ScriptErrorCode::kNoMemory);
    return report;
  }
  ScriptHeap& heap = context->Heap();
  // The count is tested because an entry that failed early may have left no value to take.
  if (context->entryRun && context->Stack().Count() > 0) {
    ScriptValue top = context->Stack().Take();
    heap.Move(top, context->Result());
  }
  if (result != nullptr) {
    heap.Move(context->Result(), *result);
  }
  // The report is copied and the host fetched while the context exists; the message is shown only
  // after the context is gone.
  const ScriptErrorReport report = context->GetError();
  ScriptMessageHost* host = context->Engine().GetMessageHost();
  delete context;
  StringSlice text;
  if (showError && host != nullptr && report.code != 0 && FormatScriptError(report, text)) {
    (void)host->ShowMessageText(ScriptMessageHost::kNoTitle, text, ScriptMessageStyle::kError);
  }
  return report;
}

ScriptErrorReport ScriptExecutor::RunProgram(ScriptCompiler& engine, ScriptProgram& program,
                                             const ScriptScopeChain& scope, ScriptHeap& heap, ScriptValue thisValue,
                                             const StringSlice* entryName, ScriptValue* result) {
  // Asking for a result is also what makes the main code keep its last value; with an entry name
  // Start ignores the request.
  ScriptContext* context = Start(engine, program, scope, heap, thisValue, entryName, result != nullptr);
  if (context != nullptr) {
    bool done = false;
    (void)Run(*context, done);
  }
  return Finish(context, result);
}

ScriptTextOutcome ScriptExecutor::RunText(ScriptCompiler& engine, const StringSlice& text,
                                          const ScriptScopeChain& scope, ScriptHeap& heap, ScriptValue thisValue,
                                          std::uint64_t steps) {
  ScriptTextOutcome outcome;
  // This reference lasts only for the call, but each function the text declares holds the program
  // too, so one that outlives the run still has its code.
  ScriptProgramRef program(ScriptProgram::Create());
  if (!program) {
    outcome.compileError.code = ScriptCompileCode::kNoMemory;
    return outcome;
  }
  if (!engine.CompileText(text, *program.Get(), outcome.compileError)) {
    return outcome;
  }
  outcome.compiled = true;
  ScriptContext* context = Start(engine, *program.Get(), scope, heap, thisValue, nullptr);
  // Without a context there is nothing left to run, so the outcome counts as ended and Finish
  // supplies kNoMemory. If instead the steps run out, ended stays false, and Ran() answers false
  // even with report code 0.
  outcome.ended = context == nullptr;
  if (context != nullptr) {
    (void)RunWithin(*context, steps, outcome.ended);
  }
  outcome.report = Finish(context, nullptr, false);
  return outcome;
}

ScriptErrorCode ScriptSetMemberByName(ScriptHeap& heap, ScriptObject& object, const StringSlice& name,
                                      ScriptValue value) {
  ScriptName member;
  member.SetText(name);
  MemberRef reference{&object, MemberRef::kNoIndex, 0, 0};
  // Resolving with create comes first because it fills in the reference that SetValue then writes
  // through.
  const ScriptErrorCode error = object.ResolveMember(member, reference, true);
  return IsError(error) ? error : object.SetValue(reference, heap, value);
}

}  // namespace nubrio
