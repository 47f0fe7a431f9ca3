/*
 * Gives scripts the global Date constructor and the dates it makes, both as one class whose
 * m_constructor flag decides which members resolve. ResolveMember puts a name's code into a
 * reference; CallMethod then folds a UTC code onto its local twin, checks the argument count and
 * passes the call to CallConstructor or CallInstance. Those two rely on that check when they index
 * arguments. A date's only lasting state is m_time, which setters replace whole, and a cache of
 * its calendar fields. Call results are built in a temporary value and moved out on success, so a
 * failed call leaves the result as it was.
 */
#include "script/builtins/DateObject.h"

#include <limits>
#include <new>
#include <optional>

#include "core/text/TextString.h"
#include "platform/time/TimeZone.h"
#include "script/names/ScriptName.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

constexpr std::uint32_t Code(ScriptNameCode code) { return NameCode(code); }

// The codes around the named members: 204..223 are the getters' range and
// 224..240 the setters', named or not.
constexpr std::uint32_t kFirstGetter = 204;
constexpr std::uint32_t kLastGetter = 223;
constexpr std::uint32_t kFirstSetter = 224;
constexpr std::uint32_t kLastSetter = 240;
// A UTC twin is its local member's code plus this.
constexpr std::uint32_t kUtcGetterShift =
    Code(ScriptNameCode::getUTCFullYear) - Code(ScriptNameCode::getFullYear);
// One shift serves the whole block, so the UTC setters must stand in ScriptNameCode in the same
// order and spacing as the local ones; the getters' shift needs the same.
constexpr std::uint32_t kUtcSetterShift =
    Code(ScriptNameCode::setUTCFullYear) - Code(ScriptNameCode::setFullYear);

// Year, month, day, hours, minutes, seconds and milliseconds; it also sizes the arrays that
// ReadIntegers fills.
constexpr std::uint32_t kMaxCalendarArguments = 7;
constexpr std::int32_t kTwoDigitYearBase = 1900;
// 1/60000: a zone offset of 3,600,000 milliseconds comes to 60 minutes.
constexpr double kMinutesPerMillisecond = 1.6666666666666667e-05;

struct FormatRow {
  std::uint32_t code;
  bool utc;
  bool withDate;
  bool withTime;
  TimeStyle style;
};

// The toString row must stay first, because ToStringRow takes kFormats[0] for Date() and for
// GetValue.
constexpr FormatRow kFormats[] = {
    {Code(ScriptNameCode::toString), false, true, true, TimeStyle::Plain},
    {Code(ScriptNameCode::toUTCString), true, true, true, TimeStyle::Utc},
    {Code(ScriptNameCode::toDateString), false, true, false, TimeStyle::Plain},
    {Code(ScriptNameCode::toLocaleString), false, true, true, TimeStyle::Locale},
    {Code(ScriptNameCode::toLocaleDateString), false, true, false, TimeStyle::Locale},
    {Code(ScriptNameCode::toTimeString), false, false, true, TimeStyle::Plain},
    {Code(ScriptNameCode::toLocaleTimeString), false, false, true, TimeStyle::Locale},
};

// Null means the code is no text method, and CallInstance goes on to its switch.
const FormatRow* FindFormat(std::uint32_t code) {
  for (const FormatRow& row : kFormats) {
    if (row.code == code) {
      return &row;
    }
  }
  return nullptr;
}

// The most arguments a setter takes, by its local code; 0 for the codes of
// the range that name no setter.
std::uint32_t MaxSetterArguments(std::uint32_t code) {
  // A setter takes its own field and the smaller ones after it, so setHours takes hours, minutes,
  // seconds and milliseconds: 4. The 0 of the default makes CallMethod refuse an unnamed setter
  // code whatever the argument count.
  switch (static_cast<ScriptNameCode>(code)) {
    case ScriptNameCode::setTime:
      return 1;
    case ScriptNameCode::setFullYear:
      return 3;
    case ScriptNameCode::setMonth:
      return 2;
    case ScriptNameCode::setDate:
      return 1;
    case ScriptNameCode::setHours:
      return 4;
    case ScriptNameCode::setMinutes:
      return 3;
    case ScriptNameCode::setSeconds:
      return 2;
    case ScriptNameCode::setMilliseconds:
      return 1;
    default:
      return 0;
  }
}

// Apart from toString, the members are one run of codes, so a name added to ScriptNameCode between
// toUTCString and valueOf resolves on dates at once and fails only when called, until CallInstance
// handles it.
bool IsInstanceMember(std::uint32_t code) {
  return code == Code(ScriptNameCode::toString) ||
         (code >= Code(ScriptNameCode::toUTCString) && code <= Code(ScriptNameCode::valueOf));
}

