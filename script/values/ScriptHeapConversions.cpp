// Conversions between the tags of script values.
#include <cmath>
#include <limits>

#include "script/names/ScriptStringLiteral.h"
#include "script/objects/ScriptObject.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptNumberReader.h"
#include "script/values/ScriptNumberText.h"

namespace nubrio {

namespace {

// Slices of the constant text "truefalseundefinednull0NaNInfinity".
struct ConstantRange {
  std::uint32_t start;
  std::uint32_t length;
};
// Offsets count characters from 0: "true" fills 0 to 3, so kFalse starts at 4, kUndefined at 4 + 5
// = 9 and kNull at 9 + 9 = 18. A change to the constant text means working these out again.
constexpr ConstantRange kTrue = {0, 4};
constexpr ConstantRange kFalse = {4, 5};
constexpr ConstantRange kUndefined = {9, 9};
constexpr ConstantRange kNull = {18, 4};

// Tags in the integer form that ObjectValue hands to GetValue, to say what kind of value the
// conversion is after. The caller converts the answer again, so it need not carry that tag.
constexpr auto kWantBoolean = static_cast<std::uint32_t>(ScriptTag::kBoolean);
constexpr auto kWantNumber = static_cast<std::uint32_t>(ScriptTag::kNumber);
constexpr auto kWantInteger = static_cast<std::uint32_t>(ScriptTag::kInteger);
constexpr auto kWantString = static_cast<std::uint32_t>(ScriptTag::kString);

// Truncated toward zero and held to the 32-bit range; NaN is 0.
std::int32_t NumberToInteger(double x) {
  // NaN fails both range comparisons below, so it has to be caught before the cast.
  if (std::isnan(x)) {
    return 0;
  }
  // Casting a double that does not fit is undefined behaviour, so both ends are clamped first: 3e9
  // gives 2147483647 and -3e9 gives -2147483648, while -3.7 reaches the cast and gives -3.
  if (x >= 2147483647.0) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (x <= -2147483648.0) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(x);
}

// Formats into a stack buffer and then appends. The result is that of the append, and ToTextAt
// reports a false one as kNoMemory.
bool AppendNumberText(double number, StringSlice& text) {
  char16_t digits[kScriptNumberTextSize];
  const std::uint32_t length = FormatScriptNumber(number, digits);
  return text.AppendChars(digits, length);
}

}  // namespace

// Cuts a word out of the shared constant text, so (4, 5) gives "false". It fails while that text
// has no buffer, which ToTextAt reports as kNoMemory.
bool ScriptHeap::ConstantText(std::uint32_t start, std::uint32_t length, StringSlice& result) const {
  if (m_constants.Buffer() == nullptr) {
    return false;
  }
  result.AssignRange(m_constants, start, length);
  return true;
}

// The reference is a copy: the object may free the cell it came from.
ScriptErrorCode ScriptHeap::ObjectValue(MemberRef reference, std::uint32_t wantedTag, ScriptValue& value,
                                        std::uint32_t depth) {
  // Emptied first, so that the caller's Release meets a defined value even when the depth test
  // returns early. The old content is overwritten without a Release, so value must hold no
  // reference on entry.
  value = ScriptValue::Empty();
  // An object's value may be another object, even one that leads back to the first. Each step
  // passes depth + 1, so such a chain ends here with an error instead of exhausting the stack.
  if (depth >= kMaxConversionDepth) {
    return ScriptErrorCode::kConversionFailed;
  }
  const ScriptErrorCode error = reference.object->GetValue(reference, *this, value, wantedTag);
  // GetValue may have stored a value before it failed; that one is let go of here.
  if (IsError(error)) {
    Release(value);
  }
  return error;
}

ScriptErrorCode ScriptHeap::ToBoolean(ScriptValue value, bool& result) { return ToBooleanAt(value, result, 0); }

// Has no fallback for other values, unlike the number, text and integer conversions: an unlisted
// tag, or a getter that gives null, leaves the switch and ends in kBadHeapState with result
// untouched.
ScriptErrorCode ScriptHeap::ToBooleanAt(ScriptValue value, bool& result, std::uint32_t depth) {
  switch (value.Tag()) {
    case ScriptTag::kBoolean: {
      const BooleanCell* cell = GetBooleanCell(value);
      if (cell == nullptr) break;
      result = cell->value != 0;
      return ScriptErrorCode::kNone;
    }
    case ScriptTag::kNumber: {
      const NumberCell* cell = GetNumberCell(value);
      if (cell == nullptr) break;
      // NaN compares unequal to 0, so without the second test it would count as true.
      result = cell->value != 0 && !std::isnan(cell->value);
      return ScriptErrorCode::kNone;
    }
    case ScriptTag::kObject: {
      const ObjectCell* cell = GetObjectCell(value);
      if (cell == nullptr) break;
      if (cell->ref.object == nullptr) {
        result = false;
        return ScriptErrorCode::kNone;
      }
      ScriptValue inner;
      // The cell may be gone once the object has run, so nothing after this call reads it; only
      // inner is used.
      ScriptErrorCode error = ObjectValue(cell->ref, kWantBoolean, inner, depth);
      if (!IsError(error)) {
        error = ToBooleanAt(inner, result, depth + 1);
      }
      // Reached on success and on failure alike, since inner is owned here and would otherwise
      // leak a reference.
      Release(inner);
      return error;
    }
    case ScriptTag::kInteger: {
      const IntegerCell* cell = GetIntegerCell(value);
      if (cell == nullptr) break;
      result = cell->value != 0;
      return ScriptErrorCode::kNone;
    }
    case ScriptTag::kSmallInteger:
    case ScriptTag::kWholeNumber:
      result = value.HeldNumber() != 0;
      return ScriptErrorCode::kNone;
    case ScriptTag::kString: {
      const StringCell* cell = GetStringCell(value);
      if (cell == nullptr) break;
      // Only the length decides, so the texts "0" and "false" are both true.
      result = !cell->text.IsEmpty();
      return ScriptErrorCode::kNone;
    }
    default:
      break;
  }
  return ScriptErrorCode::kBadHeapState;
}

ScriptErrorCode ScriptHeap::ToNumber(ScriptValue value, double& result) { return ToNumberAt(value, result, 0); }

// Tries one kind of cell after another, a null from a getter meaning "go on to the next". Objects
// are asked for a number, and their answer goes through this method again.
ScriptErrorCode ScriptHeap::ToNumberAt(ScriptValue value, double& result, std::uint32_t depth) {
  if (const BooleanCell* cell = GetBooleanCell(value)) {
    result = cell->value != 0 ? 1.0 : 0.0;
  } else if (const NumberCell* number = GetNumberCell(value)) {
    result = number->value;
  } else if (const ObjectCell* object = GetObjectCell(value)) {
    if (object->ref.object == nullptr) {
      result = 0;
      return ScriptErrorCode::kNone;
    }
    ScriptValue inner;
    ScriptErrorCode error = ObjectValue(object->ref, kWantNumber, inner, depth);
    if (!IsError(error)) {
      error = ToNumberAt(inner, result, depth + 1);
    }
    Release(inner);
    return error;
  } else if (value.HoldsItsNumber()) {
    result = value.HeldNumber();
  } else if (const IntegerCell* integer = GetIntegerCell(value)) {
    result = integer->value;
  } else if (const StringCell* text = GetStringCell(value)) {
    // Reading the number walks the whole text, so the work charged grows with its length.
    ChargeWork(text->text.Length());
    result = ScriptTextToNumber(text->text.View());
  } else {
    // What matches no branch is not an error here: it becomes NaN, as it becomes "undefined" in
    // ToTextAt and 0 in ToIntegerAt.
    result = std::numeric_limits<double>::quiet_NaN();
  }
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptHeap::ToText(ScriptValue value, StringSlice& result, bool quote) {
  return ToTextAt(value, result, quote, 0);
}

ScriptErrorCode ScriptHeap::ToTextAt(ScriptValue value, StringSlice& result, bool quote, std::uint32_t depth) {
  bool made = true;
  // Built apart from result, which is assigned only on success; a failed conversion leaves the
  // caller's text as it was.
  StringSlice text;
  if (const BooleanCell* cell = GetBooleanCell(value)) {
    const ConstantRange range = cell->value != 0 ? kTrue : kFalse;
    made = ConstantText(range.start, range.length, text);
  } else if (const NumberCell* number = GetNumberCell(value)) {
    made = AppendNumberText(number->value, text);
  } else if (value.Is(ScriptTag::kWholeNumber)) {
    made = AppendNumberText(value.HeldNumber(), text);
  } else if (const ObjectCell* object = GetObjectCell(value)) {
    if (object->ref.object == nullptr) {
      made = ConstantText(kNull.start, kNull.length, text);
    } else {
      ScriptValue inner;
      ScriptErrorCode error = ObjectValue(object->ref, kWantString, inner, depth);
      if (!IsError(error)) {
        // The quote flag travels down to the inner value, which adds the quotes itself if it is a
        // string. The text is then passed up unchanged, so it is quoted once however deep the
        // chain is.
        error = ToTextAt(inner, text, quote, depth + 1);
      }
      Release(inner);
      if (!IsError(error)) {
        result = std::move(text);
      }
      return error;
    }
  } else if (std::int32_t integer = 0; IntegerValue(value, integer)) {
    made = text.AppendSigned(integer);
  } else if (const StringCell* string = GetStringCell(value)) {
    text = string->text;
    // Escaping may double the text: it is built only when that fits.
    if (quote && !HasRoomForText(std::uint64_t{text.Length()} * 2 + 2)) {
      return ScriptErrorCode::kNoMemory;
    }
    if (quote) {
      ChargeWork(std::uint64_t{text.Length()} * 2);
      StringSlice escaped;
      StringSlice quoted;
      // The chain stops at the first step that fails and leaves made false, so the partly built
      // text moved below is dropped by the kNoMemory return.
      made = ScriptEscapeStringLiteral(text, escaped) && quoted.Reserve(escaped.Length() + 2) &&
             quoted.AppendChars(u"'") && quoted.Append(escaped) && quoted.AppendChars(u"'");
      text = std::move(quoted);
    }
  } else {
    made = ConstantText(kUndefined.start, kUndefined.length, text);
  }
  if (!made) {
    return ScriptErrorCode::kNoMemory;
  }
  result = std::move(text);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode ScriptHeap::ToInteger(ScriptValue value, std::int32_t& result) {
  return ToIntegerAt(value, result, 0);
}

// Follows the same order as ToNumberAt, but doubles are clamped by NumberToInteger and strings are
// parsed as integers directly, without passing through ScriptTextToNumber.
ScriptErrorCode ScriptHeap::ToIntegerAt(ScriptValue value, std::int32_t& result, std::uint32_t depth) {
  if (const BooleanCell* cell = GetBooleanCell(value)) {
    result = cell->value != 0 ? 1 : 0;
  } else if (const NumberCell* number = GetNumberCell(value)) {
    result = NumberToInteger(number->value);
  } else if (const ObjectCell* object = GetObjectCell(value)) {
    if (object->ref.object == nullptr) {
      result = 0;
      return ScriptErrorCode::kNone;
    }
    ScriptValue inner;
    ScriptErrorCode error = ObjectValue(object->ref, kWantInteger, inner, depth);
    if (!IsError(error)) {
      error = ToIntegerAt(inner, result, depth + 1);
    }
    Release(inner);
    return error;
  } else if (value.HoldsItsNumber()) {
    result = value.HeldNumber();
  } else if (const IntegerCell* integer = GetIntegerCell(value)) {
    result = integer->value;
  } else if (const StringCell* text = GetStringCell(value)) {
    // Parsed into a local, so result keeps its value if the parse reports failure.
    std::int32_t parsed = 0;
    if (!text->text.ParseInteger(10, parsed)) {
      return ScriptErrorCode::kNoMemory;
    }
    result = parsed;
  } else {
    result = 0;
  }
  return ScriptErrorCode::kNone;
}

// Converts first and creates the new value only if that worked, so after a failed conversion
// result is empty. On success the caller owns result and has to release it. Only the four tags
// below can be asked for.
ScriptErrorCode ScriptHeap::ConvertToNew(ScriptValue source, ScriptTag wanted, ScriptValue& result) {
  result = ScriptValue::Empty();
  ScriptErrorCode error = ScriptErrorCode::kNone;
  switch (wanted) {
    case ScriptTag::kBoolean: {
      bool b = false;
      error = ToBoolean(source, b);
      return IsError(error) ? error : NewBoolean(b, result);
    }
    case ScriptTag::kNumber: {
      double number = 0;
      error = ToNumber(source, number);
      return IsError(error) ? error : NewNumber(number, result);
    }
    case ScriptTag::kInteger: {
      std::int32_t integer = 0;
      error = ToInteger(source, integer);
      return IsError(error) ? error : NewInteger(integer, result);
    }
    case ScriptTag::kString: {
      StringSlice text;
      error = ToText(source, text);
      return IsError(error) ? error : NewString(text, result);
    }
    default:
      return ScriptErrorCode::kBadHeapState;
  }
}

ScriptErrorCode ScriptHeap::Coerce(ScriptValue& value, ScriptTag wanted) {
  // A value of the right tag is kept as it is only when this is its sole reference. With a count
  // of 2 it is converted all the same, so value gets its own and the other holder keeps the old
  // cell.
  if (value.Tag() == wanted) {
    const std::uint32_t* count = CountOf(value);
    if (count != nullptr && *count == 1) {
      return ScriptErrorCode::kNone;
    }
  }
  ScriptValue converted;
  const ScriptErrorCode error = ConvertToNew(value, wanted, converted);
  // Nothing has been released yet, so on failure value still holds what it held.
  if (IsError(error)) {
    return error;
  }
  // Must follow the conversion, which reads the old cell. The assignment then hands over the
  // reference in converted, so that one is not released.
  Release(value);
  value = converted;
  return ScriptErrorCode::kNone;
}

// Follows one step only: if the member's value is itself a reference to a member, it is returned
// as such. Anything that names no member is returned with a reference added, so the caller
// releases result in both cases.
ScriptErrorCode ScriptHeap::Dereference(ScriptValue value, ScriptValue& result) {
  const ObjectCell* cell = GetObjectCell(value);
  if (cell != nullptr && cell->ref.object != nullptr && cell->ref.NamesMember()) {
    result = ScriptValue::Empty();
    // Copied out of the cell for the same reason as in ObjectValue: running the object may free
    // the cell.
    const MemberRef reference = cell->ref;
    const ScriptErrorCode error = reference.object->GetValue(reference, *this, result, kAnyTag);
    if (IsError(error)) {
      Release(result);
    }
    return error;
  }
  AddRef(value, result);
  return ScriptErrorCode::kNone;
}

}  // namespace nubrio
