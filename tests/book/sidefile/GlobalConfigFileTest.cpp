/*
 * Runs the configuration file against real files: a test prepares c.vrp in a temporary device
 * root, or leaves it out, opens it for writing or read-only, and checks the result. Results are
 * read through the typed getters and also beneath them, from the raw header, the record bytes or
 * the disk, so that offsets and byte orders are not proved only by the code that wrote them. Open
 * returns 0 for a read-only open even when no usable file is there, so those tests look at
 * GetDatabase or at refused gets and sets. The root is declared before the config in each test and
 * therefore outlives it.
 */
#include "book/sidefile/GlobalConfigFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <TestPaths.h>

#include "core/stream/ByteOrder.h"
#include "tests/fixtures/gen/SideFileFixtures.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr StoreStatus kDone = StoreStatus::kDone;
constexpr uint32_t kHeader = TaggedRecordStore::kRecordZero;

// Returns a copy, which does not follow later sets: a test that changes the header calls this
// again. A header that cannot be locked gives an empty vector, so the size has to be asserted
// before any offset is used.
std::vector<uint8_t> HeaderOf(GlobalConfigFile& config) {
  uint32_t length = 0;
  const uint8_t* payload = config.LockRecord(kHeader, &length, kTagGpar);
  return payload != nullptr ? std::vector<uint8_t>(payload, payload + length) : std::vector<uint8_t>{};
}

// Takes the record's position in the database, not its id, and returns the whole record, tag
// included. The database must be open, as its pointer is dereferenced unchecked.
std::vector<uint8_t> RecordBytes(GlobalConfigFile& config, uint16_t index) {
  RecordView record(*config.GetDatabase(), index);
  return {record.Bytes().begin(), record.Bytes().end()};
}

TEST(GlobalConfigFile, NewFileHoldsTheCreationTable) {
  test::TempDeviceRoot root;
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
  std::vector<uint8_t> header = HeaderOf(config);
  ASSERT_EQ(header.size(), 312u);
  EXPECT_EQ(header, BuildCreationPayload(ConfigHeaderLayout(), 312));
  // Header words are big-endian: bytes 96 to 99 hold 00 20 08 4F.
  EXPECT_EQ(ReadBigEndian32(header.data() + 96), 0x0020084Fu);
  EXPECT_EQ(header[69], 1) << "ClearType";
  // The config is still open here, so the file cannot have come from Close or the destructor.
  EXPECT_TRUE(std::filesystem::exists(root / "c.vrp")) << "a new file is written at once";
}

// A field held whole by the older header stays; every other one gets its
// creation value. Only the header grows.
TEST(GlobalConfigFile, UpgradeGrowsTheHeaderFieldByField) {
  std::vector<uint8_t> fresh = BuildCreationPayload(ConfigHeaderLayout(), 312);
  // The lengths end before, after and between fields. 64 stops just short of the four-byte word at
  // 64 and 68 just behind it; 289 falls within the hardware keys that run from 284 to 291.
  for (uint32_t length : {64u, 68u, 88u, 100u, 256u, 289u, 300u}) {
    test::TempDeviceRoot root;
    std::vector<uint8_t> old = test::MarkedPayload(length);
    test::WriteFileBytes(root / "c.vrp",
                         test::ConfigFixture({test::TaggedRecord("GPAR", old),
                                              test::TaggedRecord("CATE", test::Utf16BigEndian(u"Kept"))})
                             .Build());
    GlobalConfigFile config;
    ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
    std::vector<uint8_t> header = HeaderOf(config);
    ASSERT_EQ(header.size(), 312u);
    for (const LayoutField& field : ConfigHeaderLayout()) {
      // A field must fit whole to be kept. For the word at 64, 64 + 4 = 68: a header of 68 bytes
      // keeps it, while one of 64 takes the creation value. The test also keeps the comparison
      // below inside old, which has only length bytes.
      bool kept = uint32_t{field.offset} + field.width <= length;
      const std::vector<uint8_t>& expected = kept ? old : fresh;
      EXPECT_TRUE(std::equal(header.begin() + field.offset, header.begin() + field.offset + field.width,
                             expected.begin() + field.offset))
          << "length " << length << ", field " << field.offset;
    }
    // The category follows the header, so it must still be record 1 with the same bytes after the
    // header has grown in front of it.
    EXPECT_EQ(RecordBytes(config, 1), test::TaggedRecord("CATE", test::Utf16BigEndian(u"Kept")));
  }
}

