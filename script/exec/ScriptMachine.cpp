#include "script/exec/ScriptMachine.h"

#include <bit>
#include <string_view>
#include <typeinfo>

#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptFunctionObject.h"
#include "script/names/ScriptNameCode.h"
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
// The type records are compared by address: the test is on every member
// access, and comparing their names costs a string comparison for every
// other class; a class whose record has another address (from a shared
// library) only takes the general path.
DynamicScriptObject* AsPlainObject(ScriptObject* object) {
  return object != nullptr && &typeid(*object) == &typeid(DynamicScriptObject)
             ? static_cast<DynamicScriptObject*>(object)
             : nullptr;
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
  // its accounts, and one for runs nothing stops free of the callback's
  // questions.
  if (m_context.HasStepLimit()) {
    return stop != nullptr ? RunLoop<true, true>(done, stop, argument) : RunLoop<true, false>(done, nullptr, nullptr);
  }
  return stop != nullptr ? RunLoop<false, true>(done, stop, argument) : RunLoop<false, false>(done, nullptr, nullptr);
}

[[gnu::always_inline]] inline bool ScriptMachine::TakeKnownName(std::uint32_t pc) {
  ScriptFrame& frame = m_context.Current();
  ScriptNameSite* const* sites = frame.nameSites;
  if (sites == nullptr) [[unlikely]] {
    sites = frame.program->GetNameSiteTable(frame.end);
    frame.nameSites = sites;
  }
  ScriptNameSite* site = sites != nullptr && frame.pc < frame.end ? sites[pc] : nullptr;
  if (site == nullptr) {
    return TakeThis(frame, pc);
  }
  if (site->localReadFor == frame.function && frame.KeepsLocals()) {
    return TakeLocalValue(frame, *site);
  }
  const ScriptScopeChain* outer = nullptr;
  if (frame.KeepsLocals()) {
    if (site->declaredFor != frame.function) {
      return false;
    }
    if (site->declared >= 0) {
      // Read for its value it was taken above; a member's object is not.
      if (site->assignTarget && static_cast<std::uint32_t>(site->declared) < frame.locals.Count()) {
        frame.pc += 1;
        return PushTarget({&frame.locals, site->declared, 0, 1}, true);
      }
      return false;
    }
    outer = frame.captured;
  } else if (frame.activation == nullptr) {
    outer = &frame.scope;
  } else {
    return false;
  }
  if (outer->Count() != 1) {
    return false;
  }
  const MemberRef* held = m_heap.GetReference(outer->At(0));
  if (held == nullptr || held->object == nullptr || !held->NamesObjectItself() ||
      site->foundOn != held->object->GetSerial()) {
    return false;
  }
  const std::uint32_t next = frame.pc;
  frame.pc = next + 1;
  if (TakeGlobal(*site, *held->object)) {
    return true;
  }
  frame.pc = next;
  return false;
}

// "this" pushed and resolved: the frame's object, made now if it was not.
[[gnu::always_inline]] inline bool ScriptMachine::TakeThis(ScriptFrame& frame, std::uint32_t pc) {
  if (frame.pc >= frame.end || CodeWord(frame, pc) != MakeCodeWord(ScriptOpcode::kPushVariable, 1) ||
      CodeWord(frame, pc + 1) != kThisCode || CodeWord(frame, frame.pc) != MakeCodeWord(ScriptOpcode::kResolve, 0)) {
    return false;
  }
  frame.pc += 1;
  if (Check(MakeThis(frame))) {
    ScriptValue self = ScriptValue::Undefined();
    if (!frame.thisValue.IsEmpty()) {
      m_heap.AddRef(frame.thisValue, self);
    }
    (void)Push(self);
  }
  return true;
}

