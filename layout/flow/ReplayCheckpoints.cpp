/*
 * Keeps page states sorted by start, so that lookup, the spacing test and insertion share one
 * binary search. FirstAfter passes over a state that starts exactly at position, which therefore
 * counts as at or before it.
 */
#include "layout/flow/ReplayCheckpoints.h"

#include <algorithm>

namespace nubrio {

std::vector<std::unique_ptr<PageRecord>>::const_iterator ReplayCheckpoints::FirstAfter(std::uint32_t position) const {
  return std::upper_bound(m_kept.begin(), m_kept.end(), position,
                          [](std::uint32_t at, const std::unique_ptr<PageRecord>& kept) { return at < kept->start; });
}

const PageRecord* ReplayCheckpoints::NearestAtOrBefore(std::uint32_t position) const {
  auto after = FirstAfter(position);
  return after == m_kept.begin() ? nullptr : std::prev(after)->get();
}

bool ReplayCheckpoints::Wants(std::uint32_t position, std::uint32_t base) const {
  // Testing position < base first keeps the unsigned difference from wrapping. With base 0 and a
  // state kept at 20000, position 30000 is refused (10000 is under 16384) and 36384 is accepted.
  if (m_kept.size() >= kMaxKept || position < base || position - base < kSpacing) {
    return false;
  }
  auto after = FirstAfter(position);
  if (after != m_kept.end() && (*after)->start - position < kSpacing) {
    return false;
  }
  return after == m_kept.begin() || position - (*std::prev(after))->start >= kSpacing;
}

void ReplayCheckpoints::Keep(std::unique_ptr<PageRecord> record) {
  auto after = FirstAfter(record->start);
  m_kept.insert(after, std::move(record));
}

}  // namespace nubrio
