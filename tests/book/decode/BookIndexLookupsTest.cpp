/*
 * Checks lookups in opened books: names to metadata, named and numbered indexes, text positions to
 * index entries, marks in the text and nodes of the stored tree. Each test writes a generated
 * database under a temporary device root and opens it through the reader, so the whole path from
 * file to answer runs. The expected numbers are tied to the fixture builders, and a change there
 * can move them.
 */
#include <gtest/gtest.h>

#include <string>

#include "book/decode/BookReader.h"
#include "book/decode/StoredTree.h"
#include "book/index/IndexReader.h"
#include "core/files/OpenFlags.h"
#include "tests/fixtures/gen/BookLookupFixture.h"
#include "tests/fixtures/gen/DictionaryFixture.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

constexpr uint32_t kNone = EntryInfo::kNone;
using Numbers = std::array<uint32_t, 5>;

// A fixture book opened from a file under a temporary device root.
class OpenedBook {
 public:
  explicit OpenedBook(const test::PalmDatabaseFixture& fixture) {
    fixture.WriteTo(m_root / "book.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    auto database = PalmDatabase::Open(u"\\book.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                                       DatabaseCreator{}, DatabaseType{}, &error);
    m_opened = m_reader.Open(std::move(database), 1252, 65002) == BookError::kNone;
  }
  [[nodiscard]] bool Opened() const { return m_opened; }
  BookReader& operator*() { return m_reader; }
  BookReader* operator->() { return &m_reader; }

 private:
  // Members are destroyed in reverse order, so the reader goes before the root that holds its
  // file.
  test::TempDeviceRoot m_root;
  BookReader m_reader;
  bool m_opened = false;
};

// itemKind may differ from the kind asked for: the queries of kind 5 that succeed report kind 4.
// Kind and numbers are compared only when found is set.
struct MetadataCase {
  const char16_t* name;
  uint32_t kind;
  uint32_t extra;
  bool found;
  uint32_t itemKind;
  Numbers numbers;
};

void ExpectMetadata(BookReader& book, std::initializer_list<MetadataCase> cases) {
  for (const MetadataCase& c : cases) {
    EntryInfo item;
    std::u16string name = c.name;
    EXPECT_EQ(book.FindMetadata(name, c.kind, item, c.extra), c.found) << c.kind << " " << name.size();
    if (c.found) {
      EXPECT_EQ(item.kind, c.itemKind) << c.kind;
      EXPECT_EQ(item.numbers, c.numbers) << c.kind << " " << name.size();
    }
  }
}

TEST(BookIndexLookups, MetadataOfTheDictionaryPaths) {
  OpenedBook book(test::BuildDictionaryBook());
  ASSERT_TRUE(book.Opened());
  // The kind is part of the question: names is found as kind 4 but not as 5. A path must be whole,
  // so pics alone finds nothing, while an empty name is a valid query of kind 4.
  ExpectMetadata(*book, {
                            {u"pics/cover", 8, kNone, true, 8, {11, 12, kNone, 32, kNone}},
                            {u"chapter2", 8, kNone, true, 8, {12, 22, kNone, 0, kNone}},
                            {u"pics", 8, kNone, false, 0, {}},
                            {u"names", 4, kNone, true, 4, {6, kNone, kNone, kNone, kNone}},
                            {u"", 4, kNone, true, 4, {2, kNone, kNone, kNone, kNone}},
                            {u"names", 5, kNone, false, 0, {}},
                            {u"intro", 0, kNone, false, 0, {}},
                        });
}

TEST(BookIndexLookups, MetadataThroughEveryIndexKind) {
  OpenedBook book(test::BuildLookupBook());
  ASSERT_TRUE(book.Opened());
  const uint32_t base = test::kLookupIndexBase;
  const uint32_t length = book->GetTextLength();
  // The # before intro makes no difference to the answer. For ranges, extra is a value-map key: 41
  // + base puts the mapped 71 into the second number, kNone leaves that number unset, and a key
  // the map lacks, 42 + base, fails the lookup. k03 spans the text from 0 to its length.
  ExpectMetadata(*book, {
                            {u"#intro", 0, kNone, true, 0, {123, kNone, kNone, kNone, kNone}},
                            {u"intro", 0, kNone, true, 0, {123, kNone, kNone, kNone, kNone}},
                            {u"end", 0, kNone, false, 0, {}},
                            {u"ch1", 7, kNone, true, 7, {100, 150, 7, kNone, kNone}},
                            {u"ch2", 7, kNone, true, 7, {300, 310, kNone, kNone, kNone}},
                            {u"anchors", 4, kNone, true, 4, {test::kLookupAnchorsRecord, kNone, kNone, kNone, kNone}},
                            {u"ranges", 5, kNone, true, 4, {test::kLookupRangesRecord, kNone, kNone, kNone, kNone}},
                            {u"ranges", 5, 41 + base, true, 4, {test::kLookupRangesRecord, 71, kNone, kNone, kNone}},
                            {u"ranges", 5, 42 + base, false, 0, {}},
                            {u"broken", 5, 2 + base, false, 0, {}},
                            {u"k03", 8, kNone, true, 8, {0, length, 0, 1, 9}},
                            {u"k04", 8, kNone, false, 0, {}},
                            {u"k05", 8, kNone, true, 8, {20, 22, kNone, 33, kNone}},
                        });
}

