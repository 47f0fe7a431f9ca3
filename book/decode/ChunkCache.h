#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "book/decode/SectionTable.h"
#include "core/encoding/MultiByteIndex.h"
#include "core/palm/PalmDatabase.h"
#include "core/text/TextStream.h"

namespace nubrio {

// One decoded record as the chunk cache holds it: its descriptor (the
// whole record, before any section clips it), how many readers hold it, its
// scratch record and the position index of a converted multi-byte text.
struct ChunkEntry {
  ChunkDescriptor chunk;
  uint16_t lockCount = 0;
  RecordPtr scratch;  // held while locked
  std::unique_ptr<MultiByteIndex> index;

  // The chunk cut to a section: the part before its start is skipped and
  // the part after its end left out, counted in the chunk's units.
  void ClipTo(const TextSection& section, uint32_t unitBytes, ChunkDescriptor& out) const;
  // Between an index into the clipped chunk and a section-relative offset.
  [[nodiscard]] uint32_t UnitToSectionOffset(uint32_t unitIndex, const TextSection& section) const;
  [[nodiscard]] uint32_t SectionOffsetToUnit(uint32_t offset, const TextSection& section) const;
};

// The decoded records that readers hold, each in a record of a
// memory-only scratch database, so that a chunk held by several readers is
// decoded once and freed when its last holder releases it. A slot's
// scratch record is kept for reuse while a later slot is held; unlocked
// slots at the end give theirs back, so a walk through the book holds one
// decoded record at a time.
class ChunkCache {
 public:
  ChunkCache() = default;
  ChunkCache(const ChunkCache&) = delete;
  ChunkCache& operator=(const ChunkCache&) = delete;
  ~ChunkCache() { Clear(); }

  // Makes the scratch database; false when it cannot be made.
  [[nodiscard]] bool Create();
  // Gives every scratch record back and deletes the scratch database.
  void Clear();

  // A locked entry of that kind whose record holds the position.
  [[nodiscard]] ChunkEntry* FindLocked(uint64_t position, bool raw);
  // The locked decoded (not raw) entry of the record starting there.
  [[nodiscard]] ChunkEntry* FindHeld(uint32_t recordStart);

  // A free slot with a scratch record of at least scratchSize bytes, taken
  // and unlocked; SIZE_MAX when none can be had.
  [[nodiscard]] size_t TakeFreeSlot(size_t scratchSize);
  [[nodiscard]] ChunkEntry& At(size_t slot) { return m_chunks[slot]; }
  // Gives back a slot taken for a record that could not be decoded.
  void Abandon(size_t slot);
  // Unlocks a chunk by its id; the last holder frees its scratch record.
  void Release(uint16_t chunkId);

  [[nodiscard]] size_t GetCount() const { return m_chunks.size(); }

 private:
  void Trim();

  std::unique_ptr<PalmDatabase> m_scratch;
  std::vector<ChunkEntry> m_chunks;
};

}  // namespace nubrio
