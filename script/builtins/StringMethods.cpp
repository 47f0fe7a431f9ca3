// The methods of string instances.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/encoding/CharacterTables.h"
#include "core/text/UnitSearcher.h"
#include "platform/text/Cp1252.h"
#include "script/builtins/StringObject.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

using Units = std::u16string_view;

struct Call {
  ScriptHeap& heap;
  ScriptValueStack& stack;
  std::uint32_t count;

  [[nodiscard]] ScriptValue Argument(std::uint32_t i) const { return stack.Argument(count, i); }
};

// A part of a text shares its characters, unless it is a small part of a
// large buffer: then it is copied, so that it does not keep the whole
// buffer alive while counting only its own characters.
constexpr std::uint32_t kSharedBufferLimit = 4096;

// The case and accent mappings work in a Latin space where 0x80-0x9F are
// Windows-1252 bytes; their results come back as the characters those
// bytes stand for. A character without a Latin equivalent comes out as the
// 1252 bullet, and then stays as it was.
char16_t FromLatinSpace(std::uint32_t mapped, char16_t original) {
  if (original >= 0x80 && original <= 0x9F) {
    return original;  // a control character, not a 1252 byte
  }
  if (mapped >= 0x80 && mapped <= 0x9F) {
    const char16_t character = platform::kCp1252UpperRange[mapped - 0x80];
    return mapped == kNoLatinEquivalent && original != character ? original : character;
  }
  return static_cast<char16_t>(mapped);
}

