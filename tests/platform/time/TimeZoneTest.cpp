/*
 * Checks local time against UTC under fixed zone rules, and the clock that the time calls read.
 * ScopedTimeZone selects the rules for a test, so the results do not depend on the host's own
 * zone. The offset functions work in seconds since 1970, the structure conversions on whole dates,
 * and the FILETIME ones must also refuse results outside their range. FixedClock replaces the time
 * source for a block, after which the host's clock is read again.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/time/Clock.h"
#include "platform/time/FileTime.h"
#include "platform/time/SystemTime.h"
#include "platform/time/TimeZone.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScopedEnvironment.h"

namespace nubrio::platform {
namespace {

constexpr int64_t kHour = 3600;

// Counts the fields as they stand, with no offset applied, so the same helper serves for local and
// for UTC values.
int64_t UnixSeconds(int64_t year, unsigned month, unsigned day, int64_t hour, int64_t minute) {
  return DaysFromCivil(year, month, day) * 86400 + hour * kHour + minute * 60;
}

TEST(TimeZone, FollowsTzRules) {
  test::ScopedTimeZone zone(test::kParisRules);
  EXPECT_EQ(LocalOffsetAt(0), kHour);
  EXPECT_EQ(LocalOffsetAt(UnixSeconds(2006, 7, 1, 12, 0)), 2 * kHour);
  // Local times around the spring change (02:00 becomes 03:00 on 2006-03-26)
  // and the autumn change (03:00 becomes 02:00 on 2006-10-29).
  EXPECT_EQ(LocalSecondsToUtc(UnixSeconds(2006, 3, 26, 1, 30)), UnixSeconds(2006, 3, 26, 0, 30));
  // 02:30 does not occur on this day. It is taken with the winter offset of one hour, which gives
  // 01:30 UTC, the same moment as 03:30 in summer time.
  EXPECT_EQ(LocalSecondsToUtc(UnixSeconds(2006, 3, 26, 2, 30)), UnixSeconds(2006, 3, 26, 1, 30));
  EXPECT_EQ(LocalSecondsToUtc(UnixSeconds(2006, 3, 26, 3, 30)), UnixSeconds(2006, 3, 26, 1, 30));
  // 02:30 occurs twice on this day; the first one, still two hours ahead, is chosen and gives
  // 00:30 UTC.
  EXPECT_EQ(LocalSecondsToUtc(UnixSeconds(2006, 10, 29, 2, 30)), UnixSeconds(2006, 10, 29, 0, 30));
  EXPECT_EQ(LocalSecondsToUtc(UnixSeconds(2006, 10, 29, 3, 30)), UnixSeconds(2006, 10, 29, 2, 30));
}

TEST(TimeZone, UtcZoneHasNoOffset) {
  test::ScopedTimeZone zone("UTC");
  EXPECT_EQ(LocalOffsetAt(UnixSeconds(2006, 7, 1, 12, 0)), 0);
  EXPECT_EQ(LocalSecondsToUtc(1234567), 1234567);
}

TEST(TimeZone, ConvertsWholeValues) {
  test::ScopedTimeZone zone(test::kParisRules);
  SYSTEMTIME utc{};
  utc.wYear = 2006;
  utc.wMonth = 7;
  utc.wDay = 1;
  utc.wHour = 23;
  utc.wMinute = 15;
  SYSTEMTIME local;
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
  // 23:15 plus two hours of summer time is 01:15 on the next day, so the date has to carry.
  EXPECT_EQ(local.wDay, 2);
  EXPECT_EQ(local.wHour, 1);
  EXPECT_EQ(local.wMinute, 15);
  SYSTEMTIME back;
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &back));
  EXPECT_EQ(back.wDay, 1);
  EXPECT_EQ(back.wHour, 23);

  // Results that a FILETIME cannot hold fail instead of wrapping.
  FILETIME first = TicksToFileTime(0);
  FILETIME last = TicksToFileTime(0x7FFFFFFFFFFFFFFFu);
  FILETIME out;
  // Going to UTC subtracts the offset and would fall below tick 0; going to local time adds it and
  // would pass 2^63 - 1.
  EXPECT_FALSE(LocalFileTimeToFileTime(&first, &out));
  EXPECT_FALSE(FileTimeToLocalFileTime(&last, &out));
  // Nor do values with the top bit set, which no FILETIME conversion takes.
  for (FILETIME bad : {TicksToFileTime(0x8000000000000000u), TicksToFileTime(0xFFFFFFFFFFFFFFFFu)}) {
    EXPECT_FALSE(FileTimeToLocalFileTime(&bad, &out));
    EXPECT_FALSE(LocalFileTimeToFileTime(&bad, &out));
  }
  EXPECT_TRUE(FileTimeToLocalFileTime(&first, &out));
  // -11644473600 is the start of 1601 in seconds since 1970; the offset there becomes ticks at ten
  // million a second.
  EXPECT_EQ(FileTimeToTicks(out), static_cast<uint64_t>(LocalOffsetAt(-11644473600) * 10000000));
}

TEST(Clock, ReadsTheInstalledClock) {
  test::ScopedTimeZone zone(test::kParisRules);
  SYSTEMTIME now;
  {
    // 90061001 ms is one day, one hour, one minute, one second and one millisecond, so each field
    // gets a value of its own to check. The second argument is what GetTickCount returns.
    const test::FixedClock clock(kFileTimeUnixEpoch + uint64_t{10000} * 90061001u, 4242);
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 1970);
    EXPECT_EQ(now.wDay, 2);
    EXPECT_EQ(now.wHour, 1);
    EXPECT_EQ(now.wMinute, 1);
    EXPECT_EQ(now.wSecond, 1);
    EXPECT_EQ(now.wMilliseconds, 1);
    GetLocalTime(&now);
    EXPECT_EQ(now.wHour, 2);
    EXPECT_EQ(GetTickCount(), 4242u);
  }
  // Removed, the host's clock answers again: between two readings of it.
  auto hostTicks = [] {
    auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    return kFileTimeUnixEpoch +
           static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() /
                                 100);
  };
  // The reading is bracketed by two others, as its exact value cannot be known; dividing
  // nanoseconds by 100 gives all three the same unit.
  uint64_t before = hostTicks();
  FILETIME host;
  GetSystemTimeAsFileTime(&host);
  uint64_t after = hostTicks();
  EXPECT_GE(FileTimeToTicks(host), before);
  EXPECT_LE(FileTimeToTicks(host), after);
}

}  // namespace
}  // namespace nubrio::platform
