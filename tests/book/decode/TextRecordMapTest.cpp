// Text offsets mapped to records, as the book reader asks for them.

#include "book/decode/BookReader.h"

#include <gtest/gtest.h>

#include "tests/book/decode/BookReading.h"
#include "tests/fixtures/gen/BookFixture.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;
using test::ToCp1252;
using test::Utf8Back;
using test::WalkText;
using test::WriteAndOpen;

TEST(TextRecordMapTest, PlainTextBooksWalkRecordsOfAnySize) {
  std::string text = ToCp1252(test::SampleBookHtml(9000, 4));
  Bytes bytes(text.begin(), text.end());
  for (bool lz77 : {false, true}) {
    test::TempDeviceRoot root;
    test::PalmDatabaseFixture db = test::BuildPlainBook(bytes, lz77, 3000);
    BookReader book;
    ASSERT_EQ(book.Open(WriteAndOpen(root, db), 1252, 65002), BookError::kNone);
    EXPECT_EQ(WalkText(book), Utf8Back(text));
    // Backwards and from far away the walk still lands on the right record.
    ChunkDescriptor chunk;
    ASSERT_TRUE(book.GetChunk(6500, chunk, 0, true));
    EXPECT_EQ(chunk.recordStart, 6000u);
    book.ReleaseChunk(chunk.chunkId);
    ASSERT_TRUE(book.GetChunk(10, chunk, 0, true));
    EXPECT_EQ(chunk.recordStart, 0u);
    book.ReleaseChunk(chunk.chunkId);
  }
}

}  // namespace
}  // namespace nubrio
