/*
 * Checks a text stream that is filled piece by piece and serves each non-empty piece as a chunk.
 * The text comes from direct appends or from a producer asked when an offset lies past what is
 * there. CountingProducer counts those requests. FakeDelegate stands behind the stream for other
 * sections and for metadata, and its list of held ids shows which borrowed chunks came back. The
 * tests drive the stream from outside and compare its answers with what these two fakes recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "book/stream/MemoryTextStream.h"
#include "tests/book/stream/StreamWalk.h"

namespace nubrio {
namespace {

// Hands out a few pieces per call, then says it is done; or stalls.
class CountingProducer : public TextProducer {
 public:
  CountingProducer(int calls, bool stall) : m_calls(calls), m_stall(stall) {}
  bool ProduceMore(MemoryTextStream& stream) override {
    ++asked;
    if (m_stall) return true;
    // The count is raised before this test, so with 3 calls the first three add 5 units each and
    // the fourth reports the end at 15.
    if (asked > m_calls) return false;
    EXPECT_TRUE(stream.AppendPiece(StringSlice(u"ab")));
    EXPECT_TRUE(stream.AppendPiece(StringSlice(u"cde")));
    return true;
  }
  int asked = 0;

 private:
  int m_calls;
  bool m_stall;
};

// A stream whose chunk ids count from 1, as a book's do, and which records
// what it is given back.
class FakeDelegate : public TextStream {
 public:
  void Close() override {}
  bool GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool /*raw*/) override {
    chunk = {};
    chunk.start = offset;
    // The section is mixed in so a test can see that it was passed on: offset 5 in section 2 gives
    // 205.
    chunk.recordStart = offset + 100 * section;
    chunk.data = m_text;
    chunk.length = 3;
    chunk.decodedLength = 3;
    chunk.chunkId = ++m_lastId;
    held.push_back(chunk.chunkId);
    return true;
  }
  void ReleaseChunk(uint16_t chunkId) override {
    auto at = std::find(held.begin(), held.end(), chunkId);
    // A failed ASSERT returns from this void function, so the erase below never gets the end
    // iterator.
    ASSERT_NE(at, held.end()) << "released " << chunkId << " which it never gave";
    held.erase(at);
  }
  uint32_t ChunkToSectionOffset(uint32_t recordStart, uint32_t unitIndex, uint32_t) override {
    // The extra 1000 marks the answer as the delegate's; a piece's own sum is just start plus
    // index.
    return recordStart + unitIndex + 1000;
  }
  uint32_t SectionOffsetToChunk(uint32_t, uint32_t, uint32_t) override { return 7; }
  uint32_t GetTextLength() override { return 3; }
  int32_t GetCodePage() override { return 65002; }
  // Any name is found here, but only "marked" gets a third number, so a refusal seen through the
  // stream is not this method's doing.
  bool FindMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t) override {
    item.Init();
    item.kind = kind;
    item.numbers[0] = 5;
    if (name == u"marked") item.numbers[2] = 9;
    return true;
  }
  bool GetMetadataItem(uint32_t index, uint32_t kind, EntryInfo& item) override {
    return GetTitleItem(index, kind, StringSlice(u"Delegate Book"), item);
  }
  uint32_t GetDocumentKind() override { return kMarkupDocument; }
  uint16_t GetLanguage() override { return 0x040C; }
  uint32_t GetBookType() override { return 517; }

  std::vector<uint16_t> held;

 private:
  // Chunks point straight into this member, so they are valid only while the delegate lives.
  const char16_t m_text[4] = u"xyz";
  uint16_t m_lastId = 0;
};

TEST(MemoryTextStreamTest, PiecesAreChunks) {
  MemoryTextStream stream;
  // The empty piece is accepted yet makes no chunk: four appends, three pieces, 5 + 5 + 6 = 16
  // units.
  for (std::u16string_view piece : {u"Hello", u"", u" wide", u" world"}) {
    ASSERT_TRUE(stream.AppendPiece(StringSlice(piece)));
  }
  EXPECT_EQ(stream.GetPieceCount(), 3u);
  EXPECT_EQ(stream.GetTextLength(), 16u);
  EXPECT_EQ(test::WalkStreamText(stream), "Hello wide world");
  ChunkDescriptor chunk;
  // Pieces start at 0, 5 and 10, so offset 12 falls inside the third, and the chunk reports the
  // piece's start, not the offset asked for.
  ASSERT_TRUE(stream.GetChunk(12, chunk, 0, false));
  EXPECT_EQ(chunk.start, 10u);
  EXPECT_EQ(std::u16string_view(chunk.Units(), chunk.length), u" world");
  EXPECT_EQ(stream.ChunkToSectionOffset(chunk.recordStart, 2, 0), 12u);
  EXPECT_EQ(stream.SectionOffsetToChunk(chunk.recordStart, 12, 0), 2u);
  ASSERT_TRUE(stream.GetChunk(0, chunk, 0, false));  // back before the last one
  EXPECT_EQ(chunk.length, 5u);
  // 16 is the first offset past the text; the largest value must fail too, not wrap round.
  for (uint32_t offset : {16u, 17u, 0xFFFFFFFFu}) EXPECT_FALSE(stream.GetChunk(offset, chunk, 0, false));
  EXPECT_FALSE(stream.GetChunk(0, chunk, 1, false));  // no delegate for other sections
  EXPECT_EQ(stream.GetCodePage(), 65002);
}

