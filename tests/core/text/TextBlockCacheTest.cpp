/*
 * Exercises a cache that turns a text position into a loaded block and an index inside it, asking
 * a provider for blocks as they are needed. The first tests use memory providers that count loads
 * and releases, one of them giving a wrong answer. The last puts a chunked stream behind the
 * provider and follows positions down to the chunk and back. SetSource comes before the first
 * FindBlock, and the counters or the stream's held chunks show whether what was loaded has been
 * given back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/text/MemoryTextBlockProvider.h"
#include "core/text/StreamTextBlockProvider.h"
#include "core/text/TextBlockCache.h"

namespace nubrio {
namespace {

// Counts the loads and releases of the provider it wraps.
class CountingProvider : public MemoryTextBlockProvider {
 public:
  using MemoryTextBlockProvider::MemoryTextBlockProvider;
  bool LoadBlock(std::uint32_t position, TextBlock& block, std::uint32_t parameter) override {
    ++loads;
    return MemoryTextBlockProvider::LoadBlock(position, block, parameter);
  }
  void ReleaseBlock(std::uint32_t key) override {
    ++releases;
    MemoryTextBlockProvider::ReleaseBlock(key);
  }
  int loads = 0;
  int releases = 0;
};

TEST(TextBlockCache, LoadsABlockOnceForPositionsInside) {
  CountingProvider provider(StringSlice(u"abcdefghij"), 4);
  TextBlockCache cache;
  cache.SetSource(&provider, 0);
  TextBlock* first = nullptr;
  TextBlock* second = nullptr;
  std::uint32_t index = 0;
  // Blocks of four characters start at 0, 4 and 8. Position 5 lies in the block at 4, so its index
  // is 5 - 4 = 1; position 7 gives 3 from the same record and must not cause a second load.
  ASSERT_TRUE(cache.FindBlock(5, first, index));
  EXPECT_EQ(index, 1u);
  ASSERT_TRUE(cache.FindBlock(7, second, index));
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(provider.loads, 1);
  EXPECT_EQ(first->start, 4u);
  EXPECT_EQ(first->text.View(), u"efgh");
  EXPECT_EQ(cache.PositionOf(*first, 2), 6u);

  ASSERT_TRUE(cache.FindBlock(9, second, index));  // the short last block
  EXPECT_EQ(second->text.View(), u"ij");
  EXPECT_FALSE(cache.FindBlock(10, second, index));  // past the end
  // One load each for the blocks at 4 and 8, and one for the attempt at 10: the count goes up
  // before the base class answers, so a failed load counts too.
  EXPECT_EQ(provider.loads, 3);
}

TEST(TextBlockCache, KeepsBlocksWhoseTextIsStillHeld) {
  CountingProvider provider(StringSlice(u"abcdefgh"), 4);
  TextBlockCache cache;
  cache.SetSource(&provider, 0);
  TextBlock* held = nullptr;
  TextBlock* unused = nullptr;
  std::uint32_t index = 0;
  ASSERT_TRUE(cache.FindBlock(0, held, index));
  StringSlice run;
  // Takes "bc" out of "abcd". While this slice holds the text, the block must stay loaded.
  run.AssignRange(held->text, 1, 2);  // a text run handed to the layout
  ASSERT_TRUE(cache.FindBlock(4, unused, index));
  cache.ReleaseUnused(nullptr);
  EXPECT_TRUE(held->loaded);
  EXPECT_FALSE(unused->loaded);
  EXPECT_EQ(provider.releases, 1);
  EXPECT_EQ(run.View(), u"bc");

  // An unloaded record is used again rather than a new one made.
  ASSERT_TRUE(cache.FindBlock(5, unused, index));
  EXPECT_EQ(cache.GetRecordCount(), 2u);
  run.Release();
  // With the run gone, nothing holds the first block's text. The argument names a block to keep,
  // so the second one stays loaded although its text is not held either.
  cache.ReleaseUnused(unused);
  EXPECT_FALSE(held->loaded);
  EXPECT_TRUE(unused->loaded);
}

TEST(TextBlockCache, KeepsABoundedNumberOfUnusedBlocks) {
  std::u16string text(TextBlockCache::kLoadedBlockLimit * 3, u'x');
  // One character per block makes every position a new block, three times as many as the limit
  // allows. No slice is taken, so the cache is free to unload the earlier ones.
  CountingProvider provider(StringSlice(text), 1);
  TextBlockCache cache;
  cache.SetSource(&provider, 0);
  for (std::uint32_t position = 0; position < text.size(); ++position) {
    TextBlock* block = nullptr;
    std::uint32_t index = 0;
    ASSERT_TRUE(cache.FindBlock(position, block, index));
    EXPECT_LE(cache.GetLoadedCount(), TextBlockCache::kLoadedBlockLimit);
  }
}

// A provider that answers with a block that does not hold the position.
class StrayProvider : public MemoryTextBlockProvider {
 public:
  using MemoryTextBlockProvider::MemoryTextBlockProvider;
  // Fills the block as for position 0 whatever was asked, and still reports success.
  bool LoadBlock(std::uint32_t position, TextBlock& block, std::uint32_t parameter) override {
    (void)MemoryTextBlockProvider::LoadBlock(0, block, parameter);
    (void)position;
    ++loads;
    return true;
  }
  void ReleaseBlock(std::uint32_t /*key*/) override { ++releases; }
  int loads = 0;
  int releases = 0;
};

