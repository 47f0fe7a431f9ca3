// The operators of the executor (opcode 2). Operands are popped (the first
// deepest); the first operand of member access, assignment and increments
// stays a reference, every other one is made a value. Operators compute in
// place on cells that ScriptHeap::Coerce made private, so no variable that
// shares a cell sees it change.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/system/Remainder.h"
#include "script/builtins/StringObject.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptMachine.h"
#include "script/objects/DynamicScriptObject.h"
#include "script/objects/ScriptObject.h"
#include "script/program/ScriptOperator.h"
#include "script/program/ScriptProgram.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kMaxOperands = 3;

// Member access, the assignments (those refused too) and the increments
// work on the reference itself.
bool KeepsFirstReference(std::uint32_t code) {
  return code == static_cast<std::uint32_t>(ScriptToken::kDot) ||
         code == static_cast<std::uint32_t>(ScriptToken::kOpenBracket) ||
         (code >= static_cast<std::uint32_t>(ScriptToken::kAssign) &&
          code <= static_cast<std::uint32_t>(ScriptToken::kXorAssign)) ||
         GetScriptOperatorInfo(code).action == ScriptOperatorAction::kIncrement;
}

bool IsCode(std::uint32_t code, ScriptToken token) { return code == static_cast<std::uint32_t>(token); }

// Where typeof finds its answers in the engine's typeof text.
struct TypeName {
  std::uint32_t start;
  std::uint32_t length;
};
constexpr TypeName kUndefinedName{0, 9};
constexpr TypeName kObjectName{9, 6};
constexpr TypeName kBooleanName{15, 7};
constexpr TypeName kNumberName{22, 6};
constexpr TypeName kStringName{28, 6};
constexpr TypeName kFunctionName{34, 8};

}  // namespace

void ScriptMachine::RunOperator(std::uint32_t code) {
  const ScriptOperatorInfo& info = GetScriptOperatorInfo(code);
  const std::uint32_t count = info.operands;
  if (count == 0 || count > kMaxOperands) {
    Fail(ScriptErrorCode::kBadOperator);
    return;
  }
  if (!Has(count)) {
    return;
  }
  ScriptValue operands[kMaxOperands];
  for (std::uint32_t i = count; i-- > 0;) {
    operands[i] = m_stack.Take();
  }
  const bool keepFirst = KeepsFirstReference(code);
  for (std::uint32_t i = keepFirst ? 1 : 0; i < count && !m_context.HasError(); ++i) {
    (void)Check(ValueOf(operands[i]));
  }
  if (!m_context.HasError() && (info.action == ScriptOperatorAction::kArithmetic ||
                                 info.action == ScriptOperatorAction::kAdd) &&
      NumericArithmetic(code, info.action, operands)) {
    // Done on the numbers themselves.
  } else if (!m_context.HasError()) {
    switch (info.action) {
      case ScriptOperatorAction::kMember: Member(operands, false); break;
      case ScriptOperatorAction::kIndex: Member(operands, true); break;
      case ScriptOperatorAction::kAssign: Assign(operands); break;
      case ScriptOperatorAction::kArithmetic: Arithmetic(code, operands); break;
      case ScriptOperatorAction::kAdd: Add(operands); break;
      case ScriptOperatorAction::kCompare: Compare(code, operands); break;
      case ScriptOperatorAction::kNot: Not(operands); break;
      case ScriptOperatorAction::kLogical: Logical(code, operands); break;
      case ScriptOperatorAction::kIncrement: Increment(code, operands); break;
      case ScriptOperatorAction::kTypeof: TypeOf(operands); break;
      case ScriptOperatorAction::kLiteral: LiteralString(operands); break;
      case ScriptOperatorAction::kNegate: Negate(operands); break;
      case ScriptOperatorAction::kNotImplemented: Fail(ScriptErrorCode::kNotImplemented); break;
      default: Fail(ScriptErrorCode::kBadOperator); break;
    }
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    m_heap.Release(operands[i]);
  }
}

