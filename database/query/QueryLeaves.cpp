// The leaves of a query: tests of one entry at a time, with the jumps
// their tests allow (a like pattern's prefix range, an equal key, the
// anagram letters that cannot begin a match) and the walks of link lists.
#include "book/index/IndexEntryReader.h"
#include "database/query/LinkList.h"
#include "database/query/QueryEvaluator.h"

namespace nubrio {

namespace {

// Failing entries a null test looks at before it gives up.
constexpr std::uint32_t kNullGiveUp = 10;
// Keys a scan looks at on its way to a bound before it searches for it.
constexpr std::uint32_t kLooksBeforeSearch = 4;

// An entry walk in one direction, by position and ordinal together.
struct EntryWalk {
  IndexReader& reader;
  bool forward;
  std::uint32_t ordinal;
  IndexPosition position;

  EntryWalk(IndexReader& r, std::uint32_t start, bool f)
      : reader(r), forward(f), ordinal(start), position(r.PositionFromOrdinal(start)) {}

  [[nodiscard]] bool Step() {
    if (reader.MovePosition(position, forward ? 1 : -1) != 0) return false;
    ordinal += forward ? 1 : static_cast<std::uint32_t>(-1);
    return true;
  }
  // Moves to another place further along the walk: kJumped, kNotFurther
  // (the caller then steps) or kOver when the place lies outside the entries.
  enum class Jump : std::uint8_t { kJumped, kNotFurther, kOver };
  [[nodiscard]] Jump JumpTo(const IndexPosition& target) {
    const std::uint32_t to = reader.OrdinalFromPosition(target);
    if (to == kNoOrdinal || to == kPastEndOrdinal || to >= reader.GetEntryCount()) return Jump::kOver;
    if (forward ? to <= ordinal : to >= ordinal) return Jump::kNotFurther;
    ordinal = to;
    position = target;
    return Jump::kJumped;
  }
  // Moves past the keys before a bound of byte order (forward) or from it
  // on (backward). The few nearest keys are looked at first: the bound
  // often lies just past them, and a search costs more than a look.
  [[nodiscard]] Jump JumpToBound(std::span<const std::uint8_t> bound) {
    IndexPosition near = position;
    for (std::uint32_t look = 0; look < kLooksBeforeSearch; ++look) {
      if (reader.MovePosition(near, forward ? 1 : -1) != 0) return Jump::kOver;
      const int order = CompareBytes(reader.KeyAt(near.record, near.entry), bound, 0);
      if (forward ? order >= 0 : order < 0) return JumpTo(near);
    }
    IndexSearchOptions raw;
    raw.raw = true;
    IndexPosition target;
    (void)reader.Search(bound, target, raw);
    if (!forward && !target.IsSentinel() && reader.MovePosition(target, -1) != 0) return Jump::kOver;
    return JumpTo(target);
  }
};

using Jump = EntryWalk::Jump;

bool GiveUp(bool* giveUp) {
  if (giveUp == nullptr || !*giveUp) return false;
  *giveUp = false;
  return true;
}

}  // namespace

std::uint32_t QueryEvaluator::ScanLike(const QueryNode& node, std::uint32_t start, bool forward, bool* giveUp) {
  const bool negated = node.kind == QueryNodeKind::kNotLike;
  const LikePattern& like = *node.pattern;
  IndexSearchOptions raw;
  raw.raw = true;
  // The range of the prefix: keys that weigh as it does, in any letter
  // case, even where the index then orders them by their bytes.
  raw.byWeight = true;
  EntryWalk walk(m_table, start, forward);
  for (;;) {
    const PatternMatch match = m_table.MatchEntry(like.Search(), walk.position);
    if (negated) {
      if (match != PatternMatch::kMatch) return walk.ordinal;
      if (GiveUp(giveUp)) return walk.ordinal;
    } else if (match == PatternMatch::kMatch) {
      return walk.ordinal;
    } else if (match == PatternMatch::kNoMatch) {
      if (!like.Lead().Empty()) {
        // Keys no match can begin as are passed over as the keys before
        // and after a prefix's range are, giving up or not.
        const LeadingWeights::Skip skip =
            like.Lead().Next(m_table.KeyAt(walk.position.record, walk.position.entry), forward, m_scratch);
        if (skip == LeadingWeights::Skip::kEnd) return End(forward);
        if (skip == LeadingWeights::Skip::kJump) {
          const Jump jump = walk.JumpToBound(m_scratch);
          if (jump == Jump::kOver) return End(forward);
          if (jump == Jump::kJumped) continue;
          if (!walk.Step()) return End(forward);
          continue;
        }
      }
      if (GiveUp(giveUp)) return walk.ordinal;
    } else if ((match == PatternMatch::kBeforeRange) != forward) {
      return End(forward);  // the walk has left the range behind
    } else {
      IndexPosition target;
      if (forward) {
        (void)m_table.Search(like.Prefix(), target, raw);
      } else {
        // Past the range: just after it, then one entry back.
        IndexSearchOptions past = raw;
        past.limit = static_cast<std::uint32_t>(like.Prefix().size());
        (void)m_table.Search(like.ProbeKey(), target, past);
        if (!target.IsSentinel() && m_table.MovePosition(target, -1) != 0) target = IndexPosition::None();
      }
      const Jump jump = walk.JumpTo(target);
      if (jump == Jump::kOver) return End(forward);
      if (jump == Jump::kJumped) continue;
    }
    if (!walk.Step()) return End(forward);
  }
}

std::uint32_t QueryEvaluator::ScanKey(const QueryNode& node, std::uint32_t start, bool forward) {
  const bool negated = node.kind == QueryNodeKind::kNotEqual;
  const std::span<const std::uint8_t> key = node.pattern->Search().bytes;
  const IndexCollation& collation = m_table.GetCollation();
  EntryWalk walk(m_table, start, forward);
  for (;;) {
    const int order = CompareKeys(key, m_table.KeyAt(walk.position.record, walk.position.entry), collation, 0);
    if ((order == 0) != negated) return walk.ordinal;
    if (!negated) {
      // Forward a smaller key jumps to the key, a larger one ends the walk;
      // backward the other way round, to the last of the equal run.
      if ((order > 0) != forward) return End(forward);
      IndexSearchOptions options;
      options.raw = true;
      options.firstOfRun = forward;
      IndexPosition target;
      const bool found = m_table.Search(key, target, options);
      if (!found && !forward && !target.IsSentinel() && m_table.MovePosition(target, -1) != 0) {
        target = IndexPosition::None();
      }
      const Jump jump = walk.JumpTo(target);
      if (jump == Jump::kOver) return End(forward);
      if (jump == Jump::kJumped) continue;
    }
    if (!walk.Step()) return End(forward);
  }
}

std::uint32_t QueryEvaluator::ScanAnagram(const QueryNode& node, std::uint32_t start, bool forward) {
  const bool negated = node.kind == QueryNodeKind::kNotAnagram;
  const AnagramSet& set = *node.anagram;
  const bool mayJump = !negated && forward && set.Blanks() == 0;
  EntryWalk walk(m_table, start, forward);
  std::uint32_t steps = 0;
  for (;;) {
    const std::span<const std::uint8_t> key = m_table.KeyAt(walk.position.record, walk.position.entry);
    std::uint32_t matched = 0;
    if (set.Test(key, m_regime, matched) != negated) return walk.ordinal;
    // A few steps first: neighbours often share the failing prefix only
    // briefly, and a jump costs a binary search.
    if (mayJump && steps > 0 && steps >= matched) {
      IndexPosition target;
      const Skip skip = SkipAnagram(set, key, matched, target);
      if (skip == Skip::kEnd) return End(forward);
      steps = matched / 2;
      if (skip == Skip::kJump) {
        const Jump jump = walk.JumpTo(target);
        if (jump == Jump::kOver) return End(forward);
        if (jump == Jump::kJumped) continue;
      }
    }
    ++steps;
    if (!walk.Step()) return End(forward);
  }
}

bool QueryEvaluator::HasValue(std::uint32_t tag, const IndexPosition& position) {
  if (tag >= IndexEntryReader::kNoTag) return false;
  IndexEntryReader entry(m_table);
  IndexPosition resolved = position;
  if (!entry.Seek(resolved)) return false;
  (void)entry.ResolveLinks(resolved);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  return entry.FindTag(tag, length, perEntry) && length > 0;
}

// A tag the index does not declare is in no entry: every entry is null.
bool QueryEvaluator::DeclaresTag(std::uint32_t tag) const {
  const TagTable& tags = m_table.GetTagTable();
  for (std::size_t i = 0; i < tags.EntryCount(); ++i) {
    const TagEntry entry = tags.Entry(i);
    if (!entry.endsGroup && entry.tag == tag) return true;
  }
  return false;
}

std::uint32_t QueryEvaluator::ScanNull(const QueryNode& node, std::uint32_t start, bool forward, bool* giveUp) {
  const bool wantValue = node.kind == QueryNodeKind::kNotNull;
  if (!DeclaresTag(node.number)) return wantValue ? End(forward) : start;
  EntryWalk walk(m_table, start, forward);
  for (std::uint32_t failures = 1;; ++failures) {
    if (HasValue(node.number, walk.position) == wantValue) return walk.ordinal;
    if (failures >= kNullGiveUp && GiveUp(giveUp)) return walk.ordinal;
    if (!walk.Step()) return End(forward);
  }
}

// The same key form lets the stored bytes be searched as they are; else
// the key goes as text.
bool QueryEvaluator::KeyInOther(BookIndexTable& other, const IndexPosition& position) {
  const IndexCollation& mine = m_table.GetCollation();
  const IndexCollation& theirs = other.GetCollation();
  IndexPosition found;
  if (mine.codeForm == theirs.codeForm && !mine.codeForm && m_table.GetCodePage() == other.GetCodePage()) {
    const std::span<const std::uint8_t> key = m_table.KeyAt(position.record, position.entry);
    m_scratch.assign(key.begin(), key.end());
    IndexSearchOptions options;
    options.raw = true;
    return other.Search(m_scratch, found, options);
  }
  StringSlice text;
  if (!m_table.GetKeyText(position, text, false)) return false;
  return other.FindKey(text.View(), found, false);
}

std::uint32_t QueryEvaluator::ScanKeyInTable(const QueryNode& node, std::uint32_t start, bool forward) {
  const bool wanted = node.kind == QueryNodeKind::kKeyInTable;
  EntryWalk walk(m_table, start, forward);
  for (;;) {
    if (KeyInOther(*node.other, walk.position) == wanted) return walk.ordinal;
    if (!walk.Step()) return End(forward);
  }
}

// Listed ordinals at or beyond the entries end the list, which ascends.
std::uint32_t QueryEvaluator::ScanInList(const QueryNode& node, QueryNodeState& state, std::uint32_t start,
                                         bool forward, bool fromCurrent) {
  const LinkList list(node.links);
  if (forward) {
    // The search goes on from where the last one stood when that lies
    // at or before the start: steps and leapfrogs move forward mostly.
    const bool fromLast = state.linkOffset < list.Size() && (fromCurrent || list.ValueAt(state.linkOffset) <= start);
    const std::size_t from = fromLast ? state.linkOffset : 0;
    const std::size_t at = list.FindAtLeast(start, from);
    if (at >= list.Size()) return kPastEndOrdinal;
    const std::uint32_t value = list.ValueAt(at);
    if (value >= m_total) return kPastEndOrdinal;
    state.linkOffset = static_cast<std::uint32_t>(at);
    return value;
  }
  std::size_t at = list.FindAtLeast(start + 1);
  while (list.PreviousStart(at, at)) {
    const std::uint32_t value = list.ValueAt(at);
    if (value <= start) {
      state.linkOffset = static_cast<std::uint32_t>(at);
      return value;
    }
  }
  return kNoOrdinal;
}

std::uint32_t QueryEvaluator::ScanNotInList(const QueryNode& node, std::uint32_t start, bool forward) {
  const LinkList list(node.links);
  if (forward) {
    std::uint64_t candidate = start;
    for (std::size_t at = list.FindAtLeast(start); at < list.Size(); at = list.NextStart(at)) {
      const std::uint32_t value = list.ValueAt(at);
      if (value > candidate) break;
      if (value == candidate) ++candidate;
    }
    return candidate < m_total ? static_cast<std::uint32_t>(candidate) : kPastEndOrdinal;
  }
  for (std::uint32_t candidate = start;; --candidate) {
    const std::size_t at = list.FindAtLeast(candidate);
    if (at >= list.Size() || list.ValueAt(at) != candidate) return candidate;
    if (candidate == 0) return kNoOrdinal;
  }
}

}  // namespace nubrio
