/*
 * Finds the block of text that covers a position, loading it from a provider when no loaded block
 * does, and converts between positions and indexes into the block's text. Each loaded block holds
 * a copy of the provider's units, which readers may share, and keeps the provider's key until it
 * is unloaded. Unloaded records are listed and used again for later blocks. Once enough blocks are
 * loaded, a sweep unloads those whose text nobody else shares, so a reader must hold a slice of
 * the text to keep its block through a later FindBlock.
 */
#include "core/text/TextBlockCache.h"

#include <algorithm>
#include <new>

namespace nubrio {

namespace {

constexpr std::uint8_t kRecordsPerPageShift = 2;  // 4 records a page

}  // namespace

TextBlockCache::TextBlockCache() : m_records(sizeof(TextBlock), kRecordsPerPageShift) {}

TextBlockCache::~TextBlockCache() {
  ReleaseAll();
  // Runs to Allocated, not Count: FreeRecord constructs a record in every slot of a new page.
  for (std::uint32_t i = 0; i < m_records.Allocated(); ++i) {
    Record(i).~TextBlock();
  }
}

void TextBlockCache::SetSource(TextBlockProvider* provider, std::uint32_t parameter) {
  // Must come before the provider changes, since loaded blocks have to go back to the provider
  // that made them.
  ReleaseAll();
  m_provider = provider;
  m_parameter = parameter;
}

bool TextBlockCache::FindBlock(std::uint32_t position, TextBlock*& block, std::uint32_t& index) {
  block = nullptr;
  index = 0;
  m_outOfMemory = false;
  if (m_provider == nullptr) {
    return false;
  }
  if (TextBlock* covering = Covering(position)) {
    if (!IndexOf(*covering, position, index)) {
      return false;
    }
    block = covering;
    return true;
  }
  if (m_loadedCount >= m_releaseThreshold) {
    ReleaseUnused(nullptr);
    // Counts on from what survived the sweep: if readers hold 5 blocks, the next sweep waits for
    // the limit plus 5 instead of running at every load.
    m_releaseThreshold = m_loadedCount + kLoadedBlockLimit;
  }
  TextBlock* record = FreeRecord();
  if (record == nullptr) {
    m_outOfMemory = true;
    return false;
  }
  if (!Load(position, *record)) {
    // A failed Load has already given the provider's block back and was not counted as loaded, so
    // only the record is listed again; Unload would release and subtract twice.
    KeepUnloaded(*record);
    return false;
  }
  if (!IndexOf(*record, position, index)) {
    Unload(*record);
    return false;
  }
  block = record;
  return true;
}

TextBlock* TextBlockCache::Covering(std::uint32_t position) {
  // m_loadedEnd is not lowered when a single block is unloaded, so it is an upper bound: a
  // position beyond it skips the search, one below it may still have no block.
  if (position >= m_loadedEnd) {
    return nullptr;
  }
  for (std::uint32_t i = 0; i < m_records.Count(); ++i) {
    TextBlock& candidate = Record(i);
    if (candidate.loaded && position >= candidate.start && position - candidate.start < candidate.length) {
      return &candidate;
    }
  }
  return nullptr;
}

std::uint32_t TextBlockCache::MapPosition(const TextBlock& block, std::uint32_t index) {
  if (m_provider == nullptr || !block.loaded) {
    return TextBlockProvider::kNoPosition;
  }
  // With a one-to-one mapping the position is plain addition, capped at the block's end:
  // countedStart 100 and index 5 give 105, or 103 if the block ends there.
  if (block.counted && std::uint64_t{block.offset} + index <= block.text.Length()) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{block.countedStart} + index, block.End()));
  }
  if (&block == m_mappedBlock && index == m_mappedIndex) {
    return m_mappedPosition;
  }
  const std::uint32_t position = m_provider->MapIndex(block.key, block.offset + index, m_parameter);
  // Remembers the last answer from the provider; a failed mapping clears the memory, so it is
  // asked for again.
  m_mappedBlock = position != TextBlockProvider::kNoPosition ? &block : nullptr;
  m_mappedIndex = index;
  m_mappedPosition = position;
  return position;
}

void TextBlockCache::ReleaseUnused(const TextBlock* keep) {
  for (std::uint32_t i = 0; i < m_records.Count(); ++i) {
    TextBlock& block = Record(i);
    const StringSliceBuffer* buffer = block.text.Buffer();
    // A count of 1 means only the record itself holds the text.
    if (block.loaded && &block != keep && (buffer == nullptr || buffer->refCount == 1)) {
      Unload(block);
    }
  }
}