// The name a member is asked by: an integer as its code with the integer
// flag (and its decimal text), a string by its text, a variable slot by
// its code.
ScriptErrorCode ScriptMachine::MemberName(ScriptValue key, ScriptName& name) {
  switch (key.Kind()) {
    case ScriptTag::kInteger: {
      std::int32_t integer = 0;
      return m_heap.IntegerValue(key, integer) && name.SetInteger(integer) ? ScriptErrorCode::kNone
                                                                           : ScriptErrorCode::kNoMemory;
    }
    case ScriptTag::kString: {
      const StringSlice& text = m_heap.GetStringCell(key)->text;
      if (m_lastName.program == m_context.Current().program && text.Data() == m_lastName.data &&
          text.Length() == m_lastName.length && text.Data() != nullptr) {
        name.Set(text, m_lastName.code);
      } else {
        m_heap.ChargeWork(text.Length());
        name.SetText(text);
      }
      return ScriptErrorCode::kNone;
    }
    case ScriptTag::kVariable:
      return name.SetCode(key.Index()) ? ScriptErrorCode::kNone : ScriptErrorCode::kNoMemory;
    default:
      return ScriptErrorCode::kInvalidType;
  }
}

// A string becomes a String object; an object stays; anything else is no
// object (kInvalidType).
ScriptErrorCode ScriptMachine::AsObject(ScriptValue& value) {
  if (value.Is(ScriptTag::kString)) {
    ScriptValue wrapped;
    const ScriptErrorCode error = StringObject::NewInstance(m_heap, m_heap.GetStringCell(value)->text, wrapped);
    if (IsError(error)) {
      return error;
    }
    m_heap.Release(value);
    value = wrapped;
    return ScriptErrorCode::kNone;
  }
  const MemberRef* reference = m_heap.GetReference(value);
  return reference != nullptr && reference->object != nullptr ? ScriptErrorCode::kNone
                                                              : ScriptErrorCode::kInvalidType;
}

// "." and "[": the member is looked for on the first operand's object and,
// when that names one of its members and has no such member, on the
// object that member holds.
void ScriptMachine::Member(ScriptValue* operands, bool indexed) {
  ScriptValue& key = operands[1];
  if (indexed && key.Kind() != ScriptTag::kInteger) {
    if (!Check(m_heap.Coerce(key, ScriptTag::kString))) {
      return;
    }
    std::int32_t integer = 0;
    if (m_heap.GetStringCell(key)->text.ParseInteger(10, integer)) {
      ScriptValue number;
      if (!Check(m_heap.NewInteger(integer, number))) {
        return;
      }
      m_heap.Release(key);
      key = number;
    }
  }
  ScriptName name;
  if (Check(MemberName(key, name))) {
    MemberNamed(operands[0], name);
  }
}

void ScriptMachine::MemberNamed(ScriptValue& object, const ScriptName& name) {
  if (!Check(AsObject(object))) {
    return;
  }
  const MemberRef first = *m_heap.GetReference(object);
  MemberRef reference = first;
  ScriptErrorCode error = first.object->ResolveMember(name, reference, true);
  if (error == ScriptErrorCode::kMemberUnknown && first.NamesMember()) {
    // Reading a variable that holds nothing is the script's error; a
    // property without a value (a method, navigator) holds no object to
    // ask, and the name stays unknown.
    ScriptValue held;
    error = first.object->GetValue(first, m_heap, held, kAnyTag);
    if (error == ScriptErrorCode::kCannotGetValue && first.flag == 0) {
      error = ScriptErrorCode::kMemberUnknown;
    }
    if (!IsError(error)) {
      error = AsObject(held) == ScriptErrorCode::kNone ? ScriptErrorCode::kNone : ScriptErrorCode::kMemberUnknown;
    }
    if (!IsError(error)) {
      reference = *m_heap.GetReference(held);
      error = reference.object->ResolveMember(name, reference, true);
    }
    // The reference found keeps its object alive only once it is a value;
    // held may be the object's last holder until then.
    ScriptValue made;
    if (!IsError(error)) {
      error = m_heap.NewReference(reference, made);
    }
    m_heap.Release(held);
    if (!IsError(error)) {
      (void)Push(made);
      return;
    }
  }
  if (error == ScriptErrorCode::kMemberUnknown) {
    m_context.SetError(error, name.Text());
    return;
  }
  if (!Check(error)) {
    return;
  }
  ScriptValue made;
  if (Check(m_heap.NewReference(reference, made))) {
    (void)Push(made);
  }
}

