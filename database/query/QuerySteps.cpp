// Walking a query's matches with a cursor: from a place, one step either
// way, at random and by key. A result without nodes, or whose root is the
// scope marker while the scope is on, matches every entry and steps by
// position alone.
#include <vector>

#include "book/document/Document.h"
#include "book/index/IndexEntryReader.h"
#include "core/system/RandomGenerator.h"
#include "database/query/QueryEvaluator.h"

namespace nubrio {

namespace {

// The inflection groups of a dictionary entry (ordinals of entries of the
// inflection table).
constexpr std::uint32_t kInflectionGroupsTag = 42;

}  // namespace

// The root is the last node, as the list is in postfix order. Callers rely on an empty list
// answering true here, because they go on to use NodeCount() - 1 as the root.
bool QueryResult::EveryEntryMatches() const {
  return m_nodes.empty() || (m_scope && m_nodes.back().kind == QueryNodeKind::kScope);
}

// Turns an evaluator's ordinal into a position. The mark for no ordinal is tested first, so the
// range test never sees it.
IndexPosition QueryResult::Evaluated(std::uint32_t ordinal) const {
  if (ordinal == kNoOrdinal) return IndexPosition::None();
  if (ordinal == kPastEndOrdinal || ordinal >= m_entryCount) return IndexPosition::PastEnd();
  return m_table->PositionFromOrdinal(ordinal);
}

IndexPosition QueryResult::First(QueryCursor& cursor) { return FindFrom({1, 0}, cursor); }

// Finds the first match at or after the start, the start itself included. The cursor is reset to
// one state per node, so whatever earlier steps had found is dropped.
IndexPosition QueryResult::FindFrom(const IndexPosition& start, QueryCursor& cursor) {
  if (!m_table || !cursor.Reset(NodeCount())) {
    cursor.Invalidate();
    return IndexPosition::PastEnd();
  }
  std::uint32_t hint = start.IsNone() ? 0 : m_table->OrdinalFromPosition(start);
  // This also covers an empty table, where even ordinal 0 is past the end.
  if (hint == kPastEndOrdinal || hint >= m_entryCount) hint = kPastEndOrdinal;
  IndexPosition found;
  if (hint == kPastEndOrdinal) {
    found = IndexPosition::PastEnd();
  } else if (EveryEntryMatches()) {
    found = Evaluated(hint);
  } else {
    QueryEvaluator evaluator(*this, cursor);
    found = Evaluated(evaluator.Evaluate(NodeCount() - 1, QueryDirection::kFrom, nullptr, hint));
  }
  cursor.SetPosition(found);
  return found;
}

// One step from the cursor's place: direction 1 forward, 2 backward. The
// root steps from its current ordinal when that is where the cursor
// stands, else it is evaluated afresh beyond the cursor's place.
IndexPosition QueryResult::StepRoot(QueryCursor& cursor, std::uint32_t direction) {
  const bool forward = direction == static_cast<std::uint32_t>(QueryDirection::kNext);
  const IndexPosition at = cursor.GetPosition();
  IndexPosition found;
  // Moving forward from before the start means the first match, which may be the first entry
  // itself.
  if (forward && at.IsNone()) return First(cursor);
  // Already off the index in the direction of travel, so the cursor stays where it is.
  if (forward ? at.IsPastEnd() : at.IsNone()) return at;
  if (EveryEntryMatches()) {
    found = at;
    // A nonzero result means the step could not be made, and the position becomes the sentinel on
    // that side.
    if (m_table->MovePosition(found, forward ? 1 : -1) != 0) found = forward ? IndexPosition::PastEnd() : IndexPosition::None();
    cursor.SetPosition(found);
    return found;
  }
  const std::uint32_t root = NodeCount() - 1;
  QueryEvaluator evaluator(*this, cursor);
  std::uint32_t ordinal = 0;
  // Only a backward step gets here from past the end; it looks for the last match of all.
  if (at.IsPastEnd()) {
    ordinal = evaluator.Evaluate(root, QueryDirection::kAtOrBefore, nullptr, kPastEndOrdinal);
  } else {
    const std::uint32_t here = m_table->OrdinalFromPosition(at);
    // The root's state can be stepped only if it stands on the cursor's entry. A cursor placed
    // elsewhere by SetPosition takes the branches below.
    if (cursor.State(root).current == here) {
      ordinal = evaluator.Evaluate(root, static_cast<QueryDirection>(direction), nullptr, 0);
    } else if (forward) {
      // With 10 entries, standing on 4 searches from 5, while standing on 9 ends without a search.
      ordinal = here + 1 >= m_entryCount ? kPastEndOrdinal
                                         : evaluator.Evaluate(root, QueryDirection::kFrom, nullptr, here + 1);
    } else {
      // Ordinal 0 is handled apart because here - 1 would wrap around.
      ordinal = here == 0 ? kNoOrdinal : evaluator.Evaluate(root, QueryDirection::kAtOrBefore, nullptr, here - 1);
    }
  }
  found = Evaluated(ordinal);
  cursor.SetPosition(found);
  return found;
}

// StepRoot checks neither the table nor the cursor, so both are checked here. A state count that
// differs from the node count means nodes were added or removed since the cursor was reset.
IndexPosition QueryResult::Next(QueryCursor& cursor) {
  if (!m_table || !cursor.IsValid() || cursor.StateCount() != NodeCount()) {
    cursor.Invalidate();
    return IndexPosition::PastEnd();
  }
  return StepRoot(cursor, static_cast<std::uint32_t>(QueryDirection::kNext));
}

// A refused step answers past the end, even though the direction is backward; the cursor is then
// invalid.
IndexPosition QueryResult::Previous(QueryCursor& cursor) {
  if (!m_table || !cursor.IsValid() || cursor.StateCount() != NodeCount()) {
    cursor.Invalidate();
    return IndexPosition::PastEnd();
  }
  return StepRoot(cursor, static_cast<std::uint32_t>(QueryDirection::kPrevious));
}

// The wanted ordinal, not the generator's output, is kept as the state for
// the next draw.
IndexPosition QueryResult::Random(QueryCursor& cursor) {
  // An empty table must leave here, since the count is the divisor below.
  if (!m_table || m_entryCount == 0) {
    cursor.Invalidate();
    return IndexPosition::PastEnd();
  }
  RandomGenerator generator;
  generator.SetSeed(m_random);
  const std::uint32_t wanted = generator.Next() % m_entryCount;
  m_random = wanted;
  const IndexPosition found = FindFrom(m_table->PositionFromOrdinal(wanted), cursor);
  // Draws beyond the last match wrap to the first. With matches at 2 and 90 among 100 entries,
  // draws 3 to 90 give 90 and all others give 2.
  return found.IsPastEnd() ? First(cursor) : found;
}

// Repeated calls walk the matches sharing a key. If 5 and 6 match and share it, the calls answer
// 5, then 6, then false; the cursor is then past the end, so a further call starts again at 5.
bool QueryResult::FindKey(std::u16string_view key, bool restart, QueryCursor& cursor) {
  if (!m_table) return false;
  const StringSlice wanted(key);
  bool afresh = restart || !cursor.IsValid() || cursor.GetPosition().IsSentinel();
  if (!afresh) {
    StringSlice current;
    if (!GetKeyText(cursor, current)) {
      afresh = true;
    } else {
      // Entries are taken to be in key order: a greater current key means none are left, a smaller
      // one calls for a new table search, and an equal one for a single step.
      const int order = current.CompareTo(wanted, false);
      if (order > 0) {
        cursor.SetPosition(IndexPosition::PastEnd());
        return false;
      }
      if (order < 0) {
        afresh = true;
      } else {
        (void)Next(cursor);
      }
    }
  }
  if (afresh) {
    IndexPosition position;
    if (!m_table->FindKey(key, position, false)) {
      // A cursor not yet in use is given its node states before it is placed past the end.
      if (!cursor.IsValid()) (void)cursor.Reset(NodeCount());
      cursor.SetPosition(IndexPosition::PastEnd());
      return false;
    }
    (void)FindFrom(position, cursor);
  }
  StringSlice found;
  // The walk may have passed over entries with the key that fail the condition and stopped at a
  // later key, so the key is compared again.
  if (cursor.IsValid() && GetKeyText(cursor, found) && found.CompareTo(wanted, false) == 0) return true;
  if (cursor.IsValid()) cursor.SetPosition(IndexPosition::PastEnd());
  return false;
}

bool QueryResult::GetKeyText(const QueryCursor& cursor, StringSlice& text) {
  text.Release();
  if (!m_table || cursor.GetPosition().IsSentinel()) return false;
  return m_table->GetKeyText(cursor.GetPosition(), text, false);
}

std::uint32_t QueryResult::GetTagNumber(std::uint32_t tag, const IndexPosition& position) {
  if (!m_table || position.IsSentinel() || tag >= IndexEntryReader::kNoTag) return 0;
  IndexEntryReader entry(*m_table);
  // ResolveLinks takes a copy, as the caller's position is const. It runs before the tag lookup,
  // so the tag is sought after the links.
  IndexPosition resolved = position;
  if (!entry.Seek(resolved)) return 0;
  (void)entry.ResolveLinks(resolved);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  if (!entry.FindTag(tag, length, perEntry) || length == 0) return 0;
  // A group size of 0 is passed on as 1.
  return entry.CountTagValueGroups(perEntry == 0 ? 1 : perEntry);
}

void QueryResult::GetInflections(const StringSlice& argument, const QueryCursor& cursor, StringSlice& text) {
  text.Release();
  if (!m_table || argument.Length() == 0 || !cursor.IsValid() || cursor.GetPosition().IsSentinel()) return;
  IndexEntryReader entry(*m_table);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  if (!entry.Seek(cursor.GetPosition()) || !entry.FindTag(kInflectionGroupsTag, length, perEntry)) return;
  // All group numbers are read before the first lookup, so reading the tag is not interleaved with
  // other reads through the same table.
  std::vector<std::uint32_t> groups;
  for (std::uint32_t group = 0; entry.ReadValue(group);) groups.push_back(group);
  for (std::uint32_t group : groups) {
    const std::uint32_t form = m_table->FindInflectionCodeWide(group, argument.View());
    StringSlice formText;
    // A group without the wanted form adds nothing, and the texts are joined without a separator.
    if (form != BookIndexTable::kNoInflectionCode && m_table->GetKeyByOrdinal(form, formText)) {
      (void)text.AppendChars(formText.View());
    }
  }
}

bool QueryResult::GetSourceUrl(StringSlice& text) {
  text.Release();
  Document* document = m_table ? m_table->GetDocument() : nullptr;
  return document != nullptr && document->GetUrl().BuildText(text, true);
}

RefPtr<Document> QueryResult::GetDocument() {
  return RefPtr<Document>(m_table ? m_table->GetDocument() : nullptr);
}

std::uint32_t QueryResult::GetSourceFlags() { return m_table ? m_table->GetHeaderCode() : 0; }

}  // namespace nubrio
