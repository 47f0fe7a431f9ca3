/*
 * Converts FILETIME values to and from seconds since 1970 or 1904, calendar fields, raw bytes and
 * text. Arithmetic goes through signed 64-bit ticks of 100 nanoseconds, widened to 128 bits before
 * an epoch, another time or a product joins in, then clamped back into a FILETIME or narrowed to
 * whole seconds or milliseconds. Calendar work goes through the platform's SYSTEMTIME, with
 * FileTimeToFields and FieldsToFileTime as the bridge used by the short text form and its parser.
 * No state is kept between calls.
 */
#include "core/time/FileTimes.h"

#include <algorithm>
#include <string>

#include "core/stream/ByteOrder.h"
#include "core/text/TextString.h"
#include "core/time/Calendar.h"
#include "core/time/TimeText.h"
#include "core/time/TimeValue.h"
#include "platform/time/Clock.h"
#include "platform/time/FileTime.h"
#include "platform/time/SystemTime.h"

namespace nubrio {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerMillisecond = 10'000;
// Both epochs are distances from 1601 in seconds, so the Palm and Unix counts of one moment differ
// by 2'082'844'800, the seconds from 1904 to 1970.
constexpr std::int64_t kSeconds1601To1970 = 11'644'473'600;
constexpr std::int64_t kSeconds1601To1904 = 9'561'628'800;
// The largest signed 64-bit value, not the largest unsigned one: a clamped result stays
// non-negative when Ticks reads it back as signed.
constexpr std::int64_t kMaxTicks = 0x7FFF'FFFF'FFFF'FFFF;

// The unsigned tick count is taken as signed, so a FILETIME with its top bit set becomes negative
// here and in the functions built on this one.
std::int64_t Ticks(const FILETIME& fileTime) {
  return static_cast<std::int64_t>(platform::FileTimeToTicks(fileTime));
}

// Times before 1601 become tick 0 and times past kMaxTicks become kMaxTicks. The clamp must run in
// 128 bits, before the cast to 64, or an oversized value would wrap into a plausible date.
FILETIME ClampedFileTime(__int128 ticks) {
  return platform::TicksToFileTime(static_cast<std::uint64_t>(std::clamp<__int128>(ticks, 0, kMaxTicks)));
}

// Ticks since an epoch in 128 bits: a FILETIME read from a record may have
// its top bit set, and subtracting an epoch from it would overflow 64.
__int128 TicksSince(const FILETIME& fileTime, std::int64_t epochSeconds) {
  return static_cast<__int128>(Ticks(fileTime)) - static_cast<__int128>(epochSeconds) * kTicksPerSecond;
}

std::int64_t SecondsSince(const FILETIME& fileTime, std::int64_t epochSeconds, bool& fits) {
  // The division truncates toward zero: 1.5 seconds before the epoch gives -1, and half a second
  // before it gives 0, which fits.
  const auto seconds = static_cast<std::int64_t>(TicksSince(fileTime, epochSeconds) / kTicksPerSecond);
  // The seconds are returned whether or not they fit; fits only tells the caller whether an
  // unsigned 32-bit field can hold them.
  fits = seconds >= 0 && seconds < (std::int64_t{1} << 32);
  return seconds;
}

FILETIME FromSeconds(std::int64_t seconds, std::int64_t milliseconds, std::int64_t epochSeconds) {
  // The sum is made in milliseconds and scaled to ticks afterwards. With the 1970 epoch, 1 second
  // and 500 ms give 11'644'473'601'500 ms, then 116'444'736'015'000'000 ticks. Widening seconds
  // first keeps even extreme 64-bit input from overflowing before the clamp.
  const __int128 ms = (static_cast<__int128>(seconds) + epochSeconds) * 1000 + milliseconds;
  return ClampedFileTime(ms * kTicksPerMillisecond);
}

std::uint32_t MinutesSince1970(const FILETIME& fileTime) {
  bool fits = false;
  const std::int64_t seconds = FileTimeToUnixSeconds(fileTime, fits);
  // A time before 1970 gives 0 instead of wrapping to a huge unsigned count. Part minutes are
  // dropped: 119 seconds give 1.
  return static_cast<std::uint32_t>(std::max<std::int64_t>(seconds, 0) / 60);
}

TextString WideText(const std::u16string& text) {
  TextString out;
  out.AssignWide(text.c_str());
  out.SelectAll();
  return out;
}

}  // namespace

std::int64_t FileTimeToUnixSeconds(const FILETIME& fileTime, bool& fits) {
  return SecondsSince(fileTime, kSeconds1601To1970, fits);
}

std::int64_t FileTimeToPalmSeconds(const FILETIME& fileTime, bool& fits) {
  return SecondsSince(fileTime, kSeconds1601To1904, fits);
}

FILETIME UnixSecondsToFileTime(std::int64_t seconds, std::int64_t milliseconds) {
  return FromSeconds(seconds, milliseconds, kSeconds1601To1970);
}

