#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/palm/PalmDatabase.h"

namespace nubrio {

// The trailing entries of recently read text records, so that the look-ups
// that walk them (index entries and marked positions at a text position) do
// not fetch the record again. From a memory-mapped book the record itself
// is kept and its bytes used in place; from any other database the entries
// are copied and the record given back. Entries no one holds are evicted
// oldest first, so at most about two of them stay.
class TrailingEntryCache {
 public:
  TrailingEntryCache() = default;
  TrailingEntryCache(const TrailingEntryCache&) = delete;
  TrailingEntryCache& operator=(const TrailingEntryCache&) = delete;
  ~TrailingEntryCache() { Clear(); }

  void Attach(PalmDatabase* database, uint32_t flags);
  // Gives every kept record back to the database.
  void Clear();

  // A record just fetched for its text, starting at recordStart: its entries
  // are kept unlocked. The cache releases the record itself.
  void Offer(uint32_t recordStart, RecordPtr record);
  // The entries of the record starting at recordStart, fetched when they are
  // not kept; locked until released. Empty when the record is missing or its
  // entries do not fit it.
  [[nodiscard]] std::span<const uint8_t> Acquire(uint16_t recordNumber, uint32_t recordStart);
  void Release(const uint8_t* data);

  // Entries kept now (for tests).
  [[nodiscard]] size_t GetEntryCount() const { return m_entries.size(); }

 private:
  struct Entry {
    std::span<const uint8_t> data;
    RecordPtr record;           // kept from a memory-mapped database
    std::vector<uint8_t> copy;  // the entries' bytes from any other
    uint32_t key = 0;           // the record's text start
    uint32_t lockCount = 0;
    uint64_t age = 0;
  };

  [[nodiscard]] Entry* Find(uint32_t recordStart);
  [[nodiscard]] bool Add(uint32_t recordStart, RecordPtr record, uint32_t lockCount);
  [[nodiscard]] size_t CountUnlocked() const;
  void EvictOldestUnlocked();
  void Evict(size_t index);

  PalmDatabase* m_database = nullptr;
  uint32_t m_flags = 0;
  std::vector<Entry> m_entries;
  uint64_t m_nextAge = 1;
};

}  // namespace nubrio
