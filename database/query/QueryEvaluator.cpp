#include "database/query/QueryEvaluator.h"

#include <limits>

namespace nubrio {

namespace {

// Ordinals in walking order: before the start lowest, past the end highest.
std::int64_t Rank(std::uint32_t ordinal) {
  if (ordinal == kNoOrdinal) return -1;
  if (ordinal == kPastEndOrdinal) return std::numeric_limits<std::int64_t>::max();
  return ordinal;
}

bool IsForward(QueryDirection direction) {
  return direction == QueryDirection::kFrom || direction == QueryDirection::kNext;
}

}  // namespace

QueryEvaluator::QueryEvaluator(QueryResult& result, QueryCursor& cursor)
    : m_result(result),
      m_cursor(cursor),
      m_table(*result.GetTable()),
      m_total(result.EntryCount()),
      m_regime(WeightRegime::Of(result.GetTable()->GetCollation())) {}

// A step from the current ordinal must move beyond it; when the states of
// the operands do not allow that (a cursor walked in ways the tree did not
// see), the node is evaluated afresh from the entry beyond.
std::uint32_t QueryEvaluator::Evaluate(std::uint32_t node, QueryDirection direction, bool* giveUp,
                                       std::uint32_t hint) {
  if (node >= m_cursor.StateCount()) return IsForward(direction) ? kPastEndOrdinal : kNoOrdinal;
  const std::uint32_t current = m_cursor.State(node).current;
  std::uint32_t result = EvaluateNode(node, direction, giveUp, hint);
  if (direction == QueryDirection::kNext && result != kPastEndOrdinal && Rank(result) <= Rank(current)) {
    result = current == kPastEndOrdinal ? kPastEndOrdinal
                                        : EvaluateNode(node, QueryDirection::kFrom, giveUp,
                                                       current == kNoOrdinal ? 0 : current + 1);
  } else if (direction == QueryDirection::kPrevious && result != kNoOrdinal && Rank(result) >= Rank(current)) {
    result = current == kNoOrdinal || current == 0
                 ? kNoOrdinal
                 : EvaluateNode(node, QueryDirection::kAtOrBefore, giveUp,
                                current == kPastEndOrdinal ? kPastEndOrdinal : current - 1);
  }
  QueryNodeState& state = m_cursor.State(node);
  state.searchedFrom = giveUp != nullptr && !*giveUp ? QueryNodeState::kNothingSearched
                                                     : SearchStart(direction, hint, current);
  state.searchedForward = IsForward(direction);
  state.current = result;
  return result;
}

// The first entry a search looked at, as an ordinal; kNothingSearched when
// the search could look at none.
std::uint32_t QueryEvaluator::SearchStart(QueryDirection direction, std::uint32_t hint, std::uint32_t current) const {
  constexpr std::uint32_t kNone = QueryNodeState::kNothingSearched;
  switch (direction) {
    case QueryDirection::kFrom:
      return hint == kNoOrdinal ? 0 : hint == kPastEndOrdinal ? kNone : hint;
    case QueryDirection::kNext:
      return current == kNoOrdinal ? 0 : current == kPastEndOrdinal ? kNone : current + 1;
    case QueryDirection::kPrevious:
      return current == kPastEndOrdinal ? m_total - 1 : current == kNoOrdinal || current == 0 ? kNone : current - 1;
    case QueryDirection::kAtOrBefore:
      return hint == kPastEndOrdinal ? m_total - 1 : hint == kNoOrdinal ? kNone : hint;
  }
  return kNone;
}

// Whether the node's last answer is also the answer to a fresh search from
// the hint in the direction: that search began on the same side of the
// hint and found nothing before reaching the answer, which lies at or
// beyond the hint.
bool QueryEvaluator::Answers(std::uint32_t node, QueryDirection direction, std::uint32_t hint) {
  const QueryNodeState& state = m_cursor.State(node);
  const std::uint32_t start = SearchStart(direction, hint, 0);
  if (state.searchedFrom == QueryNodeState::kNothingSearched || start == QueryNodeState::kNothingSearched ||
      state.searchedForward != IsForward(direction) || m_total == 0) {
    return false;
  }
  if (state.searchedForward) return state.searchedFrom <= start && Rank(state.current) >= start;
  return state.searchedFrom >= start && Rank(state.current) <= start;
}

std::uint32_t QueryEvaluator::EvaluateNode(std::uint32_t node, QueryDirection direction, bool* giveUp,
                                           std::uint32_t hint) {
  const QueryNode& at = m_result.m_nodes[node];
  switch (at.kind) {
    case QueryNodeKind::kOr:
      return EvaluateOr(node, direction, hint);
    case QueryNodeKind::kAnd:
      return EvaluateAnd(node, direction, hint);
    case QueryNodeKind::kScopedAnd:
      if (m_result.m_scope) {
        const std::uint32_t right = node - 1;
        return Evaluate(right - m_result.m_nodes[right].size, direction, giveUp, hint);
      }
      return EvaluateAnd(node, direction, hint);
    case QueryNodeKind::kScope:
      if (!m_result.m_scope) return Evaluate(node - 1, direction, giveUp, hint);
      return EvaluateLeaf(node, direction, giveUp, hint);
    default:
      return EvaluateLeaf(node, direction, giveUp, hint);
  }
}

// Each operand keeps its current ordinal. A step reuses an operand that
// already lies beyond the current result in the step's direction and steps
// the others; a search from a hint reuses an operand whose last search
// covered the way from the hint to its answer. Whichever is nearer is the
// result.
std::uint32_t QueryEvaluator::EvaluateOr(std::uint32_t node, QueryDirection direction, std::uint32_t hint) {
  const std::uint32_t right = node - 1;
  const std::uint32_t left = right - m_result.m_nodes[right].size;
  const bool forward = IsForward(direction);
  std::uint32_t values[2];
  const std::uint32_t children[2] = {left, right};
  const std::uint32_t current = m_cursor.State(node).current;
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t child = children[i];
    if (direction == QueryDirection::kFrom || direction == QueryDirection::kAtOrBefore) {
      values[i] = Answers(child, direction, hint) ? m_cursor.State(child).current
                                                  : Evaluate(child, direction, nullptr, hint);
      continue;
    }
    const std::uint32_t value = m_cursor.State(child).current;
    const bool beyond = forward ? Rank(value) > Rank(current) : Rank(value) < Rank(current);
    values[i] = beyond ? value : Evaluate(child, direction, nullptr, 0);
  }
  std::uint32_t result = 0;
  if (forward) {
    result = Rank(values[0]) <= Rank(values[1]) ? values[0] : values[1];
  } else {
    result = Rank(values[0]) >= Rank(values[1]) ? values[0] : values[1];
  }
  if (result != kNoOrdinal && result != kPastEndOrdinal && result >= m_total) return End(forward);
  return result;
}

