#include "script/exec/ScriptMachine.h"

#include <bit>
#include <string_view>
#include <typeinfo>

#include "script/compiler/ScriptCompiler.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/objects/ScriptObject.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kThisCode = static_cast<std::uint32_t>(ScriptNameCode::This);

// The object when it is a dynamic object of that class itself: names
// resolve to its own members, which are only ever added, each name once.
// (Its callable form answers no name with a member, so none is remembered.)
DynamicScriptObject* AsPlainObject(ScriptObject* object) {
  return object != nullptr && typeid(*object) == typeid(DynamicScriptObject) ? static_cast<DynamicScriptObject*>(object)
                                                                             : nullptr;
}

// The index when the object's member there has that name, else -1.
std::int32_t MemberAt(const DynamicScriptObject& object, std::int32_t index, std::u16string_view name) {
  return index >= 0 && static_cast<std::uint32_t>(index) < object.GetMemberCount() &&
                 object.GetMemberName(static_cast<std::uint32_t>(index)).View() == name
             ? index
             : -1;
}

}  // namespace

ScriptMachine::ScriptMachine(ScriptContext& context)
    : m_context(context), m_heap(context.Heap()), m_stack(context.Stack()) {}

// After every instruction but a return the stop callback may suspend the
// run, and a spent step budget stops it; the frame keeps its position, so
// running again goes on from there. Two instructions taken as one step
// cost two steps.
ScriptErrorCode ScriptMachine::Run(bool& done, ScriptStopCallback stop, void* argument) {
  (void)m_context.Engine().GetTypeofText();
  done = false;
  m_unstoppable = stop == nullptr;
  m_fusedSteps = 0;
  if (m_context.StepsSpent()) {
    return ScriptErrorCode::kNone;
  }
  // A loop of its own for runs without a budget keeps their steps free of
  // its accounts.
  return m_context.HasStepLimit() ? RunLoop<true>(done, stop, argument) : RunLoop<false>(done, stop, argument);
}

template <bool limited>
ScriptErrorCode ScriptMachine::RunLoop(bool& done, ScriptStopCallback stop, void* argument) {
  while (!m_context.HasError()) {
    ScriptFrame& frame = m_context.Current();
    if (frame.pc >= frame.end) {
      if (EndFrame(false)) {
        done = true;
        return ScriptErrorCode::kNone;
      }
      continue;
    }
    const std::uint32_t pc = frame.pc;
    const std::uint32_t word = frame.code != nullptr ? frame.code[pc] : frame.program->GetCodeWord(pc);
    const std::uint32_t operands = OperandCountOf(word);
    frame.pc = pc + 1 + operands;
    m_returning = false;
    if (m_unstoppable && word == MakeCodeWord(ScriptOpcode::kPushName, 1) && frame.pc + 1 < frame.end &&
        CodeWord(frame, frame.pc) == MakeCodeWord(ScriptOpcode::kOperator, 1) &&
        CodeWord(frame, frame.pc + 1) == static_cast<std::uint32_t>(ScriptToken::kDot) && MemberOfPushedName(pc)) {
      if constexpr (limited) {
        if (!m_context.HasError() && !m_context.SpendSteps(2)) {
          return ScriptErrorCode::kNone;
        }
      }
      continue;
    }
    if (OpcodeOf(word) == static_cast<std::uint32_t>(ScriptOpcode::kPushName) ||
        OpcodeOf(word) == static_cast<std::uint32_t>(ScriptOpcode::kPushVariable)) {
      const Fused fused = PushAndResolveName(pc, stop, argument);
      if (fused == Fused::kStopped && !m_context.HasError()) {
        return ScriptErrorCode::kNone;
      }
      if (fused != Fused::kNo) {
        if (m_context.HasError()) {
          continue;
        }
        if constexpr (limited) {
          // Instructions taken with the pair (OperateWithLiteral) count too.
          const std::uint64_t steps = 2 + m_fusedSteps;
          m_fusedSteps = 0;
          if (!m_context.SpendSteps(steps)) {
            return ScriptErrorCode::kNone;
          }
        }
        if (stop != nullptr && stop(argument)) {
          return ScriptErrorCode::kNone;
        }
        continue;
      }
    }
    switch (static_cast<ScriptOpcode>(OpcodeOf(word))) {
#define NUBRIO_OPCODE_CASE(number, Name, ...) \
  case ScriptOpcode::k##Name:                 \
    Exec##Name(pc, operands);                 \
    break;
      NUBRIO_SCRIPT_OPCODES(NUBRIO_OPCODE_CASE)
#undef NUBRIO_OPCODE_CASE
      default:
        Fail(ScriptErrorCode::kBadOpcode);
        break;
    }
    if (m_context.HasError()) {
      break;
    }
    if (m_returning) {
      if (EndFrame(true)) {
        done = true;
        return ScriptErrorCode::kNone;
      }
    } else {
      if constexpr (limited) {
        if (!SpendInstructionSteps()) {
          return ScriptErrorCode::kNone;
        }
      }
      if (stop != nullptr && stop(argument)) {
        return ScriptErrorCode::kNone;
      }
    }
  }
  done = true;
  return static_cast<ScriptErrorCode>(m_context.GetError().code);
}

