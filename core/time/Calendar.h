#pragma once

// Calendar arithmetic on day numbers counted from 1970-01-01, in the
// proleptic Gregorian calendar. Years before 1 are numbered -1, -2... (there
// is no year 0): year -1 is the year before year 1.

#include <cstdint>
#include <string_view>

namespace nubrio {

inline constexpr double kMsPerDay = 86'400'000;
inline constexpr double kMsPerHour = 3'600'000;
inline constexpr double kMsPerMinute = 60'000;
inline constexpr double kMsPerSecond = 1000;
inline constexpr std::int64_t kDaysFromYear1To1970 = 719'162;

// "Sun".."Sat" and "Jan".."Dec", for formatting and, ignoring ASCII case,
// for parsing.
inline constexpr std::u16string_view kDayNames[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
inline constexpr std::u16string_view kMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                        u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

[[nodiscard]] bool IsLeapYear(std::int64_t year);
// Days before month (0-11) in a year, 0 for January.
[[nodiscard]] std::int64_t DaysInMonthBefore(std::int64_t month, bool leap);
// Day number of 1 January of the year.
[[nodiscard]] std::int64_t DaysFromYear(std::int64_t year);

// The day number of a date (month 0-11; larger or negative months carry
// into the year, days beyond the month into the next ones). Sets invalid and
// answers 0 when the day lies beyond the range a time value can hold.
[[nodiscard]] std::int64_t MakeDay(std::int64_t year, std::int64_t month, std::int64_t day, bool& invalid);
[[nodiscard]] double MakeTime(double hours, double minutes, double seconds, double milliseconds);
[[nodiscard]] double DayNumber(double t);
// fmod with y added to a negative result.
[[nodiscard]] double PositiveModulo(double x, double y);

struct CalendarDate {
  std::int64_t year;
  int month;      // 0-11
  int day;        // 1-31
  int dayOfYear;  // 0-365
};
// The date of a day number (the inverse of MakeDay).
[[nodiscard]] CalendarDate DateFromDayNumber(std::int64_t dayNumber);

}  // namespace nubrio
