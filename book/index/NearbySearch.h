#pragma once

// Keys looked up one after another in an index whose search takes a key as
// it is given (no code form, no ligatures), each from the entry the one
// before it found: the entries between are passed over in steps that
// double, then halved back, so that a key a few entries away costs a few
// comparisons of entries already at hand, and a far one a search. The
// forms a word makes (its base forms, its inflections) lie near it.

#include <cstdint>
#include <span>

#include "book/index/IndexPosition.h"

namespace nubrio {

class IndexReader;

class NearbySearch {
 public:
  explicit NearbySearch(IndexReader& index) : m_index(index) {}

  // Whether the index searches keys as they are given.
  [[nodiscard]] static bool Applies(const IndexReader& index);

  // As IndexReader::Search with the default options: true when an entry
  // equals the key, the position the first of their run; else where the
  // key would go.
  [[nodiscard]] bool Find(std::span<const uint8_t> key, IndexPosition& position);

 private:
  // The first entry at or after the key when it lies within reach of the
  // entry found last; false when it does not.
  [[nodiscard]] bool FindNear(std::span<const uint8_t> key, IndexPosition& position, bool& equal);
  [[nodiscard]] int Compare(std::span<const uint8_t> key, const IndexPosition& position);

  IndexReader& m_index;
  IndexPosition m_last = IndexPosition::None();
};

}  // namespace nubrio
