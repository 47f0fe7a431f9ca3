#pragma once

// The executor's loop and instructions over one run's context. Internal to
// the executor: ScriptExecutor is the interface.

#include <cstdint>

#include "script/exec/ScriptContext.h"
#include "script/exec/ScriptExecutor.h"
#include "script/names/ScriptName.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/program/ScriptOpcode.h"
#include "script/program/ScriptOperator.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

class ScriptMachine {
 public:
  explicit ScriptMachine(ScriptContext& context);

  ScriptErrorCode Run(bool& done, ScriptStopCallback stop, void* argument);
  // Calls the callee under the top argumentCount values (opcode 2 with 28 or 71).
  void Call(std::uint32_t argumentCount, bool construct);

 private:
  // Instructions, one per opcode of the table; each reads its operands
  // after the code word at pc.
#define NUBRIO_OPCODE_HANDLER(number, Name, ...) void Exec##Name(std::uint32_t pc, std::uint32_t operands);
  NUBRIO_SCRIPT_OPCODES(NUBRIO_OPCODE_HANDLER)
#undef NUBRIO_OPCODE_HANDLER

  [[nodiscard]] static std::uint32_t CodeWord(const ScriptFrame& frame, std::uint32_t at) {
    return frame.code != nullptr ? frame.code[at] : frame.program->GetCodeWord(at);
  }
  [[nodiscard]] std::uint32_t Operand(std::uint32_t pc, std::uint32_t i) const {
    return CodeWord(m_context.Current(), pc + 1 + i);
  }
  // Whether the current frame has n values of its own on the stack;
  // reports an underflow when not.
  [[nodiscard]] bool Has(std::uint32_t n) {
    const std::uint32_t base = m_context.Current().stackBase;
    if (m_stack.Count() < base || m_stack.Count() - base < n) {
      Fail(ScriptErrorCode::kStackUnderflow);
      return false;
    }
    return true;
  }
  // Takes over the value; reports kNoMemory (the value released) when the
  // stack cannot grow.
  [[gnu::always_inline]] bool Push(ScriptValue value) {
    if (m_stack.Push(value)) {
      return true;
    }
    PushFailed(value);
    return false;
  }
  void PushFailed(ScriptValue value);
  // Reports the error of making a value, if any; true when there was none.
  bool Check(ScriptErrorCode error) {
    m_context.SetError(error);
    return !IsError(error);
  }
  void Fail(ScriptErrorCode error) { m_context.SetError(error); }