void ScriptMachine::PushFailed(ScriptValue value) {
  m_heap.Release(value);
  Fail(ScriptErrorCode::kNoMemory);
}

ScriptErrorCode ScriptMachine::ValueOfReference(ScriptValue& value) {
  const MemberRef* held = m_heap.GetReference(value);
  if (held == nullptr) {
    return ScriptErrorCode::kNone;
  }
  if (held->flag != 0) {
    const MemberRef reference = *held;
    ScriptValue fetched;
    const ScriptErrorCode error = reference.object != nullptr
                                      ? reference.object->GetValue(reference, m_heap, fetched, kAnyTag)
                                      : ScriptErrorCode::kCannotGetValue;
    m_heap.Release(value);
    if (IsError(error)) {
      m_heap.Release(fetched);
      value = ScriptValue::Undefined();
      return error;
    }
    value = fetched.IsEmpty() ? ScriptValue::Undefined() : fetched;
    held = m_heap.GetReference(value);
    if (held == nullptr) {
      return ScriptErrorCode::kNone;
    }
  }
  if (held->object == nullptr || !held->NamesMember()) {
    return ScriptErrorCode::kNone;
  }
  const MemberRef reference = *held;
  ScriptValue fetched;
  const ScriptErrorCode error = reference.object->GetValue(reference, m_heap, fetched, kAnyTag);
  if (error == ScriptErrorCode::kCannotGetValue) {
    m_heap.Release(fetched);
    return ScriptErrorCode::kNone;
  }
  m_heap.Release(value);
  if (IsError(error)) {
    m_heap.Release(fetched);
    value = ScriptValue::Undefined();
    return error;
  }
  value = fetched.IsEmpty() ? ScriptValue::Undefined() : fetched;
  return ScriptErrorCode::kNone;
}

// A frame that ends gives its result, made a value, to its caller's stack
// in place of the callee and its arguments.
bool ScriptMachine::EndFrame(bool returning) {
  m_directCallee = {};
  ScriptFrame& frame = m_context.Current();
  if (!returning && !frame.keepResult) {
    m_heap.Release(m_context.Result());
  }
  if (!m_context.HasCaller()) {
    // A kept result leaves the run: a value, not a reference into it.
    if (frame.keepResult) {
      Fail(ValueOf(m_context.Result()));
    }
    return true;
  }
  ScriptValue result = m_context.Result();
  m_context.Result() = ScriptValue::Empty();
  const ScriptErrorCode error = ValueOf(result);
  if (frame.construct && !result.Is(ScriptTag::kObject)) {
    m_heap.Release(result);
    m_heap.AddRef(frame.thisValue, result);
  }
  const std::uint32_t callee = frame.stackBase >= frame.argumentCount + 1 ? frame.stackBase - frame.argumentCount - 1
                                                                          : 0;
  if (m_stack.Count() > callee) {
    m_stack.Pop(m_stack.Count() - callee);
  }
  m_context.PopFrame();
  Fail(error);
  (void)Push(result.IsEmpty() ? ScriptValue::Undefined() : result);
  return false;
}