TEST(GlobalConfigFile, Header256KeepsItsBytesAndRecords) {
  test::TempDeviceRoot root;
  std::vector<uint8_t> file = test::StandardSideFile("config-256");
  test::WriteFileBytes(root / "c.vrp", file);
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
  std::vector<uint8_t> header = HeaderOf(config);
  uint32_t toolbar = 0;
  ASSERT_EQ(config.GetWord(ConfigWord::kToolbarIcons, toolbar), kDone);
  EXPECT_EQ(toolbar, 0x00200001u);
  std::u16string family;
  ASSERT_EQ(config.GetText(ConfigText::kFirstFontFamily, family), kDone);
  EXPECT_EQ(family, u"Serif");
  std::vector<uint8_t> fresh = BuildCreationPayload(ConfigHeaderLayout(), 312);
  // The old header ends at 256, so everything from there on must equal a new file's header, while
  // the words and texts read above come from the old part.
  EXPECT_TRUE(std::equal(header.begin() + 256, header.end(), fresh.begin() + 256));
  EXPECT_EQ(std::vector<uint8_t>(header.begin() + 284, header.begin() + 292), std::vector<uint8_t>(8, 255));
  EXPECT_EQ(config.CountCategories(), 2u);
  // The index counts records of every kind, so the category is found at 3 although there are only
  // two categories.
  EXPECT_EQ(RecordBytes(config, 3), test::TaggedRecord("CATE", test::Utf16BigEndian(u"Travel")));
}

TEST(GlobalConfigFile, HardwareKeysAreTwelveBytesInTwoRuns) {
  test::TempDeviceRoot root;
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
  uint8_t bit = 0;
  // Twelve keys are numbered 0 to 11, so 12 is the first number refused, for reading and for
  // writing alike.
  EXPECT_NE(config.GetHardwareKey(12, bit), kDone);
  EXPECT_NE(config.SetHardwareKey(12, 3), kDone);
  // Keys 4 and 3 lie on either side of the gap between the runs: key 3 is at byte 262, but key 4
  // is at 284. Counting straight on from the first run would put key 4 at 263.
  ASSERT_EQ(config.SetHardwareKey(4, 7), kDone);
  ASSERT_EQ(config.SetHardwareKey(3, 2), kDone);
  EXPECT_EQ(HeaderOf(config)[284], 7);
  EXPECT_EQ(HeaderOf(config)[262], 2);
  ASSERT_EQ(config.GetHardwareKey(4, bit), kDone);
  EXPECT_EQ(bit, 7);
}