TEST(BookIndexLookups, NamedIndexesAndTheirSubIndexes) {
  OpenedBook book(test::BuildLookupBook());
  ASSERT_TRUE(book.Opened());
  IndexReader anchors;
  ASSERT_TRUE(book->OpenNamedIndex(u"anchors", anchors, BookReader::kNamedIndexByName));
  EXPECT_EQ(anchors.GetFirstRecord(), test::kLookupAnchorsRecord);
  EXPECT_EQ(anchors.GetLinkBase(), test::kLookupIndexBase);
  EXPECT_EQ(anchors.GetValueMapSize(), 0u);
  IndexReader byKey;
  EXPECT_FALSE(book->OpenNamedIndex(u"anchors", byKey, BookReader::kNamedIndexByKeyName)) << "anchors has no tag 2";
  IndexReader ranges;
  ASSERT_TRUE(book->OpenNamedIndex(u"ranges", ranges, BookReader::kNamedIndexByName));
  EXPECT_EQ(ranges.GetFirstRecord(), test::kLookupRangesRecord);
  EXPECT_EQ(ranges.LookupValueMap(40 + test::kLookupIndexBase), 70u);
  EXPECT_EQ(ranges.LookupValueMap(41 + test::kLookupIndexBase), 71u);
  IndexReader broken;
  ASSERT_TRUE(book->OpenNamedIndex(u"broken", broken, BookReader::kNamedIndexByKeyName));
  EXPECT_EQ(broken.GetValueMapSize(), 1u) << "a count beyond the values reads only those";
  IndexReader none;
  EXPECT_FALSE(book->OpenNamedIndex(u"nothing", none, BookReader::kNamedIndexByName));
  EXPECT_FALSE(book->OpenIndex(5, none));
}

// A table named by its id (tag 1) and by its key record (tag 2), one index:
// opened by its name it keeps the sub-indexes of tag 6 that its queries
// read its other tables through.
TEST(BookIndexLookups, ATableNamedBothWaysKeepsItsSubIndexes) {
  OpenedBook book(test::BuildQueryDictionary(test::ParseDictionaryLines("cat\tanimal\n"), {}));
  ASSERT_TRUE(book.Opened());
  EntryInfo table;
  EntryInfo kinds;
  ASSERT_TRUE(book->FindMetadata(u"words", 4, table, kNone));
  ASSERT_TRUE(book->FindMetadata(u"kind", 5, kinds, kNone));
  IndexReader words;
  ASSERT_TRUE(book->OpenNamedIndex(u"words", words, BookReader::kNamedIndexByName));
  EXPECT_EQ(words.GetFirstRecord(), table.numbers[0]);
  EXPECT_EQ(words.GetValueMapSize(), 1u);
  // The map's key is the record number that the lookup of kind returned, which ties the two tables
  // together.
  EXPECT_EQ(words.LookupValueMap(kinds.numbers[0]), test::kDictionaryKindTag);
}

TEST(BookIndexLookups, IndexEntriesOfTextPositions) {
  OpenedBook book(test::BuildLookupBook());
  ASSERT_TRUE(book.Opened());
  IndexReader paths;
  ASSERT_TRUE(book->OpenIndex(7, paths));
  struct Case {
    uint32_t position;
    std::array<uint32_t, 2> entry;
  };
  // An entry is its number and its start. Entry 9 starts at 10, inside the stretch where 5 and 99
  // give entry 5, so the inner entry wins at 15. A start belongs to its own entry: 149 is still in
  // entry 6 and 150 already in 7. The positions tried from 4197 on have no entry.
  const Case cases[] = {
      {15, {9, 10}},   {5, {5, 0}},         {99, {5, 0}},  {100, {6, 100}},  {149, {6, 100}}, {150, {7, 150}},
      {4095, {7, 150}}, {4196, {2, 4196}}, {4197, {kNone, kNone}}, {8200, {kNone, kNone}}, {9000, {kNone, kNone}},
  };
  for (const Case& c : cases) {
    // Starts as zeros, so the kNone pair in the failing cases proves that the call wrote it.
    std::array<uint32_t, 2> entry{};
    EXPECT_EQ(book->FindIndexEntryAt(c.position, &paths, entry), c.entry[0] != kNone) << c.position;
    EXPECT_EQ(entry, c.entry) << c.position;
  }
  StringSlice key;
  ASSERT_TRUE(book->GetIndexKeyAt(15, key));
  EXPECT_EQ(key.View(), u"k09");
  EXPECT_FALSE(book->GetIndexKeyAt(4197, key));

  // An index of 9 entries does not hold entry 9: nothing covers 15 then.
  IndexReader anchors;
  ASSERT_TRUE(book->OpenIndex(3, anchors));
  std::array<uint32_t, 2> entry{};
  EXPECT_FALSE(book->FindIndexEntryAt(15, &anchors, entry));
  EXPECT_EQ(entry, (std::array<uint32_t, 2>{kNone, kNone}));
}

