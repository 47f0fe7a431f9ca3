/*
 * Resolves names on the script's Math object and computes what they stand for. ResolveMember
 * matches a name by its code and records object and code in the reference; from there GetValue
 * looks a constant up in a table, while CallMethod checks the argument count, converts the
 * arguments through the heap and computes. CallMethod also serves the global number functions,
 * with the two parsers working on a view of the argument's text. The only state kept between calls
 * is the random generator, and a result is handed over only once everything before it has
 * succeeded.
 */
#include "script/builtins/MathObject.h"

#include <cmath>
#include <limits>

#include "platform/AsciiDigits.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptNumberReader.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 1 / 4294967296, the factor that brings a number below 2 to the 32nd under 1.
constexpr double kTwoToMinus32 = 2.3283064365386963e-10;
// Both the upper bound on the argument count and the size of CallMethod's argument array, so the
// loop filling that array stays inside it.
constexpr std::uint32_t kMaxArguments = 2;

struct Constant {
  ScriptNameCode code;
  double value;
};
constexpr Constant kConstants[] = {
    {ScriptNameCode::E, 2.718281828459045},        {ScriptNameCode::LN10, 2.302585092994046},
    {ScriptNameCode::LN2, 0.6931471805599453},     {ScriptNameCode::LOG10E, 0.4342944819032518},
    {ScriptNameCode::LOG2E, 1.4426950408889634},   {ScriptNameCode::PI, 3.141592653589793},
    {ScriptNameCode::SQRT1_2, 0.7071067811865476}, {ScriptNameCode::SQRT2, 1.4142135623730951},
};

// Relies on the order of ScriptNameCode: the codes from abs to random must be Math methods, since
// Compute answers a code it has no case for with a random number.
bool IsMethod(std::uint32_t code) { return code >= NameCode(ScriptNameCode::abs) && code <= NameCode(ScriptNameCode::random); }

// Relies on the enum order too. A code in this range also needs a row in kConstants, or the name
// resolves and GetValue then fails.
bool IsConstant(std::uint32_t code) { return code >= NameCode(ScriptNameCode::E) && code <= NameCode(ScriptNameCode::SQRT2); }

// Arguments each method needs at least.
std::uint32_t NeededArguments(ScriptNameCode code) {
  switch (code) {
    case ScriptNameCode::random: return 0;
    case ScriptNameCode::max:
    case ScriptNameCode::atan2:
    case ScriptNameCode::min:
    case ScriptNameCode::pow: return 2;
    default: return 1;
  }
}

bool IsParseBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0xA0; }

std::u16string_view SkipBlanks(std::u16string_view text) {
  while (!text.empty() && IsParseBlank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

// Takes one sign at most: "--5" leaves "-5", which no longer starts with a digit.
bool TakeSign(std::u16string_view& text) {
  const bool negative = !text.empty() && text.front() == u'-';
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    text.remove_prefix(1);
  }
  return negative;
}

bool StartsWithHexPrefix(std::u16string_view text) {
  return text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
}

// A start equal to the text's length is allowed and counts 0, which happens when a point or an
// exponent sign ends the text.
std::size_t CountDigits(std::u16string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
    ++at;
  }
  return at - from;
}

// For a method of one argument b is unused; CallMethod passes 0 for an argument that was not
// given.
double Compute(ScriptNameCode code, double a, double b, RandomGenerator& random) {
  switch (code) {
    case ScriptNameCode::abs: return std::fabs(a);
    case ScriptNameCode::acos: return std::acos(a);
    case ScriptNameCode::asin: return std::asin(a);
    case ScriptNameCode::atan: return std::atan(a);
    case ScriptNameCode::ceil: return std::ceil(a);
    case ScriptNameCode::cos: return std::cos(a);
    case ScriptNameCode::exp: return std::exp(a);
    case ScriptNameCode::floor: return std::floor(a);
    case ScriptNameCode::log: return std::log(a);
    case ScriptNameCode::round: return RoundScriptNumber(a);
    case ScriptNameCode::sin: return std::sin(a);
    case ScriptNameCode::sqrt: return std::sqrt(a);
    case ScriptNameCode::tan: return std::tan(a);
    case ScriptNameCode::max: return a <= b ? b : a;
    case ScriptNameCode::atan2: return std::atan2(a, b);
    case ScriptNameCode::min: return a > b ? b : a;
    case ScriptNameCode::pow: return std::pow(a, b);
    // random has no case of its own and lands here.
    default: return random.Next() * kTwoToMinus32;
  }
}

}  // namespace

// modf cuts toward zero and gives both parts the sign of x. So -2.5 splits into -2 and -0.5, which
// is not below -0.5, and gives -2, while -2.6 gives -3. NaN fails both comparisons and comes back
// as whole, and an infinity has fraction 0 and stays as it is.
double RoundScriptNumber(double x) {
  double whole = 0;
  const double fraction = std::modf(x, &whole);
  if (fraction < -0.5) {
    return whole - 1;
  }
  return fraction >= 0.5 ? whole + 1 : whole;
}