template <class Mapping>
ScriptErrorCode MapUnits(ScriptHeap& heap, const StringSlice& text, StringSlice& out, Mapping mapping) {
  if (!heap.HasRoomForText(text.Length())) {
    return ScriptErrorCode::kNoMemory;
  }
  heap.ChargeWork(text.Length());
  StringSlice mapped;
  char16_t* units = text.IsEmpty() ? nullptr : mapped.GetWritable(0, text.Length());
  if (!text.IsEmpty() && units == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  for (std::uint32_t i = 0; i < text.Length(); ++i) {
    units[i] = FromLatinSpace(mapping(text[i]), text[i]);
  }
  out = std::move(mapped);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode SetSubstring(ScriptHeap& heap, const StringSlice& text, std::int64_t from, std::int64_t to,
                             StringSlice& out) {
  if (to <= from) {
    return ScriptErrorCode::kNone;
  }
  const auto start = static_cast<std::uint32_t>(from);
  const auto length = static_cast<std::uint32_t>(to - from);
  const StringSliceBuffer* buffer = text.Buffer();
  const std::uint64_t held = buffer != nullptr ? std::max(buffer->capacity, text.Start() + text.Length()) : 0;
  if (held < kSharedBufferLimit || std::uint64_t{length} * 4 >= held) {
    out.AssignRange(text, start, length);
    return ScriptErrorCode::kNone;
  }
  if (!heap.HasRoomForText(length) || !out.AppendRange(text, start, length)) {
    return ScriptErrorCode::kNoMemory;
  }
  heap.ChargeWork(length);
  return ScriptErrorCode::kNone;
}

// The longest text a replacement may build.
constexpr std::uint64_t kMaxReplacedLength = 0x7FFFFFFF;

// charAt and charCodeAt: the position is the last argument, 0 without one.
ScriptErrorCode Position(const Call& call, std::int64_t& position) {
  std::int32_t value = 0;
  if (call.count > 0) {
    const ScriptErrorCode error = call.heap.ToInteger(call.Argument(call.count - 1), value);
    if (IsError(error)) {
      return error;
    }
  }
  position = value;
  return ScriptErrorCode::kNone;
}

ScriptErrorCode IndexOf(const Call& call, Units text, double& result) {
  if (call.count < 1 || call.count > 2) {
    return ScriptErrorCode::kNoMemory;
  }
  StringSlice pattern;
  ScriptErrorCode error = call.heap.ToText(call.Argument(0), pattern);
  std::int32_t from = 0;
  if (!IsError(error) && call.count == 2) {
    error = call.heap.ToInteger(call.Argument(1), from);
  }
  if (IsError(error)) {
    return error;
  }
  const std::size_t start = static_cast<std::size_t>(std::clamp<std::int64_t>(from, 0, text.size()));
  if (pattern.IsEmpty()) {
    result = start == text.size() ? -1.0 : static_cast<double>(start);
    return ScriptErrorCode::kNone;
  }
  const UnitSearcher searcher(pattern.View());
  const std::size_t found = searcher.FindFirst(text, start);
  call.heap.ChargeWork(searcher.UnitsRead());
  result = found == UnitSearcher::kNotFound ? -1.0 : static_cast<double>(found);
  return ScriptErrorCode::kNone;
}

ScriptErrorCode LastIndexOf(const Call& call, Units text, double& result) {
  if (call.count < 1 || call.count > 2) {
    return ScriptErrorCode::kNoMemory;
  }
  StringSlice pattern;
  ScriptErrorCode error = call.heap.ToText(call.Argument(0), pattern);
  const auto last = static_cast<std::int64_t>(text.size()) - 1;
  std::int64_t from = last;
  if (!IsError(error) && call.count == 2) {
    double given = 0;
    error = call.heap.ToNumber(call.Argument(1), given);
    if (!std::isnan(given)) {
      from = static_cast<std::int64_t>(std::trunc(std::clamp<double>(given, 0, static_cast<double>(last))));
    }
  }
  if (IsError(error)) {
    return error;
  }
  from = std::max<std::int64_t>(from, 0);
  if (pattern.IsEmpty()) {
    result = static_cast<double>(from);
    return ScriptErrorCode::kNone;
  }
  // The last occurrence that starts at from or before it, found by a
  // search from there backward.
  const UnitSearcher searcher(pattern.View());
  const std::size_t found = searcher.FindLast(text, static_cast<std::size_t>(from));
  call.heap.ChargeWork(searcher.UnitsRead());
  result = found == UnitSearcher::kNotFound ? -1.0 : static_cast<double>(found);
  return ScriptErrorCode::kNone;
}

// slice counts negative positions from the end; substring takes them as 0
// and puts its two ends in order.
ScriptErrorCode Range(const Call& call, const StringSlice& text, bool fromEnd, StringSlice& out) {
  if (call.count > 2) {
    return ScriptErrorCode::kNoMemory;
  }
  const std::int64_t length = text.Length();
  if (call.count == 0) {
    out = text;
    return ScriptErrorCode::kNone;
  }
  std::int32_t start = 0;
  std::int32_t end = 0;
  ScriptErrorCode error = call.heap.ToInteger(call.Argument(0), start);
  const bool endGiven = call.count == 2 && !call.Argument(1).Is(ScriptTag::kUndefined);
  if (!IsError(error) && endGiven) {
    error = call.heap.ToInteger(call.Argument(1), end);
  }
  if (IsError(error)) {
    return error;
  }
  auto normal = [&](std::int64_t v) {
    if (v < 0) {
      return fromEnd ? std::max<std::int64_t>(length + v, 0) : 0;
    }
    return std::min(v, length);
  };
  std::int64_t from = normal(start);
  std::int64_t to = endGiven ? normal(end) : length;
  if (!fromEnd && from > to) {
    std::swap(from, to);
  }
  return SetSubstring(call.heap, text, from, to, out);
}

// The occurrences of a pattern that replace changes: left to right, each
// after the end of the one before, at most limit of them (all when limit is
// negative); letters compare without regard to ASCII case.
struct Replacements {
  const UnitSearcher& searcher;
  Units text;
  std::int32_t limit;

  // Calls each (start) for every occurrence; answers how many there were.
  template <class Each>
  std::uint64_t Walk(Each each) const {
    std::uint64_t count = 0;
    std::size_t from = 0;
    while (limit < 0 || count < static_cast<std::uint64_t>(limit)) {
      const std::size_t found = searcher.FindFirst(text, from);
      if (found == UnitSearcher::kNotFound) {
        break;
      }
      each(found);
      ++count;
      from = found + searcher.Length();
    }
    return count;
  }
};

// Replaces the first occurrence, or as many as the third argument says (a
// negative count: all); an empty pattern replaces nothing. The occurrences
// are counted first, so that a text that would pass the budget is refused
// before it is built.
ScriptErrorCode Replace(const Call& call, const StringSlice& text, StringSlice& out) {
  if (call.count < 2 || call.count > 3) {
    return ScriptErrorCode::kNoMemory;
  }
  StringSlice pattern;
  StringSlice replacement;
  ScriptErrorCode error = call.heap.ToText(call.Argument(0), pattern);
  if (!IsError(error)) {
    error = call.heap.ToText(call.Argument(1), replacement);
  }
  std::int32_t limit = 1;
  if (!IsError(error) && call.count == 3) {
    double given = 0;
    error = call.heap.ToNumber(call.Argument(2), given);
    if (!std::isnan(given)) {
      limit = static_cast<std::int32_t>(std::trunc(std::clamp<double>(given, -1, 2147483647.0)));
    }
  }
  if (IsError(error)) {
    return error;
  }
  if (pattern.IsEmpty() || limit == 0) {
    out = text;
    return ScriptErrorCode::kNone;
  }
  const UnitSearcher searcher(pattern.View(), UnitSearcher::Case::kFoldAscii);
  const Replacements replacements{searcher, text.View(), limit};
  const std::uint64_t count = replacements.Walk([](std::size_t) {});
  call.heap.ChargeWork(searcher.UnitsRead());
  if (count == 0) {
    out = text;
    return ScriptErrorCode::kNone;
  }
  const std::uint64_t length = text.Length() - count * pattern.Length() + count * replacement.Length();
  if (length > kMaxReplacedLength ||
      (replacement.Length() > pattern.Length() && !call.heap.HasRoomForText(length))) {
    return ScriptErrorCode::kNoMemory;
  }
  StringSlice replaced;
  char16_t* units = length == 0 ? nullptr : replaced.GetWritable(0, static_cast<std::uint32_t>(length));
  if (length != 0 && units == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  const Units source = text.View();
  std::size_t copied = 0;
  const std::uint64_t counted = searcher.UnitsRead();
  (void)replacements.Walk([&](std::size_t found) {
    units = std::copy(source.begin() + static_cast<std::ptrdiff_t>(copied),
                      source.begin() + static_cast<std::ptrdiff_t>(found), units);
    units = std::copy(replacement.View().begin(), replacement.View().end(), units);
    copied = found + pattern.Length();
  });
  std::copy(source.begin() + static_cast<std::ptrdiff_t>(copied), source.end(), units);
  call.heap.ChargeWork(searcher.UnitsRead() - counted + length);
  out = std::move(replaced);
  return ScriptErrorCode::kNone;
}

}  // namespace

ScriptErrorCode RunStringMethod(const StringSlice& text, std::uint32_t code, std::uint32_t argumentCount,
                                ScriptValueStack& stack, ScriptValue result) {
  const Call call{stack.Heap(), stack, argumentCount};
  NumberCell* number = call.heap.GetNumberCell(result);
  if (number == nullptr && call.heap.GetStringCell(result) == nullptr) {
    return ScriptErrorCode::kBadHeapState;
  }
  const Units units = text.View();
  StringSlice made;
  ScriptErrorCode error = ScriptErrorCode::kNone;
  switch (static_cast<ScriptNameCode>(code)) {
    case ScriptNameCode::toString:
      made = text;
      break;
    case ScriptNameCode::charAt:
    case ScriptNameCode::charCodeAt: {
      std::int64_t position = 0;
      error = Position(call, position);
      if (IsError(error) || position < 0 || position >= text.Length()) {
        return error;
      }
      if (number != nullptr) {
        number->value = units[static_cast<std::size_t>(position)];
        return ScriptErrorCode::kNone;
      }
      error = SetSubstring(call.heap, text, position, position + 1, made);
      break;
    }
    case ScriptNameCode::indexOf:
      return IndexOf(call, units, number->value);
    case ScriptNameCode::lastIndexOf:
      return LastIndexOf(call, units, number->value);
    case ScriptNameCode::slice:
      error = Range(call, text, true, made);
      break;
    case ScriptNameCode::substring:
      error = Range(call, text, false, made);
      break;
    case ScriptNameCode::split:
      return ScriptErrorCode::kNoMemory;
    case ScriptNameCode::fold:
      error = MapUnits(call.heap, text, made, GetBaseLetter);
      break;
    case ScriptNameCode::toLowerCase:
      error = MapUnits(call.heap, text, made, ToLowerChar);
      break;
    case ScriptNameCode::toUpperCase:
      error = MapUnits(call.heap, text, made, ToUpperChar);
      break;
    case ScriptNameCode::replace:
      error = Replace(call, text, made);
      break;
    case ScriptNameCode::length:
      number->value = text.Length();
      return ScriptErrorCode::kNone;
    default:
      return ScriptErrorCode::kInvalidType;
  }
  if (!IsError(error)) {
    call.heap.SetText(result, std::move(made));
  }
  return error;
}

}  // namespace nubrio
