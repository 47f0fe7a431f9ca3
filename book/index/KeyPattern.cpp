#include "book/index/KeyPattern.h"

#include <algorithm>
#include <array>
#include <vector>

#include "book/index/KeyComparison.h"

namespace nubrio {

namespace {

struct ByteUnits {
  using WeightType = uint16_t;

  ByteUnits(std::span<const uint8_t> unitBytes, const uint8_t* weightTable, uint32_t tableSize)
      : bytes(unitBytes),
        table(weightTable),
        n(tableSize),
        // A table of every byte, or none at all, needs no test per byte.
        whole(tableSize >= 256 ? weightTable : tableSize == 0 ? SearchFoldedBytes().data() : nullptr) {}

  std::span<const uint8_t> bytes;
  const uint8_t* table;
  uint32_t n;
  const uint8_t* whole;

  [[nodiscard]] size_t Count() const { return bytes.size(); }
  [[nodiscard]] uint32_t Char(size_t i) const { return bytes[i]; }
  [[nodiscard]] uint32_t Weight(size_t i) const {
    if (whole != nullptr) return whole[bytes[i]];
    return bytes[i] < n ? table[bytes[i]] : SearchFoldedBytes()[bytes[i]];
  }
};

struct CodeUnits {
  using WeightType = uint32_t;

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

// The key is matched by the weights of its significant characters alone,
// worked out once with the pattern's: ignorable characters are skipped
// everywhere, and a middle segment is tried at every place of the key.
template <class Units>
class PatternMatcher {
  // Byte weights fit in 16 bits with room for the wildcard's mark, which
  // halves what a key's weights take beside a code's.
  using WeightType = typename Units::WeightType;

 public:
  PatternMatcher(const Units& pattern, uint32_t wildcard, const Units& key) : m_patternCount(pattern.Count()) {
    const size_t count = key.Count();
    if (count + m_patternCount > m_inline.size()) m_more.resize(count + m_patternCount);
    WeightType* weights = count + m_patternCount > m_inline.size() ? m_more.data() : m_inline.data();
    size_t significant = 0;
    for (size_t i = 0; i < count; ++i) {
      const auto weight = static_cast<WeightType>(key.Weight(i));
      weights[significant] = weight;
      significant += weight != 0 ? 1 : 0;
    }
    m_key = weights;
    m_count = significant;
    m_pattern = weights + significant;
    for (size_t p = 0; p < m_patternCount; ++p) {
      m_pattern[p] = pattern.Char(p) == wildcard ? kAnyWeight : static_cast<WeightType>(pattern.Weight(p));
    }
  }

  // The segments lie one after another in the pattern, each cut to the
  // pattern's length; no lengths make the whole pattern one segment.
  template <class Length>
  [[nodiscard]] bool Match(std::span<const Length> lengths) {
    const size_t count = m_patternCount;
    if (count == 0) return lengths.size() >= 2 || m_count == 0;
    const size_t segments = lengths.empty() ? 1 : lengths.size();
    const auto after = [&](size_t at, size_t s) { return lengths.empty() ? count : std::min(at + lengths[s], count); };
    const Segment first{0, after(0, 0)};
    size_t from = 0;
    if (!MatchForward(first, from)) return false;
    if (segments == 1) return from == m_count;
    size_t lastBegin = first.end;
    for (size_t s = 1; s + 1 < segments; ++s) lastBegin = after(lastBegin, s);
    size_t lastStart = m_count;
    if (!MatchBackward({lastBegin, after(lastBegin, segments - 1)}, lastStart) || lastStart < from) return false;
    size_t begin = first.end;
    for (size_t s = 1; s + 1 < segments; ++s) {
      const Segment middle{begin, after(begin, s)};
      if (!FindLeftmost(middle, from, lastStart)) return false;
      begin = middle.end;
    }
    return true;
  }