// A name the site found on the only object outside the call, which still
// holds it there.
[[gnu::always_inline]] inline bool ScriptMachine::TakeGlobal(ScriptNameSite& site, ScriptObject& holder) {
  if (site.callee) {
    return PushDirectCallee(site, site.found);
  }
  if (site.assignTarget) {
    // The site's holder still holds the variable where it found it.
    return PushTarget(site.found, site.plainIndex >= 0);
  }
  if (site.increment) {
    return IncrementNamed(site.found, site.plainIndex);
  }
  if (site.plainIndex < 0 || (!site.valueLoad && !ArgumentTakenAsValue(site.argumentOffset))) {
    return false;
  }
  ScriptValue value;
  if (!PlainValue(static_cast<const DynamicScriptObject&>(holder), site.plainIndex, value)) {
    return false;
  }
  ScriptFrame& frame = m_context.Current();
  if (value.HoldsItsNumber() && LiteralOperationFits(frame, site) && OperateHeldWithLiteral(frame, site, value)) {
    return true;
  }
  if (!OperateWithLiteral(site, value)) {
    (void)Push(value);
  }
  return true;
}

[[gnu::always_inline]] inline bool ScriptMachine::TakeLocalValue(ScriptFrame& frame, ScriptNameSite& site) {
  const auto place = static_cast<std::uint32_t>(site.declared);
  if (place >= frame.locals.Count() || (!site.valueLoad && !ArgumentTakenAsValue(site.argumentOffset))) {
    return false;
  }
  const std::uint32_t next = frame.pc;
  frame.pc = next + 1;
  ScriptValue local = frame.locals.Get(place);
  // The held case inline: a loop's counter and a call's argument are read
  // here on every step.
  if (local.HoldsItsNumber()) {
    // "return n" (or "if (a < b) return n;" when the jump falls through):
    // the value goes to the caller at once, as the return instruction
    // itself would give it.
    bool leaving = false;
    if (LiteralOperationFits(frame, site)) {
      const std::uint32_t fallThrough = frame.pc + site.operationWords + 2;
      if (OperateHeldWithLiteral(frame, site, local)) {
        // A sum pushed ("f(n - 1, m)"): the names pushed after it with it.
        if (site.literalAction != ScriptOperatorAction::kCompare) {
          if (site.nextName != nullptr && !m_context.HasError()) {
            m_fusedSteps += 2 * PushNextLocals(frame, *site.nextName, false);
          }
        } else {
          // Where the jump went: on past it (and the statement's line
          // there), or where it landed.
          const ScriptNameSite* next = frame.pc == site.jumpTarget ? site.targetName : nullptr;
          if (frame.pc == fallThrough) {
            next = site.nextName;
            if (site.fallHasLine) {
              if (fallThrough + 2 <= frame.end) {
                frame.line = site.fallLine;
                frame.pc = fallThrough + 2;
                ++m_fusedSteps;
              } else {
                next = nullptr;
              }
            }
          }
          if (next != nullptr && ReturnsHeldLocal(frame, *next, local)) {
            m_fusedSteps += 2;
            leaving = true;
          }
        }
      } else if (!OperateWithLiteral(site, local, false)) {
        (void)Push(local);
      }
    } else if (site.returned && frame.pc + 2 <= frame.end && QuickLeaves(frame)) {
      leaving = true;
    } else if (Push(local) && site.nextName != nullptr) {
      const std::uint32_t taken = PushNextLocals(frame, *site.nextName, !site.valueLoad);
      if (taken > 0) {
        m_fusedSteps = 2 * taken;
      }
    }
    if (leaving) {
      QuickLeave(frame, local);
    }
    return true;
  }
  if (LiteralOperationFits(frame, site) && OperateWithLiteral(site, local, false)) {
    return true;
  }
  if (LocalValue(frame, site.declared, local)) {
    (void)Push(local);
    return true;
  }
  frame.pc = next;
  return false;
}

// The name pushed at the frame's position when it is a variable of the
// call holding a number, returned at once by a call that can leave quickly:
// its value, the frame left at its return.
[[gnu::always_inline]] inline bool ScriptMachine::ReturnsHeldLocal(ScriptFrame& frame, const ScriptNameSite& site,
                                                                   ScriptValue& value) {
  if (!site.returned || frame.pc + 5 > frame.end || !HeldLocal(frame, site, value) || !QuickLeaves(frame)) {
    return false;
  }
  frame.pc += 5;
  return true;
}

