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
