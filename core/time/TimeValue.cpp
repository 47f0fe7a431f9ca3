/*
 * Converts between a count of milliseconds since 1970 UTC and calendar fields, in UTC or local
 * time. Reading shifts the time to local when asked and splits it into a day number and
 * remainders. Writing merges the changes into the current fields, rebuilds day and time, shifts
 * local results back to UTC and ends in Clip. NaN marks an invalid time throughout.
 */
#include "core/time/TimeValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/time/Calendar.h"
#include "platform/time/Clock.h"
#include "platform/time/FileTime.h"
#include "platform/time/TimeZone.h"

namespace nubrio {

namespace {

// The seconds since 1970 that a FILETIME can hold, where the zone rules are
// asked for offsets.
constexpr double kFirstZoneSecond = -11'644'473'600.0;
constexpr double kLastZoneSecond = 910'692'730'085.0;

}  // namespace

TimeValue TimeValue::Invalid() { return TimeValue(std::numeric_limits<double>::quiet_NaN()); }

bool TimeValue::IsValid() const { return !std::isnan(m_value); }

TimeValue TimeValue::Now() {
  platform::FILETIME now;
  platform::GetSystemTimeAsFileTime(&now);
  const std::int64_t ticks =
      static_cast<std::int64_t>(platform::FileTimeToTicks(now)) - platform::kFileTimeUnixEpoch;
  // Integer division truncates toward zero, so a negative remainder takes one more off to round
  // down: -1 tick gives 0 - 1 = -1 ms, while -10'000 ticks gives exactly -1.
  const std::int64_t ms = ticks / 10'000 - (ticks % 10'000 < 0 ? 1 : 0);
  return TimeValue(static_cast<double>(ms));
}

TimeValue TimeValue::Clip(double t) {
  if (!std::isfinite(t) || std::fabs(t) >= kMaxMagnitude) {
    return Invalid();
  }
  return TimeValue(std::floor(t));
}

double ConvertTimeZone(TimeZoneDirection direction, double t) {
  if (!std::isfinite(t)) {
    return t;
  }
  // Only the second used for the lookup is clamped, t itself is not. The clamp comes before the
  // cast because converting a double too large for int64 is undefined.
  const auto seconds =
      static_cast<std::int64_t>(std::clamp(std::floor(t / kMsPerSecond), kFirstZoneSecond, kLastZoneSecond));
  // For ToUtc the seconds are local, so the difference is the negated offset: an hour east of UTC,
  // local 3600 maps to 0 and gives -3600.
  const std::int64_t offset = direction == TimeZoneDirection::ToLocal
                                  ? platform::LocalOffsetAt(seconds)
                                  : platform::LocalSecondsToUtc(seconds) - seconds;
  return t + static_cast<double>(offset) * kMsPerSecond;
}

bool TimeValue::IsInRange() const { return std::fabs(m_value) < kMaxMagnitude; }

TimeFields TimeValue::GetFields(bool utc) const {
  // Beyond the range (or NaN) the day number would not fit its integer.
  if (!IsInRange()) {
    return TimeFields{};
  }
  const double t = utc ? m_value : ConvertTimeZone(TimeZoneDirection::ToLocal, m_value);
  const double day = DayNumber(t);
  const CalendarDate date = DateFromDayNumber(static_cast<std::int64_t>(day));
  TimeFields fields;
  fields.year = date.year;
  fields.month = date.month;
  fields.day = date.day;
  // Day 0 was a Thursday, hence the 4; day -1 gives 3, Wednesday.
  fields.weekday = static_cast<int>(PositiveModulo(day + 4, 7));
  // Flooring before the modulo keeps times before 1970 right: t = -1 gives 23:59:59.999 on the
  // previous day.
  fields.hours = static_cast<int>(PositiveModulo(std::floor(t / kMsPerHour), 24));
  fields.minutes = static_cast<int>(PositiveModulo(std::floor(t / kMsPerMinute), 60));
  fields.seconds = static_cast<int>(PositiveModulo(std::floor(t / kMsPerSecond), 60));
  fields.milliseconds = static_cast<int>(PositiveModulo(t, 1000));
  return fields;
}

TimeValue TimeValue::SetFields(bool utc, const TimeFieldChanges& changes) const {
  const bool complete = changes.year && changes.month && changes.day && changes.hours && changes.minutes &&
                        changes.seconds && changes.milliseconds;
  if (!IsValid() && !complete) {
    return Invalid();
  }
  // An invalid time gets here only with all seven changes present, so these defaults are then
  // never used.
  const TimeFields current = IsValid() ? GetFields(utc) : TimeFields{};
  bool invalid = false;
  const std::int64_t day = MakeDay(changes.year.value_or(current.year), changes.month.value_or(current.month),
                                   changes.day.value_or(current.day), invalid);
  if (invalid) {
    return Invalid();
  }
  double time = static_cast<double>(day) * kMsPerDay +
                MakeTime(static_cast<double>(changes.hours.value_or(current.hours)),
                         static_cast<double>(changes.minutes.value_or(current.minutes)),
                         static_cast<double>(changes.seconds.value_or(current.seconds)),
                         static_cast<double>(changes.milliseconds.value_or(current.milliseconds)));
  if (!utc) {
    time = ConvertTimeZone(TimeZoneDirection::ToUtc, time);
  }
  return Clip(time);
}

double TimeValue::GetZoneOffset() const {
  return ConvertTimeZone(TimeZoneDirection::ToLocal, m_value) - m_value;
}

}  // namespace nubrio
