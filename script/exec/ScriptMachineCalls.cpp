// Calls of the executor: script functions get a frame of their own and
// the loop goes on in them; other objects are called through CallMethod;
// the eval marker compiles its text and runs it in a frame that keeps its
// result.

#include <cstdint>

#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptDeclarations.h"
#include "script/exec/ScriptFunctionObject.h"
#include "script/exec/ScriptMachine.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/objects/ScriptObject.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kEvalCode = static_cast<std::uint32_t>(ScriptNameCode::eval);
constexpr char16_t kEvalFrameName[] = u"__eval_text";
constexpr std::uint32_t kEvalFrameNameLength = 11;
// A program takes at most about this many characters' room per character
// of its text (code words and literals).
constexpr std::uint64_t kEvalProgramUnitsPerCharacter = 4;

bool IsEvalMarker(const MemberRef* reference) {
  return reference != nullptr && reference->object == nullptr && reference->index == MemberRef::kNoIndex &&
         reference->code == kEvalCode;
}

}  // namespace

// After a failed call the callee and its arguments leave the stack and the
// call's value (undefined when it has none) takes their place.
void ScriptMachine::DropCall(std::uint32_t argumentCount, ScriptValue result) {
  m_stack.Pop(argumentCount + 1);
  (void)Push(result.IsEmpty() ? ScriptValue::Undefined() : result);
}

