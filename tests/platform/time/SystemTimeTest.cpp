/*
 * Converts between tick counts and calendar fields and checks known values, refused values and a
 * long run of days. A FILETIME counts steps of 100 ns from the start of 1601, and its conversions
 * are tested in both directions where the year allows it. The day functions underneath are tested
 * by themselves, as day number to date and back.
 */
#include <gtest/gtest.h>

#include "platform/time/FileTime.h"
#include "platform/time/SystemTime.h"

namespace nubrio::platform {
namespace {

// The weekday is left out, as the conversion to ticks does not need it; the cases carry the
// expected one separately.
SYSTEMTIME Fields(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0,
                  WORD ms = 0) {
  SYSTEMTIME time;
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  time.wMilliseconds = ms;
  return time;
}

TEST(SystemTime, KnownFileTimes) {
  struct Case {
    uint64_t ticks;
    SYSTEMTIME fields;
    WORD weekday;
  };
  // 1970 begins 11644473600 seconds after 1601, at ten million ticks each. Taking off 10000 ticks
  // goes back one millisecond, into the last day of 1969. The last case is the largest value
  // accepted, 2^63 - 1.
  const Case cases[] = {
      {0, Fields(1601, 1, 1), 1},
      {116444736000000000u, Fields(1970, 1, 1), 4},
      {116444736000000000u - 10000u, Fields(1969, 12, 31, 23, 59, 59, 999), 3},
      {125962560000000000u, Fields(2000, 2, 29), 2},
      {0x7FFFFFFFFFFFFFFFu, Fields(30828, 9, 14, 2, 48, 5, 477), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    FILETIME fileTime = TicksToFileTime(c.ticks);
    SYSTEMTIME got;
    ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &got));
    EXPECT_EQ(got.wYear, c.fields.wYear);
    EXPECT_EQ(got.wMonth, c.fields.wMonth);
    EXPECT_EQ(got.wDay, c.fields.wDay);
    EXPECT_EQ(got.wHour, c.fields.wHour);
    EXPECT_EQ(got.wMinute, c.fields.wMinute);
    EXPECT_EQ(got.wSecond, c.fields.wSecond);
    EXPECT_EQ(got.wMilliseconds, c.fields.wMilliseconds);
    EXPECT_EQ(got.wDayOfWeek, c.weekday);
    // Year 30828 can be read from ticks but is refused on the way back, where 30827 is the last
    // year allowed.
    if (c.fields.wYear <= 30827) {
      FILETIME back;
      ASSERT_TRUE(SystemTimeToFileTime(&c.fields, &back));
      EXPECT_EQ(FileTimeToTicks(back), c.ticks);
    }
  }
}

TEST(SystemTime, RefusesValuesOutOfRange) {
  // 2^63 is one tick above the largest value accepted.
  FILETIME top = TicksToFileTime(0x8000000000000000u);
  SYSTEMTIME fields;
  SetLastError(0);
  EXPECT_FALSE(FileTimeToSystemTime(&top, &fields));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Each entry breaks one limit, mostly by a single step: the day before 1601, 29 February in a
  // common year, hour 24, minute 60, millisecond 1000.
  const SYSTEMTIME bad[] = {Fields(1600, 12, 31),      Fields(2001, 2, 29),
                            Fields(2000, 13, 1),       Fields(2000, 4, 31),
                            Fields(2000, 1, 0),        Fields(2000, 1, 1, 24),
                            Fields(2000, 1, 1, 0, 60), Fields(2000, 1, 1, 0, 0, 0, 1000),
                            Fields(30828, 1, 1)};
  for (const SYSTEMTIME& time : bad) {
    FILETIME out;
    EXPECT_FALSE(SystemTimeToFileTime(&time, &out)) << time.wYear << '-' << time.wMonth << '-' << time.wDay;
  }
}

// Every day of four centuries goes to its fields and back, with weekdays
// that advance by one each day.
TEST(SystemTime, DaysRoundTripThroughFields) {
  const int64_t first = DaysFromCivil(1601, 1, 1);
  unsigned weekday = 1;
  CivilDate previous = CivilFromDays(first - 1);
  EXPECT_EQ(previous.year, 1600);
  // 400 years hold 400 * 365 days and 97 leap days, 146097 in all, after which the Gregorian
  // calendar repeats.
  for (int64_t day = first; day < first + 146097; ++day) {
    const CivilDate date = CivilFromDays(day);
    // ASSERT stops at the first bad day; with EXPECT one mistake could be reported for thousands
    // of days.
    ASSERT_EQ(DaysFromCivil(date.year, date.month, date.day), day);
    ASSERT_EQ(WeekdayFromDays(day), weekday);
    const bool nextDay = date.day == previous.day + 1 && date.month == previous.month;
    // Covers the turn of the year too, since 1 January follows the last day of December.
    const bool nextMonth = date.day == 1 && previous.day == DaysInMonth(previous.year, previous.month);
    ASSERT_TRUE(nextDay || nextMonth) << date.year << '-' << date.month << '-' << date.day;
    previous = date;
    weekday = (weekday + 1) % 7;
  }
}

}  // namespace
}  // namespace nubrio::platform
