/*
 * Checks directory listing: the wildcard matcher alone first, then FindFirstFileW and
 * FindNextFileW over real folders, links and storage cards in a temporary device root. List runs
 * one whole search and collects its entries, and Names reduces them to names. Patterns are device
 * paths with backslashes, while the folders behind them are built with host paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/backend/Utf8.h"
#include "platform/fs/DevicePath.h"
#include "platform/fs/FileInfo.h"
#include "platform/fs/FindFile.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::platform {
namespace {

namespace fs = std::filesystem;

struct Listed {
  std::u16string name;
  DWORD attributes;
  DWORD size;
};

// An empty result stands for no match as well as for a failed search, so a test that cares about
// the difference calls FindFirstFileW itself and reads the error.
std::vector<Listed> List(const char16_t* pattern) {
  std::vector<Listed> out;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) {
    return out;
  }
  // FindFirstFileW has already filled in the first entry, so it is stored before the next one is
  // asked for.
  do {
    out.push_back({data.cFileName, data.dwFileAttributes, data.nFileSizeLow});
  } while (FindNextFileW(find, &data));
  // FindNextFileW answers false at the end and on an error alike, and only the last error tells
  // them apart. It is read before FindClose, which could change it.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(find));
  return out;
}

TEST(FindFile, WildcardsIgnoreCase) {
  struct Case {
    const char16_t* name;
    const char16_t* pattern;
    bool matches;
  };
  // The pattern must cover the whole name, so the trailing x of vrt.tmpx fails, and *.* also takes
  // a name without a dot. The last pair has many stars and no c to end on: a matcher that retries
  // every split between the stars would take very long to answer false.
  const Case cases[] = {
      {u"book.PDB", u"*.pdb", true},
      {u"book.pdb", u"*.*", true},
      {u"README", u"*.*", true},
      {u"vrt1A2B.tmp", u"vrt*.tmp", true},
      {u"vrt.tmpx", u"vrt*.tmp", false},
      {u"ab", u"a?", true},
      {u"a", u"a?", false},
      {u"abc", u"a*c*", true},
      {u"x.pdb", u"book.pdb", false},
      {u"aaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << std::string(c.name, c.name + 3);
  }
}

std::vector<std::u16string> Names(const char16_t* pattern) {
  std::vector<std::u16string> names;
  for (const Listed& entry : List(pattern)) {
    names.push_back(entry.name);
  }
  return names;
}

TEST(FindFile, LinksBackUpTheTreeAreNotListed) {
  test::TempDeviceRoot root;
  fs::create_directories(root / "books" / "a" / "b");
  fs::create_directories(root / "books" / "c");
  // Seen from books/a/b, ../.. is books itself, a folder on the way down. The link self likewise
  // leads back to books/a, while side leads across to books/c.
  fs::create_directory_symlink("../..", root / "books" / "a" / "b" / "up");
  fs::create_directory_symlink(".", root / "books" / "a" / "self");
  fs::create_directory_symlink("../c", root / "books" / "a" / "side");
  fs::create_directory_symlink("../a", root / "books" / "c" / "back");
  // A link elsewhere is a folder like any other; one that leads back to a
  // folder on the way down would be walked without end.
  EXPECT_EQ(Names(u"\\books\\a\\*"), (std::vector<std::u16string>{u"b", u"side"}));
  EXPECT_TRUE(Names(u"\\books\\a\\b\\*").empty());
  // The same folder lists differently by the way taken. Through a\side its link back returns to a,
  // already on the path, and is left out; reached directly as books\c, the path holds no a and the
  // link is listed.
  EXPECT_TRUE(Names(u"\\books\\a\\side\\*").empty());
  EXPECT_EQ(Names(u"\\books\\c\\*"), (std::vector<std::u16string>{u"back"}));
  // Without a wildcard the search finds the entry itself, and a link to a folder reports as a
  // folder.
  std::vector<Listed> side = List(u"\\books\\a\\side");
  ASSERT_EQ(side.size(), 1u);
  EXPECT_NE(side[0].attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// A listed name opens again by that name: host names that no device path
// can name are left out.
TEST(FindFile, NamesNoDevicePathCanNameAreNotListed) {
  test::TempDeviceRoot root;
  fs::create_directories(root / "eBooks");
  struct Case {
    const char* host;
    bool listed;
  };
  // A backslash separates folders in a device path, so it cannot be part of a name, and the bytes
  // FF FE are not valid UTF-8.
  const Case cases[] = {
      {"plain.txt", true},
      {" .txt", true},
      {"a\\b.txt", false},
      {"\\", false},
      {"\xff\xfe.txt", false},
  };
  for (const Case& c : cases) {
    test::WriteFileText(root / "eBooks" / c.host, "text");
  }
  std::vector<std::u16string> names = Names(u"\\eBooks\\*");
  for (const Case& c : cases) {
    const bool listed = std::find(names.begin(), names.end(), Utf8ToUtf16(c.host)) != names.end();
    EXPECT_EQ(listed, c.listed) << c.host;
  }
  // The loop above looks only for the expected names; the count also catches an entry listed under
  // a changed name.
  EXPECT_EQ(names.size(), 2u);
  for (const std::u16string& name : names) {
    std::u16string path = u"\\eBooks\\" + name;
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

TEST(FindFile, ListsInNameOrderWithAttributesAndSizes) {
  test::TempDeviceRoot root;
  fs::create_directories(root / "eBooks" / "sub");
  test::WriteFileText(root / "eBooks" / "b.pdb", "12345");
  test::WriteFileText(root / "eBooks" / "a.PDB", "1");
  test::WriteFileText(root / "eBooks" / "c.txt", "");
  // The folder is eBooks on the host, so the path is matched without regard to case, as the
  // patterns are.
  std::vector<Listed> all = List(u"\\ebooks\\*");
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].name, u"a.PDB");
  EXPECT_EQ(all[1].name, u"b.pdb");
  EXPECT_EQ(all[1].size, 5u);
  EXPECT_EQ(all[3].name, u"sub");
  EXPECT_EQ(all[3].attributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(List(u"\\eBooks\\*.pdb").size(), 2u);
  EXPECT_EQ(List(u"\\eBooks\\B.PDB").size(), 1u);

  WIN32_FIND_DATAW data;
  // A folder without a match and a missing folder both fail, but with different errors.
  EXPECT_EQ(FindFirstFileW(u"\\eBooks\\*.ogg", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(u"\\none\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FindFile, RootListsStorageCardsAsTemporaryFolders) {
  test::TempDeviceRoot root;
  fs::path card = root / "hostcard";
  fs::create_directories(card);
  test::WriteFileText(card / "x.pdb", "x");
  // The card's host folder lies inside the device root, so it shows up twice: as Storage Card and
  // under its own name. The absent card adds no entry, which leaves two.
  SetStorageCards({card, root / "absent"});
  std::vector<Listed> top = List(u"\\*");
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].name, u"Storage Card");
  EXPECT_EQ(top[0].attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY);
  EXPECT_EQ(top[1].name, u"hostcard");
  EXPECT_EQ(top[1].attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY);
  EXPECT_EQ(List(u"\\Storage Card\\*")[0].name, u"x.pdb");
}

}  // namespace
}  // namespace nubrio::platform
