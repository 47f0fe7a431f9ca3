#pragma once

// The spelling suggestions of a word look-up: index entries with their
// likeness to the word, highest first, at most a given number. Entries
// whose keys have the same bytes are one suggestion.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "book/index/IndexPosition.h"

namespace nubrio {

struct WordCandidate {
  IndexPosition position;
  int32_t score = 0;
  std::vector<uint8_t> key;  // the entry's stored key
};

class CandidateList {
 public:
  explicit CandidateList(uint32_t most) : m_most(most) {}

  // A full list takes only a candidate that scores above its lowest. One
  // whose key has the bytes of a listed one merges with it (the earlier
  // position and the higher score are kept, and it moves up to its place
  // by that score); any other goes before the first candidate that scores
  // lower, and the last one falls off a list grown past its size.
  void Add(const IndexPosition& position, int32_t score, std::span<const uint8_t> key);
  // The lowest score of a full list (the bar a new candidate must pass),
  // else the lowest score an int holds.
  [[nodiscard]] int32_t GetBar() const;
  [[nodiscard]] bool IsFull() const { return m_entries.size() >= m_most; }

  [[nodiscard]] const std::vector<WordCandidate>& Entries() const { return m_entries; }
  [[nodiscard]] size_t Size() const { return m_entries.size(); }
  [[nodiscard]] bool Empty() const { return m_entries.empty(); }
  void Clear() { m_entries.clear(); }

 private:
  void Insert(WordCandidate candidate);

  uint32_t m_most;
  std::vector<WordCandidate> m_entries;
};

}  // namespace nubrio
