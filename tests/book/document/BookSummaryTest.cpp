/*
 * Reads a book's summary straight from its database, without opening the book for reading. The
 * first test gives the extended header a set of typed entries and checks which text or number each
 * ends up in; the second shows that databases without a suitable header yield no summary although
 * they open.
 */
#include <gtest/gtest.h>

#include "book/document/BookSummary.h"
#include "core/files/OpenFlags.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

std::unique_ptr<PalmDatabase> WriteAndOpen(const test::TempDeviceRoot& root,
                                           const test::PalmDatabaseFixture& db) {
  // The file is written under the host path and opened by its device path, which the temporary
  // root maps to the same place.
  db.WriteTo(root / "book.pdb");
  PalmOpenError error = PalmOpenError::kNone;
  return PalmDatabase::Open(u"\\book.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting, DatabaseCreator{},
                            DatabaseType{}, &error);
}

TEST(BookSummaryTest, ReadsTheExtendedTextsAndNumbers) {
  test::TempDeviceRoot root;
  test::BookFixtureOptions options{.exth = {{100, test::Bytes("Ann Writer")},
                                            {101, test::Bytes("House")},
                                            {103, test::Bytes("Short \xE9t\xE9")},
                                            {201, {0, 0, 1, 2}},
                                            {202, {0, 0, 9}},  // not 4 bytes: absent
                                            {203, {0, 0, 0, 1}}}};
  std::unique_ptr<PalmDatabase> database =
      WriteAndOpen(root, test::BuildBook(test::Bytes("<p>x</p>"), options).database);
  BookSummary summary;
  ASSERT_TRUE(ReadBookSummary(*database, summary));
  // The slots do not follow the entry numbers: they hold 101, 105, 100 and 103 in this order.
  EXPECT_EQ(summary.texts[0].View(), u"House");
  EXPECT_EQ(summary.texts[1].View(), u"");  // no 105
  EXPECT_EQ(summary.texts[2].View(), u"Ann Writer");
  EXPECT_EQ(summary.texts[3].View(), u"Short \u00E9t\u00E9");
  // The four bytes 0, 0, 1, 2 are read with the highest first, giving 0x102.
  EXPECT_EQ(summary.value201, 0x102u);
  // An entry of the wrong length counts as absent rather than being read as a shorter number.
  EXPECT_EQ(summary.value202, BookSummary::kAbsent);
  EXPECT_TRUE(summary.value203);
}

TEST(BookSummaryTest, OnlyBooksWithAnExtendedHeaderPlace) {
  struct Case {
    const char* what;
    test::PalmDatabaseFixture database;
  };
  const Case cases[] = {
      {"version 3", test::BuildBook(test::Bytes("text"), {.version = 3}).database},
      {"text book", test::BuildPlainBook(test::Bytes("text"), false)},
      {"other type", test::BuildBook(test::Bytes("text"), {.type = "TEXt"}).database},
  };
  for (const Case& c : cases) {
    test::TempDeviceRoot root;
    std::unique_ptr<PalmDatabase> database = WriteAndOpen(root, c.database);
    // The database itself must open, so that the refusal below comes from the summary and not from
    // the file.
    ASSERT_TRUE(database) << c.what;
    BookSummary summary;
    EXPECT_FALSE(ReadBookSummary(*database, summary)) << c.what;
  }
}

}  // namespace
}  // namespace nubrio
