// The "FDST" sections as the book reader serves them.

#include "book/decode/BookReader.h"

#include <gtest/gtest.h>

#include "tests/book/decode/BookReading.h"
#include "tests/fixtures/gen/BookFixture.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;
using test::WriteAndOpen;

TEST(SectionTableTest, SectionsClipChunks) {
  std::string text(9000, 'y');
  Bytes bytes(text.begin(), text.end());
  test::TempDeviceRoot root;
  test::BookFixtureOptions options{.sectionStarts = {1000, 5000}, .sectionsPerRecord = 2};
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, options).database), 1252, 65002), BookError::kNone);
  ChunkDescriptor chunk;
  // The first record holds 0 to 4095. The section drops its first 1000 bytes, leaving 3096.
  ASSERT_TRUE(book.GetChunk(0, chunk, 1, false));  // section 1 = [1000, 5000)
  EXPECT_EQ(chunk.start, 0u);
  EXPECT_EQ(chunk.skipped, 1000u);
  EXPECT_EQ(chunk.length, 3096u);
  book.ReleaseChunk(chunk.chunkId);
  // Offsets count from the section's start, so 3500 is text offset 4500, in the record from 4096.
  // That is 3096 into the section, whose end at 5000 leaves 904 bytes.
  ASSERT_TRUE(book.GetChunk(3500, chunk, 1, false));
  EXPECT_EQ(chunk.start, 3096u);
  EXPECT_EQ(chunk.length, 5000u - 4096u);
  book.ReleaseChunk(chunk.chunkId);
  // The section is 4000 long, making 4000 the first offset past it.
  EXPECT_FALSE(book.GetChunk(4000, chunk, 1, false));
  ASSERT_TRUE(book.GetChunk(0, chunk, 2, false));  // section 2 = [5000, 9000)
  EXPECT_EQ(chunk.length, 8192u - 5000u);
  book.ReleaseChunk(chunk.chunkId);
  // Two starts give no section beyond number 2.
  EXPECT_FALSE(book.GetChunk(0, chunk, 3, false));
}

}  // namespace
}  // namespace nubrio