void ScriptMachine::Assign(ScriptValue* operands) {
  const MemberRef* target = m_heap.GetReference(operands[0]);
  if (target == nullptr || target->object == nullptr) {
    Fail(ScriptErrorCode::kNotAssignable);
    return;
  }
  const MemberRef reference = *target;
  if (Check(reference.object->SetValue(reference, m_heap, operands[1]))) {
    (void)Push(operands[0]);
    operands[0] = ScriptValue::Empty();
  }
}

double ScriptMachine::NumberArithmetic(std::uint32_t code, double a, double b) {
  if (IsCode(code, ScriptToken::kMod)) {
    return Remainder(a, b);
  }
  if (IsCode(code, ScriptToken::kTimes)) {
    return a * b;
  }
  if (IsCode(code, ScriptToken::kDivide)) {
    return a / b;
  }
  return a - b;
}

bool ScriptMachine::OrderHolds(std::uint32_t code, int order, bool unordered) {
  const bool strictEqual = IsCode(code, ScriptToken::kStrictEqual);
  const bool strictNotEqual = IsCode(code, ScriptToken::kStrictNotEqual);
  if (strictNotEqual || IsCode(code, ScriptToken::kNotEqual)) {
    return unordered || order != 0;
  }
  if (unordered) {
    return false;
  }
  if (strictEqual || IsCode(code, ScriptToken::kEqual)) {
    return order == 0;
  }
  if (IsCode(code, ScriptToken::kGreaterEqual)) {
    return order >= 0;
  }
  if (IsCode(code, ScriptToken::kLessEqual)) {
    return order <= 0;
  }
  if (IsCode(code, ScriptToken::kGreater)) {
    return order > 0;
  }
  return order < 0;
}

// As Compare answers for two numbers or integers: strict (in)equality
// tells an integer from a number.
bool ScriptMachine::CompareNumbers(std::uint32_t code, ScriptValue a, double x, ScriptValue b, double y) {
  // The orderings answer as the hardware's comparisons do (false with a NaN).
  if (IsCode(code, ScriptToken::kLess)) {
    return x < y;
  }
  if (IsCode(code, ScriptToken::kGreater)) {
    return x > y;
  }
  if ((IsCode(code, ScriptToken::kStrictEqual) || IsCode(code, ScriptToken::kStrictNotEqual)) &&
      a.Kind() != b.Kind()) {
    return IsCode(code, ScriptToken::kStrictNotEqual);
  }
  const bool unordered = std::isnan(x) || std::isnan(y);
  return OrderHolds(code, x < y ? -1 : x > y ? 1 : 0, unordered);
}

// Arithmetic and "+" on two numbers or integers, as Arithmetic and Add
// compute them (both made numbers first), without making the operands'
// number cells; false for any other operands.
bool ScriptMachine::NumericArithmetic(std::uint32_t code, ScriptOperatorAction action, ScriptValue* operands) {
  double a = 0;
  double b = 0;
  if (!m_heap.NumericValue(operands[0], a) || !m_heap.NumericValue(operands[1], b)) {
    return false;
  }
  const double result = action == ScriptOperatorAction::kAdd ? a + b : NumberArithmetic(code, a, b);
  // A number cell only the operand holds takes the result in place.
  if (NumberCell* cell = m_heap.GetNumberCell(operands[0]); cell != nullptr && cell->count == 1) {
    cell->value = result;
    (void)Push(operands[0]);
    operands[0] = ScriptValue::Empty();
    return true;
  }
  ScriptValue made;
  if (Check(m_heap.NewNumeric(result, made))) {
    (void)Push(made);
  }
  return true;
}