// Names pushed one after another ("f(a, b, c)"), each a call's variable
// holding a number read for its value with nothing after it to take with
// it: pushed now, each a push and resolve of its own. How many were.
// The frame keeps its locals (its first name was read from them). Once an
// argument was seen taken as a value, the arguments after it need only be
// in their places: nothing but values was pushed since.
[[gnu::always_inline]] inline std::uint32_t ScriptMachine::PushNextLocals(ScriptFrame& frame,
                                                                          const ScriptNameSite& first,
                                                                          bool calleeTakesValues) {
  std::uint32_t taken = 0;
  for (const ScriptNameSite* site = &first; site != nullptr; site = site->nextName) {
    const auto place = static_cast<std::uint32_t>(site->declared);
    if (site->localReadFor != frame.function || site->literalAction != ScriptOperatorAction::kNone ||
        site->returned || frame.pc + 3 > frame.end || place >= frame.locals.Count()) {
      break;
    }
    const ScriptValue local = frame.locals.Get(place);
    if (!local.HoldsItsNumber()) {
      break;
    }
    if (!site->valueLoad) {
      const ScriptContext::PendingCallee* pending = m_context.LastPendingCallee();
      if (calleeTakesValues ? pending->at + site->argumentOffset != m_stack.Count()
                            : !ArgumentTakenAsValue(site->argumentOffset)) {
        break;
      }
      calleeTakesValues = true;
    }
    if (!Push(local)) {
      break;
    }
    frame.pc += 3;
    ++taken;
  }
  return taken;
}

[[gnu::always_inline]] inline bool ScriptMachine::QuickCall(std::uint32_t argumentCount, bool construct) {
  const std::uint32_t count = m_stack.Count();
  if (count < m_context.Current().stackBase + argumentCount + 1) {
    return false;
  }
  const std::uint32_t calleeAt = count - argumentCount - 1;
  const ScriptContext::PendingCallee* pending = m_context.PeekPendingCallee(calleeAt);
  const ScriptValue callee = m_stack.At(calleeAt);
  if (pending == nullptr || pending->value != callee) {
    return false;
  }
  ScriptObject* holder = pending->variable.object;
  const auto& object = *static_cast<const DynamicScriptObject*>(holder);
  const auto index = static_cast<std::uint32_t>(pending->plainIndex);
  ScriptFunctionObject* function = ScriptFunctionObject::From(*m_heap.GetReference(callee)->object);
  if (index >= object.GetMemberCount() || object.GetMemberValue(index) != callee || function == nullptr) {
    return false;
  }
  // A layout is known only with the code and its program.
  const ScriptLocalLayout* layout = function->GetQuickLayout();
  const std::uint32_t first = calleeAt + 1;
  if (layout == nullptr || !m_stack.Reserve(first + layout->count)) {
    return false;
  }
  // Arguments are bound by value, read after the callee as the general
  // path reads them. Most are values already: they are looked at first
  // with nothing called that could move the stack.
  const ScriptValue* arguments = &m_stack.At(calleeAt) + 1;
  bool objects = false;
  for (std::uint32_t i = 0; i < argumentCount; ++i) {
    objects |= arguments[i].Is(ScriptTag::kObject);
  }
  for (std::uint32_t i = 0; objects && i < argumentCount; ++i) {
    ScriptValue& argument = m_stack.At(first + i);
    if (argument.Is(ScriptTag::kObject) && !Check(ValueOfReference(argument))) {
      m_context.DropPendingCallee();
      DropCall(argumentCount, ScriptValue::Empty());
      return true;
    }
  }
  ScriptFrame* frame = m_context.PushSpareFrame();
  if (frame == nullptr) {
    return false;
  }
  function->EnterKnown(*frame);
  m_context.DropPendingCallee();
  // A new object is "this" of a call by new; a call by the function's name
  // makes the object holding it "this" when it is asked for.
  if (construct) {
    ScriptValue made;
    if (!Check(m_heap.NewDynamicObject(made))) {
      m_context.PopFrame();
      DropCall(argumentCount, ScriptValue::Empty());
      return true;
    }
    frame->thisValue = made;
    frame->construct = true;
  } else {
    frame->thisHolder = holder;
  }
  frame->calleeAt = calleeAt;
  const StringSlice& name = function->GetName();
  if (frame->name.Buffer() != name.Buffer() || frame->name.Start() != name.Start() ||
      frame->name.Length() != name.Length()) {
    frame->name = name;
  }
  frame->locals.BindReserved(m_heap, *frame->program, *layout, m_stack, argumentCount);
  frame->captured = &function->GetScope();
  frame->stackBase = m_stack.Count();
  frame->function = function->GetEntry();
  if (function->TakesEntryLine()) {
    // The function's first instruction, taken with the call: a step more.
    frame->line = function->GetEntryLine();
    m_jumpTaken = true;
  }
  return true;
}

