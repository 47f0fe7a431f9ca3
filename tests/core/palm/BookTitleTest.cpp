/*
 * Checks where a book's title comes from: the full name that record 0 points to, or the name in
 * the database header when the record cannot supply it. Cases are written as .pdb files under a
 * temporary device root, then read back through Title, which turns the answer into UTF-8 for
 * comparison.
 */
#include <gtest/gtest.h>

#include "core/palm/BookTitle.h"
#include "tests/fixtures/gen/PalmDatabaseFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// A record 0 with the full-name fields: header length at 20, code page at
// 28, version at 36, name offset at 84 and length at 88.
std::vector<uint8_t> RecordZero(uint32_t size, uint32_t nameOffset, uint32_t nameLength,
                                const std::string& name) {
  // Starts with at least 92 bytes so that the field writes up to offset 88 fit; the resize at the
  // end cuts the record to the wanted size. A size of 88 thus loses the length field.
  std::vector<uint8_t> record(std::max<uint32_t>(size, 92), 0);
  test::PutBigEndian32(record, 20, 232);
  test::PutBigEndian32(record, 28, 65001);
  test::PutBigEndian32(record, 36, 6);
  test::PutBigEndian32(record, 84, nameOffset);
  test::PutBigEndian32(record, 88, nameLength);
  // Clamped to stay in the buffer: offset 0xFFFFFFF0 with a one-byte name lands at 119 of 120,
  // while the offset field keeps the huge value.
  std::copy(name.begin(), name.end(),
            record.begin() + std::min<size_t>(nameOffset, record.size() - name.size()));
  record.resize(size);
  return record;
}

std::string Title(const char16_t* path) {
  TextString title;
  if (!ReadBookTitle(TextString(path), title)) {
    return "<not a book>";
  }
  EXPECT_TRUE(title.ConvertToCodePage(kCodePageUtf8));
  return title.GetBytes() != nullptr ? title.GetBytes() : "";
}

TEST(ReadBookTitle, FullNameOnlyWhenRecordZeroHoldsIt) {
  test::TempDeviceRoot root;
  struct Case {
    const char* label;
    std::vector<uint8_t> recordZero;
    const char* title;
  };
  // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which a check of the bare sum against 120 would
  // accept.
  const Case cases[] = {
      {"full name", RecordZero(120, 100, 9, "Été fin"), "Été fin"},
      // Only 88 bytes: the length field at 88 is not in the record.
      {"short record", RecordZero(88, 60, 4, "Nope"), "bookname"},
      {"name past the end", RecordZero(120, 110, 40, "x"), "bookname"},
      {"huge offset", RecordZero(120, 0xFFFFFFF0, 0x20, "x"), "bookname"},
  };
  for (const Case& c : cases) {
    test::PalmDatabaseFixture fixture;
    fixture.name = "bookname";
    fixture.type = "BOOK";
    fixture.creator = "XELO";
    fixture.AddRecord(c.recordZero);
    fixture.WriteTo(root / "b.pdb");
    EXPECT_EQ(Title(u"\\b.pdb"), c.title) << c.label;
  }
  test::PalmDatabaseFixture text;
  text.name = "Caf\xE9";
  text.WriteTo(root / "t.pdb");
  EXPECT_EQ(Title(u"\\t.pdb"), "Café");
  test::PalmDatabaseFixture other;
  other.type = "DATA";
  other.WriteTo(root / "o.pdb");
  EXPECT_EQ(Title(u"\\o.pdb"), "<not a book>");
  EXPECT_EQ(Title(u"\\none.pdb"), "<not a book>");
}

}  // namespace
}  // namespace nubrio
