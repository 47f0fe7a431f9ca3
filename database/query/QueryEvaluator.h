#pragma once

// QueryEvaluator: one evaluation of a query's node tree for a cursor.
// Every node answers, from a direction and a hint, the entry ordinal of its
// next match or the sentinel of the direction (kNoOrdinal backward,
// kPastEndOrdinal forward), and keeps it as its current ordinal in the
// cursor. Leaves step through the index entry by entry, or jump by binary
// search where their test allows; OR keeps the nearer of its operands; AND
// leapfrogs its operands until both stand on one entry.

#include <cstdint>
#include <vector>

#include "database/query/QueryCursor.h"
#include "database/query/QueryResult.h"

namespace nubrio {

enum class QueryDirection : std::uint32_t {
  kFrom = 0,        // the first match at or after the hint
  kNext = 1,        // the first match after the node's current ordinal
  kPrevious = 2,    // the last match before it
  kAtOrBefore = 3,  // the last match at or before the hint
};

class QueryEvaluator {
 public:
  QueryEvaluator(QueryResult& result, QueryCursor& cursor);

  // giveUp (when given and set) lets leaves that cannot jump stop early:
  // such a leaf clears it and answers the entry it reached, which is then
  // only a bound, not a match.
  [[nodiscard]] std::uint32_t Evaluate(std::uint32_t node, QueryDirection direction, bool* giveUp,
                                       std::uint32_t hint);

 private:
  [[nodiscard]] std::uint32_t EvaluateNode(std::uint32_t node, QueryDirection direction, bool* giveUp,
                                           std::uint32_t hint);
  [[nodiscard]] std::uint32_t EvaluateOr(std::uint32_t node, QueryDirection direction, std::uint32_t hint);
  [[nodiscard]] std::uint32_t EvaluateAnd(std::uint32_t node, QueryDirection direction, std::uint32_t hint);
  [[nodiscard]] std::uint32_t EvaluateLeaf(std::uint32_t node, QueryDirection direction, bool* giveUp,
                                           std::uint32_t hint);

  // Leaves from a start entry (an ordinal of the index) in a direction.
  [[nodiscard]] std::uint32_t ScanLike(const QueryNode& node, std::uint32_t start, bool forward, bool* giveUp);
  [[nodiscard]] std::uint32_t ScanKey(const QueryNode& node, std::uint32_t start, bool forward);
  [[nodiscard]] std::uint32_t ScanAnagram(const QueryNode& node, std::uint32_t start, bool forward);
  [[nodiscard]] std::uint32_t ScanNull(const QueryNode& node, std::uint32_t start, bool forward, bool* giveUp);
  [[nodiscard]] std::uint32_t ScanKeyInTable(const QueryNode& node, std::uint32_t start, bool forward);
  [[nodiscard]] std::uint32_t ScanInList(const QueryNode& node, QueryNodeState& state, std::uint32_t start,
                                         bool forward, bool fromCurrent);
  [[nodiscard]] std::uint32_t ScanNotInList(const QueryNode& node, std::uint32_t start, bool forward);
  enum class Skip : std::uint8_t { kJump, kStep, kEnd };
  [[nodiscard]] Skip SkipAnagram(const AnagramSet& set, std::span<const std::uint8_t> key, std::uint32_t matched,
                                 IndexPosition& target);
  [[nodiscard]] bool OrdersLikeWeights(std::uint32_t c) const;
  [[nodiscard]] bool DeclaresTag(std::uint32_t tag) const;
  [[nodiscard]] bool HasValue(std::uint32_t tag, const IndexPosition& position);
  [[nodiscard]] bool KeyInOther(BookIndexTable& other, const IndexPosition& position);

  [[nodiscard]] std::uint32_t SearchStart(QueryDirection direction, std::uint32_t hint, std::uint32_t current) const;
  [[nodiscard]] bool Answers(std::uint32_t node, QueryDirection direction, std::uint32_t hint);

  [[nodiscard]] std::uint32_t End(bool forward) const { return forward ? kPastEndOrdinal : kNoOrdinal; }

  QueryResult& m_result;
  QueryCursor& m_cursor;
  BookIndexTable& m_table;
  std::uint32_t m_total;
  WeightRegime m_regime;
  std::vector<std::uint8_t> m_scratch;
};

}  // namespace nubrio