TEST(MemoryTextStreamTest, ProducerAddsTextOnDemand) {
  MemoryTextStream stream;
  auto owned = std::make_unique<CountingProducer>(3, false);
  // Taken before the move, because the unique_ptr is empty afterwards and the count is still read
  // below.
  CountingProducer& producer = *owned;
  stream.AttachProducer(std::move(owned));
  EXPECT_EQ(stream.GetTextLength(), TextStream::kUnknownLength);
  ChunkDescriptor chunk;
  // Each call adds pieces of 2 and 3 units, so they start at 0, 2, 5 and 7; two calls reach offset
  // 7 and a third would be wasted.
  ASSERT_TRUE(stream.GetChunk(7, chunk, 0, false));  // the second call's "cde"
  EXPECT_EQ(chunk.start, 7u);
  EXPECT_EQ(producer.asked, 2);
  EXPECT_FALSE(stream.GetChunk(15, chunk, 0, false));  // the producer runs out at 15 units
  EXPECT_EQ(stream.GetTextLength(), 15u);
  // The walk reads the length once before its loop, so it runs only after the producer has ended
  // and the length is known.
  EXPECT_EQ(test::WalkStreamText(stream), "abcdeabcdeabcde");

  // A producer that gives nothing fails the request instead of looping.
  MemoryTextStream stalled;
  CountingProducer stalling(0, true);
  stalled.AttachProducer(stalling);
  EXPECT_FALSE(stalled.GetChunk(0, chunk, 0, false));
  EXPECT_EQ(stalling.asked, 1);
}

TEST(MemoryTextStreamTest, DelegateChunkIdsNeverCollideWithPieces) {
  // Declared before the stream so that it is destroyed after it.
  FakeDelegate delegate;
  MemoryTextStream stream;
  stream.AttachDelegate(delegate);
  ASSERT_TRUE(stream.AppendPiece(StringSlice(u"one")));
  ASSERT_TRUE(stream.AppendPiece(StringSlice(u"two")));
  ChunkDescriptor own;
  ChunkDescriptor first;
  ChunkDescriptor second;
  ASSERT_TRUE(stream.GetChunk(0, own, 0, false));
  ASSERT_TRUE(stream.GetChunk(0, first, 1, false));   // the delegate's id 1
  ASSERT_TRUE(stream.GetChunk(5, second, 2, false));  // and its id 2
  EXPECT_EQ(second.recordStart, 205u);
  EXPECT_NE(first.chunkId, own.chunkId);
  EXPECT_NE(first.chunkId, second.chunkId);
  // Releasing the piece leaves the delegate's chunk with the same id held.
  stream.ReleaseChunk(own.chunkId);
  EXPECT_EQ(delegate.held, (std::vector<uint16_t>{1, 2}));
  stream.ReleaseChunk(second.chunkId);
  EXPECT_EQ(delegate.held, (std::vector<uint16_t>{1}));
  // Were this passed on again, the delegate's own ASSERT would fail, since its id 2 is no longer
  // held.
  stream.ReleaseChunk(second.chunkId);  // twice does nothing more
  EXPECT_EQ(stream.ChunkToSectionOffset(100, 1, 1), 1101u);
  EXPECT_EQ(stream.SectionOffsetToChunk(100, 1, 1), 7u);
  // Closing gives back what the delegate still lends.
  stream.Close();
  EXPECT_TRUE(delegate.held.empty());
}

TEST(MemoryTextStreamTest, QueriesGoToTheDelegate) {
  FakeDelegate delegate;
  MemoryTextStream stream;
  EXPECT_EQ(stream.GetLanguage(), 0);
  StringSlice title;
  EXPECT_FALSE(stream.GetTitle(title));
  stream.AttachDelegate(delegate);
  ASSERT_TRUE(stream.GetTitle(title));
  EXPECT_EQ(title.View(), u"Delegate Book");
  EXPECT_EQ(stream.GetLanguage(), 0x040C);
  EXPECT_EQ(stream.GetBookType(), 517u);
  EntryInfo item;
  EXPECT_TRUE(stream.FindMetadata(u"marked", 7, item, EntryInfo::kNone));
  EXPECT_EQ(item.numbers[0], 5u);
  EXPECT_FALSE(stream.FindMetadata(u"plain", 7, item, EntryInfo::kNone));  // no third number
  // The kind decides here: the same name fails with 2 and succeeds with 3, though the delegate's
  // FindMetadata would answer true to both.
  EXPECT_FALSE(stream.FindMetadata(u"Title", 2, item, EntryInfo::kNone));
  EXPECT_TRUE(stream.FindMetadata(u"Title", 3, item, EntryInfo::kNone));
}

}  // namespace
}  // namespace nubrio