TEST(GlobalConfigFile, CategoriesKeepTheirCreationOrder) {
  test::TempDeviceRoot root;
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
  uint32_t fiction = config.AddCategory(u"Fiction");
  uint32_t travel = config.AddCategory(u"Travel");
  // A name already present is added again as a category with its own id; AddCategory does not
  // return the existing one.
  uint32_t again = config.AddCategory(u"Fiction");
  EXPECT_EQ(config.CountCategories(), 3u);
  EXPECT_EQ(config.FindCategory(u"Fiction"), fiction) << "the first of two";
  // Names match whole, so a prefix of an existing name finds nothing.
  EXPECT_EQ(config.FindCategory(u"Fict"), TaggedRecordStore::kNoRecord);
  // This text is stored in the same file after the categories, and must not turn up in the walk
  // below.
  ASSERT_EQ(config.SetText(ConfigText::kLibraryFilter, u"linked later"), kDone);
  // The new name is one unit longer than the old. The category must keep both its id and its place
  // in the order, which is why Voyages comes first below.
  ASSERT_EQ(config.RenameCategory(travel, u"Voyages"), kDone);
  ASSERT_EQ(config.DeleteCategory(fiction), kDone);
  std::vector<std::u16string> names;
  // NextCategory takes no argument: the position of the walk is kept inside config, and reading a
  // category by id within the loop must not disturb it.
  for (uint32_t id = config.FirstCategory(); id != TaggedRecordStore::kNoRecord; id = config.NextCategory()) {
    std::u16string name;
    ASSERT_EQ(config.ReadCategory(id, name), kDone);
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Voyages", u"Fiction"}));
  // With the first Fiction deleted, the search reaches the second, still under the id it was given
  // when added.
  EXPECT_EQ(config.FindCategory(u"Fiction"), again);
}

// Texts are big-endian; the book URL and the dictionary path keep their
// units in memory order; an older file's plain URL reads percent-encoded.
TEST(GlobalConfigFile, TextsKeepTheirByteOrders) {
  test::TempDeviceRoot root;
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
  ASSERT_EQ(config.SetText(ConfigText::kSecondFontFamily, u"Mono"), kDone);
  ASSERT_EQ(config.SetCurrentBookUrl(u"\\b.pdb"), kDone);
  ASSERT_EQ(config.SetDictionaryPath(u"\\d.pdb"), kDone);
  uint32_t length = 0;
  uint32_t id = 0;
  // The header word at 36 holds the id of the record with the text, not the text itself, so the
  // record is locked in a second step.
  ASSERT_EQ(config.GetU32(kHeader, 36, &id, kTagGpar), kDone);
  const uint8_t* text = config.LockRecord(id, &length, kTagData);
  // Four units take 8 bytes: no terminator is stored.
  ASSERT_EQ(length, 8u);
  EXPECT_EQ(std::vector<uint8_t>(text, text + 2), (std::vector<uint8_t>{0, 'M'}));
  // The word at 252 links the book URL and the one at 64 the dictionary path. Both texts have six
  // units, hence 12 bytes, and here the low byte comes first, the reverse of the font name above.
  for (uint32_t offset : {252u, 64u}) {
    ASSERT_EQ(config.GetU32(kHeader, offset, &id, kTagGpar), kDone);
    text = config.LockRecord(id, &length, kTagData);
    ASSERT_EQ(length, 12u);
    uint8_t letter = offset == 64 ? 'd' : 'b';
    EXPECT_EQ(std::vector<uint8_t>(text, text + 4), (std::vector<uint8_t>{'\\', 0, letter, 0}));
  }
  TextString dictionary;
  ASSERT_TRUE(config.GetDictionaryPath(dictionary));
  EXPECT_TRUE(dictionary.EqualsWide(u"\\d.pdb"));
  ASSERT_EQ(config.SetDictionaryPath(u""), kDone);
  EXPECT_FALSE(config.GetDictionaryPath(dictionary)) << "an empty block is the automatic choice";

  // With the URL linked at 252 emptied, GetCurrentBookUrl turns to the plain text linked at 40.
  // Its 11 units are stored with a space, which comes back as %20.
  ASSERT_EQ(config.SetCurrentBookUrl(u""), kDone);
  ASSERT_EQ(config.StoreLinkedTextC(kHeader, 40, u"My Book.pdb", 11, kTagGpar, kTagData), kDone);
  std::u16string url;
  ASSERT_EQ(config.GetCurrentBookUrl(url), kDone);
  EXPECT_EQ(url, u"My%20Book.pdb");
}

TEST(GlobalConfigFile, DamagedFileIsKeptAside) {
  test::TempDeviceRoot root;
  // An annotation file, not a broken one: a file of another kind is set aside too, byte for byte,
  // and a new configuration takes its place.
  std::vector<uint8_t> other = test::StandardSideFile("old-header");
  test::WriteFileBytes(root / "c.vrp", other);
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
  EXPECT_TRUE(config.GetSetAsidePath().EqualsWide(u"\\c.vrp.damaged"));
  EXPECT_EQ(test::ReadFileBytes(root / "c.vrp.damaged"), other);
  EXPECT_EQ(HeaderOf(config).size(), 312u);
}

TEST(GlobalConfigFile, ReadOnlyUseGoesOnWithoutAFile) {
  test::TempDeviceRoot root;
  // A directory under the file's name can be neither opened nor created as a file. The open for
  // writing reports 1, while the read-only open succeeds with nothing behind it.
  std::filesystem::create_directory(root / "c.vrp");
  GlobalConfigFile config;
  EXPECT_EQ(config.Open(TextString(u"\\c.vrp"), false), 1);
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), true), 0);
  uint32_t margin = 42;
  EXPECT_NE(config.GetWord(ConfigWord::kVerticalMargin, margin), kDone);
  EXPECT_EQ(margin, 42u) << "a get leaves the caller's default";
  // GetFlag has no status to return, so it hands back the fallback given as its second argument.
  EXPECT_TRUE(config.GetFlag(ConfigWord::kCheckBooksOnEject, true));
  EXPECT_NE(config.SetWord(ConfigWord::kVerticalMargin, 1), kDone);
  EXPECT_EQ(config.AddCategory(u"x"), TaggedRecordStore::kNoRecord);
}

