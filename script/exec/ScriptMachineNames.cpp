// Names of the executor: a pushed name resolved through the frame's scope
// chain, with what each name's site in the code remembers of its last
// answer, and the steps taken with the resolve (a value read in place, a
// literal operator, an increment, a direct callee).

#include <cstdint>

#include "script/exec/ScriptMachine.h"
#include "script/names/ScriptNameCode.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/objects/ScriptObject.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kThisCode = static_cast<std::uint32_t>(ScriptNameCode::This);

}  // namespace


ScriptMachine::Fused ScriptMachine::PushAndResolveName(std::uint32_t pc, ScriptStopCallback stop, void* argument) {
  ScriptFrame& frame = m_context.Current();
  const std::uint32_t next = frame.pc;
  ScriptProgram& program = *frame.program;
  const bool byText = OpcodeOf(CodeWord(frame, pc)) == static_cast<std::uint32_t>(ScriptOpcode::kPushName);
  const std::uint32_t operand = Operand(pc, 0);
  const std::uint32_t code = operand & ScriptValue::kMaxIndex;
  if (next >= frame.end || CodeWord(frame, next) != MakeCodeWord(ScriptOpcode::kResolve, 0) ||
      (byText ? operand >= program.GetLiteralCount() : code == kThisCode)) {
    return Fused::kNo;
  }
  if (stop != nullptr && stop(argument)) {
    if (byText) {
      ExecPushName(pc, 1);
    } else {
      ExecPushVariable(pc, 1);
    }
    return Fused::kStopped;
  }
  frame.pc = next + 1;
  ScriptNameSite* site = program.GetNameSite(pc);
  // A call's own variable read for its value: taken from its place, and
  // a number there only read when an operator with a literal takes it.
  const bool valueLoad = stop == nullptr && site != nullptr && (site->valueLoad || ArgumentTakenAsValue(site->argumentOffset));
  if (valueLoad && site->declared >= 0 && site->declaredFor == frame.function && !site->memberBase &&
      frame.KeepsLocals()) {
    ScriptValue local;
    if (static_cast<std::uint32_t>(site->declared) < frame.locals.Count()) {
      local = frame.locals.Get(static_cast<std::uint32_t>(site->declared));
      if (OperateWithLiteral(*site, local, false)) {
        return Fused::kYes;
      }
    }
    if (LocalValue(frame, site->declared, local)) {
      (void)Push(local);
      return Fused::kYes;
    }
  }
  MemberRef reference;
  ScriptErrorCode error = site != nullptr ? KnownAtSite(*site, frame, reference) : ScriptErrorCode::kMemberUnknown;
  if (error == ScriptErrorCode::kMemberUnknown) {
    ScriptName name;
    if (byText) {
      name.Set(program.GetLiteral(operand), program.GetLiteralNameCode(operand));
    } else if (!name.SetCode(code)) {
      Fail(ScriptErrorCode::kNoMemory);
      return Fused::kYes;
    }
    error = site != nullptr ? ResolveAtSite(*site, frame, name, reference) : ResolveInFrame(frame, name, reference);
    if (error == ScriptErrorCode::kObjectUnknown) {
      m_context.SetError(error, name.Text());
      return Fused::kYes;
    }
  }
  if (!Check(error)) {
    return Fused::kYes;
  }
  if (stop == nullptr && site != nullptr && site->callee && PushDirectCallee(*site, reference)) {
    return Fused::kYes;
  }
  if (stop == nullptr && site != nullptr && site->assignTarget && PushTarget(reference, false)) {
    return Fused::kYes;
  }
  if (stop == nullptr && site != nullptr && site->increment && IncrementNamed(reference, -1)) {
    return Fused::kYes;
  }
  // A run that may stop between two instructions lets its host run other
  // scripts, which may change the variable before its value is taken.
  ScriptValue value;
  bool loaded = false;
  const bool plain = valueLoad && site->plainIndex >= 0 && reference.object != nullptr &&
                     reference.object->GetSerial() == site->foundOn;
  if (plain) {
    loaded = PlainValue(*static_cast<DynamicScriptObject*>(reference.object), site->plainIndex, value);
  } else if (valueLoad) {
    loaded = LoadValue(reference, value);
  }
  // A member access asks the object holding the variable first; only an
  // object that never has members of its members' own may be skipped, and
  // only for a value that is an object or a text (for anything else the
  // access answers as it does for the variable).
  if (loaded && site->memberBase &&
      ((!value.Is(ScriptTag::kObject) && !value.Is(ScriptTag::kString)) ||
       (reference.object != frame.activation && reference.object != &frame.locals && !plain &&
        reference.object->GetPlainMemberIndex(reference) < 0))) {
    m_heap.Release(value);
    loaded = false;
  }
  if (loaded && OperateWithLiteral(*site, value)) {
    return Fused::kYes;
  }
  if (!loaded && !Check(m_heap.NewReference(reference, value))) {
    return Fused::kYes;
  }
  (void)Push(value);
  return Fused::kYes;
}