FILETIME PalmSecondsToFileTime(std::int64_t seconds, std::int64_t milliseconds) {
  return FromSeconds(seconds, milliseconds, kSeconds1601To1904);
}

FILETIME GetUtcFileTime() {
  platform::SYSTEMTIME now;
  platform::GetSystemTime(&now);
  FILETIME fileTime;
  (void)platform::SystemTimeToFileTime(&now, &fileTime);
  return fileTime;
}

// Local clock fields are packed without any zone conversion, so the result is wall-clock time in
// FILETIME form, not a UTC moment. Mixing it with values from GetUtcFileTime shifts differences by
// the zone offset.
FILETIME GetLocalFileTime() {
  platform::SYSTEMTIME now;
  platform::GetLocalTime(&now);
  FILETIME fileTime;
  (void)platform::SystemTimeToFileTime(&now, &fileTime);
  return fileTime;
}

std::uint32_t GetUtcMinutesSince1970() { return MinutesSince1970(GetUtcFileTime()); }

std::uint32_t GetLocalMinutesSince1970() { return MinutesSince1970(GetLocalFileTime()); }

TimeValue FileTimeToTimeValue(const FILETIME& fileTime) {
  FileTimeFields fields;
  if (!FileTimeToFields(fileTime, fields)) {
    return TimeValue::Invalid();
  }
  bool invalid = false;
  // FileTimeFields counts months from 1 and MakeDay from 0, hence the subtraction; without it
  // January would be taken for February.
  const std::int64_t day = MakeDay(fields.year, fields.month - 1, fields.day, invalid);
  return TimeValue::Clip(static_cast<double>(day) * kMsPerDay +
                         MakeTime(fields.hours, fields.minutes, fields.seconds, fields.milliseconds));
}

