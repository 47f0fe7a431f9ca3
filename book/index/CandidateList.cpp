/*
 * Keeps scored keys sorted by falling score. Add rejects, merges or passes on a candidate, and
 * Insert alone orders and trims, so the last entry holds the lowest score that Add and GetBar rely
 * on.
 */
#include "book/index/CandidateList.h"

#include <algorithm>
#include <utility>

namespace nubrio {

namespace {

[[nodiscard]] bool Before(const IndexPosition& a, const IndexPosition& b) {
  return a.record != b.record ? a.record < b.record : a.entry < b.entry;
}

}  // namespace

int32_t CandidateList::GetBar() const {
  return IsFull() && !m_entries.empty() ? m_entries.back().score : std::numeric_limits<int32_t>::min();
}

void CandidateList::Add(const IndexPosition& position, int32_t score, std::span<const uint8_t> key) {
  // With a limit of 0 an empty list counts as full, so that case must be ruled out before back()
  // is read.
  if (m_most == 0 || (IsFull() && score <= m_entries.back().score)) return;
  auto same =
      std::ranges::find_if(m_entries, [&](const WordCandidate& c) { return std::ranges::equal(c.key, key); });
  if (same != m_entries.end()) {
    if (Before(position, same->position)) same->position = position;
    if (score <= same->score) return;
    WordCandidate merged = std::move(*same);
    m_entries.erase(same);
    merged.score = score;
    Insert(std::move(merged));
    return;
  }
  Insert({position, score, std::vector<uint8_t>(key.begin(), key.end())});
}

void CandidateList::Insert(WordCandidate candidate) {
  // Ties keep their order of arrival: a new 5 goes behind the 5 in 9, 5, 3.
  auto at =
      std::ranges::find_if(m_entries, [&](const WordCandidate& c) { return c.score < candidate.score; });
  m_entries.insert(at, std::move(candidate));
  if (m_entries.size() > m_most) m_entries.pop_back();
}

}  // namespace nubrio