void TextBlockCache::ReleaseAll() {
  for (std::uint32_t i = 0; i < m_records.Count(); ++i) {
    if (Record(i).loaded) {
      Unload(Record(i));
    }
  }
  m_loadedEnd = 0;
  m_releaseThreshold = kLoadedBlockLimit;
}

// A record that held a block before, else a new one.
TextBlock* TextBlockCache::FreeRecord() {
  while (m_unloaded.Count() > 0) {
    const std::uint32_t i = m_unloaded.Get(m_unloaded.Count() - 1);
    m_unloaded.SetCount(m_unloaded.Count() - 1);
    if (i < m_records.Count() && !Record(i).loaded) {
      return &Record(i);
    }
  }
  // Records whose index could not be kept are found by a search.
  for (std::uint32_t i = 0; m_unloadedLost && i < m_records.Count(); ++i) {
    if (!Record(i).loaded) {
      return &Record(i);
    }
  }
  // The search found every record loaded, so none is lost any more.
  m_unloadedLost = false;
  const std::uint32_t count = m_records.Count();
  const std::uint32_t before = m_records.Allocated();
  const bool reserved = m_records.Reserve(std::uint64_t{count} + 1);
  // Pages made before a failure still get their records.
  for (std::uint32_t i = before; i < m_records.Allocated(); ++i) {
    new (m_records.Get(i)) TextBlock();
  }
  if (!reserved) {
    return nullptr;
  }
  m_records.SetCount(count + 1);
  // KeepUnloaded lists a record by this index.
  Record(count).record = count;
  return &Record(count);
}

// The provider's block is accepted only when it covers the position and has
// characters: a block that does not would send its reader round in circles.
bool TextBlockCache::Load(std::uint32_t position, TextBlock& block) {
  block.start = 0;
  block.length = 0;
  block.rawData = nullptr;
  block.rawLength = 0;
  block.key = 0;
  block.counted = false;
  if (!m_provider->LoadBlock(position, block, m_parameter)) {
    return false;
  }
  // The sums use 64 bits because start + length can pass 32: 0xFFFFFFF0 + 0x20 would wrap to 0x10.
  const bool covers = position >= block.start && std::uint64_t{position} < std::uint64_t{block.start} + block.length &&
                      std::uint64_t{block.start} + block.length <= 0xFFFFFFFFu;
  if (covers && block.rawData != nullptr && block.rawLength > 0) {
    block.text = StringSlice(std::u16string_view(block.rawData, block.rawLength));
    block.offset = m_provider->MapPosition(block.key, block.start, m_parameter);
    // The copy comes out empty when memory runs out, so a length mismatch is how that failure
    // shows.
    if (block.text.Length() == block.rawLength && block.offset != TextBlockProvider::kNoPosition) {
      block.countedStart = m_provider->MapIndex(block.key, block.offset, m_parameter);
      block.counted = block.countedStart != TextBlockProvider::kNoPosition &&
                      m_provider->MapsOneToOne(block.key, m_parameter);
      block.loaded = true;
      ++m_loadedCount;
      m_loadedEnd = std::max<std::uint64_t>(m_loadedEnd, std::uint64_t{block.start} + block.length);
      return true;
    }
    m_outOfMemory = block.text.Length() != block.rawLength;
  }
  m_provider->ReleaseBlock(block.key);
  block.text.Release();
  block.length = 0;
  return false;
}

bool TextBlockCache::IndexOf(const TextBlock& block, std::uint32_t position, std::uint32_t& index) {
  const std::uint32_t mapped = m_provider->MapPosition(block.key, position, m_parameter);
  // An index equal to the text length is accepted, so callers can get the place just after the
  // last unit.
  if (mapped == TextBlockProvider::kNoPosition || mapped < block.offset ||
      mapped - block.offset > block.text.Length()) {
    return false;
  }
  index = mapped - block.offset;
  return true;
}

void TextBlockCache::Unload(TextBlock& block) {
  // The record will be used for another block at the same address, where the remembered mapping
  // would wrongly match.
  if (&block == m_mappedBlock) {
    m_mappedBlock = nullptr;
  }
  m_provider->ReleaseBlock(block.key);
  block.loaded = false;
  block.length = 0;
  block.rawData = nullptr;
  block.rawLength = 0;
  block.text.Release();
  --m_loadedCount;
  KeepUnloaded(block);
}

void TextBlockCache::KeepUnloaded(const TextBlock& block) {
  if (m_unloaded.Append(block.record) == WordArray::kNoIndex) {
    m_unloadedLost = true;
  }
}

}  // namespace nubrio