void ScriptMachine::Arithmetic(std::uint32_t code, ScriptValue* operands) {
  if (!Check(m_heap.Coerce(operands[0], ScriptTag::kNumber)) ||
      !Check(m_heap.Coerce(operands[1], ScriptTag::kNumber))) {
    return;
  }
  double& a = m_heap.GetNumberCell(operands[0])->value;
  a = NumberArithmetic(code, a, m_heap.GetNumberCell(operands[1])->value);
  (void)Push(operands[0]);
  operands[0] = ScriptValue::Empty();
}

// A string on either side makes "+" a concatenation.
void ScriptMachine::Add(ScriptValue* operands) {
  const bool text = operands[0].Is(ScriptTag::kString) || operands[1].Is(ScriptTag::kString);
  const ScriptTag tag = text ? ScriptTag::kString : ScriptTag::kNumber;
  if (IsError(m_heap.Coerce(operands[0], tag)) || IsError(m_heap.Coerce(operands[1], tag))) {
    Fail(ScriptErrorCode::kConversionFailed);
    return;
  }
  if (text) {
    // Past the memory budget the longer text is never built.
    if (!Check(m_heap.AppendText(operands[0], m_heap.GetStringCell(operands[1])->text))) {
      return;
    }
  } else {
    m_heap.GetNumberCell(operands[0])->value += m_heap.GetNumberCell(operands[1])->value;
  }
  (void)Push(operands[0]);
  operands[0] = ScriptValue::Empty();
}

void ScriptMachine::Compare(std::uint32_t code, ScriptValue* operands) {
  const ScriptValue a = operands[0];
  const ScriptValue b = operands[1];
  const bool strictEqual = IsCode(code, ScriptToken::kStrictEqual);
  const bool strictNotEqual = IsCode(code, ScriptToken::kStrictNotEqual);
  const bool equal = strictEqual || IsCode(code, ScriptToken::kEqual);
  bool result = false;
  double x = 0;
  double y = 0;
  if ((strictEqual || strictNotEqual) && a.Kind() != b.Kind()) {
    result = strictNotEqual;
  } else if (a.Is(ScriptTag::kUndefined) && b.Is(ScriptTag::kUndefined)) {
    result = equal;
  } else {
    const auto textLike = [](ScriptValue v) {
      return v.Is(ScriptTag::kString) || v.Is(ScriptTag::kObject) || v.Is(ScriptTag::kUndefined);
    };
    int order = 0;
    bool unordered = false;
    // Two numbers or integers are read directly, as ToNumber reads them.
    const bool numbers = m_heap.NumericValue(a, x) && m_heap.NumericValue(b, y);
    if (!numbers && ((a.Is(ScriptTag::kString) && textLike(b)) || (textLike(a) && b.Is(ScriptTag::kString)))) {
      StringSlice left;
      StringSlice right;
      if (!Check(m_heap.ToText(a, left)) || !Check(m_heap.ToText(b, right))) {
        return;
      }
      m_heap.ChargeWork(std::min(left.Length(), right.Length()));
      order = left.CompareTo(right, false);
    } else {
      if (!numbers && (!Check(m_heap.ToNumber(a, x)) || !Check(m_heap.ToNumber(b, y)))) {
        return;
      }
      unordered = std::isnan(x) || std::isnan(y);
      order = x < y ? -1 : x > y ? 1 : 0;
    }
    result = OrderHolds(code, order, unordered);
  }
  // A condition's boolean would only be read by the jump.
  if (JumpOn(result)) {
    return;
  }
  ScriptValue made;
  if (Check(m_heap.NewBoolean(result, made))) {
    (void)Push(made);
  }
}