  // "Value of": a variable-like reference becomes its member's value, then
  // a reference to a member of an object becomes that member's value when
  // the object gives one (a member it cannot read, a method, stays a
  // reference).
  ScriptErrorCode ValueOf(ScriptValue& value) {
    return value.Is(ScriptTag::kObject) ? ValueOfReference(value) : ScriptErrorCode::kNone;
  }
  ScriptErrorCode ValueOfReference(ScriptValue& value);
  // A call (or new) of a global function pushed as its value
  // (PushDirectCallee), still its variable's value, of a function that keeps
  // its locals: its frame entered at once, without the general path's
  // questions. False, with nothing done, for any other call (or when a
  // frame record or room on the stack must be asked for).
  [[nodiscard]] bool QuickCall(std::uint32_t argumentCount, bool construct);
  // An operator of numbers ("+", "-" or a comparison) on two values their
  // handles hold: done at once. False, with nothing done, for anything
  // else.
  [[nodiscard]] bool QuickOperate(std::uint32_t code);
  // The return of a value by a call that has a caller and nothing to undo
  // (a value that is no object, no reference to its locals): its value
  // given to the caller at once. False, with nothing done, for any other
  // return.
  [[nodiscard]] bool QuickReturn();
  // Whether the frame is a call that may end so: one that keeps no result
  // and whose locals no reference outlives.
  [[nodiscard]] bool QuickLeaves(const ScriptFrame& frame);
  // Ends the call with that value (taken over), as HandBack does, for a
  // frame QuickLeaves said may end so.
  void QuickLeave(ScriptFrame& frame, ScriptValue result);
  // Ends the frame and pops its callee, arguments and locals off the stack;
  // quick: a frame QuickLeaves said may end so.
  template <bool quick>
  void PopFrameAndItsSlots(const ScriptFrame& frame);
  // The variable of a name or member pushed only for the "=" that stores
  // into it (the site saw): kept for the "=" (PendingTarget), undefined
  // pushed in its place. False, with nothing done, for a variable of an
  // object that may go before the "=" comes, or when too many wait. Plain:
  // the variable is known to be a local or a plain member already.
  [[nodiscard]] bool PushTarget(const MemberRef& variable, bool plain);
  // "=" on a variable PushTarget kept.
  void AssignPending(MemberRef target, ScriptValue& value);
  // Ends the current frame; true when it was the outermost one.
  bool EndFrame(bool returning);
  // Gives the ending frame's result, made a value, to its caller's stack in
  // place of the callee and its arguments, and makes the caller current.
  void HandBack(ScriptFrame& frame, ScriptValue result);
  // Pushes the reference the scope chain finds for the name.
  void ResolveName(const ScriptName& name);
  // The reference the frame's scope finds for the name, as its scope chain
  // would: for a call that keeps locals, its own names, then the captured
  // chain; a name nobody knows is made on the call's activation object,
  // which is made for it.
  ScriptErrorCode ResolveInFrame(ScriptFrame& frame, const ScriptName& name, MemberRef& reference);
  // The chain outside the current call's own names, and how many objects
  // it has when the call's names are not part of it.
  [[nodiscard]] static const ScriptScopeChain& OuterChain(const ScriptFrame& frame) {
    return frame.KeepsLocals() ? *frame.captured : frame.scope;
  }
  [[nodiscard]] bool LocalValue(const ScriptFrame& frame, std::int32_t place, ScriptValue& value);
  ScriptErrorCode KnownAtSite(const ScriptNameSite& site, ScriptFrame& frame, MemberRef& reference);
  ScriptErrorCode ResolveAtSite(ScriptNameSite& site, ScriptFrame& frame, const ScriptName& name,
                                MemberRef& reference);
  // The value "value of" makes of the reference, without a value of the
  // reference; false when that would fail or keep a reference (which then
  // fails or stays where it is taken).
  [[nodiscard]] bool LoadValue(const MemberRef& reference, ScriptValue& value);
  // A dynamic object's member as GetValue reads it and ValueOf takes it;
  // false when it holds nothing or a reference to a member. Inline: every
  // global and member read for its value comes here.
  [[nodiscard]] bool PlainValue(const DynamicScriptObject& object, std::int32_t index, ScriptValue& value) {
    if (static_cast<std::uint32_t>(index) >= object.GetMemberCount()) {
      return false;
    }
    const ScriptValue member = object.GetMemberValue(static_cast<std::uint32_t>(index));
    if (member.IsEmpty()) {
      return false;
    }
    if (member.Is(ScriptTag::kObject)) {
      const MemberRef* held = m_heap.GetReference(member);
      if (held != nullptr && held->object != nullptr && held->NamesMember()) {
        return false;
      }
    }
    m_heap.AddRef(member, value);
    return true;
  }
  // push-name or push-variable followed by resolve, as one step: a pushed
  // text's code comes from the program's literal codes. The stop callback is asked between the two
  // as if they ran apart; when it stops the run, only the push is done.
  enum class Fused : std::uint8_t { kNo, kYes, kStopped };
  Fused PushAndResolveName(std::uint32_t pc, ScriptStopCallback stop, void* argument);
  // The pair's most common cases in a run nothing stops, without the
  // general path's questions: a call's own local, known at its site, read
  // for its value (and taken with the literal operation after it) or kept
  // for the "=" that stores into it, and a name found on the only object
  // outside the call (a global) where the site found it before: read for
  // its value, called, stored into or incremented. False, with nothing
  // done, for anything else.
  [[nodiscard]] bool TakeKnownName(std::uint32_t pc);
  [[nodiscard]] bool TakeLocalValue(ScriptFrame& frame, ScriptNameSite& site);
  [[nodiscard]] bool ReturnsHeldLocal(ScriptFrame& frame, const ScriptNameSite& site, ScriptValue& value);
  [[nodiscard]] std::uint32_t PushNextLocals(ScriptFrame& frame, const ScriptNameSite& first, bool calleeTakesValues);
  [[nodiscard]] bool TakeGlobal(ScriptNameSite& site, ScriptObject& holder);
  [[nodiscard]] bool TakeThis(ScriptFrame& frame, std::uint32_t pc);
  // A number just read, then an integer literal and a two-operand operator
  // of numbers ("i + 1", "n < 2"), as the site found them after it: done
  // without pushing either, and a comparison's conditional jump taken at
  // once. Only asked for a run without a stop callback; takes over the
  // value when it returns true and it is owned (else the value is only read
  // where it is held). A value its handle holds is worked in integers where
  // they give what numbers would.
  [[nodiscard]] bool OperateWithLiteral(const ScriptNameSite& site, ScriptValue& value, bool owned = true);
  // Whether the site found a literal operation after it, and the frame's
  // code still holds it.
  [[nodiscard]] static bool LiteralOperationFits(const ScriptFrame& frame, const ScriptNameSite& site) {
    return site.literalAction != ScriptOperatorAction::kNone && frame.pc + site.operationWords <= frame.end;
  }
  // The number a call's own local holds, known at the site of its name;
  // false for any other name or value.
  [[nodiscard, gnu::always_inline]] static bool HeldLocal(const ScriptFrame& frame, const ScriptNameSite& site,
                                                          ScriptValue& value) {
    if (site.localReadFor != frame.function || !frame.KeepsLocals() ||
        static_cast<std::uint32_t>(site.declared) >= frame.locals.Count()) {
      return false;
    }
    value = frame.locals.Get(static_cast<std::uint32_t>(site.declared));
    return value.HoldsItsNumber();
  }
  [[nodiscard]] bool OnTwoHeldNumbers(std::uint32_t code, ScriptOperatorAction action, ScriptValue a, ScriptValue b);
  // The two operands on top, which hold no cell, taken off.
  void DropHeldPair() {
    (void)m_stack.Take();
    (void)m_stack.Take();
  }
  // The comparison of two values their handles hold: never NaN; === and
  // !== tell an integer from a number.
  [[nodiscard, gnu::always_inline]] static bool HeldTruth(std::uint32_t code, bool sameKind, std::int64_t x,
                                                          std::int64_t y) {
    const bool strictNot = code == static_cast<std::uint32_t>(ScriptToken::kStrictNotEqual);
    const bool strict = strictNot || code == static_cast<std::uint32_t>(ScriptToken::kStrictEqual);
    return strict && !sameKind ? strictNot : HeldOrderHolds(code, x, y);
  }
  // Whether integers give what numbers would for the arithmetic: "+" and
  // "-" (whose zero is never -0), not "*", "/" or "%".
  [[nodiscard, gnu::always_inline]] static bool AddsOrSubtracts(std::uint32_t code, ScriptOperatorAction action) {
    return action == ScriptOperatorAction::kAdd || code == static_cast<std::uint32_t>(ScriptToken::kMinus);
  }
  // The sum or difference of two held values: held again when it fits.
  [[gnu::always_inline]] void PushHeldSum(std::int64_t result) {
    ScriptValue made;
    if (ScriptValue::HoldsInteger(result)) {
      (void)Push(ScriptValue::WholeNumber(static_cast<std::int32_t>(result)));
    } else if (Check(m_heap.NewNumber(static_cast<double>(result), made))) {
      (void)Push(made);
    }
  }
  // The conditional jump the site found after its comparison, taken on the
  // answer; false when there is none (the answer is then pushed).
  [[nodiscard, gnu::always_inline]] static bool TakeLiteralJump(ScriptFrame& frame, const ScriptNameSite& site,
                                                                std::uint32_t at, bool truth) {
    const std::uint32_t jump = at + site.operationWords;
    if (site.literalJump == ScriptLiteralJump::kNone || jump + 1 >= frame.end) {
      return false;
    }
    frame.pc = truth != (site.literalJump == ScriptLiteralJump::kIfFalse) ? site.jumpTarget : jump + 2;
    return true;
  }
  // OperateWithLiteral's work for a value its handle holds; false, with
  // nothing done, for an operation integers do not give alike.
  [[nodiscard, gnu::always_inline]] bool OperateHeldWithLiteral(ScriptFrame& frame, const ScriptNameSite& site,
                                                                ScriptValue value) {
    if (site.operandName == nullptr) {
      return OperateHeld<false>(frame, site, value, ScriptValue::Empty());
    }
    ScriptValue operand;
    return HeldLocal(frame, *site.operandName, operand) && OperateHeld<true>(frame, site, value, operand);
  }
  // Its work on the literal, or on the second name's held number.
  template <bool byName>
  [[nodiscard, gnu::always_inline]] bool OperateHeld(ScriptFrame& frame, const ScriptNameSite& site,
                                                     ScriptValue value, ScriptValue operand) {
    const std::uint32_t at = frame.pc;
    const std::int64_t x = value.HeldNumber();
    const std::int64_t y = byName ? operand.HeldNumber() : site.literal;
    // A name's push and resolve are two steps, a literal's push one.
    constexpr std::uint32_t kOperandSteps = byName ? 2 : 1;
    const std::uint32_t code = site.literalOperator;
    if (site.literalAction == ScriptOperatorAction::kCompare) {
      frame.pc = at + site.operationWords;
      // The literal is an integer.
      const bool truth = HeldTruth(code, value.Kind() == (byName ? operand.Kind() : ScriptTag::kInteger), x, y);
      const bool jumped = TakeLiteralJump(frame, site, at, truth);
      m_fusedSteps = kOperandSteps + (jumped ? 2 : 1);
      ScriptValue made;
      if (!jumped && Check(m_heap.NewBoolean(truth, made))) {
        (void)Push(made);
      }
      return true;
    }
    if (!AddsOrSubtracts(code, site.literalAction)) {
      return false;
    }
    frame.pc = at + site.operationWords;
    m_fusedSteps = kOperandSteps + 1;
    PushHeldSum(site.literalAction == ScriptOperatorAction::kAdd ? x + y : x - y);
    return true;
  }
  // Whether the name or member pushed now, which the site saw pushed as an
  // argument of a call (argumentOffset above its callee), is one that
  // reads it for its value: its callee was pushed as a script function for
  // it (PushDirectCallee), which its variable still holds.
  [[nodiscard]] bool ArgumentTakenAsValue(std::uint32_t argumentOffset) {
    const std::uint32_t at = m_stack.Count();
    const ScriptContext::PendingCallee* pending = argumentOffset != 0 ? m_context.LastPendingCallee() : nullptr;
    if (pending == nullptr || !pending->compiled || pending->at + argumentOffset != at) {
      return false;
    }
    const auto& holder = *static_cast<const DynamicScriptObject*>(pending->variable.object);
    const auto index = static_cast<std::uint32_t>(pending->plainIndex);
    return index < holder.GetMemberCount() && holder.GetMemberValue(index) == pending->value &&
           m_stack.At(pending->at) == pending->value;
  }
  // A script function held in a plain member of a dynamic object, named
  // at a callee site: its value is pushed in place of a reference, and the
  // call that takes it reads the member again and makes "this" the object
  // holding it, as from the reference. False (nothing pushed) for any
  // other callee, or when too many calls wait for their arguments.
  [[nodiscard]] bool PushDirectCallee(ScriptNameSite& site, const MemberRef& reference);
  // Marks a site's callee serial as that of a callee PushNewCallee refused
  // (no object's serial reaches it).
  static constexpr std::uint64_t kNoCalleeMark = std::uint64_t{1} << 63;
  // PushDirectCallee for a function the site has not pushed before, or when
  // the stack must grow for it.
  [[nodiscard]] bool PushNewCallee(ScriptNameSite& site, const MemberRef& reference, ObjectCell& cell);
  // The member (the cell's value) pushed with its record, onto a stack that
  // has room for it; false (nothing done) when too many calls wait.
  [[nodiscard, gnu::always_inline]] bool HoldPendingCallee(const ScriptNameSite& site, const MemberRef& reference,
                                                           ObjectCell& cell, ScriptValue member) {
    ScriptContext::PendingCallee* pending = m_context.AddPendingCallee();
    if (pending == nullptr) {
      return false;
    }
    pending->at = m_stack.Count();
    pending->value = member;
    pending->variable = reference;
    pending->plainIndex = site.plainIndex;
    pending->compiled = cell.ref.object->IsCompiledFunction();
    m_heap.AddRefToCell(cell);
    m_stack.PushReserved(member);
    return true;
  }
  // The variable of a name the next instruction increments or decrements
  // ("i++"), when IncrementInteger can take it: done at once, the operator
  // taken too. False (nothing done) otherwise.
  [[nodiscard]] bool IncrementNamed(const MemberRef& reference, std::int32_t plainIndex);
  // Instructions the last fused step took beyond its push and resolve.
  std::uint32_t m_fusedSteps = 0;

