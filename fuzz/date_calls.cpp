// Bytes as a series of member calls on a date and on the Date constructor,
// with arguments drawn from the values that test the edges: NaN, the
// infinities, the time range ±8.64e15 and one past it, the 32-bit limits
// and texts. After every call the time must be NaN or integral and strictly
// within ±8.64e15, and the field getters NaN exactly when it is NaN.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "script/builtins/DateObject.h"
#include "script/names/ScriptName.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {
namespace {

using fuzz::Check;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

constexpr double kNumbers[] = {
    kNaN,       kInfinity,   -kInfinity, 8.64e15,     -8.64e15,   8.64e15 + 1, -8.64e15 - 1, 8.64e15 - 1,
    2147483647, -2147483648, 2147483648, -2147483649, 4294967296, 0,           -0.0,         1,
    -1,         0.5,         -0.5,       1e20,        99,         100,         1970,         2038,
    275760,     -271821,     86400000,   -86400000,   1e300,      -1e300,      12,           -13,
};

constexpr std::u16string_view kTexts[] = {
    u"2006-01-15T10:00+02:00",
    u"Thu, 1 Jan 1970 00:00:00 UTC",
    u"Thu Jan 1 01:00:00 UTC+0100 1970",
    u"275760-09-13",
    u"-271821-04-20T00:00Z",
    u"no date",
    u"",
    u"12",
};

// Every member a date or the constructor answers, and a few it does not.
std::uint32_t MemberCode(std::uint8_t byte) {
  constexpr std::uint32_t kFirst = 198;
  constexpr std::uint32_t kLast = 243;
  const std::uint32_t span = kLast - kFirst + 1;
  const std::uint32_t choice = byte % (span + 4);
  if (choice < span) {
    return kFirst + choice;
  }
  const std::uint32_t others[] = {NameCode(ScriptNameCode::toString), kSelfNameCode, 0, 244};
  return others[choice - span];
}

bool Push(ScriptHeap& heap, ScriptValueStack& stack, std::uint8_t byte) {
  ScriptValue value;
  ScriptErrorCode error = ScriptErrorCode::kNone;
  if (byte < 128) {
    error = heap.NewNumber(kNumbers[byte % std::size(kNumbers)], value);
  } else if (byte < 192) {
    error = heap.NewInteger(static_cast<std::int32_t>(byte) - 160, value);
  } else {
    error = heap.NewString(kTexts[byte % std::size(kTexts)], value);
  }
  if (IsError(error) || !stack.Push(value)) {
    heap.Release(value);
    return false;
  }
  return true;
}

bool IsGoodTime(TimeValue time) {
  const double t = time.Value();
  return std::isnan(t) || (std::floor(t) == t && std::fabs(t) < TimeValue::kMaxMagnitude);
}

// The getters agree with the time: NaN exactly when it is NaN.
void CheckDate(ScriptHeap& heap, DateObject& date) {
  Check(IsGoodTime(date.GetTime()));
  ScriptValueStack stack(heap);
  const bool valid = date.GetTime().IsValid();
  for (std::uint32_t code = NameCode(ScriptNameCode::getFullYear);
       code <= NameCode(ScriptNameCode::getUTCDay); ++code) {
    ScriptValue result = ScriptValue::Undefined();
    Check(!IsError(date.CallMethod({&date, MemberRef::kNoIndex, code, 0}, 0, stack, result)));
    double number = 0;
    Check(!IsError(heap.ToNumber(result, number)));
    Check(std::isnan(number) != valid);
    heap.Release(result);
  }
}

// A new date is checked as the date is; a number that is a time must be one.
void CheckResult(ScriptHeap& heap, std::uint32_t code, ScriptValue result) {
  const bool time = code == NameCode(ScriptNameCode::getTime) || code == NameCode(ScriptNameCode::valueOf) ||
                    code == NameCode(ScriptNameCode::parse) || code == NameCode(ScriptNameCode::UTC);
  if (const MemberRef* reference = heap.GetReference(result)) {
    auto* made = static_cast<DateObject*>(reference->object);
    Check(made != nullptr && !made->IsConstructor());
    CheckDate(heap, *made);
  } else if (time && result.Is(ScriptTag::kNumber)) {
    Check(IsGoodTime(TimeValue(heap.GetNumberCell(result)->value)));
  }
}

}  // namespace
}  // namespace nubrio

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  if (size < 1 || size > 512) {
    return 0;
  }
  ScriptHeap heap;
  ScriptValue dateValue;
  ScriptValue constructorValue;
  DateObject* constructor = DateObject::NewConstructor();
  Check(constructor != nullptr && !IsError(heap.NewObject(constructor, constructorValue)));
  Check(!IsError(
      DateObject::NewInstance(heap, TimeValue::Clip(kNumbers[data[0] % std::size(kNumbers)]), dateValue)));
  auto* date = static_cast<DateObject*>(heap.GetReference(dateValue)->object);
  std::size_t at = 1;
  while (at + 2 <= size) {
    const std::uint32_t code = MemberCode(data[at]);
    const bool onConstructor = (data[at + 1] & 0x80) != 0;
    const std::uint32_t argumentCount = data[at + 1] % 9;
    at += 2;
    ScriptValueStack stack(heap);
    for (std::uint32_t i = 0; i < argumentCount && at < size; ++i) {
      Check(Push(heap, stack, data[at++]));
    }
    DateObject& target = onConstructor ? *constructor : *date;
    ScriptValue result = ScriptValue::Undefined();
    (void)target.CallMethod({&target, MemberRef::kNoIndex, code, 0}, stack.Count(), stack, result);
    CheckResult(heap, code, result);
    heap.Release(result);
    CheckDate(heap, *date);
  }
  heap.Release(dateValue);
  heap.Release(constructorValue);
  return 0;
}