// Forward, the right operand proposes an entry and the left one, allowed
// to give up early, answers the first match at or after it (or a bound
// past which it has none); the larger becomes the next proposal until
// both agree on a confirmed match. Backward the same without giving up.
std::uint32_t QueryEvaluator::EvaluateAnd(std::uint32_t node, QueryDirection direction, std::uint32_t hint) {
  const std::uint32_t right = node - 1;
  const std::uint32_t left = right - m_result.m_nodes[right].size;
  if (IsForward(direction)) {
    std::uint32_t a = Evaluate(right, direction, nullptr, hint);
    for (;;) {
      if (a == kPastEndOrdinal || a == kNoOrdinal || a >= m_total) return kPastEndOrdinal;
      bool confirmed = true;
      const std::uint32_t b = Evaluate(left, QueryDirection::kFrom, &confirmed, a);
      if (b == kPastEndOrdinal || b == kNoOrdinal || b >= m_total) return kPastEndOrdinal;
      if (b == a && confirmed) return a;
      // A bound is no match itself: the next proposal lies past it.
      const std::uint64_t next = confirmed ? b : uint64_t{b} + 1;
      if (next >= m_total) return kPastEndOrdinal;
      a = Evaluate(right, QueryDirection::kFrom, nullptr, static_cast<std::uint32_t>(next));
    }
  }
  std::uint32_t a = Evaluate(right, direction, nullptr, hint);
  for (;;) {
    if (a == kNoOrdinal || a == kPastEndOrdinal) return kNoOrdinal;
    const std::uint32_t b = Evaluate(left, QueryDirection::kAtOrBefore, nullptr, a);
    if (b == kNoOrdinal || b == kPastEndOrdinal) return kNoOrdinal;
    if (b == a) return a;
    a = Evaluate(right, QueryDirection::kAtOrBefore, nullptr, b);
  }
}

// Where a leaf starts: the hint itself (kFrom, kAtOrBefore) or the entry
// next to its current ordinal; outside the entries the walk is over.
std::uint32_t QueryEvaluator::EvaluateLeaf(std::uint32_t node, QueryDirection direction, bool* giveUp,
                                           std::uint32_t hint) {
  const QueryNode& at = m_result.m_nodes[node];
  QueryNodeState& state = m_cursor.State(node);
  const bool forward = IsForward(direction);
  std::int64_t start = 0;
  switch (direction) {
    case QueryDirection::kFrom:
      start = hint == kNoOrdinal ? 0 : Rank(hint);
      break;
    case QueryDirection::kNext:
      start = Rank(state.current) + 1;
      break;
    case QueryDirection::kPrevious:
      start = state.current == kPastEndOrdinal ? int64_t{m_total} - 1 : Rank(state.current) - 1;
      break;
    case QueryDirection::kAtOrBefore:
      start = hint == kPastEndOrdinal ? int64_t{m_total} - 1 : Rank(hint);
      break;
  }
  if (!forward && start >= m_total) start = int64_t{m_total} - 1;
  if (start < 0 || start >= m_total) return End(forward);
  const auto from = static_cast<std::uint32_t>(start);
  switch (at.kind) {
    case QueryNodeKind::kKeyInTable:
    case QueryNodeKind::kKeyNotInTable:
      return ScanKeyInTable(at, from, forward);
    case QueryNodeKind::kInList:
      return ScanInList(at, state, from, forward, direction == QueryDirection::kNext);
    case QueryNodeKind::kNotInList:
      return ScanNotInList(at, from, forward);
    case QueryNodeKind::kLike:
    case QueryNodeKind::kNotLike:
      return ScanLike(at, from, forward, forward ? giveUp : nullptr);
    case QueryNodeKind::kAnagram:
    case QueryNodeKind::kNotAnagram:
      return ScanAnagram(at, from, forward);
    case QueryNodeKind::kNull:
    case QueryNodeKind::kNotNull:
      return ScanNull(at, from, forward, forward ? giveUp : nullptr);
    case QueryNodeKind::kEqual:
    case QueryNodeKind::kNotEqual:
      return ScanKey(at, from, forward);
    case QueryNodeKind::kNothing:
      return End(forward);
    default:
      // Every entry: kind 17, and a scope marker while the scope is on.
      return from;
  }
}

}  // namespace nubrio