// The variable a name was pushed for only to be incremented or
// decremented by the next instruction ("i++"): done on it at once, with no
// reference made to it.
bool ScriptMachine::IncrementNamed(const MemberRef& reference, std::int32_t plainIndex) {
  ScriptFrame& frame = m_context.Current();
  const std::uint32_t at = frame.pc;
  if (reference.object == nullptr || at + 2 > frame.end ||
      CodeWord(frame, at) != MakeCodeWord(ScriptOpcode::kOperator, 1)) {
    return false;
  }
  const std::uint32_t code = CodeWord(frame, at + 1);
  const auto is = [code](ScriptToken token) { return code == static_cast<std::uint32_t>(token); };
  const bool postfix = is(ScriptToken::kPostfixIncrement) || is(ScriptToken::kPostfixDecrement);
  const bool up = is(ScriptToken::kPostfixIncrement) || is(ScriptToken::kPrefixIncrement);
  // A statement's pop after it only fills the result register: a frame
  // whose register no one reads takes it too, the value never pushed.
  const bool popped = !frame.keepResult && at + 4 <= frame.end &&
                      CodeWord(frame, at + 2) == MakeCodeWord(ScriptOpcode::kPopResult, 1) &&
                      CodeWord(frame, at + 3) == 1;
  if ((!postfix && !up && !is(ScriptToken::kPrefixDecrement)) || !IncrementInteger(reference, up, postfix, !popped, plainIndex)) {
    return false;
  }
  frame.pc = at + (popped ? 4 : 2);
  m_fusedSteps = popped ? 2 : 1;
  if (popped) {
    m_heap.Release(m_context.Result());
  }
  return true;
}

// The member is looked at before it is held: most callees that are no
// script function (built-ins, the eval marker) are told apart at once.
// The usual case, a function the site pushed before onto a stack that has
// room for it, calls nothing; anything else goes to PushNewCallee.
bool ScriptMachine::PushDirectCallee(ScriptNameSite& site, const MemberRef& reference) {
  ScriptObject* holder = reference.object;
  if (site.plainIndex < 0 || holder == nullptr || holder->GetSerial() != site.foundOn) {
    return false;
  }
  const auto& object = *static_cast<DynamicScriptObject*>(holder);
  const auto index = static_cast<std::uint32_t>(site.plainIndex);
  const ScriptValue member = index < object.GetMemberCount() ? object.GetMemberValue(index) : ScriptValue::Empty();
  ObjectCell* cell = m_heap.GetObjectCell(member);
  const MemberRef* function = cell != nullptr ? &cell->ref : nullptr;
  if (function == nullptr || function->object == nullptr || !function->NamesObjectItself()) {
    return false;
  }
  if (function->object->GetSerial() != site.calleeSerial || !m_stack.HasRoom()) {
    return PushNewCallee(site, reference, *cell);
  }
  return HoldPendingCallee(site, reference, *cell, member);
}

