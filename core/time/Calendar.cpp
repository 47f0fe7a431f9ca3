#include "core/time/Calendar.h"

#include <cmath>

#include "core/system/Remainder.h"

namespace nubrio {

namespace {

constexpr std::int64_t kMaxDays = 104'249'840;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Years before 1 step over the missing year 0.
constexpr std::int64_t AstronomicalYear(std::int64_t year) { return year < 0 ? year + 1 : year; }

constexpr bool IsAstronomicalLeapYear(std::int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::int64_t DaysFromAstronomicalYear(std::int64_t y) {
  return 365 * (y - 1970) + FloorDiv(y - 1969, 4) - FloorDiv(y - 1901, 100) + FloorDiv(y - 1601, 400);
}

}  // namespace

bool IsLeapYear(std::int64_t year) { return IsAstronomicalLeapYear(AstronomicalYear(year)); }

std::int64_t DaysInMonthBefore(std::int64_t month, bool leap) {
  static constexpr std::int64_t kStarts[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 0 || month > 11) {
    return 0;
  }
  return kStarts[month] + (leap && month >= 2 ? 1 : 0);
}

std::int64_t DaysFromYear(std::int64_t year) { return DaysFromAstronomicalYear(AstronomicalYear(year)); }

std::int64_t MakeDay(std::int64_t year, std::int64_t month, std::int64_t day, bool& invalid) {
  // Every field is bounded before any sum, so that fields a script passes
  // in are refused rather than wrapped.
  constexpr std::int64_t kMaxYears = kMaxDays / 365 + 1;
  if (year > kMaxYears || year < -kMaxYears || month > 12 * kMaxYears || month < -12 * kMaxYears ||
      day > 2 * kMaxDays || day < -2 * kMaxDays) {
    invalid = true;
    return 0;
  }
  // Months outside 0-11 carry into the year, backwards too (month -1 is
  // December of the year before). The carry counts in astronomical years so
  // that it steps over the missing year 0.
  const std::int64_t y = AstronomicalYear(year) + FloorDiv(month, 12);
  const std::int64_t m = month - FloorDiv(month, 12) * 12;
  if (y > kMaxYears || y < -kMaxYears) {
    invalid = true;
    return 0;
  }
  const std::int64_t days =
      DaysFromAstronomicalYear(y) + DaysInMonthBefore(m, IsAstronomicalLeapYear(y)) + day;
  if (days >= kMaxDays || days <= -kMaxDays) {
    invalid = true;
    return 0;
  }
  return days - 1;
}

double MakeTime(double hours, double minutes, double seconds, double milliseconds) {
  return hours * kMsPerHour + minutes * kMsPerMinute + seconds * kMsPerSecond + milliseconds;
}

double DayNumber(double t) { return std::floor(t / kMsPerDay); }

double PositiveModulo(double x, double y) {
  const double r = Remainder(x, y);
  return r < 0 ? r + y : r;
}

CalendarDate DateFromDayNumber(std::int64_t dayNumber) {
  // Days since 0001-01-01, split into 400-, 100-, 4- and 1-year cycles with
  // floor division so that days before year 1 land in the right year.
  const std::int64_t d = kDaysFromYear1To1970 + dayNumber;
  const std::int64_t q400 = FloorDiv(d, 146'097);
  std::int64_t r = d - q400 * 146'097;
  const std::int64_t q100 = r / 36'524;
  r %= 36'524;
  const std::int64_t q4 = r / 1461;
  r %= 1461;
  const std::int64_t q1 = r / 365;
  std::int64_t dayOfYear = r % 365;
  std::int64_t year = 400 * q400 + 100 * q100 + 4 * q4 + q1;
  if (q100 == 4 || q1 == 4) {
    dayOfYear = 365;  // the last day of a leap year
  } else {
    ++year;
  }
  const bool leap = IsAstronomicalLeapYear(year);
  const std::int64_t marchFirst = leap ? 60 : 59;
  const std::int64_t k = dayOfYear < marchFirst ? 0 : (leap ? 1 : 2);
  const int month = static_cast<int>(((dayOfYear + k) * 12 + 6) / 367);
  const int day = static_cast<int>(dayOfYear - DaysInMonthBefore(month, leap) + 1);
  if (year < 1) {
    --year;
  }
  return CalendarDate{year, month, day, static_cast<int>(dayOfYear)};
}

}  // namespace nubrio