TEST(TextBlockCache, RefusesABlockThatDoesNotHoldThePosition) {
  StrayProvider provider(StringSlice(u"abcdefgh"), 2);
  TextBlockCache cache;
  cache.SetSource(&provider, 0);
  TextBlock* block = nullptr;
  std::uint32_t index = 0;
  // The block from position 0 covers positions 0 and 1, so 5 is outside it. The refused block has
  // to be released again, which keeps the two counts equal.
  EXPECT_FALSE(cache.FindBlock(5, block, index));
  EXPECT_EQ(provider.loads, provider.releases);
  EXPECT_EQ(cache.GetLoadedCount(), 0u);
}

// A stream whose positions count two per character (as the bytes of a
// UTF-16 text do), in chunks of five characters, with section 1 starting
// at character 3.
class PairStream : public TextStream {
 public:
  explicit PairStream(std::u16string text) : m_text(std::move(text)) {}
  void Close() override {}
  // Finds the chunk of five that holds the offset and cuts it to the section. For offset 2 in
  // section 1 the character is 2 / 2 + 3 = 4; its chunk starts at 0 and is clipped to 3, giving
  // start 0 and the two characters "34".
  bool GetChunk(std::uint32_t offset, ChunkDescriptor& chunk, std::uint32_t section, bool raw) override {
    const std::uint32_t base = SectionBase(section);
    const std::uint32_t character = offset / 2 + base;
    if (raw || character >= m_text.size()) {
      return false;
    }
    const std::uint32_t first = character - character % 5;
    const std::uint32_t clipped = std::max(first, base);
    chunk.recordStart = first * 2;
    chunk.start = (clipped - base) * 2;
    chunk.data = m_text.data() + clipped;
    chunk.length = std::min<std::uint32_t>(first + 5, static_cast<std::uint32_t>(m_text.size())) - clipped;
    // Each call hands out a new id, even for a chunk already held, so each one needs its own
    // release.
    chunk.chunkId = static_cast<std::uint16_t>(++m_nextId);
    held[chunk.chunkId] = chunk.recordStart;
    return true;
  }
  void ReleaseChunk(std::uint16_t chunkId) override { held.erase(chunkId); }
  // Inverse of SectionOffsetToChunk. Both count units from the clipped start: record 0 in section
  // 1 begins at character 3, so unit 2 is character 5 and its offset (5 - 3) * 2 = 4.
  std::uint32_t ChunkToSectionOffset(std::uint32_t recordStart, std::uint32_t unitIndex,
                                     std::uint32_t section) override {
    const std::uint32_t clipped = std::max(recordStart / 2, SectionBase(section));
    return (clipped + unitIndex - SectionBase(section)) * 2;
  }
  // The offset must not lie before the chunk's clipped start, or the unsigned subtraction wraps.
  std::uint32_t SectionOffsetToChunk(std::uint32_t recordStart, std::uint32_t offset, std::uint32_t section) override {
    const std::uint32_t clipped = std::max(recordStart / 2, SectionBase(section));
    return offset / 2 + SectionBase(section) - clipped;
  }
  std::uint32_t GetTextLength() override { return static_cast<std::uint32_t>(m_text.size() * 2); }
  std::int32_t GetCodePage() override { return 1200; }
  std::uint32_t GetDocumentKind() override { return 1; }
  std::uint16_t GetLanguage() override { return 9; }

  std::map<std::uint16_t, std::uint32_t> held;

 private:
  static std::uint32_t SectionBase(std::uint32_t section) { return section == 1 ? 3 : 0; }
  std::u16string m_text;
  std::uint32_t m_nextId = 0;
};

TEST(StreamTextBlockProvider, MapsPositionsThroughTheStream) {
  PairStream stream(u"0123456789abc");
  StreamTextBlockProvider provider(stream);
  TextBlockCache cache;
  cache.SetSource(&provider, 0);
  TextBlock* block = nullptr;
  std::uint32_t index = 0;
  ASSERT_TRUE(cache.FindBlock(14, block, index));  // character 7
  EXPECT_EQ(block->start, 10u);
  EXPECT_EQ(block->End(), 20u);
  EXPECT_EQ(block->text.View(), u"56789");
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(cache.PositionOf(*block, 4), 18u);
  EXPECT_EQ(stream.held.size(), 1u);
  cache.ReleaseAll();
  EXPECT_TRUE(stream.held.empty());

  // In section 1 the first chunk is clipped to the section's start.
  cache.SetSource(&provider, 1);
  ASSERT_TRUE(cache.FindBlock(2, block, index));  // character 4
  EXPECT_EQ(block->start, 0u);
  EXPECT_EQ(block->text.View(), u"34");
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(cache.PositionOf(*block, 2), 4u);
  // Offset 20 is character 10 + 3 = 13 here, one past the last; in section 0 it would still be
  // character 10.
  EXPECT_FALSE(cache.FindBlock(20, block, index));
  cache.SetSource(nullptr, 0);
  EXPECT_TRUE(stream.held.empty());
}

}  // namespace
}  // namespace nubrio