// An object's kind, and the holder's (known by the site's serial), stay
// what they were: the function called here last needs no asking.
bool ScriptMachine::PushNewCallee(ScriptNameSite& site, const MemberRef& reference, ObjectCell& cell) {
  const MemberRef& function = cell.ref;
  // A callee the site found no function of a dynamic object before (a
  // built-in constructor) is pushed by the general path again at once.
  if ((function.object->GetSerial() | kNoCalleeMark) == site.calleeSerial) {
    return false;
  }
  if (function.object->GetSerial() != site.calleeSerial) {
    if (function.object->GetKind(function) != ScriptObjectKind::kFunction ||
        reference.object->GetKind(reference) != ScriptObjectKind::kDynamic) {
      // Kept for the callee's next push: only ever a reason to take the
      // general path, which is right for any callee.
      site.calleeSerial = function.object->GetSerial() | kNoCalleeMark;
      return false;
    }
    site.calleeSerial = function.object->GetSerial();
  }
  if (!m_stack.Reserve(m_stack.Count() + 1)) {
    Fail(ScriptErrorCode::kNoMemory);
    return true;
  }
  const auto& object = *static_cast<DynamicScriptObject*>(reference.object);
  return HoldPendingCallee(site, reference, cell, object.GetMemberValue(static_cast<std::uint32_t>(site.plainIndex)));
}

bool ScriptMachine::OperateWithLiteral(const ScriptNameSite& site, ScriptValue& value, bool owned) {
  ScriptFrame& frame = m_context.Current();
  if (!LiteralOperationFits(frame, site)) {
    return false;
  }
  if (value.HoldsItsNumber() && OperateHeldWithLiteral(frame, site, value)) {
    if (owned) {
      value = ScriptValue::Empty();  // no cell to let go of
    }
    return true;
  }
  // Numbers other than held ones are only worked with a literal.
  if (site.operandName != nullptr) {
    return false;
  }
  const std::uint32_t at = frame.pc;
  const ScriptOperatorAction action = site.literalAction;
  double x = 0;
  if (!m_heap.NumericValue(value, x)) {
    return false;
  }
  const std::uint32_t code = site.literalOperator;
  const double y = site.literal;
  frame.pc = at + site.operationWords;
  ScriptValue made;
  bool jumped = false;
  if (action == ScriptOperatorAction::kCompare) {
    const bool truth = CompareNumbers(code, value, x, ScriptValue::SmallInteger(0), y);
    jumped = TakeLiteralJump(frame, site, at, truth);
    if (!jumped && Check(m_heap.NewBoolean(truth, made))) {
      (void)Push(made);
    }
  } else {
    const double result = action == ScriptOperatorAction::kAdd ? x + y : NumberArithmetic(code, x, y);
    if (NumberCell* cell = m_heap.GetNumberCell(value); owned && cell != nullptr && cell->count == 1) {
      cell->value = result;
      made = value;
      value = ScriptValue::Empty();
      (void)Push(made);
    } else if (Check(m_heap.NewNumeric(result, made))) {
      (void)Push(made);
    }
  }
  if (owned) {
    m_heap.Release(value);
  }
  m_fusedSteps = jumped ? 3 : 2;
  return true;
}

// The answer the site knows for this frame; kMemberUnknown when it must be
// asked for. Asked for every global name read, from this file alone: inline.
inline ScriptErrorCode ScriptMachine::KnownAtSite(const ScriptNameSite& site, ScriptFrame& frame,
                                                  MemberRef& reference) {
  const ScriptScopeChain& scope = OuterChain(frame);
  if (frame.KeepsLocals()) {
    if (site.declaredFor != frame.function) {
      return ScriptErrorCode::kMemberUnknown;
    }
    if (site.declared >= 0) {
      reference = {&frame.locals, site.declared, 0, 1};
      return ScriptErrorCode::kNone;
    }
    if (scope.Count() != 1) {
      return ScriptErrorCode::kMemberUnknown;
    }
  } else if (frame.activation != nullptr) {
    if (site.declaredFor != frame.function) {
      return ScriptErrorCode::kMemberUnknown;
    }
    if (site.declared >= 0) {
      reference = {frame.activation, site.declared, 0, 1};
      return ScriptErrorCode::kNone;
    }
    if (frame.activation->GetMemberCount() != site.layoutCount || scope.Count() != 2) {
      return ScriptErrorCode::kMemberUnknown;
    }
  } else if (scope.Count() != 1) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const MemberRef* held = m_heap.GetReference(scope.At(0));
  if (held == nullptr || held->object == nullptr || !held->NamesObjectItself() ||
      site.foundOn != held->object->GetSerial()) {
    return ScriptErrorCode::kMemberUnknown;
  }
  reference = site.found;
  return ScriptErrorCode::kNone;
}

