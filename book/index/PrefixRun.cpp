/*
 * Gathers index entries that share a prefix into fixed arrays and bisects them for later keys.
 * Expect clears the run and sets the prefix, Add appends entries in rising key order, and Finish
 * stores the position that follows them. Find relies on that order and on every entry being in, so
 * its answers count only once the run is held.
 */
#include "book/index/PrefixRun.h"

#include <algorithm>

#include "book/index/KeyComparison.h"

namespace nubrio {

void PrefixRun::Expect(std::span<const uint8_t> prefix) {
  m_count = 0;
  m_used = 0;
  m_covered = 0;
  m_after = IndexPosition::PastEnd();
  if (prefix.empty() || prefix.size() > m_prefix.size()) {
    m_state = State::kNone;
    m_prefixLength = 0;
    return;
  }
  std::ranges::copy(prefix, m_prefix.begin());
  m_prefixLength = prefix.size();
  m_state = State::kExpected;
}

bool PrefixRun::IsFor(std::span<const uint8_t> prefix) const {
  // With no run Prefix() is empty and would equal an empty prefix, so the state is tested first.
  return m_state != State::kNone && std::ranges::equal(Prefix(), prefix);
}

bool PrefixRun::Covers(std::span<const uint8_t> key) const {
  return m_state != State::kNone && key.size() >= m_prefixLength &&
         std::ranges::equal(key.first(m_prefixLength), Prefix());
}

// Only what follows the prefix is kept: every key held begins with it.
bool PrefixRun::Add(std::span<const uint8_t> key, const IndexPosition& position) {
  if (key.data() == nullptr || key.size() < m_prefixLength) {
    Refuse();
    return false;
  }
  const std::span<const uint8_t> tail = key.subspan(m_prefixLength);
  // The room is taken by subtraction, which cannot wrap as m_used stays within m_bytes. Equal keys
  // are let in, so duplicates keep the order they were added in.
  if (m_count == m_entries.size() || tail.size() > m_bytes.size() - m_used ||
      (m_count > 0 && CompareBytes(tail, TailOf(m_count - 1), 0) < 0)) {
    Refuse();
    return false;
  }
  std::ranges::copy(tail, m_bytes.begin() + static_cast<ptrdiff_t>(m_used));
  m_entries[m_count++] = {static_cast<uint32_t>(m_used), static_cast<uint32_t>(tail.size()), position};
  m_used += tail.size();
  return true;
}

void PrefixRun::Finish(const IndexPosition& after) {
  m_after = after;
  m_state = State::kHeld;
}

bool PrefixRun::Find(std::span<const uint8_t> key, IndexPosition& position) const {
  if (key.size() < m_prefixLength) {
    position = m_count > 0 ? m_entries[0].position : m_after;
    return false;
  }
  const std::span<const uint8_t> tail = key.subspan(m_prefixLength);
  size_t low = 0;
  size_t high = m_count;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    // An equal tail lowers high, so low ends on the first duplicate: for b among a, b, b, middle 1
    // sets high to 1, then middle 0 sets low to 1.
    if (CompareBytes(tail, TailOf(middle), 0) > 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == m_count) {
    position = m_after;
    return false;
  }
  position = m_entries[low].position;
  return CompareBytes(tail, TailOf(low), 0) == 0;
}

}  // namespace nubrio