double ParseScriptInt(std::u16string_view text, std::uint32_t radix) {
  text = SkipBlanks(text);
  const bool negative = TakeSign(text);
  if (radix == 0) {
    // The hex test must come first, because "0x1F" starts with 0 as well. "010" is read in radix 8
    // and gives 8.
    radix = StartsWithHexPrefix(text) ? 16 : !text.empty() && text.front() == u'0' ? 8 : 10;
  }
  // The prefix is dropped for a given radix 16 as well. In other radixes the x stays in the text
  // and is judged like any other character.
  if (radix == 16 && StartsWithHexPrefix(text)) {
    text.remove_prefix(2);
  }
  std::size_t run = 0;
  // The unsigned cast makes a negative digit value huge, so it ends the run just as a digit too
  // large for the radix does. "129" in radix 8 gives a run of 2.
  while (run < text.size() && static_cast<std::uint32_t>(platform::AsciiDigitValue(text[run])) < radix) {
    ++run;
  }
  ScriptIntegerReading reading;
  // Without a digit there is no number: an empty text, a lone sign and a bare "0x" all give NaN.
  if (run == 0 || !ReadScriptInteger(text.substr(0, run), radix, reading)) {
    return kNaN;
  }
  // The reading holds its result in one of two fields. Both become a double before the sign is
  // applied, so "-0" gives negative zero.
  const double value = reading.isInteger ? static_cast<double>(reading.integer) : reading.number;
  return negative ? -value : value;
}

// Measures the longest start of the text that has the form of a number and converts only that.
// "-3.5e2px" loses its sign, end grows from 1 to 3 to 5, and "3.5e2" gives -350.
double ParseScriptFloat(std::u16string_view text) {
  text = SkipBlanks(text);
  const bool negative = TakeSign(text);
  std::size_t end = CountDigits(text, 0);
  if (end < text.size() && text[end] == u'.') {
    end += 1 + CountDigits(text, end + 1);
  }
  if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-')) {
      ++exponent;
    }
    const std::size_t digits = CountDigits(text, exponent);
    // The exponent counts only if it has digits. "2em" therefore ends before the e and gives 2.
    if (digits > 0) {
      end = exponent + digits;
    }
  }
  double value = 0;
  if (!ReadScriptReal(text.substr(0, end), value)) {
    return kNaN;
  }
  return negative ? -value : value;
}

ScriptErrorCode MathObject::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  // An indexed reference is refused, and so is any unknown name even when the caller asks to
  // create it, so scripts cannot add members here. The reference is left untouched on refusal.
  if (reference.index != MemberRef::kNoIndex || !(IsMethod(name.Code()) || IsConstant(name.Code()))) {
    return ScriptErrorCode::kMemberUnknown;
  }
  reference.object = this;
  reference.code = name.Code();
  return ScriptErrorCode::kNone;
}

ScriptErrorCode MathObject::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                     std::uint32_t /*wantedTag*/) {
  for (const Constant& constant : kConstants) {
    if (reference.code == NameCode(constant.code)) {
      // The old value is let go before the new number takes its place. For a code that is not a
      // constant, value stays as it was.
      heap.Release(value);
      return heap.NewNumber(constant.value, value);
    }
  }
  return ScriptErrorCode::kCannotGetValue;
}

ScriptErrorCode MathObject::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                       ScriptValueStack& stack, ScriptValue& result) {
  ScriptHeap& heap = stack.Heap();
  const auto code = static_cast<ScriptNameCode>(reference.code);
  const bool global = code == ScriptNameCode::parseInt || code == ScriptNameCode::parseFloat ||
                      code == ScriptNameCode::isNaN || code == ScriptNameCode::isFinite;
  if (!global && !IsMethod(reference.code)) {
    return ScriptErrorCode::kInvalidType;
  }
  const std::uint32_t needed = global ? 1 : NeededArguments(code);
  // max and min take exactly two arguments, while a method needing one also accepts a second,
  // which is converted and then ignored.
  if (argumentCount > kMaxArguments || argumentCount < needed) {
    return ScriptErrorCode::kBadParameterCount;
  }
  ScriptValue made;
  ScriptErrorCode error = ScriptErrorCode::kNone;
  if (code == ScriptNameCode::parseInt || code == ScriptNameCode::parseFloat) {
    double radix = 0;
    if (code == ScriptNameCode::parseInt && argumentCount == 2) {
      error = heap.ToNumber(stack.Argument(argumentCount, 1), radix);
      // Cuts the fraction before the range check, so a radix of 10.9 counts as 10.
      radix = std::trunc(radix);
    }
    StringSlice text;
    if (!IsError(error)) {
      error = heap.ToText(stack.Argument(argumentCount, 0), text);
    }
    if (IsError(error)) {
      return error;
    }
    // Stays NaN when parseInt is given a radix outside 2 to 36 or one that is NaN, which fails
    // both comparisons. With no radix argument, 0 is passed on and the prefix decides.
    double value = kNaN;
    if (code == ScriptNameCode::parseFloat) {
      value = ParseScriptFloat(text.View());
    } else if (argumentCount == 1 || (radix >= 2 && radix <= 36)) {
      value = ParseScriptInt(text.View(), static_cast<std::uint32_t>(radix));
    }
    error = heap.NewNumber(value, made);
  } else {
    double arguments[kMaxArguments] = {0, 0};
    for (std::uint32_t i = 0; i < argumentCount; ++i) {
      error = heap.ToNumber(stack.Argument(argumentCount, i), arguments[i]);
      if (IsError(error)) {
        return error;
      }
    }
    if (code == ScriptNameCode::isNaN) {
      error = heap.NewBoolean(std::isnan(arguments[0]), made);
    } else if (code == ScriptNameCode::isFinite) {
      error = heap.NewBoolean(std::isfinite(arguments[0]), made);
    } else {
      error = heap.NewNumber(Compute(code, arguments[0], arguments[1], m_random), made);
    }
  }
  // On failure result keeps what it held before the call.
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

}  // namespace nubrio
