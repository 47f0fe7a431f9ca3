// The chunk cache as the book reader fills it: chunks shared while held,
// cut to their section, and their units mapped to text offsets and back.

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

TEST(ChunkCacheTest, ChunksAreSharedAndBoundariesExact) {
  std::string text(10000, 'x');
  Bytes bytes(text.begin(), text.end());
  test::TempDeviceRoot root;
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, {.compression = test::FixtureCompression::kLz77}).database),
                      1252, 65002),
            BookError::kNone);
  test::ExpectOneChunkLentTwice(book, 4096, 5000, 4096, [&book] { return book.GetCachedChunkCount(); });
  ChunkDescriptor a;
  ASSERT_TRUE(book.GetChunk(4096, a, 0, false));
  EXPECT_EQ(a.length, 4096u);
  book.ReleaseChunk(a.chunkId);
  EXPECT_FALSE(book.GetChunk(10000, a, 0, false));
  ASSERT_TRUE(book.GetChunk(9999, a, 0, false));
  EXPECT_EQ(a.length, 10000u - 8192u);
  book.ReleaseChunk(a.chunkId);
}

// Raw chunks of a UTF-16 book count bytes, two to a unit of the book.
TEST(ChunkCacheTest, RawUtf16ChunksClipInBytes) {
  Bytes bytes;
  for (uint32_t unit = 0; unit < 3000; ++unit) bytes.insert(bytes.end(), {static_cast<uint8_t>('a' + unit % 26), 0});
  test::TempDeviceRoot root;
  test::BookFixtureOptions options{.codePage = 65002, .compression = test::FixtureCompression::kLz77,
                                   .recordSize = 2048, .sectionStarts = {1000, 2500}};
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, options).database), 1252, 65002), BookError::kNone);
  ChunkDescriptor chunk;
  ASSERT_TRUE(book.GetChunk(100, chunk, 1, true));  // section 1 = [1000, 2500), in record 1 = [0, 2048)
  EXPECT_EQ(chunk.start, 0u);
  EXPECT_EQ(chunk.length, (2048u - 1000u) * 2);
  EXPECT_EQ(chunk.Bytes()[0], 'a' + 1000 % 26);
  book.ReleaseChunk(chunk.chunkId);
  ASSERT_TRUE(book.GetChunk(1200, chunk, 1, true));  // record 2 = [2048, 3000), cut at 2500
  EXPECT_EQ(chunk.start, 1048u);
  EXPECT_EQ(chunk.length, (2500u - 2048u) * 2);
  EXPECT_EQ(chunk.Bytes()[0], 'a' + 2048 % 26);
  book.ReleaseChunk(chunk.chunkId);
}

// In a double-byte book every unit of a chunk maps to the byte where its
// character starts, and back, also where a section cuts the record.
TEST(ChunkCacheTest, DoubleBytePositionsMap) {
  std::u16string pattern = u"\u65E5\u672C\u8A9E\u306E text \u30C6\u30AD\u30B9\u30C8\u3002";
  std::u16string units;
  while (units.size() < 4000) units += pattern;
  Bytes bytes(units.size() * 2);
  size_t size = bytes.size();
  ASSERT_TRUE(ConvertFromWide(units, 932, bytes.data(), size, nullptr));
  bytes.resize(size);
  test::TempDeviceRoot root;
  test::BookFixtureOptions options{.codePage = 932, .compression = test::FixtureCompression::kLz77,
                                   .sectionStarts = {1000}, .sectionsPerRecord = 2};
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, options).database), 1252, 65002), BookError::kNone);
  EXPECT_EQ(test::UnitsToUtf8(units.data(), units.size()), WalkText(book));
  ChunkDescriptor chunk;
  ASSERT_TRUE(book.GetChunk(0, chunk, 1, false));  // section 1 = [1000, end), within record 1
  std::vector<uint32_t> starts;  // section-relative byte of each character of the record
  for (uint32_t at = 1000; at < 4096; at += IsConverterLeadByte(932, bytes[at]) ? 2 : 1) starts.push_back(at - 1000);
  ASSERT_EQ(chunk.length, starts.size());
  EXPECT_EQ(chunk.Units()[0], u'\u30AD');  // byte 1000 begins the second katakana
  for (uint32_t unit = 0; unit < chunk.length; ++unit) {
    ASSERT_EQ(book.ChunkToSectionOffset(chunk.recordStart, unit, 1), starts[unit]) << unit;
    ASSERT_EQ(book.SectionOffsetToChunk(chunk.recordStart, starts[unit], 1), unit) << unit;
  }
  book.ReleaseChunk(chunk.chunkId);
}

}  // namespace
}  // namespace nubrio
