#include <gtest/gtest.h>

#include "platform/fs/DevicePath.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::platform {
namespace {

namespace fs = std::filesystem;

TEST(DevicePath, ResolvesEachComponentExactlyOrIgnoringCase) {
  test::TempDeviceRoot root;
  fs::create_directories(root / "eBooks" / "Covers");
  test::WriteFileText(root / "eBooks" / "Covers" / "Book.PDB", "x");
  test::WriteFileText(root / "eBooks" / "ÉTÉ.txt", "x");

  EXPECT_EQ(*HostPathOf(u"\\EBOOKS\\covers\\book.pdb"), root / "eBooks" / "Covers" / "Book.PDB");
  EXPECT_EQ(*HostPathOf(u"\\ebooks\\été.TXT"), root / "eBooks" / "ÉTÉ.txt");
  // A missing component keeps its own spelling, so a new file can be made.
  EXPECT_EQ(*HostPathOf(u"\\eBooks\\New\\Deep.txt"), root / "eBooks" / "New" / "Deep.txt");
  EXPECT_EQ(*HostPathOf(u"/eBooks/./Covers/"), root / "eBooks" / "Covers");
}

// Each look reads the folder as it is then: a name made, renamed or removed
// in another case right after a look (well within one tick of the clock that
// stamps folders) is seen by the next.
TEST(DevicePath, EachLookSeesTheFolderAsItIsNow) {
  test::TempDeviceRoot root;
  fs::create_directories(root / "eBooks");
  test::WriteFileText(root / "eBooks" / "other.txt", "x");
  enum class Change { kNone, kMake, kRenameOtherTo, kRemove };
  struct Step {
    Change change;
    const char* name;
    const char* found;
  };
  const Step steps[] = {
      {Change::kNone, "", "book.txt"},  // a miss keeps the spelling asked for
      {Change::kMake, "BOOK.TXT", "BOOK.TXT"},
      {Change::kMake, "Book.txt", "BOOK.TXT"},  // the first in byte order
      {Change::kRemove, "BOOK.TXT", "Book.txt"},
      {Change::kRemove, "Book.txt", "book.txt"},
      // Same number of entries before and after: only the name changes.
      {Change::kRenameOtherTo, "bOOK.txt", "bOOK.txt"},
      {Change::kMake, "BOOK.txt", "BOOK.txt"},
  };
  for (const Step& step : steps) {
    const fs::path changed = root / "eBooks" / step.name;
    switch (step.change) {
      case Change::kNone:
        break;
      case Change::kMake:
        test::WriteFileText(changed, "x");
        break;
      case Change::kRenameOtherTo:
        fs::rename(root / "eBooks" / "other.txt", changed);
        break;
      case Change::kRemove:
        fs::remove(changed);
        break;
    }
    EXPECT_EQ(*HostPathOf(u"\\EBOOKS\\book.txt"), root / "eBooks" / step.found) << step.name;
  }
}

// Folders too big for one read of their entries, names that are not UTF-8
// and names of the same length that differ are all looked through.
TEST(DevicePath, FindsAnotherCaseAmongManyEntries) {
  test::TempDeviceRoot root;
  const fs::path folder = root / "Many";
  fs::create_directories(folder);
  for (int i = 0; i < 1500; ++i) {
    test::WriteFileText(folder / ("Entry-with-a-long-name-" + std::to_string(i) + ".TXT"), "x");
  }
  test::WriteFileText(folder / "BAD\xff\xff.txt", "x");  // as long as "bad\u00ff.txt" in UTF-8
  test::WriteFileText(folder / "\xc3\x89t\xc3\xa9.txt", "x");
  struct Case {
    std::u16string_view look;
    fs::path found;
  };
  const Case cases[] = {
      {u"\\many\\entry-with-a-long-name-0.txt", "Entry-with-a-long-name-0.TXT"},
      {u"\\many\\entry-with-a-long-name-750.txt", "Entry-with-a-long-name-750.TXT"},
      {u"\\many\\ENTRY-WITH-A-LONG-NAME-1499.txt", "Entry-with-a-long-name-1499.TXT"},
      {u"\\many\\entry-with-a-long-name-1500.txt", "entry-with-a-long-name-1500.txt"},
      {u"\\many\\été.TXT", "\xc3\x89t\xc3\xa9.txt"},
      {u"\\many\\bad\u00ff.txt", "bad\xc3\xbf.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(*HostPathOf(c.look), folder / c.found) << c.found;
  }
}

TEST(DevicePath, DotDotStopsAtTheDeviceRoot) {
  test::TempDeviceRoot root;
  fs::path card = root / "card";
  fs::create_directories(card);
  SetStorageCards({card});
  EXPECT_EQ(*HostPathOf(u"\\..\\..\\etc\\passwd"), root.Path() / "etc" / "passwd");
  EXPECT_EQ(*HostPathOf(u"\\a\\..\\..\\b"), root.Path() / "b");
  EXPECT_EQ(*HostPathOf(u"\\Storage Card\\..\\..\\x"), root.Path() / "x");
  EXPECT_EQ(*HostPathOf(u"\\"), root.Path());
}

TEST(DevicePath, StorageCardsAndProgramFolderAreMounted) {
  test::TempDeviceRoot root;
  fs::create_directories(root / "c1");
  fs::create_directories(root / "c2");
  fs::create_directories(root / "prog");
  SetStorageCards({root / "c1", root / "c2"});
  SetProgramFolder(root / "prog");
  EXPECT_EQ(StorageCardName(0), u"Storage Card");
  EXPECT_EQ(StorageCardName(1), u"Storage Card2");

  std::optional<ResolvedPath> card = ResolveDevicePath(u"\\storage card2\\a.pdb");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->mount, MountKind::kStorageCard);
  EXPECT_EQ(card->host, root / "c2" / "a.pdb");
  EXPECT_EQ(*HostPathOf(u"\\Storage Card3\\a"), root.Path() / "Storage Card3" / "a");
  EXPECT_EQ(*HostPathOf(u"\\Program Files\\Nubrio Reader\\res.bin"), root / "prog" / "res.bin");
}

TEST(DevicePath, RefusesNamesNoHostFileCanHave) {
  test::TempDeviceRoot root;
  EXPECT_FALSE(ResolveDevicePath(std::u16string_view(u"\\a\0b", 4)));
  EXPECT_FALSE(ResolveDevicePath(u"\\bad\xD800name"));
}

}  // namespace
}  // namespace nubrio::platform
