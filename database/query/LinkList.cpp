#include "database/query/LinkList.h"

namespace nubrio {

namespace {

constexpr std::size_t kMaxVarintBytes = 8;
constexpr std::uint8_t kLastByte = 0x80;
// Below this many bytes the search goes number by number.
constexpr std::size_t kLinearBytes = 22;

}  // namespace

std::uint32_t LinkList::ValueAt(std::size_t at) const {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kMaxVarintBytes && at + i < m_bytes.size(); ++i) {
    const std::uint8_t byte = m_bytes[at + i];
    value = value << 7 | (byte & 0x7F);
    if ((byte & kLastByte) != 0) break;
  }
  return value;
}

std::size_t LinkList::NextStart(std::size_t at) const {
  for (std::size_t i = 0; i < kMaxVarintBytes && at < m_bytes.size(); ++i) {
    if ((m_bytes[at++] & kLastByte) != 0) break;
  }
  return at;
}

bool LinkList::PreviousStart(std::size_t at, std::size_t& previous) const {
  if (at == 0 || at > m_bytes.size()) return false;
  std::size_t start = at - 1;
  for (std::size_t i = 1; i < kMaxVarintBytes && start > 0 && (m_bytes[start - 1] & kLastByte) == 0; ++i) --start;
  previous = start;
  return true;
}

std::size_t LinkList::FindAtLeast(std::uint32_t value, std::size_t from) const {
  std::size_t lo = from;
  std::size_t hi = m_bytes.size();
  // Galloping from `from` first: walks that move a little at a time find
  // their number near where they stand, in a list that may be long.
  for (std::size_t step = kLinearBytes; hi - lo > step; step *= 2) {
    std::size_t probe = lo + step;
    while (probe < hi && (m_bytes[probe - 1] & kLastByte) == 0) ++probe;
    if (probe >= hi) break;
    if (ValueAt(probe) >= value) {
      hi = probe;
      break;
    }
    lo = probe;
  }
  while (hi - lo > kLinearBytes) {
    std::size_t mid = lo + (hi - lo) / 2;
    while (mid < hi && (m_bytes[mid - 1] & kLastByte) == 0) ++mid;
    if (mid >= hi) break;
    if (ValueAt(mid) < value) {
      lo = NextStart(mid);
    } else {
      hi = mid;
    }
  }
  std::size_t at = lo;
  while (at < m_bytes.size() && ValueAt(at) < value) at = NextStart(at);
  return at;
}

}  // namespace nubrio
