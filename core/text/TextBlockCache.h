#pragma once

// TextBlockCache: the decoded text around a source position, loaded block by
// block from a text provider and kept while anyone uses it. The readers of
// document text (script sources, the mark-up reader) never hold a whole
// document; they ask the cache for the block that covers a position. A
// block's text is a StringSlice: a reader that hands a slice of it on (a text
// run given to the layout) keeps the block alive, and only blocks that nobody
// else holds are ever unloaded.

#include <algorithm>
#include <cstdint>

#include "core/containers/PagedArray.h"
#include "core/containers/TypedPagedArray.h"
#include "core/text/StringSlice.h"

namespace nubrio {

// One cached block. Positions count the source's own units (bytes of a
// multi-byte code page, for instance); the text counts UTF-16 units.
struct TextBlock {
  std::uint32_t start = 0;    // source position of the block's first unit
  bool loaded = false;
  const char16_t* rawData = nullptr;  // the provider's characters, valid until the block is released
  std::uint32_t rawLength = 0;
  std::uint32_t key = 0;      // the provider's handle of the block
  std::uint32_t length = 0;   // in source positions
  std::uint32_t offset = 0;   // the provider's index of the block start (MapPosition of start)
  StringSlice text;           // the decoded characters, shared with their readers
  std::uint32_t record = 0;   // the block's place among the cache's records
  // When the provider maps the block one to one: the source position of
  // its index 0, so that positions inside it are counted, not asked for.
  bool counted = false;
  std::uint32_t countedStart = 0;

  [[nodiscard]] std::uint32_t End() const { return start + length; }
};

// Where blocks come from: a text in memory, a document's text stream.
// parameter is the word given to TextBlockCache::SetSource (for a stream,
// the section).
class TextBlockProvider {
 public:
  static constexpr std::uint32_t kNoPosition = 0xFFFFFFFF;

  TextBlockProvider() = default;
  TextBlockProvider(const TextBlockProvider&) = delete;
  TextBlockProvider& operator=(const TextBlockProvider&) = delete;
  virtual ~TextBlockProvider() = default;

  // Fills start, length, key and the raw characters of the block holding
  // position; false when there is none (the text ends before it).
  [[nodiscard]] virtual bool LoadBlock(std::uint32_t position, TextBlock& block, std::uint32_t parameter) = 0;
  virtual void ReleaseBlock(std::uint32_t key) = 0;
  // The character index, in the provider's numbering of the block, of a
  // source position inside it, and back; kNoPosition when the provider
  // cannot tell.
  [[nodiscard]] virtual std::uint32_t MapPosition(std::uint32_t key, std::uint32_t position,
                                                  std::uint32_t parameter) = 0;
  [[nodiscard]] virtual std::uint32_t MapIndex(std::uint32_t key, std::uint32_t index,
                                               std::uint32_t parameter) = 0;
  // Whether MapIndex of a loaded block is MapIndex of its first index plus
  // the distance from it, up to the block's end; false when not known.
  [[nodiscard]] virtual bool MapsOneToOne(std::uint32_t /*key*/, std::uint32_t /*parameter*/) { return false; }
};

class TextBlockCache {
 public:
  TextBlockCache();
  TextBlockCache(const TextBlockCache&) = delete;
  TextBlockCache& operator=(const TextBlockCache&) = delete;
  virtual ~TextBlockCache();

  // Every block of the old provider is released first. The provider is not
  // owned and must outlive its use here.
  void SetSource(TextBlockProvider* provider, std::uint32_t parameter);
  [[nodiscard]] TextBlockProvider* GetProvider() const { return m_provider; }
  [[nodiscard]] std::uint32_t GetParameter() const { return m_parameter; }

  // The block covering position and the position's index in its text.
  // False when no block covers it (the end of the text), or when the block
  // cannot be loaded or copied.
  [[nodiscard]] bool FindBlock(std::uint32_t position, TextBlock*& block, std::uint32_t& index);
  // Whether the last FindBlock failed for lack of memory rather than for
  // want of text: a reader that holds older blocks may free some and retry.
  [[nodiscard]] bool LastFindRanOutOfMemory() const { return m_outOfMemory; }
  // The source position of a character index inside a loaded block.
  // Inline because a reader asks after nearly every word, and positions in
  // a block whose characters are its bytes are counted, needing no call.
  [[nodiscard]] std::uint32_t PositionOf(const TextBlock& block, std::uint32_t index) {
    if (m_provider != nullptr && block.loaded && block.counted &&
        std::uint64_t{block.offset} + index <= block.text.Length()) {
      return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{block.countedStart} + index, block.End()));
    }
    return MapPosition(block, index);
  }
  // Unloads every loaded block but keep whose text nobody else holds.
  void ReleaseUnused(const TextBlock* keep);
  // Unloads every block, shared or not.
  void ReleaseAll();

  [[nodiscard]] std::uint32_t GetLoadedCount() const { return m_loadedCount; }
  [[nodiscard]] std::uint32_t GetRecordCount() const { return m_records.Count(); }

  // Loading a block while this many more than the last count of shared
  // blocks are loaded first unloads the unused ones, so that a walk through
  // a long text keeps a bounded number and a long run of shared blocks is
  // not searched again at every block.
  static constexpr std::uint32_t kLoadedBlockLimit = 8;

 private:
  // PositionOf for positions the stream must map.
  [[nodiscard]] std::uint32_t MapPosition(const TextBlock& block, std::uint32_t index);
  [[nodiscard]] TextBlock& Record(std::uint32_t i) { return *static_cast<TextBlock*>(m_records.Get(i)); }
  [[nodiscard]] TextBlock* Covering(std::uint32_t position);
  [[nodiscard]] TextBlock* FreeRecord();
  void KeepUnloaded(const TextBlock& block);
  [[nodiscard]] bool Load(std::uint32_t position, TextBlock& block);
  [[nodiscard]] bool IndexOf(const TextBlock& block, std::uint32_t position, std::uint32_t& index);
  void Unload(TextBlock& block);

  TextBlockProvider* m_provider = nullptr;
  std::uint32_t m_parameter = 0;
  PagedArray m_records;  // TextBlock records, constructed page by page
  WordArray m_unloaded;        // records free for a new block
  bool m_unloadedLost = false;  // a free record could not be kept there
  std::uint32_t m_loadedCount = 0;
  std::uint32_t m_releaseThreshold = kLoadedBlockLimit;
  // No loaded block reaches this far, so a position from here on needs no
  // search (a reader going forward asks for exactly such positions).
  std::uint64_t m_loadedEnd = 0;
  bool m_outOfMemory = false;
  // The last position mapped: a reader asks for the position at its read
  // point several times between two reads (an item's end is the next one's
  // start), and the provider's mapping is not free.
  const TextBlock* m_mappedBlock = nullptr;
  std::uint32_t m_mappedIndex = 0;
  std::uint32_t m_mappedPosition = 0;
};

}  // namespace nubrio
