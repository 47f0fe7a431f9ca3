#include "book/index/KeyPattern.h"

#include "book/index/KeyComparison.h"

namespace nubrio {

namespace {

struct ByteUnits {
  std::span<const uint8_t> bytes;
  const uint8_t* table;
  uint32_t n;

  [[nodiscard]] size_t Count() const { return bytes.size(); }
  [[nodiscard]] uint32_t Char(size_t i) const { return bytes[i]; }
  [[nodiscard]] uint32_t Weight(size_t i) const { return ByteWeight(bytes[i], table, n); }
};

struct CodeUnits {
  std::span<const uint8_t> bytes;
  const uint8_t* table;
  uint32_t n;

  [[nodiscard]] size_t Count() const { return bytes.size() / 2; }
  [[nodiscard]] uint32_t Char(size_t i) const { return ReadBigEndian16(bytes.data() + i * 2); }
  [[nodiscard]] uint32_t Weight(size_t i) const { return CodeWeight(Char(i), table, n); }
};

// Where each segment lies in the pattern, cut to the pattern's length.
struct Segment {
  size_t begin;
  size_t end;
};

template <class Units>
class PatternMatcher {
 public:
  PatternMatcher(const Units& pattern, uint32_t wildcard, const Units& key)
      : m_pattern(pattern), m_wildcard(wildcard), m_key(key) {}

  [[nodiscard]] bool Match(const std::vector<Segment>& segments) {
    if (m_pattern.Count() == 0) {
      size_t at = 0;
      SkipIgnorable(at);
      return segments.size() >= 2 || at == m_key.Count();
    }
    size_t from = 0;
    if (!MatchForward(segments.front(), from)) return false;
    SkipIgnorable(from);
    if (segments.size() == 1) return from == m_key.Count();
    size_t lastStart = m_key.Count();
    if (!MatchBackward(segments.back(), lastStart) || lastStart < from) return false;
    for (size_t s = 1; s + 1 < segments.size(); ++s) {
      if (!FindLeftmost(segments[s], from, lastStart)) return false;
    }
    return true;
  }

 private:
  void SkipIgnorable(size_t& at) const {
    while (at < m_key.Count() && m_key.Weight(at) == 0) ++at;
  }
  [[nodiscard]] bool Matches(size_t patternAt, size_t keyAt) const {
    return m_pattern.Char(patternAt) == m_wildcard || m_pattern.Weight(patternAt) == m_key.Weight(keyAt);
  }
  // The segment at the key's place `at` (after ignorable characters);
  // `at` moves past it.
  [[nodiscard]] bool MatchForward(const Segment& segment, size_t& at) const {
    for (size_t p = segment.begin; p < segment.end; ++p) {
      SkipIgnorable(at);
      if (at >= m_key.Count() || !Matches(p, at)) return false;
      ++at;
    }
    return true;
  }
  // The segment ending at the key's place `at`, compared backwards; `at`
  // moves to its first character.
  [[nodiscard]] bool MatchBackward(const Segment& segment, size_t& at) const {
    for (size_t p = segment.end; p > segment.begin; --p) {
      while (at > 0 && m_key.Weight(at - 1) == 0) --at;
      if (at == 0 || !Matches(p - 1, at - 1)) return false;
      --at;
    }
    return true;
  }
  [[nodiscard]] bool FindLeftmost(const Segment& segment, size_t& from, size_t limit) const {
    for (size_t start = from; start <= limit; ++start) {
      size_t end = start;
      if (MatchForward(segment, end) && end <= limit) {
        from = end;
        return true;
      }
    }
    return false;
  }

  const Units& m_pattern;
  uint32_t m_wildcard;
  const Units& m_key;
};

template <class Length>
std::vector<Segment> SplitSegments(size_t patternCount, std::span<const Length> lengths) {
  std::vector<Segment> segments;
  size_t at = 0;
  for (Length length : lengths) {
    const size_t end = at + length < patternCount ? at + length : patternCount;
    segments.push_back({at, end});
    at = end;
  }
  if (segments.empty()) segments.push_back({0, patternCount});
  return segments;
}

}  // namespace

void SearchPattern::Clear() {
  prefix.clear();
  bytes.clear();
  segmentLengths.clear();
  segmentLengths16.clear();
  wildcard = 0;
  flags = 0;
}

void SearchPattern::SetBytes(std::span<const uint8_t> pattern) {
  Clear();
  bytes.assign(pattern.begin(), pattern.end());
}

bool MatchPattern(std::span<const uint8_t> pattern, std::span<const uint8_t> segmentLengths, uint8_t wildcard,
                  std::span<const uint8_t> key, const uint8_t* table, uint32_t n) {
  const ByteUnits patternUnits{pattern, table, n};
  const ByteUnits keyUnits{key, table, n};
  PatternMatcher<ByteUnits> matcher(patternUnits, wildcard, keyUnits);
  return matcher.Match(SplitSegments(patternUnits.Count(), segmentLengths));
}

bool MatchPattern16(std::span<const uint8_t> pattern, std::span<const uint16_t> segmentLengths, uint16_t wildcard,
                    std::span<const uint8_t> key, const uint8_t* table, uint32_t n) {
  const CodeUnits patternUnits{pattern, table, n};
  const CodeUnits keyUnits{key, table, n};
  PatternMatcher<CodeUnits> matcher(patternUnits, wildcard, keyUnits);
  return matcher.Match(SplitSegments(patternUnits.Count(), segmentLengths));
}

uint32_t SumEntryBytes(std::span<const std::array<uint8_t, 4>> entries) {
  uint32_t sum = 0;
  for (const auto& entry : entries) sum += entry[2];
  return sum;
}

}  // namespace nubrio
