#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/files/FileQueries.h"
#include "library/FolderListings.h"
#include "library/LibraryText.h"
#include "platform/backend/Utf8.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// A name resolves as a path does: exactly, else in another letter case
// (the first such name); folders and missing names are no files; the write
// time is the one the file queries read; each folder is listed once.
TEST(FolderListings, AnswerAsThePathsResolve) {
  test::TempDeviceRoot root;
  fs::create_directories(root / "eBooks" / "Sub");
  test::WriteFileText(root / "eBooks" / "a.TXT", "a");
  test::WriteFileText(root / "eBooks" / "b.vrp", "b");
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(30);
  fs::last_write_time(root / "eBooks" / "b.vrp", stamp);
  // Two names in other letter cases than the one asked for.
  test::WriteFileText(root / "eBooks" / "d.TXT", "d");
  test::WriteFileText(root / "eBooks" / "D.txt", "D");
  fs::last_write_time(root / "eBooks" / "d.TXT", stamp - std::chrono::hours(30));

  FolderListings listings;
  struct Case {
    const char16_t* path;
    bool file;
  };
  const Case cases[] = {
      {u"\\eBooks\\a.TXT", true},  {u"\\eBooks\\a.txt", true}, {u"\\EBOOKS\\A.txt", true},
      {u"\\eBooks\\b.vrp", true},  {u"\\eBooks\\c.vrp", false}, {u"\\eBooks\\Sub", false},
      {u"\\eBooks\\d.txt", true},  {u"\\eBooks\\d.TXT", true},
      {u"\\nowhere\\a.TXT", false}, {u"\\eBooks\\", false},     {u"\\eBooks\\..", false},
  };
  for (const Case& c : cases) {
    const std::string shown = platform::Utf16ToUtf8(c.path);
    EXPECT_EQ(listings.FileExists(c.path), c.file) << shown;
    EXPECT_EQ(listings.WriteTime(c.path), c.file ? GetFileWriteTime(ToTextString(c.path)) : 0u) << shown;
  }
  EXPECT_NE(listings.WriteTime(u"\\eBooks\\b.vrp"), 0u);
  EXPECT_NE(listings.WriteTime(u"\\eBooks\\b.vrp"), listings.WriteTime(u"\\eBooks\\a.txt"));
  // "\eBooks" and "\EBOOKS" (spelled apart), "\nowhere".
  EXPECT_EQ(listings.GetListedCount(), 3u);

  // A listing is as old as the object: a file made since is not seen.
  test::WriteFileText(root / "eBooks" / "c.vrp", "c");
  EXPECT_FALSE(listings.FileExists(u"\\eBooks\\c.vrp"));
  EXPECT_TRUE(FolderListings().FileExists(u"\\eBooks\\c.vrp"));
}

}  // namespace
}  // namespace nubrio
