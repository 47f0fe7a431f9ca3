#include <gtest/gtest.h>

#include <thread>

#include "platform/Types.h"
#include "tests/fixtures/gen/PalmDatabaseFixture.h"

namespace nubrio::platform {
namespace {

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_INVALID_PARAMETER);
  DWORD seenByOtherThread = 1;
  std::thread other([&] { seenByOtherThread = GetLastError(); });
  other.join();
  EXPECT_EQ(seenByOtherThread, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Colors, RgbPacksRedLowest) {
  COLORREF c = RGB(1, 2, 3);
  EXPECT_EQ(c, 0x030201u);
  EXPECT_EQ(GetRValue(c), 1);
  EXPECT_EQ(GetGValue(c), 2);
  EXPECT_EQ(GetBValue(c), 3);
}

// The fixture writer is what every database test trusts, so its layout is
// pinned here against hand-computed offsets.
TEST(PalmDatabaseFixture, TwoRecordLayout) {
  test::PalmDatabaseFixture fixture;
  fixture.AddRecord(std::string("abc"));
  fixture.AddRecord(std::string("de"));
  std::vector<uint8_t> bytes = fixture.Build();
  ASSERT_EQ(bytes.size(), 78u + 16u + 2u + 5u);
  EXPECT_EQ(std::string(bytes.begin() + 60, bytes.begin() + 68), "TEXtREAd");
  EXPECT_EQ(bytes[77], 2);                     // record count
  EXPECT_EQ(bytes[78 + 3], 96);                // first offset
  EXPECT_EQ(bytes[78 + 7], 1);                 // first unique id
  EXPECT_EQ(bytes[86 + 3], 99);                // second offset
  EXPECT_EQ(std::string(bytes.begin() + 96, bytes.end()), "abcde");
}

}  // namespace
}  // namespace nubrio::platform