bool IsConstructorMember(std::uint32_t code) {
  return code == Code(ScriptNameCode::parse) || code == Code(ScriptNameCode::UTC) || code == kSelfNameCode;
}

// Two-digit years belong to the 1900s: 99 becomes 1999, while 100 and -1 stay as they are.
std::int32_t FullYear(std::int32_t year) { return year >= 0 && year <= 99 ? year + kTwoDigitYearBase : year; }

// The arguments as integers, in order; the first failed conversion is the
// answer.
ScriptErrorCode ReadIntegers(ScriptValueStack& stack, std::uint32_t argumentCount, std::int32_t* out) {
  // The second bound keeps the writes inside the callers' seven-slot arrays. On an error the slots
  // before the failed one are already filled, and the callers discard them.
  for (std::uint32_t i = 0; i < argumentCount && i < kMaxCalendarArguments; ++i) {
    const ScriptErrorCode error = stack.Heap().ToInteger(stack.Argument(argumentCount, i), out[i]);
    if (IsError(error)) {
      return error;
    }
  }
  return ScriptErrorCode::kNone;
}

// Year, month, day, hours, minutes, seconds, milliseconds of UTC and of new
// with two arguments or more: missing fields are 0, but the day is 1.
TimeFieldChanges CalendarList(const std::int32_t* values, std::uint32_t count) {
  // Both callers come with at least two arguments, so defaults matter from the day on: (99, 11)
  // gives year 1999, month 11 (December, as months count from 0), day 1 and midnight.
  const auto at = [&](std::uint32_t i, std::int64_t missing) -> std::int64_t {
    return i < count ? values[i] : missing;
  };
  TimeFieldChanges fields;
  fields.year = FullYear(static_cast<std::int32_t>(at(0, 0)));
  fields.month = at(1, 0);
  fields.day = at(2, 1);
  fields.hours = at(3, 0);
  fields.minutes = at(4, 0);
  fields.seconds = at(5, 0);
  fields.milliseconds = at(6, 0);
  return fields;
}