// On failure fields keeps what it held before, so callers must check the result before reading it.
bool FileTimeToFields(const FILETIME& fileTime, FileTimeFields& fields) {
  platform::SYSTEMTIME st;
  if (!platform::FileTimeToSystemTime(&fileTime, &st)) {
    return false;
  }
  fields = FileTimeFields{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
  return true;
}

bool FieldsToFileTime(const FileTimeFields& fields, FILETIME& fileTime) {
  const std::int64_t parts[] = {fields.year,    fields.month,   fields.day,         fields.hours,
                                fields.minutes, fields.seconds, fields.milliseconds};
  // The check comes before the casts to WORD, which would otherwise wrap: year 67'560 would turn
  // into 2024. It bounds only the width; whether the fields form a real date is left to
  // SystemTimeToFileTime.
  if (std::any_of(std::begin(parts), std::end(parts), [](std::int64_t v) { return v < 0 || v > 0xFFFF; })) {
    return false;
  }
  platform::SYSTEMTIME st;
  st.wYear = static_cast<platform::WORD>(fields.year);
  st.wMonth = static_cast<platform::WORD>(fields.month);
  st.wDay = static_cast<platform::WORD>(fields.day);
  st.wHour = static_cast<platform::WORD>(fields.hours);
  st.wMinute = static_cast<platform::WORD>(fields.minutes);
  st.wSecond = static_cast<platform::WORD>(fields.seconds);
  st.wMilliseconds = static_cast<platform::WORD>(fields.milliseconds);
  return platform::SystemTimeToFileTime(&st, &fileTime) != 0;
}

void FileTimeToDaysAndMs(const FILETIME& fileTime, std::int64_t& days, std::int64_t& milliseconds) {
  const auto ms = static_cast<std::int64_t>(TicksSince(fileTime, kSeconds1601To1970) / kTicksPerMillisecond);
  const std::int64_t msPerDay = 86'400'000;
  // Rounds the day down, so that the rest of the day is never negative. One millisecond before
  // 1970, ms is -1: the quotient 0 drops to day -1 and the rest is 86'399'999. An exact
  // -86'400'000 has no remainder and stays at day -1 with 0 left.
  days = ms / msPerDay - (ms % msPerDay < 0 ? 1 : 0);
  milliseconds = ms - days * msPerDay;
}

int CompareFileTimes(const FILETIME& a, const FILETIME& b) {
  const std::int64_t x = Ticks(a);
  const std::int64_t y = Ticks(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The result is a minus b, negative when a is earlier, truncated toward zero to whole seconds. The
// subtraction is widened because two signed tick counts of opposite sign can differ by more than
// 64 bits hold.
std::int64_t FileTimeSecondsBetween(const FILETIME& a, const FILETIME& b) {
  return static_cast<std::int64_t>((static_cast<__int128>(Ticks(a)) - Ticks(b)) / kTicksPerSecond);
}

// Still whole seconds: the fraction is already gone before the conversion to double.
double FileTimeSecondsBetweenAsDouble(const FILETIME& a, const FILETIME& b) {
  return static_cast<double>(FileTimeSecondsBetween(a, b));
}

// Negative seconds move the time back; a result before 1601 stops at tick 0.
FILETIME AddSecondsToFileTime(const FILETIME& fileTime, std::int64_t seconds) {
  return ClampedFileTime(static_cast<__int128>(Ticks(fileTime)) +
                         static_cast<__int128>(seconds) * kTicksPerSecond);
}

void SerializeFileTime(const FILETIME& value, std::uint8_t* base, std::size_t& offset) {
  if (base != nullptr) {
    WriteLittleEndian32(base + offset, value.dwLowDateTime);
    WriteLittleEndian32(base + offset + 4, value.dwHighDateTime);
  }
  // Advances on the measuring pass too, so the same sequence of calls can first compute a size
  // with a null base and then write with a real one.
  offset += 8;
}

bool DeserializeFileTime(FILETIME& value, const std::uint8_t*& cursor, std::size_t& remaining) {
  // Checked before anything is read, so a short input leaves value, cursor and remaining
  // untouched. On success the last two move together by 8.
  if (remaining < 8) {
    return false;
  }
  value.dwLowDateTime = ReadLittleEndian32(cursor);
  value.dwHighDateTime = ReadLittleEndian32(cursor + 4);
  cursor += 8;
  remaining -= 8;
  return true;
}

TextString FormatFileTimeShort(const FILETIME& fileTime, bool withTime) {
  FileTimeFields f;
  if (!FileTimeToFields(fileTime, f)) {
    return TextString();
  }
  std::u16string text;
  for (std::int64_t part : {f.year, std::int64_t{f.month}, std::int64_t{f.day}}) {
    // The slash goes before each part but the first, giving for example "2024/3/5", or "2024/3/5
    // 7:8:9:10" with the time.
    if (!text.empty()) {
      text += u'/';
    }
    AppendDecimal(text, part);
  }
  if (withTime) {
    text += u' ';
    const std::int64_t parts[] = {f.hours, f.minutes, f.seconds, f.milliseconds};
    for (std::size_t i = 0; i < 4; ++i) {
      if (i > 0) {
        text += u':';
      }
      AppendDecimal(text, parts[i]);
    }
  }
  return WideText(text);
}

// The time is labelled GMT without any conversion, so the caller must pass a UTC value. One that
// the platform cannot split into fields gives an empty text.
TextString FormatHttpDate(const FILETIME& fileTime) {
  platform::SYSTEMTIME st;
  if (!platform::FileTimeToSystemTime(&fileTime, &st)) {
    return TextString();
  }
  std::u16string text(kDayNames[st.wDayOfWeek % 7]);
  text += u", ";
  AppendTwoDigits(text, st.wDay);
  text += u' ';
  // Turns months 1-12 into indices 0-11: January is (1 + 11) % 12 = 0. The modulo also keeps the
  // index inside the table.
  text += kMonthNames[(st.wMonth + 11) % 12];
  text += u' ';
  AppendDecimal(text, st.wYear);
  text += u' ';
  AppendTwoDigits(text, st.wHour);
  text += u':';
  AppendTwoDigits(text, st.wMinute);
  text += u':';
  AppendTwoDigits(text, st.wSecond);
  text += u" GMT";
  return WideText(text);
}

std::optional<FILETIME> ParseFileTimeText(std::u16string_view text) {
  std::int64_t numbers[7] = {};
  std::size_t at = 0;
  for (std::size_t i = 0; i < 7; ++i) {
    if (i > 0) {
      // A text that ends before the seventh number is refused, so the date-only form of
      // FormatFileTimeShort does not parse.
      if (at >= text.size()) {
        return std::nullopt;
      }
      ++at;  // the separator, whatever it is
    }
    const std::size_t start = at;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
      numbers[i] = numbers[i] * 10 + (text[at++] - u'0');
      // The tenth digit of a number ends the parse. Nine digits reach at most 999'999'999, so the
      // casts to int below lose nothing.
      if (at - start > 9) {
        return std::nullopt;
      }
    }
    if (at == start) {
      return std::nullopt;
    }
  }
  // Nothing may follow the milliseconds, not even a blank.
  if (at != text.size()) {
    return std::nullopt;
  }
  const FileTimeFields fields{numbers[0],
                              static_cast<int>(numbers[1]),
                              static_cast<int>(numbers[2]),
                              static_cast<int>(numbers[3]),
                              static_cast<int>(numbers[4]),
                              static_cast<int>(numbers[5]),
                              static_cast<int>(numbers[6])};
  FILETIME fileTime;
  if (!FieldsToFileTime(fields, fileTime)) {
    return std::nullopt;
  }
  return fileTime;
}

// Each byte is read before its place is written, so source and destination may be the same buffer.
// A byte index cannot leave the 256-entry table.
void TranslateBytes(const std::uint8_t* source, std::uint8_t* destination, std::size_t n,
                    const std::uint8_t (&table)[256]) {
  for (std::size_t i = 0; i < n; ++i) {
    destination[i] = table[source[i]];
  }
}

}  // namespace nubrio
