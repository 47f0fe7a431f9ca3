// Characters cut by a record's end, as the book reader completes them.

#include "book/decode/BookReader.h"

#include <gtest/gtest.h>

#include "core/encoding/DoubleByteText.h"
#include "core/encoding/Encoding.h"
#include "tests/book/decode/BookReading.h"
#include "tests/fixtures/gen/BookFixture.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;
using test::WalkText;
using test::WriteAndOpen;

// A double-byte book has no multibyte trailer, so a character whose lead
// byte ends a record takes its trail byte from the start of the next one;
// the character belongs to the record where it starts. Read in any order,
// also where every byte of the record before could lead a character.
TEST(SplitCharactersTest, DoubleByteCharactersCutByARecordEndReadWhole) {
  // Every byte of the second pattern may lead a character in 932.
  const std::u16string mixed = u"\u65E5\u672C\u8A9E\u306E text \u30C6\u30AD\u30B9\u30C8\u3002";
  const std::u16string leadsOnly = u"\u4E00\u65E5\u3041\u4E9C";
  std::u16string units;
  while (units.size() < 700) units += mixed;
  while (units.size() < 1400) units += leadsOnly;
  while (units.size() < 2400) units += mixed;
  Bytes bytes(units.size() * 2);
  size_t size = bytes.size();
  ASSERT_TRUE(ConvertFromWide(units, 932, bytes.data(), size, nullptr));
  bytes.resize(size);
  constexpr uint32_t kRecordSize = 301;
  // Each record's units: the characters that begin in it, with their bytes.
  struct RecordText {
    std::u16string units;
    std::vector<uint32_t> starts;
  };
  std::vector<RecordText> expected((bytes.size() + kRecordSize - 1) / kRecordSize);
  size_t cut = 0;
  for (uint32_t at = 0, unit = 0; at < bytes.size(); ++unit) {
    RecordText& record = expected[at / kRecordSize];
    record.units += units[unit];
    record.starts.push_back(at);
    uint32_t start = at;
    at += IsConverterLeadByte(932, bytes[at]) ? 2 : 1;
    cut += start / kRecordSize != (at - 1) / kRecordSize ? 1 : 0;
  }
  ASSERT_GT(cut, 3u);
  for (auto compression : {test::FixtureCompression::kNone, test::FixtureCompression::kLz77}) {
    test::TempDeviceRoot root;
    test::BookFixtureOptions options{.codePage = 932, .compression = compression, .recordSize = kRecordSize};
    test::PalmDatabaseFixture fixture = test::BuildBook(bytes, options).database;
    BookReader walked;
    ASSERT_EQ(walked.Open(WriteAndOpen(root, fixture), 1252, 65002), BookError::kNone);
    EXPECT_EQ(WalkText(walked), test::UnitsToUtf8(units.data(), units.size()));
    BookReader book;
    ASSERT_EQ(book.Open(WriteAndOpen(root, fixture), 1252, 65002), BookError::kNone);
    for (size_t record = expected.size(); record-- > 0;) {
      ChunkDescriptor chunk;
      ASSERT_TRUE(book.GetChunk(static_cast<uint32_t>(record * kRecordSize), chunk, 0, false)) << record;
      const RecordText& want = expected[record];
      EXPECT_EQ(std::u16string(chunk.Units(), chunk.length), want.units) << "record " << record;
      for (uint32_t unit = 0; unit < chunk.length && unit < want.units.size(); ++unit) {
        ASSERT_EQ(book.ChunkToSectionOffset(chunk.recordStart, unit, 0), want.starts[unit]) << record;
        ASSERT_EQ(book.SectionOffsetToChunk(chunk.recordStart, want.starts[unit], 0), unit) << record;
      }
      book.ReleaseChunk(chunk.chunkId);
    }
  }
}

}  // namespace
}  // namespace nubrio
