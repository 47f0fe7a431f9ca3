// Record text as the book reader decodes it: bounded by what a record may
// hold, whatever the file or the header claim.

#include "book/decode/BookReader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/OpenFlags.h"
#include "tests/book/decode/BookReading.h"
#include "tests/fixtures/gen/BookFixture.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;
using test::WalkText;

// The last text record runs to the end of a (sparse) 2 GB file, and the
// header claims nearly 4 GB of text: the records before it read, it fails
// at once without its text being decoded or held, and the length of a
// plain-text book, which is measured, stays bounded.
TEST(TextRecordDecoderTest, RecordsAsLongAsTheFileAreUnreadable) {
  std::string text(10000, 'q');
  Bytes bytes(text.begin(), text.end());
  constexpr uint32_t kClaimed = 0xFFFFFFF0;
  struct Case {
    const char* what;
    test::PalmDatabaseFixture database;
    uint32_t length;
  };
  const Case cases[] = {
      {"uncompressed", test::BuildBook(bytes, {.storedTextLength = kClaimed}).database, kClaimed},
      {"LZ77", test::BuildBook(bytes, {.compression = test::FixtureCompression::kLz77, .storedTextLength = kClaimed})
                   .database,
       kClaimed},
      {"plain-text LZ77", test::BuildPlainBook(bytes, true), 8192 + kMaxTextRecordUnits + 1},
      {"plain-text uncompressed", test::BuildPlainBook(bytes, false), 8192 + kMaxTextRecordUnits + 1},
  };
  for (const Case& c : cases) {
    test::TempDeviceRoot root;
    c.database.WriteTo(root / "book.pdb");
    std::filesystem::resize_file(root / "book.pdb", uint64_t{2} << 30);
    PalmOpenError error = PalmOpenError::kNone;
    BookReader book;
    ASSERT_EQ(book.Open(PalmDatabase::Open(u"\\book.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting, DatabaseCreator{},
                                           DatabaseType{}, &error),
                        1252, 65002),
              BookError::kNone)
        << c.what;
    EXPECT_EQ(book.GetTextLength(), c.length) << c.what;
    std::string walked = WalkText(book);
    EXPECT_TRUE(walked == text.substr(0, 8192) + "<fail at 8192>") << c.what << ": read " << walked.size();
    ChunkDescriptor chunk;
    EXPECT_FALSE(book.GetChunk(8192, chunk, 0, true)) << c.what;
    EXPECT_EQ(book.GetCachedChunkCount(), 0u) << c.what;
  }
}

}  // namespace
}  // namespace nubrio
