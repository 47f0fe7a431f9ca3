/*
 * Checks the conversion between calendar dates, day numbers and time values, in which day 0 is
 * 1970-01-01 and months count from 0. Long runs compare the code with two independent sources, a
 * day-by-day walk and a Python script's output. Shorter tests cover the years before year 1, which
 * are counted without a year 0, and inputs that must be refused or rounded. MakeDay reports
 * refusal through a flag, so each test reads that flag beside the number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/time/Calendar.h"
#include "core/time/TimeValue.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// Wraps MakeDay for dates that must be valid, so a refused one fails the test instead of passing
// as day 0.
std::int64_t Day(std::int64_t year, std::int64_t month, std::int64_t day) {
  bool invalid = false;
  const std::int64_t result = MakeDay(year, month, day, invalid);
  EXPECT_FALSE(invalid) << year << '-' << month << '-' << day;
  return result;
}

// Holds for years from 1 on. Before that the count skips year 0, so the leap year -1 would not be
// recognized here.
bool IsGregorianLeap(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Every day from 0001-01-01 to 9999-12-31, walked one by one with the plain
// rules of the proleptic Gregorian calendar (the calendar of Python's
// datetime): the day number, the date back from it and the weekday agree.
TEST(Calendar, AgreesWithADayByDayWalkOverYears1To9999) {
  static constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Day numbers count from 1970, so the walk starts below zero and tests negative days as well.
  std::int64_t dayNumber = -kDaysFromYear1To1970;
  int weekday = 1;  // 0001-01-01 was a Monday
  for (std::int64_t year = 1; year <= 9999; ++year) {
    for (int month = 0; month < 12; ++month) {
      const int length = kMonthLengths[month] + (month == 1 && IsGregorianLeap(year) ? 1 : 0);
      for (int day = 1; day <= length; ++day) {
        bool invalid = false;
        ASSERT_EQ(MakeDay(year, month, day, invalid), dayNumber) << year << '-' << month + 1 << '-' << day;
        const CalendarDate date = DateFromDayNumber(dayNumber);
        ASSERT_TRUE(date.year == year && date.month == month && date.day == day)
            << year << '-' << month + 1 << '-' << day;
        // Day 0 was a Thursday, number 4 when Sunday is 0, hence the shift by 4. The modulo must
        // be positive because the day numbers before 1970 are negative.
        ASSERT_EQ(static_cast<int>(PositiveModulo(static_cast<double>(dayNumber) + 4, 7)), weekday);
        ++dayNumber;
        weekday = (weekday + 1) % 7;
      }
    }
    ASSERT_EQ(IsLeapYear(year), IsGregorianLeap(year));
  }
}

// The first day of every month of years 1 to 9999 and random times over
// them, with the day numbers and fields Python's datetime gives.
TEST(Calendar, AgreesWithPythonDatetime) {
  if (!test::HostProgramExists("python3")) {
    GTEST_SKIP() << "python3 is not installed";
  }
  const test::CommandResult reference = test::RunCommand(
      "PYTHONDONTWRITEBYTECODE=1 python3 '" +
      test::SourcePath("tests/fixtures/gen/calendar_reference.py").string() + "'");
  ASSERT_EQ(reference.exitCode, 0);
  std::istringstream lines(reference.output);
  std::string kind;
  int days = 0;
  int times = 0;
  // Each line starts with its kind: D for the first day of a month, T for a time with all its
  // fields. The script counts months from 1, so 1 is subtracted before comparing.
  while (lines >> kind) {
    if (kind == "D") {
      std::int64_t year = 0;
      int month = 0;
      std::int64_t dayNumber = 0;
      int weekday = 0;
      ASSERT_TRUE(lines >> year >> month >> dayNumber >> weekday);
      bool invalid = false;
      ASSERT_EQ(MakeDay(year, month - 1, 1, invalid), dayNumber) << year << '-' << month;
      const CalendarDate date = DateFromDayNumber(dayNumber);
      ASSERT_TRUE(date.year == year && date.month == month - 1 && date.day == 1) << year << '-' << month;
      ASSERT_EQ(TimeValue(static_cast<double>(dayNumber) * kMsPerDay).GetFields(true).weekday, weekday);
      ++days;
    } else {
      ASSERT_EQ(kind, "T");
      double t = 0;
      TimeFields want;
      ASSERT_TRUE(lines >> t >> want.year >> want.month >> want.day >> want.weekday >> want.hours >>
                  want.minutes >> want.seconds >> want.milliseconds);
      const TimeFields got = TimeValue(t).GetFields(true);
      ASSERT_TRUE(got.year == want.year && got.month == want.month - 1 && got.day == want.day &&
                  got.weekday == want.weekday && got.hours == want.hours && got.minutes == want.minutes &&
                  got.seconds == want.seconds && got.milliseconds == want.milliseconds)
          << static_cast<std::int64_t>(t);
      ++times;
    }
  }
  // The loop simply ends when the input runs out, so these counts are what catches output that is
  // empty or cut short.
  EXPECT_EQ(days, 9999 * 12);
  EXPECT_EQ(times, 20000);
}

TEST(Calendar, DaysBeforeYearOneRoundTrip) {
  // Year -1 is the year before year 1, and a leap year (astronomical 0).
  EXPECT_EQ(Day(1, 0, 1) - Day(-1, 0, 1), 366);
  EXPECT_TRUE(IsLeapYear(-1));
  EXPECT_FALSE(IsLeapYear(-2));
  // February of year -1 has 29 days, in line with its being a leap year.
  EXPECT_EQ(Day(-1, 2, 1) - Day(-1, 1, 1), 29);
  // Steps of 7 days cross the gap between years -1 and 1, where a date must never come back with
  // year 0.
  for (std::int64_t d = Day(-2000, 0, 1); d < Day(2, 0, 1); d += 7) {
    const CalendarDate date = DateFromDayNumber(d);
    ASSERT_NE(date.year, 0);
    ASSERT_EQ(Day(date.year, date.month, date.day), d) << date.year;
  }
  // Months carry across the missing year 0.
  EXPECT_EQ(Day(-1, 12, 1), Day(1, 0, 1));
  // Month -1 of year 1 is December of the year before, which is -1 and not 0.
  EXPECT_EQ(Day(1, -1, 1), Day(-1, 11, 1));
}

TEST(Calendar, MakeDayEdges) {
  EXPECT_EQ(Day(1970, 0, 1), 0);
  EXPECT_EQ(Day(2000, 1, 29) + 1, Day(2000, 2, 1));
  // 1900 is not a leap year, so day 29 of its February runs over into March 1. Months outside 0 to
  // 11 carry into the neighbouring year in the same way, and day 0 is the last day of the month
  // before.
  EXPECT_EQ(Day(1900, 1, 29), Day(1900, 2, 1));
  EXPECT_EQ(Day(2000, -1, 1), Day(1999, 11, 1));
  EXPECT_EQ(Day(2000, 13, 1), Day(2001, 1, 1));
  EXPECT_EQ(Day(2000, 0, 0), Day(1999, 11, 31));
  bool invalid = false;
  // A refused date returns 0, which is also the number of 1970-01-01, so only the flag tells the
  // two apart.
  EXPECT_EQ(MakeDay(300000, 0, 1, invalid), 0);
  EXPECT_TRUE(invalid);
  invalid = false;
  (void)MakeDay(1970, 0, 104249841, invalid);
  EXPECT_TRUE(invalid);
  // Fields from scripts may be any 64-bit numbers: refused, never wrapped.
  const std::int64_t extremes[][3] = {{INT64_MAX, 12, 1},  {INT64_MIN, -1, 1}, {1970, INT64_MAX, 1},
                                      {1970, INT64_MIN, 1}, {1970, 0, INT64_MAX}, {1970, 0, INT64_MIN}};
  for (const auto& e : extremes) {
    // The flag is cleared before each call, so that a true value can only come from the call being
    // tested.
    invalid = false;
    EXPECT_EQ(MakeDay(e[0], e[1], e[2], invalid), 0);
    EXPECT_TRUE(invalid) << e[0] << ' ' << e[1] << ' ' << e[2];
  }
  EXPECT_EQ(DaysFromYear(1970), 0);
  EXPECT_EQ(DaysFromYear(1971), 365);
  // January and February of a leap year make 31 + 29 = 60 days.
  EXPECT_EQ(DaysInMonthBefore(2, true), 60);
  // 3600000 + 120000 + 3000 + 4 milliseconds.
  EXPECT_EQ(MakeTime(1, 2, 3, 4), 3723004);
  // One millisecond before 1970 belongs to day -1: the division rounds down, not toward zero.
  EXPECT_EQ(DayNumber(-1), -1);
  EXPECT_EQ(PositiveModulo(-1, 1000), 999);
}

TEST(TimeValue, ClipAndFields) {
  // The limit itself is already out of range; one millisecond inside it, as checked below for the
  // negative side, is still valid.
  EXPECT_FALSE(TimeValue::Clip(8.64e15).IsValid());
  EXPECT_FALSE(TimeValue::Clip(NAN).IsValid());
  EXPECT_FALSE(TimeValue::Clip(INFINITY).IsValid());
  // Fractions are rounded down, so -1.5 becomes -2 and not -1.
  EXPECT_EQ(TimeValue::Clip(-1.5).Value(), -2);
  EXPECT_EQ(TimeValue::Clip(-8.64e15 + 1).Value(), -8.64e15 + 1);

  // The last millisecond of 1969, a Wednesday, shows that each field borrows correctly from the
  // next larger one.
  const TimeFields f = TimeValue(-1).GetFields(true);
  EXPECT_EQ(f.year, 1969);
  EXPECT_EQ(f.month, 11);
  EXPECT_EQ(f.day, 31);
  EXPECT_EQ(f.weekday, 3);
  EXPECT_EQ(f.hours, 23);
  EXPECT_EQ(f.minutes, 59);
  EXPECT_EQ(f.seconds, 59);
  EXPECT_EQ(f.milliseconds, 999);

  // Values beyond the range of time values have no fields to show.
  EXPECT_EQ(TimeValue(1e300).GetFields(true).year, 1970);
  EXPECT_EQ(TimeValue(-8.64e15 - 1e9).GetFields(false).year, 1970);

  // The earliest valid time, in years counted without a year 0.
  const TimeFields first = TimeValue(-8.64e15 + 1).GetFields(true);
  // Counted with a year 0 this would be -271821; leaving that year out shifts it by one. Month 3
  // is April.
  EXPECT_EQ(first.year, -271822);
  EXPECT_EQ(first.month, 3);
  EXPECT_EQ(first.day, 20);
}

}  // namespace
}  // namespace nubrio
