#include "book/index/NearbySearch.h"

#include "book/index/IndexReader.h"
#include "book/index/KeyComparison.h"

namespace nubrio {

namespace {

// The longest step: keys further away than about twice this many entries
// are searched for.
constexpr int32_t kLongestStep = 64;
// Compared with any key, a position outside the entries.
constexpr int kOutside = 2;

}  // namespace

bool NearbySearch::Applies(const IndexReader& index) {
  return !index.GetCollation().codeForm && index.GetHeaderView().ligatures.empty();
}

int NearbySearch::Compare(std::span<const uint8_t> key, const IndexPosition& position) {
  const KeyBytes stored = m_index.KeyAt(position.record, position.entry);
  if (stored.data() == nullptr) return kOutside;
  return CompareKeys(key, stored, m_index.GetCollation(), 0);
}

bool NearbySearch::Find(std::span<const uint8_t> key, IndexPosition& position) {
  bool equal = false;
  if (!m_last.IsSentinel() && FindNear(key, position, equal)) {
    m_last = position;
    return equal;
  }
  IndexSearchOptions search;
  search.raw = true;
  const bool found = m_index.Search(key, position, search);
  m_last = position;
  return found;
}

// Steps that double from the last entry find two entries the key lies
// between (after the one, at or before the other); halving the distance
// between them then finds the first entry at or after the key.
bool NearbySearch::FindNear(std::span<const uint8_t> key, IndexPosition& position, bool& equal) {
  const int atLast = Compare(key, m_last);
  if (atLast == kOutside) return false;
  const bool forward = atLast > 0;
  IndexPosition below = m_last;  // an entry before the key (forward)
  IndexPosition above = m_last;  // an entry at or after it (backward)
  int atAbove = atLast;
  int32_t reached = 0;
  int32_t distance = 0;
  for (int32_t step = 1; distance == 0; step *= 2) {
    if (step > kLongestStep) return false;
    IndexPosition probe = m_last;
    if (m_index.MovePosition(probe, forward ? step : -step) != 0) return false;
    const int order = Compare(key, probe);
    if (order == kOutside) return false;
    if (forward == (order > 0)) {
      (forward ? below : above) = probe;
      if (!forward) atAbove = order;
      reached = step;
      continue;
    }
    (forward ? above : below) = probe;
    if (forward) atAbove = order;
    distance = step - reached;
  }
  while (distance > 1) {
    const int32_t half = distance / 2;
    IndexPosition middle = below;
    if (m_index.MovePosition(middle, half) != 0) return false;
    const int order = Compare(key, middle);
    if (order == kOutside) return false;
    if (order <= 0) {
      above = middle;
      atAbove = order;
      distance = half;
    } else {
      below = middle;
      distance -= half;
    }
  }
  position = above;
  equal = atAbove == 0;
  return true;
}

}  // namespace nubrio
