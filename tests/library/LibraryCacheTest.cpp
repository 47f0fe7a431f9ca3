/*
 * Builds cache records from library items, writes them to a database file under a temporary device
 * root and reads them back, which pins down both the byte layout and the round trip. SampleItem
 * and Pointers supply the input that LibraryCache::BuildRecords and Write take. Record 0 holds the
 * counts and versions, record 1 the index, and the records from 2 on are containers with the item
 * blocks and their texts. The damage test goes round LibraryCache::Write: it alters built records,
 * lays them out with WriteImage and expects the open to be refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "library/LibraryCache.h"
#include "library/LibraryCacheLayout.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

using namespace cache_layout;

// Path and title repeat, through n % 10 and n % 26: items 3 and 13 share a path and differ in
// typeCode and the two times.
LibraryItem SampleItem(int n) {
  LibraryItem item;
  item.path = u"\\eBooks\\book" + std::u16string(1, static_cast<char16_t>(u'0' + n % 10)) + u".prc";
  item.title = u"Title \u00E9 " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26));
  item.typeCode = static_cast<uint32_t>(n);
  item.languages = PackLanguages(9, 12);
  item.bookName = u"book";
  item.annotationTime = 100 + n;
  item.fileTime = 200 + n;
  item.author = u"Author";
  item.fileSize = 4096;
  item.creationTime = 300;
  item.lastReadTime = 400;
  item.rating = 3;
  item.categories = {u"A", u"B"};
  item.folderIndex = 1;
  item.options = {1, 0, 1};
  item.identity = 0x12345678;
  return item;
}

// The pointers lead into items, so that vector must outlive them and must not grow while they are
// in use.
std::vector<const LibraryItem*> Pointers(const std::vector<LibraryItem>& items) {
  std::vector<const LibraryItem*> pointers;
  for (const LibraryItem& item : items) {
    pointers.push_back(&item);
  }
  return pointers;
}

// A "MKCH"/"XELO" database file of these records, written byte by byte.
void WriteImage(const std::filesystem::path& path, const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> image(78, 0);
  std::string name = "NubrioCache";
  std::copy(name.begin(), name.end(), image.begin());
  WriteBe32(image.data() + 60, kHeaderTag);
  WriteBe32(image.data() + 64, kCreator);
  WriteBe16(image.data() + 76, static_cast<uint32_t>(records.size()));
  // With three records the first one starts at 78 + 24 + 2 = 104: the header, three entries of 8
  // bytes, and the two zero bytes that close the table.
  uint32_t offset = static_cast<uint32_t>(78 + 8 * records.size() + 2);
  for (size_t i = 0; i < records.size(); ++i) {
    image.resize(image.size() + 8, 0);
    // An entry is the record's offset in the file, then a number counted from 1, both big-endian.
    WriteBe32(image.data() + image.size() - 8, offset);
    WriteBe32(image.data() + image.size() - 4, static_cast<uint32_t>(i + 1));
    offset += static_cast<uint32_t>(records[i].size());
  }
  image.resize(image.size() + 2, 0);
  for (const std::vector<uint8_t>& record : records) {
    image.insert(image.end(), record.begin(), record.end());
  }
  // The stream is a temporary, so it closes the file at the end of this statement and a cache
  // opened next finds all the bytes.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

class LibraryCacheTest : public ::testing::Test {
 protected:
  test::TempDeviceRoot m_root;
  // The device's name for the file that HostFile() names on the host.
  const std::u16string m_path = u"\\NubrioCache.vrp";
  [[nodiscard]] std::filesystem::path HostFile() const { return m_root / "NubrioCache.vrp"; }
};

TEST_F(LibraryCacheTest, TenItemsRoundTripInThreeRecords) {
  std::vector<LibraryItem> items;
  for (int i = 0; i < 10; ++i) {
    items.push_back(SampleItem(i));
  }
  // An empty category list must come back empty, not as one empty name.
  items[3].categories.clear();
  std::vector<std::vector<uint8_t>> records = LibraryCache::BuildRecords(Pointers(items));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(ReadBe32(records[0].data() + 8), 10u);
  EXPECT_EQ(ReadBe32(records[0].data() + 12), 1u);
  // The word at offset 4 is the payload length: ten index entries of 4 bytes each, a container
  // number and an offset of 16 bits apiece.
  EXPECT_EQ(ReadBe32(records[1].data() + 4), 40u);

  ASSERT_TRUE(LibraryCache::Write(m_path, Pointers(items)));
  LibraryCache cache;
  ASSERT_EQ(cache.OpenCache(m_path), CacheOpenResult::kOpened);
  ASSERT_EQ(cache.GetItemCount(), 10u);
  for (uint32_t i = 0; i < 10; ++i) {
    std::unique_ptr<LibraryItem> read = cache.ReadItem(i);
    ASSERT_NE(read, nullptr);
    const LibraryItem& want = items[i];
    EXPECT_EQ(read->path, want.path);
    EXPECT_EQ(read->title, want.title);
    EXPECT_EQ(read->typeCode, want.typeCode);
    EXPECT_EQ(read->languages, want.languages);
    EXPECT_EQ(read->bookName, want.bookName);
    EXPECT_EQ(read->annotationTime, want.annotationTime);
    EXPECT_EQ(read->fileTime, want.fileTime);
    EXPECT_EQ(read->author, want.author);
    EXPECT_EQ(read->categories, want.categories);
    EXPECT_EQ(read->folderIndex, want.folderIndex);
    EXPECT_EQ(read->options, want.options);
    EXPECT_EQ(read->identity, want.identity);
    // Being in the cache does not prove that the book's file is still there, so a read item is not
    // marked present.
    EXPECT_FALSE(read->present);
  }
  EXPECT_EQ(cache.ReadItem(10), nullptr);
}

// Categories "A" and "B" are stored as A, U+0000, B: six bytes.
TEST_F(LibraryCacheTest, CategoriesAreJoinedWithZeros) {
  LibraryItem item = SampleItem(1);
  std::vector<std::vector<uint8_t>> records = LibraryCache::BuildRecords(std::vector<const LibraryItem*>{&item});
  // Offsets in the index and in text references count from the end of the container's head, not
  // from the start of the record.
  const uint8_t* container = records[2].data() + kHeadSize;
  const uint8_t* block = container + ReadBe16(records[1].data() + kHeadSize + 2);
  const uint8_t* reference = block + kCategories;
  const uint8_t* text = container + ReadBe16(reference + 2);
  EXPECT_EQ(ReadBe32(text), 6u);
  // A reference holds container, offset and length, 16 bits each. The length covers the text's own
  // 12-byte header too: 12 + 6 = 18.
  EXPECT_EQ(ReadBe16(reference + 4), 18u);
  // The characters start at byte 12, so the separator between "A" and "B" is the unit at 12 + 2.
  EXPECT_EQ(ReadBe16(text + 12 + 2), 0u);
}

// 400 items with long titles fill several containers; every reference
// stays inside 16 bits and the items read back. A title too long for a
// 16-bit length leaves its item out.
TEST_F(LibraryCacheTest, LongTitlesSpreadAcrossContainers) {
  std::vector<LibraryItem> items;
  for (int i = 0; i < 400; ++i) {
    items.push_back(SampleItem(i));
    items.back().title = std::u16string(500 + i, static_cast<char16_t>(u'a' + i % 26));
  }
  // At two bytes a character this title takes 80000 bytes, more than the 65535 a 16-bit length can
  // state.
  items[7].title = std::u16string(40000, u'x');
  std::vector<std::vector<uint8_t>> records = LibraryCache::BuildRecords(Pointers(items));
  // More than four records means at least three containers beside the header and the index.
  EXPECT_GT(records.size(), 4u);
  EXPECT_EQ(ReadBe32(records[0].data() + 8), 399u);
  ASSERT_TRUE(LibraryCache::Write(m_path, Pointers(items)));
  LibraryCache cache;
  ASSERT_EQ(cache.OpenCache(m_path), CacheOpenResult::kOpened);
  ASSERT_EQ(cache.GetItemCount(), 399u);
  for (uint32_t i = 0; i < 399; ++i) {
    // Item 7 was left out, so later items move down by one: cache entry 7 is items[8], and entry
    // 398 is items[399].
    const LibraryItem& want = items[i < 7 ? i : i + 1];
    std::unique_ptr<LibraryItem> read = cache.ReadItem(i);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->title, want.title);
  }
}

// Each damage rejects the whole cache.
TEST_F(LibraryCacheTest, AnyMismatchRejectsTheCache) {
  std::vector<LibraryItem> items = {SampleItem(1), SampleItem(2)};
  std::vector<std::vector<uint8_t>> good = LibraryCache::BuildRecords(Pointers(items));
  struct Damage {
    const char* name;
    std::function<void(std::vector<std::vector<uint8_t>>&)> apply;
  };
  // Finds the block of the first item in the only container through the first index entry, so the
  // damages below hit real fields whatever offsets BuildRecords chose.
  auto blockOf = [](std::vector<std::vector<uint8_t>>& r) {
    return r[2].data() + kHeadSize + ReadBe16(r[1].data() + kHeadSize + 2);
  };
  const Damage damages[] = {
      {"item count past the index", [](auto& r) { WriteBe32(r[0].data() + 8, 3); }},
      {"container count", [](auto& r) { WriteBe32(r[0].data() + 12, 2); }},
      {"major version", [](auto& r) { WriteBe32(r[0].data() + 16, 4); }},
      {"minor version", [](auto& r) { WriteBe32(r[0].data() + 20, 3); }},
      {"build", [](auto& r) { WriteBe32(r[0].data() + 24, 562); }},
      {"header tag", [](auto& r) { r[0][0] = 'X'; }},
      {"index tag", [](auto& r) { r[1][0] = 'X'; }},
      {"index entry's container", [](auto& r) { WriteBe16(r[1].data() + kHeadSize, 3); }},
      {"index entry's offset", [](auto& r) { WriteBe16(r[1].data() + kHeadSize + 2, 0xFFF0); }},
      {"block tag", [&](auto& r) { blockOf(r)[0] = 'X'; }},
      {"text reference's container", [&](auto& r) { WriteBe16(blockOf(r) + kTitle, 7); }},
      {"text reference past the container", [&](auto& r) { WriteBe16(blockOf(r) + kAuthor + 2, 0xFF00); }},
      {"text longer than its reference",
       [&](auto& r) { WriteBe32(r[2].data() + kHeadSize + ReadBe16(blockOf(r) + kPath + 2), 5000); }},
      {"width class 4", [&](auto& r) { WriteBe32(r[2].data() + kHeadSize + ReadBe16(blockOf(r) + kPath + 2) + 8, 4); }},
      {"width class 0", [&](auto& r) { WriteBe32(r[2].data() + kHeadSize + ReadBe16(blockOf(r) + kPath + 2) + 8, 0); }},
      {"payload length past the record", [](auto& r) { WriteBe32(r[2].data() + 4, 0x10000); }},
  };
  // The undamaged records must open first. This shows that WriteImage lays out a valid file and
  // that a later refusal comes from the damage alone.
  WriteImage(HostFile(), good);
  LibraryCache sound;
  ASSERT_EQ(sound.OpenCache(m_path), CacheOpenResult::kOpened);
  sound.Close();
  for (const Damage& damage : damages) {
    // Each damage works on a fresh copy, so damages do not add up.
    std::vector<std::vector<uint8_t>> records = good;
    damage.apply(records);
    WriteImage(HostFile(), records);
    LibraryCache cache;
    EXPECT_EQ(cache.OpenCache(m_path), CacheOpenResult::kRejected) << damage.name;
  }
}

// A file that is not there gives its own result, distinct from a cache that was found and refused.
TEST_F(LibraryCacheTest, MissingFileIsNoCache) {
  LibraryCache cache;
  EXPECT_EQ(cache.OpenCache(u"\\none.vrp"), CacheOpenResult::kMissing);
}

}  // namespace
}  // namespace nubrio