  template <bool limited, bool stoppable>
  ScriptErrorCode RunLoop(bool& done, ScriptStopCallback stop, void* argument);

  // Operators (ScriptMachineOperators.cpp).
  void RunOperator(std::uint32_t code);
  // Arithmetic and comparisons of two numbers or integers on top of the
  // stack, which "value of" would leave as they are: done on them at once.
  // False (nothing done) for other operands.
  [[nodiscard]] bool OnTwoNumbers(std::uint32_t code, ScriptOperatorAction action);
  void Member(ScriptValue* operands, bool indexed);
  // "." with the member named, on the object (or reference) given.
  void MemberNamed(ScriptValue& object, const ScriptName& name);
  // A name pushed only to be the member of the "." that follows (the run
  // loop has seen it is one), as one step: no text value is made of it.
  // False when it cannot be taken so (nothing is done then).
  [[nodiscard]] bool MemberOfPushedName(std::uint32_t pc);
  [[nodiscard]] std::int32_t GrowMember(ScriptMemberSite& site, DynamicScriptObject& object,
                                        ScriptProgram& program, std::uint32_t literal);
  // Whether the next instruction only reads the top value, at once (so a
  // member may be pushed as its value rather than a reference to it).
  [[nodiscard]] bool NextTakesValue();
  [[nodiscard]] ScriptErrorCode MemberName(ScriptValue key, ScriptName& name);
  [[nodiscard]] ScriptErrorCode AsObject(ScriptValue& value);
  void Assign(ScriptValue* operands);
  void Arithmetic(std::uint32_t code, ScriptValue* operands);
  [[nodiscard]] bool NumericArithmetic(std::uint32_t code, ScriptOperatorAction action, ScriptValue* operands);
  // "-", "*", "/" or "%" of two numbers.
  [[nodiscard]] static double NumberArithmetic(std::uint32_t code, double a, double b);
  // Whether the comparison holds for operands in that order (-1, 0, 1),
  // or unordered (a NaN).
  [[nodiscard]] static bool OrderHolds(std::uint32_t code, int order, bool unordered);
  // OrderHolds for two integers, whose order is never undefined.
  [[nodiscard, gnu::always_inline]] static bool HeldOrderHolds(std::uint32_t code, std::int64_t x, std::int64_t y) {
    switch (static_cast<ScriptToken>(code)) {
      case ScriptToken::kLess: return x < y;
      case ScriptToken::kGreater: return x > y;
      case ScriptToken::kLessEqual: return x <= y;
      case ScriptToken::kGreaterEqual: return x >= y;
      case ScriptToken::kNotEqual:
      case ScriptToken::kStrictNotEqual: return x != y;
      default: return x == y;
    }
  }
  [[nodiscard]] static bool CompareNumbers(std::uint32_t code, ScriptValue a, double x, ScriptValue b, double y);
  void Add(ScriptValue* operands);
  void Compare(std::uint32_t code, ScriptValue* operands);
  // Takes the conditional jump that follows the current instruction on the
  // truth given, when the run has no stop callback; false when there is
  // none to take. Asked by every fused comparison, so inline.
  [[nodiscard]] bool JumpOn(bool truth) {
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
  void Not(ScriptValue* operands);
  void Logical(std::uint32_t code, ScriptValue* operands);
  void Increment(std::uint32_t code, ScriptValue* operands);
  // "++" or "--" on an integer held by a local or a plain member of a
  // dynamic object (plainIndex when known, else -1), without the general
  // path's copies, its value pushed when asked; false (nothing done) for
  // anything else.
  [[nodiscard]] bool IncrementInteger(const MemberRef& reference, bool up, bool postfix, bool push,
                                      std::int32_t plainIndex);
  void TypeOf(ScriptValue* operands);
  void LiteralString(ScriptValue* operands);
  void Negate(ScriptValue* operands);

  // Calls (ScriptMachineCalls.cpp).
  [[nodiscard]] ScriptErrorCode CalleeValue(ScriptValue& callee);
  [[nodiscard]] ScriptErrorCode CallThis(ScriptValue callee, bool construct, ScriptValue& thisValue);
  // The frame's "this", made now from its callee if not made yet.
  [[nodiscard]] ScriptErrorCode MakeThis(ScriptFrame& frame);
  void CallScriptFunction(ScriptObject& function, std::uint32_t argumentCount, bool construct,
                          ScriptValue& thisValue, ScriptValue& thisCallee, ScriptObject* thisHolder = nullptr);
  void CallNative(const MemberRef& reference, std::uint32_t argumentCount);
  void Eval(std::uint32_t argumentCount);
  void DropCall(std::uint32_t argumentCount, ScriptValue result);

  // The last name pushed as a text: a key whose text is that literal's
  // (the same characters, which its program keeps while it runs) has its
  // code.
  struct PushedName {
    const ScriptProgram* program = nullptr;
    const char16_t* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t code = 0;
  };
  PushedName m_lastName;

  // The index of the member the site found last when the object has it in
  // the same place (-1 when not known), and what the site learns.
  [[nodiscard]] static std::int32_t KnownMemberIndex(const ScriptMemberSite& site, const DynamicScriptObject& object);
  static void LearnMember(ScriptMemberSite& site, const DynamicScriptObject& object, std::int32_t index);

  ScriptContext& m_context;
  ScriptHeap& m_heap;
  ScriptValueStack& m_stack;
  bool m_returning = false;
  // The instruction just run took the one after it as well: the jump after
  // a comparison, or the line a called function begins with (read and
  // cleared only by runs with a step budget).
  bool m_jumpTaken = false;
  [[nodiscard]] bool SpendInstructionSteps() {
    const std::uint64_t steps = m_jumpTaken ? 2 : 1;
    m_jumpTaken = false;
    return m_context.SpendSteps(steps);
  }
  // No stop callback: nobody sees a run between two instructions.
  bool m_unstoppable = false;
};

}  // namespace nubrio