// The scope chain's answer for the name, found without asking when the
// site knows it: a function's own declarations are members of its
// activation object at known places, and an object that resolves alike
// every time, when it is the only one to ask, answers as it did before.
ScriptErrorCode ScriptMachine::ResolveAtSite(ScriptNameSite& site, ScriptFrame& frame, const ScriptName& name,
                                             MemberRef& reference) {
  const ScriptScopeChain& scope = OuterChain(frame);
  const bool locals = frame.KeepsLocals();
  if (locals || frame.activation != nullptr) {
    if (site.declaredFor != frame.function) {
      std::int32_t index = -1;
      std::uint32_t layout = 0;
      if (!frame.program->FindDeclaredMember(frame.function, name.Text(), index, layout)) {
        return ResolveInFrame(frame, name, reference);
      }
      site.declaredFor = frame.function;
      site.declared = index;
      site.layoutCount = layout;
      site.localReadFor = index >= 0 && !site.memberBase && !site.assignTarget ? frame.function : kScriptTopLevel;
    }
    if (site.declared >= 0) {
      reference = {locals ? static_cast<ScriptObject*>(&frame.locals) : frame.activation, site.declared, 0, 1};
      return ScriptErrorCode::kNone;
    }
    // The activation has no member of the name unless one was made since
    // the call began (locals have none but their own).
    if (locals ? scope.Count() != 1
               : frame.activation->GetMemberCount() != site.layoutCount || scope.Count() != 2) {
      return ResolveInFrame(frame, name, reference);
    }
  } else if (scope.Count() != 1) {
    return ResolveInFrame(frame, name, reference);
  }
  const MemberRef* held = m_heap.GetReference(scope.At(0));
  if (held == nullptr || held->object == nullptr || !held->NamesObjectItself()) {
    return ResolveInFrame(frame, name, reference);
  }
  ScriptObject& object = *held->object;
  if (site.foundOn == object.GetSerial()) {
    reference = site.found;
    return ScriptErrorCode::kNone;
  }
  reference = *held;
  const ScriptErrorCode error = object.ResolveMember(name, reference, false);
  if (error == ScriptErrorCode::kMemberUnknown) {
    return ResolveInFrame(frame, name, reference);
  }
  if (!IsError(error) && reference.object == &object && object.HasStableResolution()) {
    site.foundOn = object.GetSerial();
    site.found = reference;
    site.plainIndex = object.GetPlainMemberIndex(reference);
    site.calleeSerial = 0;
  }
  return error;
}

// ValueOf on the reference without a value of it; false when that would
// fail or keep a reference.
bool ScriptMachine::LoadValue(const MemberRef& reference, ScriptValue& value) {
  if (reference.object == nullptr || (reference.flag == 0 && !reference.NamesMember())) {
    return false;
  }
  // A member of the current call's activation object or one of its locals,
  // read as its GetValue reads it.
  const ScriptFrame& frame = m_context.Current();
  DynamicScriptObject* activation = frame.activation;
  if (reference.object == activation && reference.code == 0 && reference.index >= 0) {
    return PlainValue(*activation, reference.index, value);
  }
  if (reference.object == &frame.locals && frame.KeepsLocals()) {
    return LocalValue(frame, reference.index, value);
  }
  ScriptValue fetched;
  if (IsError(reference.object->GetValue(reference, m_heap, fetched, kAnyTag))) {
    m_heap.Release(fetched);
    return false;
  }
  value = fetched.IsEmpty() ? ScriptValue::Undefined() : fetched;
  // A variable holding a reference to a member would be read once more.
  const MemberRef* held = reference.flag != 0 ? m_heap.GetReference(value) : nullptr;
  if (held != nullptr && held->object != nullptr && held->NamesMember()) {
    m_heap.Release(value);
    return false;
  }
  return true;
}

