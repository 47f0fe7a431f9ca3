/*
 * Opens the index tables of a generated dictionary book and checks how they are found, shared and
 * linked. A table is reached by a URL part that gives its name or its record number, by a step
 * from another table, or by kind; what is opened by name stays listed in the book while somebody
 * holds it. Lookups then go through a table's entries and their tags. Some tests patch header
 * fields in the fixture before it is written, so the book that is opened already carries the
 * change.
 */
#include "book/document/BookIndexTable.h"

#include <gtest/gtest.h>

#include <string>

#include "book/document/BookDatabase.h"
#include "book/document/BookRecordResource.h"
#include "core/files/OpenFlags.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/DictionaryFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// First records of the three index tables in the generated book. The tests patch headers and
// compare results through these numbers, so they must follow the fixture's record layout.
constexpr uint32_t kWordsRecord = 2;
constexpr uint32_t kNamesRecord = 6;
constexpr uint32_t kNamingRecord = 8;

// The dictionary book as a document; `change` edits its records first.
class DictionaryBook {
 public:
  // The change runs before the file is written, since the reader sees only what is on disk. The
  // database is made even when opening failed, so a test must check Opened() before it uses the
  // book.
  explicit DictionaryBook(void (*change)(test::PalmDatabaseFixture&) = nullptr) {
    test::PalmDatabaseFixture fixture = test::BuildDictionaryBook();
    if (change != nullptr) change(fixture);
    fixture.WriteTo(m_root / "dict.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    auto reader = std::make_unique<BookReader>();
    m_opened = reader->Open(PalmDatabase::Open(u"\\dict.pdb",
                                               OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                                               DatabaseCreator{}, DatabaseType{}, &error),
                            1252, 65002) == BookError::kNone;
    m_book.Adopt(new BookDatabase(std::move(reader)));
  }
  [[nodiscard]] bool Opened() const { return m_opened; }
  BookDatabase& operator*() { return *m_book; }
  BookDatabase* operator->() { return m_book.Get(); }

  // Gives an empty pointer when the name opens nothing or something other than an index table.
  [[nodiscard]] RefPtr<BookIndexTable> Table(std::u16string_view name) {
    return BookIndexTable::FromTable(m_book->OpenResourceByName(StringSlice(name)));
  }

 private:
  // Declared first and so destroyed last: the book lets go of its file before the folder is
  // removed.
  test::TempDeviceRoot m_root;
  RefPtr<BookDatabase> m_book;
  bool m_opened = false;
};

TEST(BookIndexTable, TablesAreNamedByTheirUrlPart) {
  DictionaryBook book;
  ASSERT_TRUE(book.Opened());
  RefPtr<BookIndexTable> names = book.Table(u"table=names");
  ASSERT_TRUE(names);
  EXPECT_EQ(names->GetFirstRecord(), kNamesRecord);
  EXPECT_EQ(names->TypeCode(), kResourceTypeIndexTable);
  // The pointer from this call dies at the end of the statement, so only the address can be
  // compared. Both spellings lead to one object, which is why one open resource is counted below.
  EXPECT_EQ(book.Table(u"table=names").Get(), names.Get()) << "shared while alive";
  EXPECT_EQ(book.Table(u"tableid=6").Get(), names.Get()) << "its record number names it too";
  EXPECT_EQ(book->GetOpenResourceCount(), 1u);
  // A name compares as its characters do (any order will do); a record
  // number compares as a number.
  constexpr int kDiffers = 2;
  struct Case {
    std::u16string part;
    int order;
  };
  // For record numbers the sign places the asked number against the table's: 5 against 6 gives -1
  // and 7 gives 1. A part that is no number, or has no known key, gives 1.
  const Case cases[] = {
      {u"table=names", 0},       {u"table=Names", kDiffers}, {u"key_table=names", kDiffers},
      {u"tableid=6", 0},         {u"tableid=5", -1},          {u"tableid=7", 1},
      {u"tableid=x", 1},         {u"names", 1},               {u"special_table=naming", kDiffers},
  };
  for (const Case& c : cases) {
    const int order = names->CompareTableName(StringSlice(c.part));
    if (c.order == kDiffers) {
      EXPECT_NE(order, 0) << std::string(c.part.begin(), c.part.end());
    } else {
      EXPECT_EQ(order, c.order) << std::string(c.part.begin(), c.part.end());
    }
  }
  // Keys and names must match in case and in full length, and "tableid=1" is well formed but its
  // record gives no index table.
  for (const char16_t* refused : {u"Table=names", u"table=nothing", u"tableid=x", u"special_table=Naming",
                                  u"special_table=naming2", u"tableid=1"}) {
    EXPECT_FALSE(book.Table(refused)) << std::u16string_view(refused).size();
  }
  // The list of open resources holds no reference of its own, so the last release empties it.
  names.Reset();
  EXPECT_EQ(book->GetOpenResourceCount(), 0u);
}

TEST(BookIndexTable, OnlyIndexTablesComeOutOfFromTable) {
  DictionaryBook book;
  ASSERT_TRUE(book.Opened());
  RefPtr<BookResource> picture = book->OpenResourceByNumber(12);
  ASSERT_TRUE(picture);
  // The pointer is passed by copy, which makes two references for the call. A count of 1
  // afterwards shows that the refusal did not keep the copy.
  EXPECT_FALSE(BookIndexTable::FromTable(picture));
  EXPECT_EQ(picture->ReferenceCount(), 1u) << "the reference handed in is released";
  EXPECT_FALSE(BookIndexTable::FromTable(RefPtr<BookResource>()));
}

TEST(BookIndexTable, MainNamingAndFollowingTables) {
  DictionaryBook book([](test::PalmDatabaseFixture& fixture) {
    // "words" says another index follows it: 2 + 3 data records + 0 string records + 1.
    test::PutBigEndian32(fixture.records[kWordsRecord].data, 56, 1);
  });
  ASSERT_TRUE(book.Opened());
  RefPtr<BookIndexTable> words = book.Table(u"special_table=default");
  ASSERT_TRUE(words);
  EXPECT_TRUE(words->IsMainIndex());
  RefPtr<BookIndexTable> following = words->OpenFollowingTable();
  ASSERT_TRUE(following);
  EXPECT_EQ(following->GetFirstRecord(), kNamesRecord);
  EXPECT_FALSE(following->IsMainIndex());
  // The patched header names one following index; the "names" table has none, so the chain ends
  // here.
  EXPECT_FALSE(following->OpenFollowingTable());
  RefPtr<BookIndexTable> naming = following->OpenNamingTable();
  ASSERT_TRUE(naming);
  EXPECT_EQ(naming->GetFirstRecord(), kNamingRecord);
  EXPECT_EQ(naming.Get(), book.Table(u"special_table=naming").Get());

  // Looks up the entry "names" in the naming table and reads the number under tag 0, the first
  // record of that table. A missing entry and a missing tag both give 0xFFFFFFFF, so a caller
  // cannot tell them apart.
  EXPECT_EQ(BookIndexTable::ReadTagNumber(u"names", *naming, 0), kNamesRecord);
  EXPECT_EQ(BookIndexTable::ReadTagNumber(u"names", *naming, 2), 0xFFFFFFFFu) << "no tag 2";
  EXPECT_EQ(BookIndexTable::ReadTagNumber(u"other", *naming, 0), 0xFFFFFFFFu);
  // 255 is the answer when nothing is found, be it the word, a match for the given value or the
  // tag.
  EXPECT_EQ(BookIndexTable::FindValueInTag(u"apple", *words, 0, false), 5u);
  EXPECT_EQ(BookIndexTable::FindValueInTag(u"Bank", *words, 7, false), 8u) << "the first group that matches";
  EXPECT_EQ(BookIndexTable::FindValueInTag(u"Bank", *words, 8, false), 255u);
  EXPECT_EQ(BookIndexTable::FindValueInTag(u"banana", *words, 0, false), 255u);
  EXPECT_EQ(BookIndexTable::FindValueInTag(u"apple", *words, 0, true), 255u) << "no tag 7";

  RefPtr<BookResource> byKind = book->OpenIndexByKind(7, nullptr);
  ASSERT_TRUE(byKind);
  // The three are words, following and naming, all still held; the table opened by kind would be
  // the fourth.
  EXPECT_EQ(book->GetOpenResourceCount(), 3u) << "tables opened by kind are not listed";
  // Closing works on the table itself, although this pointer still holds it.
  words->CloseIndex();
  EXPECT_FALSE(words->IsOpen());
}

// An index without a language of its own speaks the book's: the main
// index its dictionary input language, the others the book's language.
TEST(BookIndexTable, HeaderCodeFallsBackToTheBookLanguages) {
  // Both 0xFFFF and 0xFFFFFFFF in an index header mean that it has no language. The main index
  // then takes 0x0407 from the field at +80 and "names" takes 0x040C from +76, while the untouched
  // naming table keeps its own 0x0409.
  DictionaryBook book([](test::PalmDatabaseFixture& fixture) {
    std::vector<uint8_t>& record0 = fixture.records[0].data;
    test::PutBigEndian32(record0, test::kXeloAt + 76, 0x040C);
    test::PutBigEndian32(record0, test::kXeloAt + 80, 0x0407);
    test::PutBigEndian32(fixture.records[kWordsRecord].data, 32, 0xFFFF);
    test::PutBigEndian32(fixture.records[kNamesRecord].data, 32, 0xFFFFFFFF);
  });
  ASSERT_TRUE(book.Opened());
  EXPECT_EQ(book.Table(u"special_table=default")->GetHeaderCode(), 0x0407u);
  EXPECT_EQ(book.Table(u"table=names")->GetHeaderCode(), 0x040Cu);
  EXPECT_EQ(book.Table(u"special_table=naming")->GetHeaderCode(), 0x0409u);
}

}  // namespace
}  // namespace nubrio
