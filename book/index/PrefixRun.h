#pragma once

// The entries of an index in plain byte order that begin with one prefix,
// copied while they are few. Such entries lie together, so a key that
// begins with the prefix is found among them without searching the index:
// the forms a word's rules make of one stem all begin with it.

#include <array>
#include <cstdint>
#include <span>

#include "book/index/IndexPosition.h"

namespace nubrio {

class PrefixRun {
 public:
  static constexpr size_t kLongestPrefix = 64;
  static constexpr size_t kMostEntries = 64;
  static constexpr size_t kMostBytes = 2048;

  // A run of this prefix is wanted: entries are added next. An empty or
  // over-long prefix wants none.
  void Expect(std::span<const uint8_t> prefix);
  // Whether the run is wanted and not yet read.
  [[nodiscard]] bool Expected() const { return m_state == State::kExpected; }
  // Counts a key the wanted run covers: true from the second on, when
  // reading the run costs less than the searches it saves.
  [[nodiscard]] bool CountCoveredKey() { return ++m_covered >= 2; }
  [[nodiscard]] bool Held() const { return m_state == State::kHeld; }
  // Whether the run's prefix (wanted, held or refused) is this one.
  [[nodiscard]] bool IsFor(std::span<const uint8_t> prefix) const;
  // Whether the key begins with the run's prefix.
  [[nodiscard]] bool Covers(std::span<const uint8_t> key) const;
  [[nodiscard]] std::span<const uint8_t> Prefix() const { return {m_prefix.data(), m_prefixLength}; }

  // The next entry of the run; false (the run refused) when its key does
  // not read (no data), does not fit or comes before the one added last.
  [[nodiscard]] bool Add(std::span<const uint8_t> key, const IndexPosition& position);
  // Every entry is in; `after` is the entry after the run (at the index's
  // end, the place after its last entry).
  void Finish(const IndexPosition& after);
  // The run is not kept (too long or unreadable): keys are searched for.
  void Refuse() { m_state = State::kRefused; }

  // In a held run, for a key it covers: true when an entry equals the
  // key, the position the first of them; else where the key would go.
  [[nodiscard]] bool Find(std::span<const uint8_t> key, IndexPosition& position) const;

 private:
  enum class State : uint8_t { kNone, kExpected, kHeld, kRefused };
  struct Entry {
    uint32_t at = 0;  // in m_bytes: the key's bytes after the prefix
    uint32_t length = 0;
    IndexPosition position;
  };
  [[nodiscard]] std::span<const uint8_t> TailOf(size_t index) const {
    return {m_bytes.data() + m_entries[index].at, m_entries[index].length};
  }

  State m_state = State::kNone;
  size_t m_prefixLength = 0;
  uint32_t m_covered = 0;
  size_t m_count = 0;
  size_t m_used = 0;
  IndexPosition m_after;
  std::array<uint8_t, kLongestPrefix> m_prefix;
  std::array<Entry, kMostEntries> m_entries;
  std::array<uint8_t, kMostBytes> m_bytes;
};

}  // namespace nubrio
