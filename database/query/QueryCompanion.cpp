// N-gram acceleration of "like": the index stored after the queried one
// (its companion) lists, for every character, pair of characters and
// character at a place near either end of a key, the ordinals of the keys
// that hold it. The two shortest lists that the pattern's n-grams find
// become link nodes ANDed with the like node, which is then tested only on
// the keys those lists name.
#include "book/index/IndexEntryReader.h"
#include "database/query/QueryResult.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kPlaces = 15;
constexpr std::uint8_t kFromStart = 'a';
constexpr std::uint8_t kFromEnd = 'b';
constexpr std::uint8_t kFirstPlace = 'e';
constexpr std::uint32_t kNoSize = 0xFFFFFFFF;

struct Candidate {
  std::uint32_t size = kNoSize;
  IndexPosition position;
  std::uint32_t tag = 0;
  [[nodiscard]] bool IsFilled() const { return size != kNoSize; }
};

class NgramWalk {
 public:
  NgramWalk(BookIndexTable& companion, const WeightRegime& regime) : m_companion(companion), m_regime(regime) {}

  void Offer(std::span<const std::uint32_t> weights, std::uint8_t end, std::uint32_t place) {
    std::vector<std::uint8_t> key;
    for (std::uint32_t weight : weights) m_regime.AppendChar(weight, key);
    if (end != 0) {
      key.insert(key.end(), {end, end, end, static_cast<std::uint8_t>(kFirstPlace + place)});
    }
    IndexPosition position;
    IndexSearchOptions options;
    options.raw = true;
    options.preferExact = true;
    if (!m_companion.Search(key, position, options)) return;
    const std::span<const std::uint8_t> stored = m_companion.KeyAt(position.record, position.entry);
    if (!std::equal(stored.begin(), stored.end(), key.begin(), key.end())) return;
    std::uint32_t tag = 0;
    const std::uint32_t size = ListSize(position, tag);
    if (tag == 0) return;
    if (size == 0) {
      m_empty = true;
      return;
    }
    for (Candidate& slot : m_slots) {
      if (slot.size > size) {
        slot = {size, position, tag};
        return;
      }
    }
  }

  [[nodiscard]] bool FoundEmpty() const { return m_empty; }
  [[nodiscard]] const Candidate& Slot(int i) const { return m_slots[i]; }

 private:
  // Tags 1 and 37 point at the list of tag 37, tags 2 and 39 at that of
  // tag 39; the last of them the entry has decides.
  std::uint32_t ListSize(const IndexPosition& position, std::uint32_t& listTag) {
    IndexEntryReader entry(m_companion);
    listTag = 0;
    if (!entry.Seek(position)) return 0;
    std::uint32_t length = 0;
    std::uint32_t perEntry = 0;
    for (std::uint32_t tag = entry.NextTag(length, perEntry); tag != IndexEntryReader::kNoTag;
         tag = entry.NextTag(length, perEntry)) {
      if (length == 0) continue;
      if (tag == 1 || tag == 37) listTag = 37;
      if (tag == 2 || tag == 39) listTag = 39;
    }
    if (listTag == 0) return 0;
    if (!entry.FindTag(listTag, length, perEntry) || length == 0 || perEntry != 1) return 0;
    return entry.CountTagValueGroups(perEntry);
  }

  BookIndexTable& m_companion;
  const WeightRegime& m_regime;
  Candidate m_slots[2];
  bool m_empty = false;
};

}  // namespace

bool QueryResult::Accelerate(const LikePattern& like, bool strict) {
  if (!m_companionTried) {
    m_companionTried = true;
    if (m_table->GetHeaderView().followingIndex) m_companion = m_table->OpenFollowingTable();
  }
  if (!m_companion) return !strict;
  const WeightRegime regime = WeightRegime::Of(m_table->GetCollation());
  NgramWalk walk(*m_companion, regime);
  const std::span<const PatternChar> chars = like.Chars();
  std::size_t segmentStart = 0;
  for (std::size_t i = 0; i <= chars.size(); ++i) {
    if (i < chars.size() && chars[i].kind != PatternChar::Kind::kMany) continue;
    const std::span<const PatternChar> segment = chars.subspan(segmentStart, i - segmentStart);
    const bool first = segmentStart == 0;
    const bool last = i == chars.size();
    for (std::size_t j = 0; j < segment.size(); ++j) {
      if (segment[j].kind != PatternChar::Kind::kChar) continue;
      const std::uint32_t weight = regime.Weight(segment[j].value);
      walk.Offer({&weight, 1}, 0, 0);
      if (j + 1 < segment.size() && segment[j + 1].kind == PatternChar::Kind::kChar) {
        const std::uint32_t pair[2] = {weight, regime.Weight(segment[j + 1].value)};
        walk.Offer(pair, 0, 0);
      }
      if (first && j >= like.PrefixChars() && j < kPlaces) walk.Offer({&weight, 1}, kFromStart, static_cast<std::uint32_t>(j));
      const std::size_t fromEnd = segment.size() - 1 - j;
      if (last && fromEnd < kPlaces) walk.Offer({&weight, 1}, kFromEnd, static_cast<std::uint32_t>(fromEnd));
    }
    segmentStart = i + 1;
  }
  // An n-gram that no key holds: nothing matches.
  if (walk.FoundEmpty()) {
    RemoveLast();
    return AddConstant(true);
  }
  const int selective = (walk.Slot(0).IsFilled() ? 1 : 0) + (walk.Slot(1).IsFilled() ? 1 : 0) +
                        (like.Prefix().empty() ? 0 : 1) + (like.HasLongPrefix() ? 1 : 0);
  if (strict && selective < 2) return false;
  for (int i = 0; i < 2; ++i) {
    const Candidate& slot = walk.Slot(i);
    if (!slot.IsFilled()) continue;
    if (!AddLinkedEntry(m_companion, slot.position, slot.tag, false) || !AddOperator(1)) return false;
  }
  return true;
}

}  // namespace nubrio