// OnTwoNumbers' work for two values their handles hold: additions,
// subtractions and comparisons in integers, where integers give what
// numbers would, and the rest of the arithmetic in numbers.
[[gnu::always_inline]] inline bool ScriptMachine::OnTwoHeldNumbers(std::uint32_t code, ScriptOperatorAction action, ScriptValue a, ScriptValue b) {
  const std::int64_t x = a.HeldNumber();
  const std::int64_t y = b.HeldNumber();
  if (action == ScriptOperatorAction::kCompare) {
    const bool truth = HeldTruth(code, a.Kind() == b.Kind(), x, y);
    DropHeldPair();
    ScriptValue made;
    if (!JumpOn(truth) && Check(m_heap.NewBoolean(truth, made))) {
      (void)Push(made);
    }
    return true;
  }
  if (AddsOrSubtracts(code, action)) {
    DropHeldPair();
    PushHeldSum(action == ScriptOperatorAction::kAdd ? x + y : x - y);
    return true;
  }
  if (action != ScriptOperatorAction::kArithmetic) {
    return false;
  }
  // "*", "/" and "%" in numbers, as for any two numbers (a -0 or a fraction
  // takes a cell); neither operand has a cell to read or let go of.
  ScriptValue made;
  if (Check(m_heap.NewNumeric(NumberArithmetic(code, static_cast<double>(x), static_cast<double>(y)), made))) {
    DropHeldPair();
    (void)Push(made);
  }
  return true;
}

[[gnu::always_inline]] inline bool ScriptMachine::QuickOperate(std::uint32_t code) {
  const ScriptOperatorInfo& info = GetScriptOperatorInfo(code);
  const std::uint32_t count = m_stack.Count();
  if (info.operands != 2 || count < m_context.Current().stackBase + 2) {
    return false;
  }
  const ScriptValue b = m_stack.At(count - 1);
  const ScriptValue a = m_stack.At(count - 2);
  return a.HoldsItsNumber() && b.HoldsItsNumber() && OnTwoHeldNumbers(code, info.action, a, b);
}

[[gnu::always_inline]] inline bool ScriptMachine::QuickReturn() {
  ScriptFrame& frame = m_context.Current();
  const std::uint32_t count = m_stack.Count();
  if (count <= frame.stackBase || m_stack.At(count - 1).Is(ScriptTag::kObject) || !QuickLeaves(frame)) {
    return false;
  }
  QuickLeave(frame, m_stack.Take());
  return true;
}

[[gnu::always_inline]] inline bool ScriptMachine::QuickLeaves(const ScriptFrame& frame) {
  return m_context.HasCaller() && !frame.keepResult &&
         (!frame.locals.IsActive() || frame.locals.GetValueCellCount() == 0);
}

// The record lets go of the locals while their places are still on the
// stack, then the stack is popped down to the callee one by one, each value
// gone from it before it is released (a value without a cell just goes).
// The callee is most often a function its variable holds too, whose count
// stays above zero.
template <bool quick>
[[gnu::always_inline]] inline void ScriptMachine::PopFrameAndItsSlots(const ScriptFrame& frame) {
  const std::uint32_t callee = frame.calleeAt;
  if constexpr (quick) {
    m_context.PopCall<true>();
  } else {
    m_context.PopFrame();
  }
  std::uint32_t count = m_stack.Count();
  while (count > callee + 1) {
    ScriptValue popped = m_stack.At(--count);
    if (popped.HasCell()) {
      m_stack.DropTo(count);
      m_heap.Release(popped);
      count = m_stack.Count();
    }
  }
  m_stack.DropTo(count);
  if (count > callee) {
    ScriptValue popped = m_stack.Take();
    m_heap.ReleaseShared(popped);
  }
}