void ScriptMachine::ExecReturn(std::uint32_t pc, std::uint32_t /*operands*/) {
  if (Operand(pc, 0) == 1) {
    if (!Has(1)) {
      return;
    }
    ScriptValue top = m_stack.Take();
    m_heap.Move(top, m_context.Result());
  } else {
    m_heap.Release(m_context.Result());
  }
  m_returning = true;
}

void ScriptMachine::ExecOperator(std::uint32_t pc, std::uint32_t operands) {
  const std::uint32_t code = Operand(pc, 0);
  const ScriptOperatorInfo& info = GetScriptOperatorInfo(code);
  const ScriptOperatorAction action = info.action;
  if (action == ScriptOperatorAction::kCall || action == ScriptOperatorAction::kNew) {
    if (operands < 2) {
      Fail(ScriptErrorCode::kBadOperator);
      return;
    }
    Call(Operand(pc, 1), action == ScriptOperatorAction::kNew);
    return;
  }
  if (info.operands == 2 &&
      (action == ScriptOperatorAction::kArithmetic || action == ScriptOperatorAction::kAdd ||
       action == ScriptOperatorAction::kCompare) &&
      OnTwoNumbers(code, action)) {
    return;
  }
  if (action == ScriptOperatorAction::kAssign && info.operands == 2) {
    // RunOperator's work for "=", without looking its operands' rules up.
    if (!Has(2)) {
      return;
    }
    ScriptValue operands[2];
    operands[1] = m_stack.Take();
    operands[0] = m_stack.Take();
    if (Check(ValueOf(operands[1]))) {
      Assign(operands);
    }
    m_heap.Release(operands[0]);
    m_heap.Release(operands[1]);
    return;
  }
  RunOperator(code);
}