void ScriptMachine::Not(ScriptValue* operands) {
  if (!Check(m_heap.Coerce(operands[0], ScriptTag::kBoolean))) {
    return;
  }
  std::uint8_t& value = m_heap.GetBooleanCell(operands[0])->value;
  value = value != 0 ? 0 : 1;
  (void)Push(operands[0]);
  operands[0] = ScriptValue::Empty();
}

// Both sides were evaluated: there is no short circuit.
void ScriptMachine::Logical(std::uint32_t code, ScriptValue* operands) {
  if (!Check(m_heap.Coerce(operands[0], ScriptTag::kBoolean)) ||
      !Check(m_heap.Coerce(operands[1], ScriptTag::kBoolean))) {
    return;
  }
  std::uint8_t& a = m_heap.GetBooleanCell(operands[0])->value;
  const std::uint8_t b = m_heap.GetBooleanCell(operands[1])->value;
  a = IsCode(code, ScriptToken::kAnd) ? (a != 0 && b != 0) : (a != 0 || b != 0);
  (void)Push(operands[0]);
  operands[0] = ScriptValue::Empty();
}

// The variable's value is changed in a cell of its own, then stored back;
// an integer that leaves 32 bits becomes a number.
void ScriptMachine::Increment(std::uint32_t code, ScriptValue* operands) {
  const MemberRef* target = m_heap.GetReference(operands[0]);
  if (target == nullptr || target->object == nullptr) {
    Fail(ScriptErrorCode::kNotAssignable);
    return;
  }
  const MemberRef reference = *target;
  const bool up = IsCode(code, ScriptToken::kPrefixIncrement) || IsCode(code, ScriptToken::kPostfixIncrement);
  const bool postfix = IsCode(code, ScriptToken::kPostfixIncrement) || IsCode(code, ScriptToken::kPostfixDecrement);
  if (IncrementInteger(reference, up, postfix, true, -1)) {
    return;
  }
  ScriptValue current;
  m_heap.AddRef(operands[0], current);
  ScriptErrorCode error = ValueOf(current);
  ScriptValue old;
  ScriptValue changed;
  std::int32_t integer = 0;
  if (!IsError(error) && m_heap.IntegerValue(current, integer)) {
    const std::int64_t before = integer;
    const std::int64_t after = before + (up ? 1 : -1);
    error = m_heap.NewInteger(static_cast<std::int32_t>(before), old);
    if (!IsError(error)) {
      error = after >= INT32_MIN && after <= INT32_MAX ? m_heap.NewInteger(static_cast<std::int32_t>(after), changed)
                                                       : m_heap.NewNumber(static_cast<double>(after), changed);
    }
  } else if (!IsError(error)) {
    double before = 0;
    error = m_heap.ToNumber(current, before);
    if (!IsError(error)) {
      error = m_heap.NewNumeric(before, old);
    }
    if (!IsError(error)) {
      error = m_heap.NewNumeric(before + (up ? 1.0 : -1.0), changed);
    }
  }
  m_heap.Release(current);
  if (!IsError(error)) {
    error = reference.object->SetValue(reference, m_heap, changed);
  }
  ScriptValue result;
  if (!IsError(error)) {
    error = postfix ? ScriptErrorCode::kNone : m_heap.ConvertToNew(changed, changed.Kind(), result);
  }
  if (!IsError(error) && postfix) {
    m_heap.Move(old, result);
  }
  m_heap.Release(old);
  m_heap.Release(changed);
  if (Check(error)) {
    (void)Push(result);
  }
}