 private:
  [[nodiscard]] bool Matches(size_t patternAt, size_t keyAt) const {
    return m_pattern[patternAt] == kAnyWeight || m_pattern[patternAt] == m_key[keyAt];
  }
  // The segment at the key's place `at`; `at` moves past it.
  [[nodiscard]] bool MatchForward(const Segment& segment, size_t& at) const {
    if (segment.end - segment.begin > m_count - at) return false;
    for (size_t p = segment.begin; p < segment.end; ++p, ++at) {
      if (!Matches(p, at)) return false;
    }
    return true;
  }
  // The segment ending at the key's place `at`, compared backwards; `at`
  // moves to its first character.
  [[nodiscard]] bool MatchBackward(const Segment& segment, size_t& at) const {
    if (segment.end - segment.begin > at) return false;
    for (size_t p = segment.end; p > segment.begin; --p, --at) {
      if (!Matches(p - 1, at - 1)) return false;
    }
    return true;
  }
  [[nodiscard]] bool FindLeftmost(const Segment& segment, size_t& from, size_t limit) const {
    const size_t length = segment.end - segment.begin;
    for (size_t start = from; start + length <= limit; ++start) {
      size_t end = start;
      if (MatchForward(segment, end)) {
        from = end;
        return true;
      }
    }
    return false;
  }

  static constexpr size_t kInlineUnits = 512;
  // The wildcard's place: no character weighs this much.
  static constexpr WeightType kAnyWeight = static_cast<WeightType>(~WeightType{0});

  // The key's significant weights, then the pattern's.
  std::array<WeightType, kInlineUnits> m_inline;  // the first m_count + m_patternCount are set
  std::vector<WeightType> m_more;
  WeightType* m_key = nullptr;
  size_t m_count = 0;
  WeightType* m_pattern = nullptr;
  size_t m_patternCount = 0;
};

// Any pattern of byte keys, through their weights worked out first (a
// function of its own, so that the segment search above sets up no room
// for them).
bool MatchSegments(const ByteUnits& pattern, std::span<const uint8_t> segmentLengths, uint8_t wildcard,
                   const ByteUnits& key) {
  PatternMatcher<ByteUnits> matcher(pattern, wildcard, key);
  return matcher.Match(segmentLengths);
}

// A pattern of one segment between two multi-character wildcards (the
// commonest search, for a part of a word), tried at each place of the key
// straight from its bytes and the table of every byte's weight: most keys
// fail at their first bytes, before any weight of the rest is looked up.
bool ContainsSegment(std::span<const uint8_t> segment, uint8_t wildcard, std::span<const uint8_t> key,
                     const uint8_t* weights) {
  constexpr uint16_t kAny = 0xFFFF;
  std::array<uint16_t, 255> wanted;
  const size_t length = segment.size();
  for (size_t p = 0; p < length; ++p) wanted[p] = segment[p] == wildcard ? kAny : weights[segment[p]];
  for (size_t start = 0; start < key.size(); ++start) {
    const uint8_t first = weights[key[start]];
    if (first == 0 || (wanted[0] != kAny && wanted[0] != first)) continue;
    size_t at = start + 1;
    size_t p = 1;
    for (; p < length; ++p, ++at) {
      while (at < key.size() && weights[key[at]] == 0) ++at;
      // Fewer characters are left after any later start.
      if (at == key.size()) return false;
      if (wanted[p] != kAny && wanted[p] != weights[key[at]]) break;
    }
    if (p == length) return true;
  }
  return false;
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
  if (segmentLengths.size() == 3 && segmentLengths[0] == 0 && segmentLengths[2] == 0 && !pattern.empty() &&
      segmentLengths[1] == pattern.size() && patternUnits.whole != nullptr) {
    return ContainsSegment(pattern, wildcard, key, patternUnits.whole);
  }
  return MatchSegments(patternUnits, segmentLengths, wildcard, ByteUnits{key, table, n});
}

bool MatchPattern16(std::span<const uint8_t> pattern, std::span<const uint16_t> segmentLengths, uint16_t wildcard,
                    std::span<const uint8_t> key, const uint8_t* table, uint32_t n) {
  const CodeUnits patternUnits{pattern, table, n};
  const CodeUnits keyUnits{key, table, n};
  PatternMatcher<CodeUnits> matcher(patternUnits, wildcard, keyUnits);
  return matcher.Match(segmentLengths);
}

uint32_t SumEntryBytes(std::span<const std::array<uint8_t, 4>> entries) {
  uint32_t sum = 0;
  for (const auto& entry : entries) sum += entry[2];
  return sum;
}

}  // namespace nubrio