// A read-only open reads the file as it is: it neither makes a missing one
// nor sets a damaged one aside nor grows an older one.
TEST(GlobalConfigFile, ReadOnlyOpenLeavesEveryFileAsItIs) {
  struct Case {
    const char* name;
    std::string file;  // "" for none
    bool readable;
  };
  const Case cases[] = {
      {"missing", "", false},
      {"not a database", "no-database", false},
      {"an annotation file", "old-header", false},
      {"an older header", "config-256", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDeviceRoot root;
    const std::vector<uint8_t> bytes = c.file.empty() ? std::vector<uint8_t>{} : test::StandardSideFile(c.file);
    if (!c.file.empty()) {
      test::WriteFileBytes(root / "c.vrp", bytes);
    }
    GlobalConfigFile config;
    ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), true), 0);
    EXPECT_EQ(config.GetDatabase() != nullptr, c.readable);
    // Refused for the readable file as well: the mode decides, not whether there is a database.
    EXPECT_NE(config.SetWord(ConfigWord::kVerticalMargin, 1), kDone);
    // Closed before the disk is examined, so that anything written on closing would show up too.
    config.Close();
    EXPECT_EQ(std::filesystem::exists(root / "c.vrp"), !c.file.empty());
    if (!c.file.empty()) {
      EXPECT_EQ(test::ReadFileBytes(root / "c.vrp"), bytes);
    }
    // Counting the directory's entries also catches a set-aside copy or any other extra file that
    // the checks by name would miss.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.Path()), {}), c.file.empty() ? 0 : 1);
  }
}

// Records sharing an id (a fuzz input: a category holds the header's id)
// get ids of their own when the file opens for writing, so that every
// category a walk finds reads by its id; read-only, the file is refused.
TEST(GlobalConfigFile, RecordsSharingAnIdAreRenumberedForWriting) {
  test::TempDeviceRoot root;
  const std::vector<uint8_t> bytes =
      test::ReadFileBytes(std::filesystem::path(NUBRIO_SOURCE_DIR) / "fuzz/corpus/config_file/repeated-record-id.vrp");
  test::WriteFileBytes(root / "c.vrp", bytes);
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), true), 0);
  EXPECT_EQ(config.GetDatabase(), nullptr);
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
  // The file is repaired where it stands; an empty path means that nothing was moved aside.
  EXPECT_TRUE(config.GetSetAsidePath().IsEmpty());
  uint32_t walked = 0;
  for (uint32_t id = config.FirstCategory(); id != TaggedRecordStore::kNoRecord; id = config.NextCategory()) {
    std::u16string name;
    EXPECT_EQ(config.ReadCategory(id, name), kDone);
    ++walked;
  }
  EXPECT_EQ(walked, config.CountCategories());
  // Without a lower bound the test would also pass if the walk found nothing and the count were
  // zero.
  EXPECT_GE(walked, 2u);
}

TEST(GlobalConfigFile, FlagWordsStoreZeroOrOne) {
  test::TempDeviceRoot root;
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(TextString(u"\\c.vrp"), false), 0);
  // Both words are given 7. The flag at 304 is stored as 1, but the line spacing at 276 is a
  // number and keeps its value.
  ASSERT_EQ(config.SetWord(ConfigWord::kTrustLibraryCache, 7), kDone);
  ASSERT_EQ(config.SetWord(ConfigWord::kLineSpacing, 7), kDone);
  EXPECT_EQ(ReadBigEndian32(HeaderOf(config).data() + 304), 1u);
  EXPECT_EQ(ReadBigEndian32(HeaderOf(config).data() + 276), 7u);
  ConfigColors colors;
  // Colors are stored low byte first, unlike the other header words: 0x030201 becomes 01 02 03 00
  // at byte 72.
  colors.highlight = 0x030201;
  ASSERT_EQ(config.SetColors(colors), kDone);
  std::vector<uint8_t> header = HeaderOf(config);
  EXPECT_EQ(std::vector<uint8_t>(header.begin() + 72, header.begin() + 76), (std::vector<uint8_t>{1, 2, 3, 0}));
  ConfigColors read;
  // Cleared first, so that the value compared below must have come from GetColors and not from the
  // struct's own default.
  read.highlight = 0;
  ASSERT_EQ(config.GetColors(read), kDone);
  EXPECT_EQ(read.highlight, 0x030201u);
}

}  // namespace
}  // namespace nubrio