// An integer or a whole number in a plain member or a local: the variable
// takes the new one, and the old or the new one is pushed.
bool ScriptMachine::IncrementInteger(const MemberRef& reference, bool up, bool postfix, bool push,
                                     std::int32_t plainIndex) {
  const ScriptFrame& frame = m_context.Current();
  ScriptValue held;
  if (reference.object == &frame.locals) {
    if (!frame.KeepsLocals() || reference.code != 0 || reference.index < 0 ||
        static_cast<std::uint32_t>(reference.index) >= frame.locals.Count()) {
      return false;
    }
    held = frame.locals.Get(static_cast<std::uint32_t>(reference.index));
  } else {
    const std::int32_t index = plainIndex >= 0 ? plainIndex : reference.object->GetPlainMemberIndex(reference);
    const auto& object = *static_cast<const DynamicScriptObject*>(reference.object);
    if (index < 0 || static_cast<std::uint32_t>(index) >= object.GetMemberCount()) {
      return false;
    }
    held = object.GetMemberValue(static_cast<std::uint32_t>(index));
  }
  if (!held.HoldsItsNumber()) {
    return false;
  }
  const std::int32_t before = held.HeldNumber();
  const std::int32_t after = before + (up ? 1 : -1);
  if (!ScriptValue::HoldsInteger(after)) {
    return false;
  }
  const ScriptValue changed =
      held.Is(ScriptTag::kSmallInteger) ? ScriptValue::SmallInteger(after) : ScriptValue::WholeNumber(after);
  if (Check(reference.object->SetValue(reference, m_heap, changed)) && push) {
    (void)Push(postfix ? held : changed);
  }
  return true;
}

void ScriptMachine::TypeOf(ScriptValue* operands) {
  TypeName type = kUndefinedName;
  switch (operands[0].Kind()) {
    case ScriptTag::kBoolean: type = kBooleanName; break;
    case ScriptTag::kNumber:
    case ScriptTag::kInteger: type = kNumberName; break;
    case ScriptTag::kString: type = kStringName; break;
    case ScriptTag::kObject: {
      const MemberRef& reference = *m_heap.GetReference(operands[0]);
      const bool function =
          reference.object != nullptr && reference.object->GetKind(reference) == ScriptObjectKind::kFunction;
      type = function ? kFunctionName : kObjectName;
      break;
    }
    default: break;
  }
  StringSlice text;
  text.AssignRange(m_context.Engine().GetTypeofText(), type.start, type.length);
  ScriptValue made;
  if (Check(m_heap.NewString(text, made))) {
    (void)Push(made);
  }
}

void ScriptMachine::LiteralString(ScriptValue* operands) {
  std::int32_t n = 0;
  if (!Check(m_heap.ToInteger(operands[0], n))) {
    return;
  }
  const ScriptProgram& program = *m_context.Current().program;
  if (n < 0 || static_cast<std::uint32_t>(n) >= program.GetLiteralCount()) {
    Fail(ScriptErrorCode::kBadLiteralNumber);
    return;
  }
  ScriptValue made;
  if (Check(m_heap.NewString(program.GetLiteral(static_cast<std::uint32_t>(n)), made))) {
    (void)Push(made);
  }
}

// Negation in a value of its own; the one integer without a negative
// integer becomes a number.
void ScriptMachine::Negate(ScriptValue* operands) {
  ScriptValue& value = operands[0];
  std::int32_t integer = 0;
  if (m_heap.IntegerValue(value, integer) && integer != INT32_MIN) {
    ScriptValue negated;
    if (!Check(m_heap.NewInteger(-integer, negated))) {
      return;
    }
    m_heap.Release(value);
    value = negated;
  } else {
    if (!Check(m_heap.Coerce(value, ScriptTag::kNumber))) {
      return;
    }
    double& number = m_heap.GetNumberCell(value)->value;
    number = -number;
  }
  (void)Push(value);
  value = ScriptValue::Empty();
}

}  // namespace nubrio