ScriptErrorCode NewText(ScriptHeap& heap, TimeValue time, const FormatRow& row, ScriptValue& result) {
  TextString text;
  StringSlice slice;
  // Both a failed format and a failed copy of the text are reported as kNoMemory.
  if (!time.Format(text, row.utc, row.withDate, row.withTime, row.style) || !slice.AssignString(text)) {
    return ScriptErrorCode::kNoMemory;
  }
  // The string is made apart from result, which changes only once the heap has succeeded;
  // NewNumber and NewInteger work the same way.
  ScriptValue made;
  const ScriptErrorCode error = heap.NewString(slice, made);
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

ScriptErrorCode NewNumber(ScriptHeap& heap, double number, ScriptValue& result) {
  ScriptValue made;
  const ScriptErrorCode error = heap.NewNumber(number, made);
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

ScriptErrorCode NewInteger(ScriptHeap& heap, std::int32_t integer, ScriptValue& result) {
  ScriptValue made;
  const ScriptErrorCode error = heap.NewInteger(integer, made);
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

// One field of the decomposition, by the local getter's code.
std::int64_t FieldOf(const TimeFields& fields, std::uint32_t code) {
  // The weekday is the default because getDay is the one remaining getter that CallInstance sends
  // here. A getter added there without a case here would answer with the weekday.
  switch (static_cast<ScriptNameCode>(code)) {
    case ScriptNameCode::getFullYear:
      return fields.year;
    case ScriptNameCode::getMonth:
      return fields.month;
    case ScriptNameCode::getDate:
      return fields.day;
    case ScriptNameCode::getHours:
      return fields.hours;
    case ScriptNameCode::getMinutes:
      return fields.minutes;
    case ScriptNameCode::getSeconds:
      return fields.seconds;
    case ScriptNameCode::getMilliseconds:
      return fields.milliseconds;
    default:
      return fields.weekday;
  }
}

const FormatRow& ToStringRow() { return kFormats[0]; }

}  // namespace

DateObject* DateObject::NewConstructor() { return new (std::nothrow) DateObject(true, TimeValue::Invalid()); }

ScriptErrorCode DateObject::NewInstance(ScriptHeap& heap, TimeValue time, ScriptValue& value) {
  value = ScriptValue::Empty();
  auto* object = new (std::nothrow) DateObject(false, time);
  if (object == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  const ScriptErrorCode error = heap.NewObject(object, value);
  // A failed NewObject leaves the object without a holder, so it is deleted here. After success it
  // belongs to the values that hold it, and Notify deletes it.
  if (IsError(error)) {
    delete object;
  }
  return error;
}

ScriptErrorCode DateObject::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  const std::uint32_t code = name.Code();
  // Members are looked up only on the object itself; a reference that already names a member is
  // refused.
  if (!reference.NamesObjectItself() ||
      !(m_constructor ? IsConstructorMember(code) : IsInstanceMember(code))) {
    return ScriptErrorCode::kMemberUnknown;
  }
  // The reference now carries the code that CallMethod dispatches on. kNoIndex is required there,
  // as a call through an indexed reference is refused.
  reference = {this, MemberRef::kNoIndex, code, 0};
  return ScriptErrorCode::kNone;
}

ScriptErrorCode DateObject::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                     std::uint32_t wantedTag) {
  if (!reference.NamesObjectItself()) {
    return ScriptErrorCode::kCannotGetValue;
  }
  // The old content is let go first, since value is overwritten directly here and not through a
  // temporary.
  heap.Release(value);
  // Only an explicit wish for a number gets the time; any other tag gets the text.
  if (wantedTag == static_cast<std::uint32_t>(ScriptTag::kNumber)) {
    return heap.NewNumber(m_time.Value(), value);
  }
  return NewText(heap, m_time, ToStringRow(), value);
}

ScriptErrorCode DateObject::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                       ScriptValueStack& stack, ScriptValue& result) {
  if (reference.index != MemberRef::kNoIndex) {
    return ScriptErrorCode::kInvalidType;
  }
  std::uint32_t code = reference.code;
  // Code 0 means that the object itself is called, with no member named. Only the constructor
  // allows that.
  if (code == 0) {
    // Date() called as a function tells the time now, as text.
    if (!m_constructor) {
      return ScriptErrorCode::kInvalidType;
    }
    // The moment is stored in the constructor object itself, so a later GetValue on it gives the
    // time of the last such call.
    m_time = TimeValue::Now();
    return NewText(stack.Heap(), m_time, ToStringRow(), result);
  }
  // From here on a UTC method is its local twin plus this flag: getUTCMonth becomes getMonth with
  // utc true, so the limits and switches below need only local codes.
  bool utc = false;
  if (code >= Code(ScriptNameCode::getUTCFullYear) && code <= Code(ScriptNameCode::getUTCDay)) {
    code -= kUtcGetterShift;
    utc = true;
  } else if (code >= Code(ScriptNameCode::setUTCFullYear) &&
             code <= Code(ScriptNameCode::setUTCMilliseconds)) {
    code -= kUtcSetterShift;
    utc = true;
  }
  const bool getter = code >= kFirstGetter && code <= kLastGetter;
  const bool setter = code >= kFirstSetter && code <= kLastSetter;
  // Getters take no arguments, setters from one up to their own maximum, construction up to seven,
  // UTC two to seven, and parse at least one, with any beyond the first ignored. Checking here,
  // before dispatch, lets the handlers read argument 0 and fill fixed arrays without tests of
  // their own.
  if ((getter && argumentCount > 0) ||
      (setter && (argumentCount == 0 || argumentCount > MaxSetterArguments(code))) ||
      (code == kSelfNameCode && argumentCount > kMaxCalendarArguments) ||
      (code == Code(ScriptNameCode::UTC) && (argumentCount < 2 || argumentCount > kMaxCalendarArguments)) ||
      (code == Code(ScriptNameCode::parse) && argumentCount == 0)) {
    return ScriptErrorCode::kBadParameterCount;
  }
  return m_constructor ? CallConstructor(code, argumentCount, stack, result)
                       : CallInstance(code, utc, argumentCount, stack, result);
}

ScriptErrorCode DateObject::CallConstructor(std::uint32_t code, std::uint32_t argumentCount,
                                            ScriptValueStack& stack, ScriptValue& result) {
  ScriptHeap& heap = stack.Heap();
  if (code == kSelfNameCode) {
    return Construct(argumentCount, stack, result);
  }
  if (code == Code(ScriptNameCode::UTC)) {
    std::int32_t values[kMaxCalendarArguments] = {};
    const ScriptErrorCode error = ReadIntegers(stack, argumentCount, values);
    if (IsError(error)) {
      return error;
    }
    // CalendarList fills all seven fields, so the invalid time lends nothing and serves only as a
    // start. The answer is a plain number, not a date object.
    return NewNumber(heap, TimeValue::Invalid().SetFields(true, CalendarList(values, argumentCount)).Value(),
                     result);
  }
  if (code == Code(ScriptNameCode::parse)) {
    StringSlice text;
    const ScriptErrorCode error = heap.ToText(stack.Argument(argumentCount, 0), text);
    if (IsError(error)) {
      return error;
    }
    const TimeValue time = TimeValue::Parse(text.View(), true, true);
    // Text that cannot be parsed ends in the error kCannotParse, not in a NaN result; construction
    // from text does the same.
    return time.IsValid() ? NewNumber(heap, time.Value(), result) : ScriptErrorCode::kCannotParse;
  }
  return ScriptErrorCode::kInvalidType;
}

