/*
 * Keeps decoded records in numbered slots and translates positions between a whole record and the
 * section that clips it. Slot n of the vector pairs with record n of the scratch database, and
 * Release takes n + 1 as the chunk id. TakeFreeSlot hands out a slot whose lock count is still 0,
 * so it must be locked through At, or given back with Abandon, before the next call could pick it
 * again. Trim shortens the vector and the database together.
 */
#include "book/decode/ChunkCache.h"

#include <algorithm>
#include <cstdint>

#include "core/palm/WritablePalmDatabase.h"

namespace nubrio {

namespace {

constexpr uint32_t kScratchFlags = 151;

}  // namespace

// Finds the cut in text positions, then converts it to the chunk's units. For a record at 4096
// with 4096 positions, a section from 5000 to 6000 and one unit per position, skip is 904 and keep
// is 1904, leaving 1000 units.
void ChunkEntry::ClipTo(const TextSection& section, uint32_t unitBytes, ChunkDescriptor& out) const {
  out = chunk;
  uint32_t skip = 0;
  if (out.recordStart < section.start) {
    skip = section.start - out.recordStart;
    out.start = 0;
  } else {
    out.start = out.recordStart - section.start;
  }
  uint64_t keep = out.decodedLength;
  if (uint64_t{out.recordStart} + keep > section.end) {
    keep = section.end > out.recordStart ? section.end - out.recordStart : 0;
  }
  size_t skipUnits = skip;
  size_t keepUnits = static_cast<size_t>(keep);
  if (index && !out.raw) {
    (void)MultiByteIndex::MapPosition(skip, skipUnits, false, index.get());
    if (keep < out.decodedLength) {
      (void)MultiByteIndex::MapPosition(static_cast<size_t>(keep), keepUnits, false, index.get());
    } else {
      keepUnits = out.length;
    }
  } else {
    // Raw chunks count bytes: a UTF-16 book's units are two of them.
    size_t scale = out.raw ? unitBytes : 1;
    skipUnits = size_t{skip} * scale;
    keepUnits = keep >= out.decodedLength ? out.length : static_cast<size_t>(keep) * scale;
  }
  // Capping in this order keeps the subtraction below from wrapping; a chunk wholly outside the
  // section ends up with length 0.
  keepUnits = std::min<size_t>(keepUnits, out.length);
  skipUnits = std::min(skipUnits, keepUnits);
  out.skipped = skip;
  size_t unitSize = out.raw ? 1 : 2;
  out.data = static_cast<const uint8_t*>(out.data) + skipUnits * unitSize;
  out.length = static_cast<uint32_t>(keepUnits - skipUnits);
}

// Adds back the units that ClipTo skipped before mapping, because the index counts from the start
// of the record, not of the clipped data.
uint32_t ChunkEntry::UnitToSectionOffset(uint32_t unitIndex, const TextSection& section) const {
  uint32_t recordStart = chunk.recordStart;
  uint32_t skip = recordStart < section.start ? section.start - recordStart : 0;
  size_t skipUnits = skip;
  if (index) (void)MultiByteIndex::MapPosition(skip, skipUnits, false, index.get());
  size_t byteOffset = skipUnits + unitIndex;
  if (index) (void)MultiByteIndex::MapPosition(skipUnits + unitIndex, byteOffset, true, index.get());
  uint64_t position = uint64_t{recordStart} + byteOffset;
  return position >= section.start ? static_cast<uint32_t>(position - section.start) : 0;
}

// Reverses UnitToSectionOffset. Positions before the clipped chunk give 0, but the result is not
// capped to the clipped length.
uint32_t ChunkEntry::SectionOffsetToUnit(uint32_t offset, const TextSection& section) const {
  uint32_t recordStart = chunk.recordStart;
  uint64_t position = uint64_t{section.start} + offset;
  uint32_t skip = recordStart < section.start ? section.start - recordStart : 0;
  if (position < recordStart) return 0;
  size_t skipUnits = skip;
  size_t units = static_cast<size_t>(position - recordStart);
  if (index) {
    (void)MultiByteIndex::MapPosition(skip, skipUnits, false, index.get());
    (void)MultiByteIndex::MapPosition(static_cast<size_t>(position - recordStart), units, false, index.get());
  }
  return units >= skipUnits ? static_cast<uint32_t>(units - skipUnits) : 0;
}

bool ChunkCache::Create() {
  Clear();
  m_scratch = WritablePalmDatabase::CreateInMemory(kScratchFlags, DatabaseCreator{FourCc("XELO")},
                                                   DatabaseType{FourCc("TEMP")});
  return m_scratch != nullptr;
}

void ChunkCache::Clear() {
  for (ChunkEntry& entry : m_chunks) {
    // Records go back before the database is reset, even those of locked entries.
    if (entry.scratch) m_scratch->ReleaseRecord(std::move(entry.scratch), false);
  }
  m_chunks.clear();
  m_scratch.reset();
}

ChunkEntry* ChunkCache::FindLocked(uint64_t position, bool raw) {
  for (ChunkEntry& entry : m_chunks) {
    const ChunkDescriptor& held = entry.chunk;
    // An unlocked slot keeps its old descriptor, so the lock count decides whether it still means
    // anything.
    if (entry.lockCount > 0 && held.raw == raw && held.recordStart <= position &&
        position < uint64_t{held.recordStart} + held.decodedLength) {
      return &entry;
    }
  }
  return nullptr;
}

ChunkEntry* ChunkCache::FindHeld(uint32_t recordStart) {
  for (ChunkEntry& entry : m_chunks) {
    if (entry.lockCount > 0 && entry.chunk.recordStart == recordStart && !entry.chunk.raw) return &entry;
  }
  return nullptr;
}

size_t ChunkCache::TakeFreeSlot(size_t scratchSize) {
  for (size_t slot = 0; slot < m_chunks.size(); ++slot) {
    if (m_chunks[slot].lockCount == 0) {
      RecordPtr scratch = m_scratch->GetRecord(static_cast<uint16_t>(slot), true);
      if (scratch && scratch->GetSize() < scratchSize) {
        // The record is let go for the resize and fetched again afterwards; if the resize fails,
        // the next free slot is tried.
        m_scratch->ReleaseRecord(std::move(scratch), false);
        if (!m_scratch->ResizeRecord(static_cast<uint16_t>(slot), static_cast<uint32_t>(scratchSize)))
          continue;
        scratch = m_scratch->GetRecord(static_cast<uint16_t>(slot), true);
      }
      if (!scratch) continue;
      m_chunks[slot].scratch = std::move(scratch);
      return slot;
    }
  }
  // Ids are 16-bit and one above the slot, so slot 65534 is the last that can have one.
  if (m_chunks.size() >= 0xFFFF) return SIZE_MAX;
  RecordPtr scratch =
      m_scratch->InsertRecord(static_cast<uint16_t>(m_chunks.size()), static_cast<uint32_t>(scratchSize));
  if (!scratch) return SIZE_MAX;
  m_chunks.emplace_back();
  m_chunks.back().scratch = std::move(scratch);
  return m_chunks.size() - 1;
}

void ChunkCache::Abandon(size_t slot) {
  ChunkEntry& entry = m_chunks[slot];
  m_scratch->ReleaseRecord(std::move(entry.scratch), false);
  entry.lockCount = 0;
  Trim();
}

void ChunkCache::Release(uint16_t chunkId) {
  if (chunkId == 0 || chunkId > m_chunks.size()) return;
  ChunkEntry& entry = m_chunks[chunkId - 1];
  if (entry.lockCount == 0) return;
  if (--entry.lockCount == 0) {
    m_scratch->ReleaseRecord(std::move(entry.scratch), true);
    Trim();
  }
}

void ChunkCache::Trim() {
  // Only the tail is removed, so held chunks keep their slot numbers and ids. With slots 0 and 2
  // locked, releasing slot 2 removes 2 and 1 and leaves 0.
  while (!m_chunks.empty() && m_chunks.back().lockCount == 0) {
    if (m_chunks.back().scratch) m_scratch->ReleaseRecord(std::move(m_chunks.back().scratch), false);
    (void)m_scratch->DeleteRecord(static_cast<uint16_t>(m_chunks.size() - 1));
    m_chunks.pop_back();
  }
}

}  // namespace nubrio