bool ScriptMachine::OnTwoNumbers(std::uint32_t code, ScriptOperatorAction action) {
  const std::uint32_t count = m_stack.Count();
  if (count < m_context.Current().stackBase + 2) {
    return false;
  }
  // The second operand is the one more often a reference (a member read).
  double y = 0;
  double x = 0;
  const ScriptValue b = m_stack.At(count - 1);
  const ScriptValue a = m_stack.At(count - 2);
  if (!m_heap.NumericValue(b, y) || !m_heap.NumericValue(a, x)) {
    return false;
  }
  ScriptValue operands[2];
  operands[1] = m_stack.Take();
  operands[0] = m_stack.Take();
  if (action == ScriptOperatorAction::kCompare) {
    const bool truth = CompareNumbers(code, a, x, b, y);
    if (!JumpOn(truth)) {
      ScriptValue made;
      if (Check(m_heap.NewBoolean(truth, made))) {
        (void)Push(made);
      }
    }
  } else {
    const double result = action == ScriptOperatorAction::kAdd ? x + y : NumberArithmetic(code, x, y);
    // A number cell only an operand holds takes the result in place.
    int own = -1;
    for (int i = 0; i < 2 && own < 0; ++i) {
      if (NumberCell* cell = m_heap.GetNumberCell(operands[i]); cell != nullptr && cell->count == 1) {
        cell->value = result;
        own = i;
      }
    }
    ScriptValue made;
    if (own >= 0) {
      made = operands[own];
      operands[own] = ScriptValue::Empty();
      (void)Push(made);
    } else if (Check(m_heap.NewNumber(result, made))) {
      (void)Push(made);
    }
  }
  m_heap.Release(operands[0]);
  m_heap.Release(operands[1]);
  return true;
}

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
  if (site != nullptr && site->declared >= 0 && site->declaredFor == frame.function && site->valueLoad &&
      !site->memberBase && stop == nullptr && frame.KeepsLocals()) {
    ScriptValue local;
    if (static_cast<std::uint32_t>(site->declared) < frame.locals.Count()) {
      local = frame.locals.Get(static_cast<std::uint32_t>(site->declared));
      if (OperateWithLiteral(local, false)) {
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
  // A run that may stop between two instructions lets its host run other
  // scripts, which may change the variable before its value is taken.
  const bool valueLoad = stop == nullptr && site != nullptr && site->valueLoad;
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
  if (loaded && OperateWithLiteral(value)) {
    return Fused::kYes;
  }
  if (!loaded && !Check(m_heap.NewReference(reference, value))) {
    return Fused::kYes;
  }
  (void)Push(value);
  return Fused::kYes;
}

// The member is looked at before it is held: most callees that are no
// script function (built-ins, the eval marker) are told apart at once.
bool ScriptMachine::PushDirectCallee(const ScriptNameSite& site, const MemberRef& reference) {
  ScriptObject* holder = reference.object;
  if (site.plainIndex < 0 || holder == nullptr || holder->GetSerial() != site.foundOn) {
    return false;
  }
  const auto& object = *static_cast<DynamicScriptObject*>(holder);
  const auto index = static_cast<std::uint32_t>(site.plainIndex);
  const ScriptValue member = index < object.GetMemberCount() ? object.GetMemberValue(index) : ScriptValue::Empty();
  const MemberRef* function = m_heap.GetReference(member);
  if (function == nullptr || function->object == nullptr || !function->NamesObjectItself() ||
      function->object->GetKind(*function) != ScriptObjectKind::kFunction ||
      holder->GetKind(reference) != ScriptObjectKind::kDynamic) {
    return false;
  }
  ScriptValue value;
  m_heap.AddRef(member, value);
  m_directCallee = {m_stack.Count(), value, holder};
  (void)Push(value);
  return true;
}

// A number just read, then an integer literal and a two-operand operator
// of numbers ("i + 1", "n < 2"): done without pushing either. Only asked
// for a run without a stop callback; takes over the value when it returns
// true and it is owned (else the value is only read where it is held).
bool ScriptMachine::OperateWithLiteral(ScriptValue& value, bool owned) {
  ScriptFrame& frame = m_context.Current();
  const std::uint32_t at = frame.pc;
  double x = 0;
  if (at + 4 > frame.end || CodeWord(frame, at) != MakeCodeWord(ScriptOpcode::kPushInteger, 1) ||
      CodeWord(frame, at + 2) != MakeCodeWord(ScriptOpcode::kOperator, 1) || !m_heap.NumericValue(value, x)) {
    return false;
  }
  const std::uint32_t code = CodeWord(frame, at + 3);
  const ScriptOperatorInfo& info = GetScriptOperatorInfo(code);
  const ScriptOperatorAction action = info.action;
  if (info.operands != 2 || (action != ScriptOperatorAction::kArithmetic && action != ScriptOperatorAction::kAdd &&
                             action != ScriptOperatorAction::kCompare)) {
    return false;
  }
  const double y = static_cast<std::int32_t>(CodeWord(frame, at + 1));
  frame.pc = at + 4;
  m_jumpTaken = false;
  ScriptValue made;
  if (action == ScriptOperatorAction::kCompare) {
    const bool truth = CompareNumbers(code, value, x, ScriptValue::Make(ScriptTag::kInteger, 0), y);
    if (!JumpOn(truth) && Check(m_heap.NewBoolean(truth, made))) {
      (void)Push(made);
    }
  } else {
    const double result = action == ScriptOperatorAction::kAdd ? x + y : NumberArithmetic(code, x, y);
    if (NumberCell* cell = m_heap.GetNumberCell(value); owned && cell != nullptr && cell->count == 1) {
      cell->value = result;
      made = value;
      value = ScriptValue::Empty();
      (void)Push(made);
    } else if (Check(m_heap.NewNumber(result, made))) {
      (void)Push(made);
    }
  }
  if (owned) {
    m_heap.Release(value);
  }
  m_fusedSteps = m_jumpTaken ? 3 : 2;
  m_jumpTaken = false;
  return true;
}

bool ScriptMachine::MemberOfPushedName(std::uint32_t pc) {
  ScriptFrame& frame = m_context.Current();
  const std::uint32_t next = frame.pc;
  ScriptProgram& program = *frame.program;
  const std::uint32_t literal = Operand(pc, 0);
  if (literal >= program.GetLiteralCount() || m_stack.Count() <= frame.stackBase) {
    return false;
  }
  frame.pc = next + 2;
  ScriptValue object = m_stack.Take();
  const StringSlice& text = program.GetLiteral(literal);
  const MemberRef* held = m_heap.GetReference(object);
  DynamicScriptObject* plain =
      held != nullptr && held->NamesObjectItself() ? AsPlainObject(held->object) : nullptr;
  KnownMember& known = m_knownMembers[pc % kKnownMembers];
  std::int32_t index = -1;
  if (plain != nullptr && known.serial == plain->GetSerial()) {
    index = MemberAt(*plain, known.index, text.View());
  }
  if (index >= 0) {
    ScriptValue made;
    if ((NextTakesValue() && PlainValue(*plain, index, made)) ||
        Check(m_heap.NewReference({plain, index, 0, 1}, made))) {
      (void)Push(made);
    }
    m_heap.Release(object);
    return true;
  }
  ScriptName name;
  name.Set(text, program.GetLiteralNameCode(literal));
  MemberNamed(object, name);
  // What a plain object answered for a name stays its answer: it only
  // ever adds members.
  const MemberRef* found = plain != nullptr && !m_context.HasError() && m_stack.Count() > 0
                               ? m_heap.GetReference(m_stack.At(m_stack.Count() - 1))
                               : nullptr;
  if (found != nullptr && found->object == plain && found->index >= 0 && found->code == 0 && found->flag == 1) {
    known = {plain->GetSerial(), found->index};
  }
  m_heap.Release(object);
  return true;
}

// The instruction at the frame's position takes the top of the stack only
// for its value, at once: the second operand of an operator that reads
// values, the value "=" stores, or a conditional jump's condition.
bool ScriptMachine::NextTakesValue() {
  const ScriptFrame& frame = m_context.Current();
  const std::uint32_t at = frame.pc;
  if (at + 1 >= frame.end) {
    return false;
  }
  const std::uint32_t word = CodeWord(frame, at);
  if (word == MakeCodeWord(ScriptOpcode::kJumpIfFalse, 1) || word == MakeCodeWord(ScriptOpcode::kJumpIfTrue, 1)) {
    return true;
  }
  if (word != MakeCodeWord(ScriptOpcode::kOperator, 1)) {
    return false;
  }
  const ScriptOperatorInfo& info = GetScriptOperatorInfo(CodeWord(frame, at + 1));
  return info.operands == 2 &&
         (info.action == ScriptOperatorAction::kArithmetic || info.action == ScriptOperatorAction::kAdd ||
          info.action == ScriptOperatorAction::kCompare || info.action == ScriptOperatorAction::kLogical ||
          info.action == ScriptOperatorAction::kAssign);
}

// The answer the site knows for this frame; kMemberUnknown when it must be
// asked for.
ScriptErrorCode ScriptMachine::KnownAtSite(const ScriptNameSite& site, ScriptFrame& frame, MemberRef& reference) {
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
  }
  return error;
}

// A dynamic object's member as GetValue reads it and ValueOf takes it;
// false when it holds nothing or a reference to a member.
bool ScriptMachine::PlainValue(const DynamicScriptObject& object, std::int32_t index, ScriptValue& value) {
  if (static_cast<std::uint32_t>(index) >= object.GetMemberCount()) {
    return false;
  }
  const ScriptValue member = object.GetMemberValue(static_cast<std::uint32_t>(index));
  const MemberRef* held = m_heap.GetReference(member);
  if (member.IsEmpty() || (held != nullptr && held->object != nullptr && held->NamesMember())) {
    return false;
  }
  m_heap.AddRef(member, value);
  return true;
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

void ScriptMachine::ExecPopResult(std::uint32_t pc, std::uint32_t /*operands*/) {
  if (Operand(pc, 0) != 1) {
    Fail(ScriptErrorCode::kBadOpcode);
    return;
  }
  if (Has(1)) {
    ScriptValue top = m_stack.Take();
    m_heap.Move(top, m_context.Result());
  }
}

void ScriptMachine::ExecPushBoolean(std::uint32_t pc, std::uint32_t /*operands*/) {
  ScriptValue value;
  if (Check(m_heap.NewBoolean(Operand(pc, 0) != 0, value))) {
    (void)Push(value);
  }
}

void ScriptMachine::ExecPushNumber(std::uint32_t pc, std::uint32_t /*operands*/) {
  const std::uint64_t bits = std::uint64_t{Operand(pc, 1)} << 32 | Operand(pc, 0);
  ScriptValue value;
  if (Check(m_heap.NewNumber(std::bit_cast<double>(bits), value))) {
    (void)Push(value);
  }
}

void ScriptMachine::ExecPushInteger(std::uint32_t pc, std::uint32_t /*operands*/) {
  ScriptValue value;
  if (Check(m_heap.NewInteger(static_cast<std::int32_t>(Operand(pc, 0)), value))) {
    (void)Push(value);
  }
}

void ScriptMachine::ExecPushString(std::uint32_t pc, std::uint32_t /*operands*/) {
  const ScriptProgram& program = *m_context.Current().program;
  const std::uint32_t literal = Operand(pc, 0);
  if (literal >= program.GetLiteralCount()) {
    Fail(ScriptErrorCode::kBadLiteralNumber);
    return;
  }
  ScriptValue value;
  if (Check(m_heap.NewString(program.GetLiteral(literal), value))) {
    (void)Push(value);
  }
}

// The name's code is known from the program's literal codes; a member
// access that takes it as its key need not look it up again.
void ScriptMachine::ExecPushName(std::uint32_t pc, std::uint32_t operands) {
  ExecPushString(pc, operands);
  ScriptProgram& program = *m_context.Current().program;
  const std::uint32_t literal = Operand(pc, 0);
  if (!m_context.HasError()) {
    const StringSlice& text = program.GetLiteral(literal);
    m_lastName = {&program, text.Data(), text.Length(), program.GetLiteralNameCode(literal)};
  }
}

void ScriptMachine::ExecPushVariable(std::uint32_t pc, std::uint32_t /*operands*/) {
  (void)Push(ScriptValue::Variable(Operand(pc, 0) & ScriptValue::kMaxIndex));
}

void ScriptMachine::ExecJump(std::uint32_t pc, std::uint32_t /*operands*/) { m_context.Current().pc = Operand(pc, 0); }

void ScriptMachine::ExecJumpIfFalse(std::uint32_t pc, std::uint32_t /*operands*/) {
  if (!Has(1)) {
    return;
  }
  ScriptValue condition = m_stack.Take();
  bool truth = false;
  ScriptErrorCode error = ValueOf(condition);
  if (!IsError(error)) {
    error = m_heap.ToBoolean(condition, truth);
  }
  m_heap.Release(condition);
  if (Check(error) && !truth) {
    m_context.Current().pc = Operand(pc, 0);
  }
}

bool ScriptMachine::JumpOn(bool truth) {
  if (!m_unstoppable) {
    return false;
  }
  ScriptFrame& frame = m_context.Current();
  const std::uint32_t at = frame.pc;
  if (at + 1 >= frame.end) {
    return false;
  }
  const std::uint32_t word = CodeWord(frame, at);
  const bool ifFalse = word == MakeCodeWord(ScriptOpcode::kJumpIfFalse, 1);
  if (!ifFalse && word != MakeCodeWord(ScriptOpcode::kJumpIfTrue, 1)) {
    return false;
  }
  frame.pc = truth != ifFalse ? CodeWord(frame, at + 1) : at + 2;
  m_jumpTaken = true;
  return true;
}

void ScriptMachine::ExecJumpIfTrue(std::uint32_t pc, std::uint32_t /*operands*/) {
  if (!Has(1)) {
    return;
  }
  ScriptValue condition = m_stack.Take();
  bool truth = false;
  ScriptErrorCode error = ValueOf(condition);
  if (!IsError(error)) {
    error = m_heap.ToBoolean(condition, truth);
  }
  m_heap.Release(condition);
  if (Check(error) && truth) {
    m_context.Current().pc = Operand(pc, 0);
  }
}

void ScriptMachine::ExecLine(std::uint32_t pc, std::uint32_t /*operands*/) { m_context.Current().line = Operand(pc, 0); }

}  // namespace nubrio