// "this" of a call: a new object for new; the object itself when the callee
// is a member of a dynamic object (a global function, a method of an
// object made by script); else the callee.
ScriptErrorCode ScriptMachine::CallThis(ScriptValue callee, bool construct, ScriptValue& thisValue) {
  if (construct) {
    return m_heap.NewDynamicObject(thisValue);
  }
  const MemberRef* reference = m_heap.GetReference(callee);
  // A function held in a local is called as a method of the locals: they
  // become the activation object "this" is.
  if (reference != nullptr && reference->object == &m_context.Current().locals) {
    const ScriptErrorCode error = m_context.Current().MakeActivation();
    if (IsError(error)) {
      return error;
    }
    reference = m_heap.GetReference(callee);
  }
  if (reference != nullptr && reference->object != nullptr &&
      reference->object->GetKind(*reference) == ScriptObjectKind::kDynamic) {
    return m_heap.NewObject(reference->object, thisValue);
  }
  m_heap.AddRef(callee, thisValue);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptMachine::MakeThis(ScriptFrame& frame) {
  if (frame.thisHolder != nullptr) {
    ScriptValue made;
    const ScriptErrorCode error = m_heap.NewObject(frame.thisHolder, made);
    frame.thisHolder = nullptr;
    m_heap.Move(made, frame.thisValue);
    return error;
  }
  if (frame.thisCallee.IsEmpty()) {
    return ScriptErrorCode::kNone;
  }
  ScriptValue made;
  const ScriptErrorCode error = CallThis(frame.thisCallee, false, made);
  m_heap.Release(frame.thisCallee);
  m_heap.Move(made, frame.thisValue);
  return error;
}

// ValueOf on the callee; a function held in a plain member of a dynamic
// object (a global function) is read from its place, as a name's value is.
ScriptErrorCode ScriptMachine::CalleeValue(ScriptValue& callee) {
  const MemberRef* held = m_heap.GetReference(callee);
  if (held != nullptr && held->object != nullptr && held->flag != 0) {
    const std::int32_t index = held->object->GetPlainMemberIndex(*held);
    ScriptValue value;
    if (index >= 0 && PlainValue(*static_cast<DynamicScriptObject*>(held->object), index, value)) {
      m_heap.Move(value, callee);
      return ScriptErrorCode::kNone;
    }
  }
  return ValueOf(callee);
}

void ScriptMachine::Call(std::uint32_t argumentCount, bool construct) {
  if (argumentCount >= UINT32_MAX - 1 || !Has(argumentCount + 1)) {
    return;
  }
  const std::uint32_t calleeIndex = m_stack.Count() - argumentCount - 1;
  // A global function pushed as its value for this call (PushDirectCallee),
  // still the value of its variable.
  const ScriptContext::PendingCallee* pending = m_context.TakePendingCallee(calleeIndex);
  if (pending != nullptr && pending->value == m_stack.At(calleeIndex)) {
    ScriptObject* holder = pending->variable.object;
    const auto& object = *static_cast<const DynamicScriptObject*>(holder);
    const auto index = static_cast<std::uint32_t>(pending->plainIndex);
    if (!construct && index < object.GetMemberCount() && object.GetMemberValue(index) == pending->value) {
      ScriptValue thisValue;
      ScriptValue thisCallee;
      CallScriptFunction(*m_heap.GetReference(pending->value)->object, argumentCount, false, thisValue, thisCallee,
                         holder);
      return;
    }
    // The arguments changed the variable (or new makes its own "this"): the
    // call reads it as from the reference the name would have pushed.
    ScriptValue reference;
    if (!Check(m_heap.NewReference(pending->variable, reference))) {
      DropCall(argumentCount, ScriptValue::Empty());
      return;
    }
    m_heap.Move(reference, m_stack.At(calleeIndex));
  }
  if (!m_stack.At(calleeIndex).Is(ScriptTag::kObject)) {
    Fail(ScriptErrorCode::kInvalidType);
    DropCall(argumentCount, ScriptValue::Empty());
    return;
  }
  // "this" is made only for a script function (a native method has none,
  // and a native constructor makes its own object); until then the callee
  // as pushed is held, so that the object it names stays.
  ScriptValue pushed;
  m_heap.AddRef(m_stack.At(calleeIndex), pushed);
  ScriptValue thisValue;
  ScriptErrorCode error = CalleeValue(m_stack.At(calleeIndex));
  if (!IsError(error) && construct) {
    const MemberRef* held = m_heap.GetReference(m_stack.At(calleeIndex));
    MemberRef constructor = held != nullptr ? *held : MemberRef();
    ScriptName self;
    error = constructor.object == nullptr || !self.SetCode(kSelfNameCode) ||
                    IsError(constructor.object->ResolveMember(self, constructor, false))
                ? ScriptErrorCode::kInvalidType
                : ScriptErrorCode::kNone;
    ScriptValue made;
    if (!IsError(error)) {
      error = m_heap.NewReference(constructor, made);
    }
    if (!IsError(error)) {
      m_heap.Move(made, m_stack.At(calleeIndex));
    }
  }
  const MemberRef* reference = m_heap.GetReference(m_stack.At(calleeIndex));
  if (!IsError(error) && IsEvalMarker(reference)) {
    m_heap.Release(pushed);
    Eval(argumentCount);
    return;
  }
  if (!IsError(error) && (reference == nullptr || reference->object == nullptr)) {
    error = ScriptErrorCode::kInvalidType;
  }
  if (IsError(error)) {
    m_heap.Release(pushed);
    Fail(error);
    DropCall(argumentCount, ScriptValue::Empty());
    return;
  }
  const MemberRef callee = *reference;
  if (callee.object->GetKind(callee) != ScriptObjectKind::kFunction) {
    m_heap.Release(pushed);
    CallNative(callee, argumentCount);
    return;
  }
  // "this" waits until the callee asks for it, unless the callee is one of
  // this call's locals (they may be gone by then) or a new object.
  const MemberRef* held = m_heap.GetReference(pushed);
  const bool now = construct || (held != nullptr && held->object == &m_context.Current().locals);
  error = now ? CallThis(pushed, construct, thisValue) : ScriptErrorCode::kNone;
  if (now) {
    m_heap.Release(pushed);
  }
  if (!Check(error)) {
    m_heap.Release(thisValue);
    m_heap.Release(pushed);
    DropCall(argumentCount, ScriptValue::Empty());
    return;
  }
  CallScriptFunction(*callee.object, argumentCount, construct, thisValue, pushed);
}

void ScriptMachine::CallNative(const MemberRef& reference, std::uint32_t argumentCount) {
  ScriptValue result = ScriptValue::Undefined();
  const ScriptErrorCode error = reference.object->CallMethod(reference, argumentCount, m_stack, result);
  DropCall(argumentCount, result);
  Fail(error);
}

// Arguments are bound by value: a parameter never aliases the variable an
// argument was read from.
void ScriptMachine::CallScriptFunction(ScriptObject& callee, std::uint32_t argumentCount, bool construct,
                                       ScriptValue& thisValue, ScriptValue& thisCallee, ScriptObject* thisHolder) {
  ScriptFunctionObject* function = ScriptFunctionObject::From(callee);
  ScriptErrorCode error = function != nullptr ? ScriptErrorCode::kNone : ScriptErrorCode::kInvalidType;
  const std::uint32_t first = m_stack.Count() - argumentCount;
  for (std::uint32_t i = 0; i < argumentCount && !IsError(error); ++i) {
    error = ValueOf(m_stack.At(first + i));
  }
  if (!IsError(error)) {
    error = m_context.PushFrame();
  }
  if (IsError(error)) {
    m_heap.Release(thisValue);
    m_heap.Release(thisCallee);
    Fail(error);
    DropCall(argumentCount, ScriptValue::Empty());
    return;
  }
  ScriptFrame& frame = m_context.Current();
  frame.thisValue = thisValue;
  thisValue = ScriptValue::Empty();
  frame.thisCallee = thisCallee;
  thisCallee = ScriptValue::Empty();
  frame.thisHolder = thisHolder;
  frame.calleeAt = first - 1;
  frame.construct = construct;
  if (frame.name.Data() != function->GetName().Data() || frame.name.Length() != function->GetName().Length()) {
    frame.name = function->GetName();
  }
  error = function->Enter(frame);
  const ScriptLocalLayout* layout = IsError(error) ? nullptr : function->GetLocalLayout();
  if (layout != nullptr) {
    error = frame.locals.Bind(m_heap, *frame.program, *layout, m_stack, argumentCount);
    frame.captured = &function->GetScope();
  } else if (!IsError(error)) {
    error = function->BindArguments(m_stack, argumentCount, frame.scope);
  }
  if (IsError(error)) {
    m_context.PopFrame();
    Fail(error);
    DropCall(argumentCount, ScriptValue::Empty());
    return;
  }
  frame.stackBase = m_stack.Count();
  frame.function = function->GetEntry();
  frame.activation = layout != nullptr ? nullptr : static_cast<DynamicScriptObject*>(frame.scope.GetTopObject());
}

void ScriptMachine::Eval(std::uint32_t argumentCount) {
  if (argumentCount != 1) {
    Fail(ScriptErrorCode::kBadEval);
    DropCall(argumentCount, ScriptValue::Empty());
    return;
  }
  ScriptValue& argument = m_stack.At(m_stack.Count() - 1);
  ScriptErrorCode error = ValueOf(argument);
  if (!IsError(error) && !argument.Is(ScriptTag::kString)) {
    ScriptValue same;
    m_heap.AddRef(argument, same);
    DropCall(1, same);
    return;
  }
  ScriptProgramRef program;
  if (!IsError(error)) {
    program.Assign(ScriptProgram::Create());
    error = program ? ScriptErrorCode::kNone : ScriptErrorCode::kNoMemory;
  }
  if (!IsError(error)) {
    // The program is counted against the budget as long as it lives (its
    // functions may outlive the call); a text whose program could not fit
    // is not compiled at all.
    const StringSlice text = m_heap.GetStringCell(argument)->text;
    ScriptCompileError compileError;
    // Compiling costs more than copying the text: each character is charged
    // as the room its program may take.
    m_heap.ChargeWork(std::uint64_t{text.Length()} * kEvalProgramUnitsPerCharacter);
    if (!m_heap.HasRoomForText(std::uint64_t{text.Length()} * kEvalProgramUnitsPerCharacter)) {
      error = ScriptErrorCode::kNoMemory;
    } else if (!m_context.Engine().CompileText(text, *program.Get(), compileError)) {
      error = compileError.code == ScriptCompileCode::kNoMemory ? ScriptErrorCode::kNoMemory
                                                                 : ScriptErrorCode::kCannotParse;
    } else if (!m_heap.HasRoom(program->GetMemorySize())) {
      error = ScriptErrorCode::kNoMemory;
    } else {
      program->ChargeTo(m_heap.GetAccount());
    }
  }
  // The text runs in the caller's scope, which must be a chain of objects.
  ScriptFrame& caller = m_context.Current();
  if (!IsError(error)) {
    error = caller.MakeActivation();
  }
  if (!IsError(error)) {
    error = m_context.PushFrame();
  }
  if (IsError(error)) {
    Fail(error);
    DropCall(1, ScriptValue::Empty());
    return;
  }
  ScriptFrame& frame = m_context.Current();
  frame.keepResult = true;
  frame.calleeAt = m_stack.Count() - 2;
  frame.stackBase = m_stack.Count();
  frame.line = 1;
  (void)frame.name.AttachChars(kEvalFrameName, kEvalFrameNameLength);
  error = MakeThis(caller);
  m_heap.AddRef(caller.thisValue, frame.thisValue);
  if (!IsError(error)) {
    error = frame.scope.CopyFrom(caller.scope);
  }
  if (!IsError(error) && !frame.EnterCode(*program.Get(), kScriptTopLevel)) {
    error = ScriptErrorCode::kNoMemory;
  }
  ScriptObject* top = frame.scope.GetTopObject();
  if (!IsError(error) && top != nullptr) {
    error = DeclareGlobals(*program.Get(), *top, frame.scope, m_heap);
  }
  if (IsError(error)) {
    m_context.PopFrame();
    Fail(error);
    DropCall(1, ScriptValue::Empty());
    return;
  }
  // The text's value is what it leaves in the result register, not what
  // the caller left there.
  m_heap.Release(m_context.Result());
}

}  // namespace nubrio
