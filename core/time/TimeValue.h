#pragma once

// TimeValue: milliseconds since 1970-01-01 00:00 UTC as a double, NaN when
// invalid; valid values are integral and lie strictly within ±8.64e15. The
// time of the script's Date object and of database headers.

#include <cstdint>
#include <optional>
#include <string_view>

namespace nubrio {

class TextString;

struct TimeFields {
  std::int64_t year = 1970;
  int month = 0;    // 0-11
  int day = 1;      // 1-31
  int weekday = 4;  // 0 = Sunday
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int milliseconds = 0;
};

// The fields a setter replaces; the others keep the time's current ones.
struct TimeFieldChanges {
  std::optional<std::int64_t> year;
  std::optional<std::int64_t> month;
  std::optional<std::int64_t> day;
  std::optional<std::int64_t> hours;
  std::optional<std::int64_t> minutes;
  std::optional<std::int64_t> seconds;
  std::optional<std::int64_t> milliseconds;
};

enum class TimeStyle : std::uint8_t {
  Plain = 0,   // Thu Jan 1 01:00:00 UTC+0100 1970
  Utc = 1,     // Thu, 1 Jan 1970 00:00:00 UTC
  Locale = 2,  // the device's long date and time pictures
};

enum class TimeZoneDirection : std::uint8_t { ToLocal, ToUtc };

class TimeValue {
 public:
  static constexpr double kMaxMagnitude = 8.64e15;

  constexpr TimeValue() = default;
  constexpr explicit TimeValue(double milliseconds) : m_value(milliseconds) {}

  [[nodiscard]] static TimeValue Invalid();
  [[nodiscard]] static TimeValue Now();
  // floor(t) when t is finite and |t| < 8.64e15, else invalid.
  [[nodiscard]] static TimeValue Clip(double t);

  [[nodiscard]] double Value() const { return m_value; }
  [[nodiscard]] bool IsValid() const;
  // Valid and strictly within ±8.64e15, as clipped times are.
  [[nodiscard]] bool IsInRange() const;

  // The calendar fields in local time or UTC; those of 1970-01-01 00:00 for
  // a time out of range.
  [[nodiscard]] TimeFields GetFields(bool utc) const;
  // The time with the given fields replaced (read and written in local time
  // or UTC), clipped; invalid when the day cannot be made or when the time
  // is invalid and a field would have to come from it.
  [[nodiscard]] TimeValue SetFields(bool utc, const TimeFieldChanges& changes) const;
  // Local time minus UTC at this time, in milliseconds.
  [[nodiscard]] double GetZoneOffset() const;

  // "NaN" for an invalid time or one out of range, else the form of the
  // style; false only when the text cannot grow. The text is UTF-16 and
  // wholly selected.
  [[nodiscard]] bool Format(TextString& out, bool utc, bool withDate, bool withTime, TimeStyle style) const;
  // Reads a date text: an ISO form first when tryIso is set and the text
  // looks like one, else the forms that Format writes (lenient: fewer parts
  // required, other zones and two-digit years accepted). Invalid on failure.
  [[nodiscard]] static TimeValue Parse(std::u16string_view text, bool lenient, bool tryIso);

 private:
  double m_value = 0;
};

// t moved between UTC and local time by the offset in force at t; times
// outside what the zone rules cover take the offset at the nearest end.
[[nodiscard]] double ConvertTimeZone(TimeZoneDirection direction, double t);

// 4 characters, or two or more '-', or exactly one '-' and no ':'.
[[nodiscard]] bool LooksLikeIsoDate(std::u16string_view text);

// "hh:mm" as minutes since midnight (hours 0-23, minutes 0-59), -1 when a
// part is missing or out of range.
[[nodiscard]] int ParseHoursMinutes(std::u16string_view text);
// Two-digit hours, ':', two-digit minutes, up to 1440 minutes; empty above.
[[nodiscard]] TextString FormatMinutesAsHoursMinutes(std::uint32_t minutes);

// The current date through the platform's date pictures: the text's view is
// the picture, or the short date form when it is empty. The text becomes the
// UTF-16 date.
void AssignCurrentDate(TextString& text);
void AssignCurrentShortDate(TextString& text);

}  // namespace nubrio