// The result register keeps nothing of a call; a call by new gives its
// object for any value that is no object.
[[gnu::always_inline]] inline void ScriptMachine::QuickLeave(ScriptFrame& frame, ScriptValue result) {
  m_heap.Release(m_context.Result());
  if (frame.construct) {
    m_heap.Release(result);
    m_heap.AddRef(frame.thisValue, result);
  }
  PopFrameAndItsSlots<true>(frame);
  m_stack.PushReserved(result.IsEmpty() ? ScriptValue::Undefined() : result);
}

template <bool limited, bool stoppable>
ScriptErrorCode ScriptMachine::RunLoop(bool& done, ScriptStopCallback stop, void* argument) {
  while (!m_context.HasError()) {
    ScriptFrame& frame = m_context.Current();
    if (frame.pc >= frame.end) {
      // A call whose code ends without a return gives undefined.
      if (!stoppable && QuickLeaves(frame)) {
        QuickLeave(frame, ScriptValue::Undefined());
        continue;
      }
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
    // A name is pushed with its one operand (as the loader checks): the
    // whole word tells, in one comparison.
    if (word == MakeCodeWord(ScriptOpcode::kPushName, 1) || word == MakeCodeWord(ScriptOpcode::kPushVariable, 1)) {
      const bool known = !stoppable && TakeKnownName(pc);
      // A name pushed by its text for a member access ("a.b") has no site.
      if (!known && !stoppable && word == MakeCodeWord(ScriptOpcode::kPushName, 1) && frame.pc + 1 < frame.end &&
          CodeWord(frame, frame.pc) == MakeCodeWord(ScriptOpcode::kOperator, 1) &&
          CodeWord(frame, frame.pc + 1) == static_cast<std::uint32_t>(ScriptToken::kDot) && MemberOfPushedName(pc)) {
        if constexpr (limited) {
          if (!m_context.HasError() && !m_context.SpendSteps(2)) {
            return ScriptErrorCode::kNone;
          }
        }
        continue;
      }
      const Fused fused = known ? Fused::kYes : PushAndResolveName(pc, stop, argument);
      if (stoppable && fused == Fused::kStopped && !m_context.HasError()) {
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
        if (stoppable && stop(argument)) {
          return ScriptErrorCode::kNone;
        }
        continue;
      }
    }
    if constexpr (!stoppable) {
      // Returns are free of steps.
      if (word == MakeCodeWord(ScriptOpcode::kReturn, 1) && CodeWord(frame, pc + 1) == 1 && QuickReturn()) {
        continue;
      }
    }
    if constexpr (!stoppable) {
      // Arithmetic and comparisons of values their handles hold, without
      // the operator's table.
      if (word == MakeCodeWord(ScriptOpcode::kOperator, 1) && QuickOperate(CodeWord(frame, pc + 1))) {
        if constexpr (limited) {
          if (!m_context.HasError() && !SpendInstructionSteps()) {
            return ScriptErrorCode::kNone;
          }
        }
        continue;
      }
    }
    m_returning = false;
    // A script's calls go to Call at once, without the operator's table.
    const bool call = word == MakeCodeWord(ScriptOpcode::kOperator, 2) &&
                      CodeWord(frame, pc + 1) == static_cast<std::uint32_t>(ScriptToken::kOpenParen);
    const bool construct = word == MakeCodeWord(ScriptOpcode::kOperator, 2) &&
                           CodeWord(frame, pc + 1) == static_cast<std::uint32_t>(ScriptToken::kNew);
    if (call || construct) {
      const std::uint32_t argumentCount = CodeWord(frame, pc + 2);
      if (stoppable || !QuickCall(argumentCount, construct)) {
        Call(argumentCount, construct);
      }
    } else {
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
      if (stoppable && stop(argument)) {
        return ScriptErrorCode::kNone;
      }
    }
  }
  done = true;
  return static_cast<ScriptErrorCode>(m_context.GetError().code);
}

// The variable stays as the push found it; a local whose call made its
// activation object since is that object's member in the same place.
void ScriptMachine::AssignPending(MemberRef target, ScriptValue& value) {
  ScriptFrame& frame = m_context.Current();
  if (target.object == &frame.locals && !frame.KeepsLocals()) {
    target.object = frame.activation;
  }
  if (!Check(ValueOf(value)) || !Check(target.object->SetValue(target, m_heap, value))) {
    return;
  }
  // "=" gives the variable's reference, which a statement's pop only puts
  // in the result register: a frame whose register no one reads after it
  // (it keeps no result) drops it at once, the pop taken with it.
  const std::uint32_t next = frame.pc;
  if (m_unstoppable && !frame.keepResult && next + 2 <= frame.end &&
      CodeWord(frame, next) == MakeCodeWord(ScriptOpcode::kPopResult, 1) && CodeWord(frame, next + 1) == 1) {
    frame.pc = next + 2;
    m_heap.Release(m_context.Result());
    m_jumpTaken = true;
    return;
  }
  ScriptValue made;
  if (Check(m_heap.NewReference(target, made))) {
    (void)Push(made);
  }
}

bool ScriptMachine::PushTarget(const MemberRef& variable, bool plain) {
  const ScriptFrame& frame = m_context.Current();
  if (variable.object == nullptr ||
      (!plain && variable.object != &frame.locals && variable.object != frame.activation &&
       variable.object->GetPlainMemberIndex(variable) < 0) ||
      !m_context.AddPendingTarget({m_stack.Count(), variable})) {
    return false;
  }
  (void)Push(ScriptValue::Undefined());
  return true;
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
  HandBack(frame, result);
  return false;
}

[[gnu::always_inline]] inline void ScriptMachine::HandBack(ScriptFrame& frame, ScriptValue result) {
  const ScriptErrorCode error = ValueOf(result);
  if (frame.construct && !result.Is(ScriptTag::kObject)) {
    m_heap.Release(result);
    m_heap.AddRef(frame.thisValue, result);
  }
  PopFrameAndItsSlots<false>(frame);
  Fail(error);
  (void)Push(result.IsEmpty() ? ScriptValue::Undefined() : result);
}

// In a run that nothing stops and no budget counts, a call's returned value
// goes to its caller's stack at once (the result register keeps nothing of
// the call, as when the frame ends at its close); any other run ends the
// frame after the return, where the run loop keeps returns free of steps
// and stops.
void ScriptMachine::ExecReturn(std::uint32_t pc, std::uint32_t /*operands*/) {
  if (Operand(pc, 0) == 1) {
    if (!Has(1)) {
      return;
    }
    ScriptValue top = m_stack.Take();
    ScriptFrame& frame = m_context.Current();
    if (m_unstoppable && !m_context.HasStepLimit() && m_context.HasCaller() && !frame.keepResult) {
      m_heap.Release(m_context.Result());
      HandBack(frame, top);
      return;
    }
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
    MemberRef target;
    const bool pending = code == static_cast<std::uint32_t>(ScriptToken::kAssign) &&
                         m_context.TakePendingTarget(m_stack.Count() - 2, target);
    ScriptValue operands[2];
    operands[1] = m_stack.Take();
    operands[0] = m_stack.Take();
    if (pending) {
      AssignPending(target, operands[1]);
    } else if (Check(ValueOf(operands[1]))) {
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
  if (a.HoldsItsNumber() && b.HoldsItsNumber() && OnTwoHeldNumbers(code, action, a, b)) {
    return true;
  }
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
    } else if (Check(m_heap.NewNumeric(result, made))) {
      (void)Push(made);
    }
  }
  m_heap.Release(operands[0]);
  m_heap.Release(operands[1]);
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
  ScriptMemberSite* site = program.GetMemberSite(pc);
  frame.pc = next + 2;
  ScriptValue object = m_stack.Take();
  const StringSlice& text = program.GetLiteral(literal);
  const MemberRef* held = m_heap.GetReference(object);
  DynamicScriptObject* plain =
      held != nullptr && held->NamesObjectItself() && site != nullptr ? AsPlainObject(held->object) : nullptr;
  std::int32_t index = plain != nullptr ? KnownMemberIndex(*site, *plain) : -1;
  if (index < 0 && plain != nullptr && site->assignTarget) {
    index = GrowMember(*site, *plain, program, literal);
  }
  if (index >= 0) {
    // The object stays in the member's place for the "=" to come.
    if (site->assignTarget && m_context.AddPendingTarget({m_stack.Count(), {plain, index, 0, 1}})) {
      (void)Push(object);
      return true;
    }
    ScriptValue made;
    const bool value = site->valueLoad || ArgumentTakenAsValue(site->argumentOffset) || NextTakesValue();
    if ((value && PlainValue(*plain, index, made)) || Check(m_heap.NewReference({plain, index, 0, 1}, made))) {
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
    LearnMember(*site, *plain, found->index);
  }
  m_heap.Release(object);
  return true;
}

// Made if missing, as "." makes it, before "=" takes it. An object of the
// layout the site grew last lacks the name as that one did, and moves to
// the same extension.
std::int32_t ScriptMachine::GrowMember(ScriptMemberSite& site, DynamicScriptObject& object,
                                       ScriptProgram& program, std::uint32_t literal) {
  const ScriptObjectLayout* layout = object.GetLayout();
  const std::uint64_t from = layout != nullptr ? layout->GetSerial() : 0;
  std::int32_t index = from != 0 && from == site.grownFromSerial ? object.GrowToLayout(site.grownToSerial) : -1;
  if (index < 0) {
    ScriptName name;
    name.Set(program.GetLiteral(literal), program.GetLiteralNameCode(literal));
    MemberRef found{&object, MemberRef::kNoIndex, 0, 0};
    if (IsError(object.ResolveMember(name, found, true)) || found.object != &object || found.index < 0 ||
        found.code != 0) {
      return -1;
    }
    index = found.index;
    layout = object.GetLayout();
    const bool grown = from != 0 && layout != nullptr && layout->Count() == static_cast<std::uint32_t>(index) + 1 &&
                       layout->GetSerial() != from;
    site.grownFromSerial = grown ? from : 0;
    site.grownToSerial = grown ? layout->GetSerial() : 0;
  }
  LearnMember(site, object, index);
  return index;
}

// A layout's members are the same names in the same places in every object
// of it; an object that keeps its names itself only ever adds members.
std::int32_t ScriptMachine::KnownMemberIndex(const ScriptMemberSite& site, const DynamicScriptObject& object) {
  const ScriptObjectLayout* layout = object.GetLayout();
  const bool known =
      layout != nullptr ? site.layoutSerial == layout->GetSerial() : site.objectSerial == object.GetSerial();
  return known && site.index >= 0 && static_cast<std::uint32_t>(site.index) < object.GetMemberCount() ? site.index
                                                                                                       : -1;
}

void ScriptMachine::LearnMember(ScriptMemberSite& site, const DynamicScriptObject& object, std::int32_t index) {
  const ScriptObjectLayout* layout = object.GetLayout();
  site.layoutSerial = layout != nullptr ? layout->GetSerial() : 0;
  site.objectSerial = layout != nullptr ? 0 : object.GetSerial();
  site.index = index;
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
  if (Check(m_heap.NewNumeric(std::bit_cast<double>(bits), value))) {
    (void)Push(value);
  }
}

void ScriptMachine::ExecPushInteger(std::uint32_t pc, std::uint32_t /*operands*/) {
  ScriptValue value;
  if (!Check(m_heap.NewInteger(static_cast<std::int32_t>(Operand(pc, 0)), value)) || !Push(value)) {
    return;
  }
  // "return 1" in a run that nothing stops and no budget counts returns at
  // once, as the return instruction itself would.
  ScriptFrame& frame = m_context.Current();
  const std::uint32_t next = frame.pc;
  if (m_unstoppable && !m_context.HasStepLimit() && next + 2 <= frame.end &&
      CodeWord(frame, next) == MakeCodeWord(ScriptOpcode::kReturn, 1) && CodeWord(frame, next + 1) == 1) {
    frame.pc = next + 2;
    if (!QuickReturn()) {
      ExecReturn(next, 1);
    }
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
