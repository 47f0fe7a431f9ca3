#include <gtest/gtest.h>

#include "book/stream/MemoryTextStream.h"
#include "book/stream/TextHeadMetadata.h"

namespace nubrio {
namespace {

// Without the layout's mark-up reader no head is read: the streams report
// what they know without it.
TEST(TextHeadMetadataTest, NothingIsReadWithoutAMarkupReader) {
  MemoryTextStream stream;
  ASSERT_TRUE(stream.AppendPiece(StringSlice(u"<html><head><dc:title>T</dc:title></head>")));
  std::vector<EntryInfo> items;
  StringSlice title(u"kept?");
  uint16_t language = 7;
  EXPECT_FALSE(ReadTextHeadMetadata(stream, items, &title, &language));
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(title.IsEmpty());
  EXPECT_EQ(language, 7);
  StringSlice shown;
  EXPECT_FALSE(stream.GetTitle(shown));
  EXPECT_EQ(stream.GetMetadataCount(TextStream::kMetadataItems), 0u);
}

}  // namespace
}  // namespace nubrio
