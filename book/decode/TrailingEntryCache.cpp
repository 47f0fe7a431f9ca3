/*
 * Keeps the trailing entries of text records under the text offset where the record starts. Offer
 * and Acquire both store through Add, the first unlocked and the second with one lock, and Release
 * takes a lock back by the address Acquire returned. Locks protect an entry from being evicted to
 * make room, but Clear and Attach drop locked ones too, so spans must not be used after either.
 */
#include "book/decode/TrailingEntryCache.h"

#include <algorithm>

#include "book/decode/TrailingEntries.h"

namespace nubrio {

namespace {

// More unlocked entries than this make room by evicting the oldest.
constexpr size_t kUnlockedKept = 2;

}  // namespace

void TrailingEntryCache::Attach(PalmDatabase* database, uint32_t flags) {
  // Clearing comes first, while m_database still names the database the kept records must go back
  // to.
  Clear();
  m_database = database;
  m_flags = flags;
}

void TrailingEntryCache::Clear() {
  while (!m_entries.empty()) {
    Evict(m_entries.size() - 1);
  }
}

TrailingEntryCache::Entry* TrailingEntryCache::Find(uint32_t recordStart) {
  for (Entry& entry : m_entries) {
    if (entry.key == recordStart) return &entry;
  }
  return nullptr;
}

void TrailingEntryCache::Offer(uint32_t recordStart, RecordPtr record) {
  if (!record || m_database == nullptr) return;
  if (Find(recordStart) != nullptr) {
    // The entries are already kept, so the second record goes straight back.
    m_database->ReleaseRecord(std::move(record), false);
    return;
  }
  if (CountUnlocked() >= kUnlockedKept) EvictOldestUnlocked();
  (void)Add(recordStart, std::move(record), 0);
}

std::span<const uint8_t> TrailingEntryCache::Acquire(uint16_t recordNumber, uint32_t recordStart) {
  if (m_database == nullptr) return {};
  // A repeated Acquire adds a lock but leaves the age alone: eviction follows the order of adding,
  // not of use.
  if (Entry* entry = Find(recordStart)) {
    ++entry->lockCount;
    return entry->data;
  }
  if (!Add(recordStart, m_database->GetRecord(recordNumber, false), 1)) return {};
  // Add puts the new entry last, so this is the one just locked.
  return m_entries.back().data;
}

// Records without entries, or whose entries do not fit them, are not kept.
bool TrailingEntryCache::Add(uint32_t recordStart, RecordPtr record, uint32_t lockCount) {
  if (!record) return false;
  std::span<const uint8_t> bytes = record->GetBytes();
  std::optional<uint32_t> size = GetTrailingEntriesSize(bytes, m_flags);
  if (!size || *size == 0) {
    m_database->ReleaseRecord(std::move(record), false);
    return false;
  }
  Entry entry;
  entry.key = recordStart;
  entry.lockCount = lockCount;
  entry.age = m_nextAge++;
  std::span<const uint8_t> entries = bytes.last(*size);
  if (m_database->IsMemoryMapped()) {
    entry.data = entries;
    entry.record = std::move(record);
  } else {
    entry.copy.assign(entries.begin(), entries.end());
    // The span points into the vector's heap buffer, which stays in place when the entry is moved
    // into or within m_entries.
    entry.data = entry.copy;
    m_database->ReleaseRecord(std::move(record), false);
  }
  m_entries.push_back(std::move(entry));
  return true;
}

void TrailingEntryCache::Release(const uint8_t* data) {
  for (Entry& entry : m_entries) {
    if (entry.lockCount == 0 || entry.data.data() != data) continue;
    // The count already includes the entry just unlocked, so with one other unlocked entry the
    // older of the two goes, possibly this one. Eviction erases from the vector being looped over,
    // so the return must follow at once.
    if (--entry.lockCount == 0 && CountUnlocked() >= kUnlockedKept) EvictOldestUnlocked();
    return;
  }
}

size_t TrailingEntryCache::CountUnlocked() const {
  return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                           [](const Entry& entry) { return entry.lockCount == 0; }));
}

void TrailingEntryCache::EvictOldestUnlocked() {
  // The size stands for "none found yet"; if it is still there after the loop, all entries are
  // locked and nothing is evicted.
  size_t oldest = m_entries.size();
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].lockCount == 0 &&
        (oldest == m_entries.size() || m_entries[i].age < m_entries[oldest].age)) {
      oldest = i;
    }
  }
  if (oldest < m_entries.size()) Evict(oldest);
}

void TrailingEntryCache::Evict(size_t index) {
  if (m_entries[index].record && m_database != nullptr) {
    m_database->ReleaseRecord(std::move(m_entries[index].record), false);
  }
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace nubrio
