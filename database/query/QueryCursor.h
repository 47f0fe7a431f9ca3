#pragma once

// QueryCursor: where a walk over a query's matches stands. It holds the
// current position and, per node of the query, the node's own place (its
// offset in a link list, its current ordinal and whether a parameter is
// bound), so that several walks can share one query. A cursor without a
// state block is not valid: it was never started, or memory ran out.

#include <cstdint>
#include <vector>

#include "book/index/IndexPosition.h"

namespace nubrio {

struct QueryNodeState {
  static constexpr std::uint32_t kNothingSearched = 0xFFFFFFFF;

  std::uint32_t linkOffset = 0;
  std::uint32_t current = 0;
  // Where the search that found `current` began: no match lies from there
  // up to `current` (forward) or down to it (backward), so a later search
  // that begins between the two may take `current` as it is. Nothing after
  // a give-up bound, or before the first search.
  std::uint32_t searchedFrom = kNothingSearched;
  bool searchedForward = false;
  bool bound = false;
};

class QueryCursor {
 public:
  QueryCursor() = default;

  [[nodiscard]] bool IsValid() const { return m_valid; }
  [[nodiscard]] const IndexPosition& GetPosition() const { return m_position; }
  void SetPosition(const IndexPosition& position) { m_position = position; }
  [[nodiscard]] bool IsBeforeStart() const { return m_position.IsNone(); }
  [[nodiscard]] bool IsPastEnd() const { return m_position.IsPastEnd(); }

  // A block of cleared states for that many nodes (a block of that size is
  // reused); false when memory runs out, which leaves the cursor invalid.
  [[nodiscard]] bool Reset(std::uint32_t nodeCount);
  void Invalidate() {
    m_valid = false;
    m_states.clear();
    m_position = IndexPosition::PastEnd();
  }

  [[nodiscard]] std::uint32_t StateCount() const { return static_cast<std::uint32_t>(m_states.size()); }
  [[nodiscard]] QueryNodeState& State(std::uint32_t node) { return m_states[node]; }

 private:
  std::vector<QueryNodeState> m_states;
  IndexPosition m_position = IndexPosition::PastEnd();
  bool m_valid = false;
};

}  // namespace nubrio
