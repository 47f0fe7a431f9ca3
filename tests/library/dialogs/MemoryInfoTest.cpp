/*
 * Builds a device root and a storage card in temporary folders, puts one book in each, and gathers
 * the memory figures from an updated library model. The places should come out with the device
 * first and the card second, and the totals should cover both.
 */
#include "library/dialogs/MemoryInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "library/LibraryItem.h"
#include "library/LibraryModel.h"
#include "platform/fs/DevicePath.h"
#include "platform/fs/DiskSpace.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// Every place with the platform's figures for its folder, their free space
// summed; the books counted by their type codes.
TEST(MemoryInfoTest, PlacesAndBooksOfTheLibrary) {
  test::TempDeviceRoot root;
  test::TempDir cardFolder;
  const std::filesystem::path card = cardFolder.Path();
  platform::SetStorageCards({card});
  std::filesystem::create_directories(root / "eBooks");
  std::filesystem::create_directories(card / "eBooks");
  test::WriteFileText(root / "eBooks" / "a.txt", "Some text.");
  test::WriteFileText(card / "eBooks" / "b.htm", "<p>Some</p>");
  LibraryModel model(nullptr, {});
  model.Update();
  const MemoryInfo info = MemoryInfo::Gather(model);
  // The card list is set outside this test's objects, so it is emptied before the first ASSERT,
  // which would return early on failure and leave a temporary folder registered for later tests.
  platform::SetStorageCards({});
  ASSERT_EQ(info.places.size(), 2u);
  EXPECT_FALSE(info.places[0].storageCard);
  EXPECT_TRUE(info.places[1].storageCard);
  EXPECT_EQ(info.places[1].name, u"Storage Card");
  platform::ULARGE_INTEGER total;
  ASSERT_TRUE(platform::GetDiskFreeSpaceExW(u"\\", nullptr, &total, nullptr));
  // The total size is compared with a fresh query because, unlike the free space, it does not
  // shift between two calls.
  EXPECT_EQ(info.places[0].totalBytes, total.QuadPart);
  EXPECT_EQ(info.freeBytes, info.places[0].freeBytes + info.places[1].freeBytes);
  EXPECT_EQ(info.bookCount, 2u);
  // "Some text." is 10 bytes and "<p>Some</p>" is 11.
  EXPECT_EQ(info.bookBytes, 21u);
  EXPECT_EQ(info.BookSpaceLine(), u"Total space used by eBooks : " + ByteSizeText(21) + u" (2 eBooks)");
}

}  // namespace
}  // namespace nubrio
