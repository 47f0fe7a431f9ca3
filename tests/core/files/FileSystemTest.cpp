/*
 * Exercises the file helpers against a temporary directory that stands in for the device's root.
 * The helpers are given device paths with backslashes, such as "\a\f.txt", and the tests look at
 * the same files through std::filesystem under the root, so an answer is compared with what is
 * really on disk. Each test builds its TempDeviceRoot before its first call, because the device
 * paths are resolved inside it. Steps within a test build on each other's files, so their order
 * matters. Utf8 turns the wide results into plain strings for comparison.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>

#include "core/files/ApplicationPaths.h"
#include "core/files/FileQueries.h"
#include "core/files/FolderScanner.h"
#include "core/files/TempFiles.h"
#include "platform/fs/DevicePath.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// Works on a copy because the conversion changes the string it is called on and the caller's is
// const. Null bytes become "", since building a std::string from a null pointer is undefined.
std::string Utf8(const TextString& text) {
  TextString copy(text);
  EXPECT_TRUE(copy.ConvertToCodePage(kCodePageUtf8));
  return copy.GetBytes() != nullptr ? copy.GetBytes() : "";
}

TEST(ApplicationFolders, MadeWhenMissingExceptNews) {
  test::TempDeviceRoot root;
  TextString path;
  // Asked first, while eBooks does not exist yet: the later calls create that folder, so the check
  // that a failed lookup makes nothing would not hold further down.
  EXPECT_FALSE(GetNewsFolder(path));
  EXPECT_FALSE(fs::exists(root / "eBooks"));
  EXPECT_TRUE(GetTempFolder(path));
  EXPECT_EQ(Utf8(path), "\\eBooks\\Feeds\\Temp");
  EXPECT_TRUE(fs::is_directory(root / "eBooks" / "Feeds" / "Temp"));
  EXPECT_TRUE(GetBookshelfFolder(path));
  EXPECT_TRUE(fs::is_directory(root / "eBooks" / "Covers" / "Bookshelf"));
  ApplicationPaths paths;
  EXPECT_TRUE(paths.GetDatabaseFolder(path));
  EXPECT_EQ(Utf8(path), "\\eBooks\\database");
  paths.GetConfigFilePath(path);
  EXPECT_EQ(Utf8(path), "\\Windows\\VRP_global_configuration.vrp");
  paths.GetTypeFilePath(TextString(u"\\Storage Card"), path);
  EXPECT_EQ(Utf8(path), "\\Storage Card\\xelotype.prc");
  // This path ends in a backslash, unlike the folder paths above, so a caller that appends a file
  // name must not add another.
  EXPECT_TRUE(GetProgramFolder(path));
  EXPECT_EQ(Utf8(path), "\\Program Files\\Nubrio Reader\\");

  fs::create_directories(root / "Windows");
  // Two names share the NubrioAutogen prefix and Keep.vrg shares just the extension, so the one
  // file left shows that a matching extension is not enough to be deleted.
  for (const char* name : {"NubrioAutogenCart.vrg", "NubrioAutogenX.vrg", "Keep.vrg"}) {
    test::WriteFileText(root / "Windows" / name, "x");
  }
  paths.DeleteGeneratedFiles(TextString(u"\\Windows"));
  // The {} is a default-made directory_iterator, which is the end mark, so the distance is the
  // number of entries in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "Windows"), {}), 1);
}

TEST(FileQueries, FoldersTreesSizesAndMoves) {
  test::TempDeviceRoot root;
  // A bare drive name counts as a folder although the test has made nothing called X.
  EXPECT_TRUE(FolderExists(TextString(u"X:")));
  EXPECT_TRUE(CreateFolder(TextString(u"\\a")));
  EXPECT_TRUE(FolderExists(TextString(u"\\a\\")));
  fs::create_directories(root / "a" / "sub");
  // The two clock readings enclose the write, so the creation time can be checked as a range. Both
  // are whole seconds; the upper bound gets one second of slack.
  const std::time_t before = std::time(nullptr);
  test::WriteFileText(root / "a" / "f.txt", "12345");
  const std::time_t after = std::time(nullptr);
  test::WriteFileText(root / "a" / "sub" / "g.txt", "1");
  uint32_t size = 0;
  // The name on disk is f.txt: the lookup has to ignore case even where the host's file system
  // does not.
  EXPECT_TRUE(QueryFileSize(TextString(u"\\a\\F.TXT"), &size));
  EXPECT_EQ(size, 5u);
  EXPECT_FALSE(QueryFileSize(TextString(u"\\a\\none"), &size));
  // The birth time, where the file system keeps one, is when the file was
  // made; the write time, as set.
  uint32_t created = GetFileCreationTime(TextString(u"\\a\\f.txt"));
  EXPECT_GE(created, static_cast<uint32_t>(before));
  EXPECT_LE(created, static_cast<uint32_t>(after) + 1);
  // The file clock may count from another epoch than the system clock, so from_sys converts the
  // Unix second; without it the value read back could not be compared with 1234567890.
  fs::last_write_time(
      root / "a" / "f.txt",
      fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1'234'567'890}}));
  EXPECT_EQ(GetFileWriteTime(TextString(u"\\a\\f.txt")), 1'234'567'890u);
  // Zero is the answer for a file that does not exist.
  EXPECT_EQ(GetFileWriteTime(TextString(u"\\a\\none")), 0u);

  // Not recursive with a subfolder: nothing at all is deleted.
  EXPECT_FALSE(DeleteFolderTree(TextString(u"\\a"), false));
  EXPECT_TRUE(fs::exists(root / "a" / "sub" / "g.txt"));
  EXPECT_TRUE(fs::exists(root / "a" / "f.txt"));

  TextString moved;
  // The target is the folder the file is already in, spelled in another case. The move must
  // succeed without losing the file, and the path handed back keeps the caller's spelling, hence
  // "\A\f.txt".
  EXPECT_TRUE(MoveFileToFolder(TextString(u"\\a\\f.txt"), TextString(u"\\A"), moved, false));
  EXPECT_EQ(Utf8(moved), "\\A\\f.txt");
  EXPECT_TRUE(fs::exists(root / "a" / "f.txt"));
  EXPECT_TRUE(MoveFileToFolder(TextString(u"\\a\\f.txt"), TextString(u"\\a\\sub"), moved, false));
  EXPECT_TRUE(fs::exists(root / "a" / "sub" / "f.txt"));
  EXPECT_FALSE(MoveFileToFolder(TextString(u"\\a\\sub\\f.txt"), TextString(u""), moved, false));

  test::WriteFileText(root / "ro.txt", "x");
  ::chmod((root / "ro.txt").c_str(), 0444);
  EXPECT_TRUE(IsReadOnlyFile(TextString(u"\\ro.txt")));
  EXPECT_TRUE(ClearReadOnly(TextString(u"\\ro.txt")));
  EXPECT_FALSE(IsReadOnlyFile(TextString(u"\\ro.txt")));
  // The same folder that the flat delete refused goes now, with its subfolder and files, because
  // the recursive flag is set.
  EXPECT_TRUE(DeleteFolderTree(TextString(u"\\a"), true));
  EXPECT_FALSE(fs::exists(root / "a"));
}

// Deleting a tree removes the links it holds, never what they point at:
// a folder elsewhere (say on another card) stays whole.
TEST(FileQueries, DeletingATreeRemovesLinksNotWhatTheyPointAt) {
  test::TempDeviceRoot root;
  // A second directory outside the device root, so that whatever disappears from it can only have
  // been reached through a link.
  test::TempDir elsewhere;
  fs::create_directories(elsewhere / "books" / "deep");
  test::WriteFileText(elsewhere / "books" / "deep" / "b.pdb", "b");
  test::WriteFileText(elsewhere / "note.txt", "n");
  fs::create_directories(root / "tree" / "sub");
  test::WriteFileText(root / "tree" / "sub" / "a.txt", "a");
  // Four placements are covered: a folder link deep in the tree, a file link, a link whose target
  // never exists, and a link that is itself the path to delete.
  fs::create_directory_symlink(elsewhere / "books", root / "tree" / "sub" / "linked");
  fs::create_symlink(elsewhere / "note.txt", root / "tree" / "note");
  fs::create_symlink(elsewhere / "gone", root / "tree" / "dangling");
  fs::create_directory_symlink(elsewhere / "books", root / "top");
  fs::create_directories(root / "flat");
  fs::create_directory_symlink(elsewhere / "books", root / "flat" / "linked");

  // A link to a folder is no subfolder that a flat delete must refuse.
  EXPECT_TRUE(DeleteFolderTree(TextString(u"\\flat"), false));
  // symlink_status looks at the entry itself. A plain exists follows links and would report a
  // leftover dangling link as gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "flat")));
  EXPECT_TRUE(DeleteFolderTree(TextString(u"\\tree"), true));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "tree")));
  // Here the path passed in is a link, so even the starting point must be removed as a link and
  // not entered.
  EXPECT_TRUE(DeleteFolderTree(TextString(u"\\top"), true));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "top")));
  EXPECT_TRUE(fs::exists(elsewhere / "books" / "deep" / "b.pdb"));
  EXPECT_TRUE(fs::exists(elsewhere / "note.txt"));
}

TEST(FileQueries, StorageCardsMainStoreAndWritability) {
  test::TempDeviceRoot root;
  test::TempDir cardsDir;
  fs::create_directories(cardsDir / "c1");
  fs::create_directories(cardsDir / "c2");
  // This empty file is the one difference in how the two cards are set up, and it is what makes
  // the second card refuse writing below.
  test::WriteFileText(cardsDir / "c2" / "vrp_ro", "");
  platform::SetStorageCards({cardsDir / "c1", cardsDir / "c2"});
  TextStringArray cards;
  EXPECT_TRUE(EnumerateStorageCards(cards));
  ASSERT_EQ(cards.GetCount(), 2u);
  // Cards are named by their position in the list: the first is "\Storage Card" and the second, at
  // index 1, gets the number 2.
  EXPECT_EQ(Utf8(cards.Get(1)), "\\Storage Card2");
  EXPECT_TRUE(IsOnMainStore(TextString(u"\\eBooks\\a.pdb")));
  EXPECT_FALSE(IsOnMainStore(TextString(u"\\Storage Card\\a.pdb")));
  // The card's own path, with nothing below it, still counts as main store, while a file on the
  // card does not. The bare root is not on the main store either.
  EXPECT_TRUE(IsOnMainStore(TextString(u"\\Storage Card")));
  EXPECT_FALSE(IsOnMainStore(TextString(u"\\")));

  EXPECT_TRUE(CanWriteFile(TextString(u"\\top.txt")));
  EXPECT_FALSE(CanWriteFile(TextString(u"\\Storage Card2\\x.pdb")));
  EXPECT_TRUE(CanWriteFile(TextString(u"\\Storage Card\\x.pdb")));
  // The writability test must leave no trial file behind when the name was free.
  EXPECT_FALSE(fs::exists(cardsDir / "c1" / "x.pdb"));
  // An existing file is neither truncated nor deleted by the test.
  test::WriteFileText(cardsDir / "c1" / "book.pdb", "precious");
  EXPECT_TRUE(CanWriteFile(TextString(u"\\Storage Card\\book.pdb")));
  EXPECT_EQ(test::ReadFileBytes(cardsDir / "c1" / "book.pdb"), test::Bytes("precious"));
}

TEST(TempFiles, NamesCapacityAndCleaning) {
  test::TempDeviceRoot root;
  char16_t small[10];
  uint32_t capacity = 10;
  // Ten units cannot hold the name, so the call fails and stores the capacity a caller needs for a
  // second try.
  EXPECT_FALSE(MakeTempFileName(small, &capacity, nullptr));
  EXPECT_EQ(capacity, 17u + 9u);  // "\Temp\vrtXXXX.tmp" + 9
  // The failed call must not leave a file, though the Temp folder has to exist by now, as is_empty
  // throws for a missing path.
  EXPECT_TRUE(fs::is_empty(root / "Temp"));
  char16_t name[64];
  // The capacity is both input and output, so it is set afresh before each call.
  capacity = 64;
  ASSERT_TRUE(MakeTempFileName(name, &capacity, u"pdb"));
  EXPECT_TRUE(std::u16string(name).ends_with(u".pdb"));
  // Success creates the file and does not merely choose a name, which keeps the name taken.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "Temp"), {}), 1);
  capacity = 64;
  ASSERT_TRUE(MakeTempFileName(name, &capacity, nullptr));
  test::WriteFileText(root / "Temp" / "other.tmp", "");
  // Removes the generated .tmp file alone: other.tmp lacks the "vrt" start and the generated .pdb
  // has another ending, so both stay.
  CleanTempFiles();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(root / "Temp")) {
    left.push_back(entry.path().filename().string());
  }
  // Directory iteration has no promised order; after sorting, "other.tmp" comes before the name
  // starting with "vrt".
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], "other.tmp");
  EXPECT_TRUE(left[1].ends_with(".pdb"));
  DeleteMatchingPath(TextString(u"\\Temp\\*.pdb"));
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "Temp"), {}), 1);
}

TEST(FolderScanner, FindsByExtensionDepthFirstAndSkipsNamedFolders) {
  test::TempDeviceRoot root;
  fs::create_directories(root / "books" / "x" / "y");
  fs::create_directories(root / "books" / "skipme");
  // A folder whose own name ends in .pdb: it is reported like a file, and the leading dot does not
  // hide it.
  fs::create_directories(root / "books" / ".hidden.pdb");
  test::WriteFileText(root / "books" / "x" / "y" / "b.PDB", "");
  test::WriteFileText(root / "books" / "a.pdb", "");
  test::WriteFileText(root / "books" / "c.txt", "");
  test::WriteFileText(root / "books" / "skipme" / "d.pdb", "");
  TextStringArray skip;
  // Spelled differently from the folder skipme on disk, so the skip list must compare without
  // case, as the extension does for b.PDB.
  skip.Append(TextString(u"SkipMe"));
  TextStringArray extensions;
  extensions.Append(TextString(u"pdb"));
  TextStringArray found;
  ScanFolder(skip, TextString(u"\\books"), extensions, found);
  std::vector<std::string> names;
  for (size_t i = 0; i < found.GetCount(); ++i) {
    names.push_back(Utf8(found.Get(i)));
  }
  // The order is compared as found, without sorting: matches directly in books come before the one
  // two levels down.
  EXPECT_EQ(names,
            (std::vector<std::string>{"\\books\\.hidden.pdb", "\\books\\a.pdb", "\\books\\x\\y\\b.PDB"}));
  TextStringArray none;
  // A start folder that does not exist is no error; the result list just stays empty.
  ScanFolder(skip, TextString(u"\\absent"), extensions, none);
  EXPECT_EQ(none.GetCount(), 0u);
}

}  // namespace
}  // namespace nubrio
