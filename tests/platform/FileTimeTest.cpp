/*
 * Checks Unix times turned into 100-nanosecond ticks since 1601: 500 nanoseconds add 5 ticks, and
 * a time before 1601 clamps to 0.
 */
#include <gtest/gtest.h>

#include "platform/time/FileTime.h"

namespace nubrio::platform {
namespace {

TEST(FileTime, UnixEpochAndClamping) {
  EXPECT_EQ(FileTimeToTicks(UnixTimeToFileTime(0, 0)), 116444736000000000u);
  EXPECT_EQ(FileTimeToTicks(UnixTimeToFileTime(1, 500)), 116444736000000000u + 10000000u + 5u);
  EXPECT_EQ(FileTimeToTicks(UnixTimeToFileTime(-20'000'000'000, 0)), 0u);
  EXPECT_GT(FileTimeToTicks(UnixTimeToFileTime(INT64_MAX / 2, 0)), 0u);
}

}  // namespace
}  // namespace nubrio::platform