TEST(BookIndexLookups, MarkedPositionsStandInTags) {
  OpenedBook book(test::BuildLookupBook());
  ASSERT_TRUE(book.Opened());
  struct Case {
    uint32_t from;
    uint32_t to;
    bool backward;
    uint32_t mark;
  };
  // The marks are at 16, 4096 and 4112. A range includes its start and excludes its end: 16-17
  // finds 16, but 0-4112 searched backward gives 4096. Backward returns the last mark in the
  // range, and a range whose end lies before its start gives kNone.
  const Case cases[] = {
      {0, 9000, false, 16},     {17, 9000, false, 4096},  {0, 9000, true, 4112},   {0, 4112, true, 4096},
      {4097, 4112, false, kNone}, {20, 4096, false, kNone}, {20, 4096, true, kNone}, {16, 17, false, 16},
      {9000, 9999, false, kNone}, {50, 40, false, kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(book->FindMarkedPosition(c.from, c.to, c.backward), c.mark) << c.from << "-" << c.to << " " << c.backward;
  }
}

TEST(BookIndexLookups, StoredTreeNodesAndTheirRanges) {
  OpenedBook book(test::BuildLookupBook());
  ASSERT_TRUE(book.Opened());
  StoredTreeCursor cursor;
  bool changed = false;
  std::array<uint32_t, 2> range{};
  // The fourth argument is another position, and changed tells whether the two lead to different
  // nodes. 60 lies in 50-100 and 10 does not, so it is set; 55 and 99 share that range, so the
  // later call clears it.
  ASSERT_TRUE(book->GetTreeCursorAt(60, cursor, changed, 10, range));
  EXPECT_TRUE(changed);
  EXPECT_EQ(range, (std::array<uint32_t, 2>{50, 100}));
  EXPECT_EQ(cursor.GetKind(), 5);
  StringSlice text;
  ASSERT_TRUE(cursor.GetText(text));
  EXPECT_EQ(text.View(), u"Beta");
  ASSERT_TRUE(book->GetTreeCursorAt(55, cursor, changed, 99, range));
  EXPECT_FALSE(changed);

  ASSERT_TRUE(book->GetTreeCursorAt(160, cursor, changed, 5, range));
  EXPECT_FALSE(changed) << "150 and 5 both lead to the first root";
  EXPECT_EQ(range, (std::array<uint32_t, 2>{150, book->GetTextLength()}));
  EXPECT_EQ(cursor.GetValue(), 10u);
  ASSERT_TRUE(cursor.GetText(text));
  EXPECT_EQ(text.View(), u"Alpha");
  ASSERT_TRUE(cursor.HasChildren());
  ASSERT_TRUE(cursor.MoveToFirstChild());
  EXPECT_EQ(cursor.GetKind(), 2);
  // The cursor stands on a child that has a child of its own; the move must land on the kind 4
  // node beside it, not on the one beneath.
  ASSERT_TRUE(cursor.MoveToNextSibling()) << "past the child's own child";
  EXPECT_EQ(cursor.GetKind(), 4);
  EXPECT_TRUE(cursor.GetFlag());
  ASSERT_TRUE(cursor.GetText(text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(cursor.MoveToNextSibling());
  EXPECT_FALSE(cursor.MoveToFirstChild());

  ASSERT_TRUE(book->GetTreeCursorAt(120, cursor, changed, 120, range));
  EXPECT_EQ(range, (std::array<uint32_t, 2>{100, 150}));
  EXPECT_EQ(cursor.GetKind(), 6);
  // The cursor still holds the node for 120 here, and the failed lookup has to invalidate it.
  EXPECT_FALSE(book->GetTreeCursorAt(250, cursor, changed, 0, range)) << "past the last block's bound";
  EXPECT_FALSE(cursor.IsValid());
}

TEST(BookIndexLookups, AShiftOf32IsRefused) {
  test::PalmDatabaseFixture fixture = test::BuildLookupBook();
  // The first node record follows record 0, three text records and eight index records.
  std::vector<uint8_t>& first = fixture.records[12].data;
  // The change is made before OpenedBook writes the fixture out, since the reader sees only the
  // file.
  first[11] = 32;
  OpenedBook book(fixture);
  ASSERT_TRUE(book.Opened());
  StoredTreeCursor cursor;
  bool changed = false;
  std::array<uint32_t, 2> range{};
  // Shifting a 32-bit value by 32 is undefined in C++, so the reader has to turn the count down.
  // The same query finds its node in the test above, which leaves the changed byte as the cause.
  // The book itself still opens.
  EXPECT_FALSE(book->GetTreeCursorAt(60, cursor, changed, 10, range));
}

}  // namespace
}  // namespace nubrio