// new Date(), new Date(text or time), new Date(year, month[, ...]).
ScriptErrorCode DateObject::Construct(std::uint32_t argumentCount, ScriptValueStack& stack,
                                      ScriptValue& result) {
  ScriptHeap& heap = stack.Heap();
  TimeValue time;
  if (argumentCount == 0) {
    time = TimeValue::Now();
  } else if (argumentCount == 1) {
    // The argument is dereferenced first so that a string held in a variable shows its string tag.
    // A string is parsed; everything else is converted to a number and taken as a time.
    ScriptValue argument;
    ScriptErrorCode error = heap.Dereference(stack.Argument(1, 0), argument);
    if (!IsError(error) && argument.Is(ScriptTag::kString)) {
      time = TimeValue::Parse(heap.GetStringCell(argument)->text.View(), true, true);
      error = time.IsValid() ? ScriptErrorCode::kNone : ScriptErrorCode::kCannotParse;
    } else if (!IsError(error)) {
      double number = 0;
      error = heap.ToNumber(argument, number);
      // Runs even when the conversion failed; the error check below then drops the time.
      time = TimeValue::Clip(number);
    }
    // Released before the error is looked at, so that both the failing and the succeeding path let
    // go of the argument.
    heap.Release(argument);
    if (IsError(error)) {
      return error;
    }
  } else if (argumentCount >= 2) {
    std::int32_t values[kMaxCalendarArguments] = {};
    const ScriptErrorCode error = ReadIntegers(stack, argumentCount, values);
    if (IsError(error)) {
      return error;
    }
    // The fields are read as local time here, where Date.UTC passes true for the same list.
    time = TimeValue::Invalid().SetFields(false, CalendarList(values, argumentCount));
  }
  // NewInstance empties the value it is given before it can fail, so it gets a fresh one and
  // result keeps its content on an error.
  ScriptValue made;
  const ScriptErrorCode error = NewInstance(heap, time, made);
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

ScriptErrorCode DateObject::CallInstance(std::uint32_t code, bool utc, std::uint32_t argumentCount,
                                         ScriptValueStack& stack, ScriptValue& result) {
  ScriptHeap& heap = stack.Heap();
  // The row brings its own frame, so the utc flag plays no part in the text methods.
  if (const FormatRow* row = FindFormat(code)) {
    return NewText(heap, m_time, *row, result);
  }
  switch (static_cast<ScriptNameCode>(code)) {
    case ScriptNameCode::getTime:
    case ScriptNameCode::valueOf:
      return NewNumber(heap, m_time.Value(), result);
    case ScriptNameCode::getFullYear:
    case ScriptNameCode::getMonth:
    case ScriptNameCode::getDate:
    case ScriptNameCode::getHours:
    case ScriptNameCode::getMinutes:
    case ScriptNameCode::getSeconds:
    case ScriptNameCode::getMilliseconds:
    case ScriptNameCode::getDay:
      // An invalid date has no fields to read. NaN has no integer form, so this answer goes
      // through NewNumber while real fields go through NewInteger.
      if (!m_time.IsValid()) {
        return NewNumber(heap, std::numeric_limits<double>::quiet_NaN(), result);
      }
      return NewInteger(heap, static_cast<std::int32_t>(FieldOf(Fields(utc), code)), result);
    case ScriptNameCode::getTimeZoneOffset:
      return NewNumber(heap,
                       m_time.IsValid() ? m_time.GetZoneOffset() * kMinutesPerMillisecond
                                        : std::numeric_limits<double>::quiet_NaN(),
                       result);
    // A failed conversion leaves the date's time as it was. Like the other setters, setTime writes
    // nothing to result.
    case ScriptNameCode::setTime: {
      double number = 0;
      const ScriptErrorCode error = heap.ToNumber(stack.Argument(argumentCount, 0), number);
      if (!IsError(error)) {
        m_time = TimeValue::Clip(number);
      }
      return error;
    }
    case ScriptNameCode::setFullYear:
    case ScriptNameCode::setMonth:
    case ScriptNameCode::setDate:
    case ScriptNameCode::setHours:
    case ScriptNameCode::setMinutes:
    case ScriptNameCode::setSeconds:
    case ScriptNameCode::setMilliseconds:
      return SetFields(code, utc, argumentCount, stack);
    default:
      return ScriptErrorCode::kInvalidType;
  }
}

// The given fields replace the date's own, read and written in local time
// or UTC. An invalid date has no fields to keep: it stays invalid, except
// that setFullYear starts from 1970-01-01 00:00:00.000 in its frame.
ScriptErrorCode DateObject::SetFields(std::uint32_t code, bool utc, std::uint32_t argumentCount,
                                      ScriptValueStack& stack) {
  std::int32_t a[kMaxCalendarArguments] = {};
  const ScriptErrorCode error = ReadIntegers(stack, argumentCount, a);
  if (IsError(error)) {
    return error;
  }
  // Tells an argument left out from one that is 0: setHours(5) on 10:20:30 leaves the other fields
  // unset and gives 05:20:30, while setHours(5, 0) gives 05:00:30.
  const auto given = [&](std::uint32_t i) -> std::optional<std::int64_t> {
    return i < argumentCount ? std::optional<std::int64_t>(a[i]) : std::nullopt;
  };
  TimeFieldChanges changes;
  switch (static_cast<ScriptNameCode>(code)) {
    case ScriptNameCode::setFullYear:
      // Needs no test for presence, since CallMethod has refused a setter without arguments. The
      // two-digit rule holds here too: setFullYear(99) sets 1999.
      changes.year = FullYear(a[0]);
      changes.month = given(1);
      changes.day = given(2);
      break;
    case ScriptNameCode::setMonth:
      changes.month = given(0);
      changes.day = given(1);
      break;
    case ScriptNameCode::setDate:
      changes.day = given(0);
      break;
    case ScriptNameCode::setHours:
      changes.hours = given(0);
      changes.minutes = given(1);
      changes.seconds = given(2);
      changes.milliseconds = given(3);
      break;
    case ScriptNameCode::setMinutes:
      changes.minutes = given(0);
      changes.seconds = given(1);
      changes.milliseconds = given(2);
      break;
    case ScriptNameCode::setSeconds:
      changes.seconds = given(0);
      changes.milliseconds = given(1);
      break;
    // Only setMilliseconds is left, as CallInstance sends just the seven field setters here.
    default:
      changes.milliseconds = given(0);
      break;
  }
  // Comes after the arguments are read, so a bad argument is still reported on an invalid date.
  // For the other setters the call then succeeds and changes nothing.
  if (!m_time.IsValid()) {
    if (code != Code(ScriptNameCode::setFullYear)) {
      return ScriptErrorCode::kNone;
    }
    // A given month or day is kept and the rest is filled in, because the invalid time cannot
    // supply it: setFullYear(2020, 5) gives 1 June 2020, 00:00:00.000.
    changes.month = changes.month.value_or(0);
    changes.day = changes.day.value_or(1);
    changes.hours = 0;
    changes.minutes = 0;
    changes.seconds = 0;
    changes.milliseconds = 0;
  }
  // The field cache needs no reset, since Fields compares the time it was made for.
  m_time = m_time.SetFields(utc, changes);
  return ScriptErrorCode::kNone;
}

// Holds one decomposition, so getFullYear, getMonth and getDate in a row share the work, while
// alternating local and UTC getters redo it each time. The reference points into the cache and its
// content changes with the next decomposition, so it should be read at once, as CallInstance does.
const TimeFields& DateObject::Fields(bool utc) {
  // A changed time zone makes cached local fields stale although the time is the same, so the
  // zone's generation is part of the key. UTC fields do not depend on the zone and use 0.
  const std::uint64_t zone = utc ? 0 : platform::GetTimeZoneGeneration();
  if (!m_fields.valid || m_fields.time != m_time.Value() || m_fields.utc != utc || m_fields.zone != zone) {
    // The values follow the order of FieldsCache's members; reordering that struct means
    // reordering this list.
    m_fields = {true, m_time.Value(), utc, zone, m_time.GetFields(utc)};
  }
  return m_fields.fields;
}

void DateObject::Notify(ScriptNotification event, ScriptHeap& /*heap*/) {
  // The object deletes itself once no value refers to it, so nothing may touch it after this call.
  // That requires every date to come from new, which the private constructor and the two factories
  // ensure.
  if (event == ScriptNotification::kUnreferenced) {
    delete this;
  }
}

}  // namespace nubrio
