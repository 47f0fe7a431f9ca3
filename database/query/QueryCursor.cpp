/*
 * Readies a cursor for a new walk, with one cleared state per query node.
 */
#include "database/query/QueryCursor.h"

#include <new>

namespace nubrio {

bool QueryCursor::Reset(std::uint32_t nodeCount) {
  try {
    m_states.assign(nodeCount, QueryNodeState{});
  } catch (const std::bad_alloc&) {
    // Drops every state, so Evaluate answers only end sentinels.
    Invalidate();
    return false;
  }
  m_position = {1, 0};
  m_valid = true;
  return true;
}

}  // namespace nubrio