// A local as LoadValue takes a member's value: false when it holds nothing
// or a reference to a member.
bool ScriptMachine::LocalValue(const ScriptFrame& frame, std::int32_t place, ScriptValue& value) {
  if (place < 0 || static_cast<std::uint32_t>(place) >= frame.locals.Count()) {
    return false;
  }
  const ScriptValue local = frame.locals.Get(static_cast<std::uint32_t>(place));
  const MemberRef* held = m_heap.GetReference(local);
  if (local.IsEmpty() || (held != nullptr && held->object != nullptr && held->NamesMember())) {
    return false;
  }
  m_heap.AddRef(local, value);
  return true;
}

ScriptErrorCode ScriptMachine::ResolveInFrame(ScriptFrame& frame, const ScriptName& name, MemberRef& reference) {
  if (!frame.KeepsLocals()) {
    return frame.scope.ResolveReference(name, reference);
  }
  reference = {&frame.locals, MemberRef::kNoIndex, 0, 0};
  ScriptErrorCode error = frame.locals.ResolveMember(name, reference, false);
  if (error != ScriptErrorCode::kMemberUnknown) {
    return error;
  }
  const ScriptScopeChain& captured = *frame.captured;
  for (std::uint32_t i = captured.Count(); i-- > 0;) {
    const MemberRef* held = m_heap.GetReference(captured.At(i));
    if (held == nullptr || held->object == nullptr) {
      continue;
    }
    reference = *held;
    error = reference.object->ResolveMember(name, reference, false);
    if (error != ScriptErrorCode::kMemberUnknown) {
      return error;
    }
  }
  error = frame.MakeActivation();
  return IsError(error) ? error : frame.scope.ResolveReference(name, reference);
}

void ScriptMachine::ResolveName(const ScriptName& name) {
  MemberRef reference;
  const ScriptErrorCode error = ResolveInFrame(m_context.Current(), name, reference);
  if (error == ScriptErrorCode::kObjectUnknown) {
    m_context.SetError(error, name.Text());
    return;
  }
  ScriptValue found;
  if (Check(error) && Check(m_heap.NewReference(reference, found))) {
    (void)Push(found);
  }
}

void ScriptMachine::ExecResolve(std::uint32_t /*pc*/, std::uint32_t /*operands*/) {
  if (!Has(1)) {
    return;
  }
  ScriptValue popped = m_stack.Take();
  ScriptFrame& frame = m_context.Current();
  ScriptName name;
  bool named = true;
  switch (popped.Tag()) {
    case ScriptTag::kObject:
      (void)Push(popped);
      return;
    case ScriptTag::kString:
      name.SetText(m_heap.GetStringCell(popped)->text);
      break;
    case ScriptTag::kVariable:
      if (popped.Index() == kThisCode) {
        if (!Check(MakeThis(frame))) {
          return;
        }
        ScriptValue self = ScriptValue::Undefined();
        if (!frame.thisValue.IsEmpty()) {
          m_heap.AddRef(frame.thisValue, self);
        }
        (void)Push(self);
        return;
      }
      named = name.SetCode(popped.Index());
      break;
    default:
      m_heap.Release(popped);
      Fail(ScriptErrorCode::kCannotResolve);
      return;
  }
  if (named) {
    ResolveName(name);
  } else {
    Fail(ScriptErrorCode::kNoMemory);
  }
  m_heap.Release(popped);
}

}  // namespace nubrio
