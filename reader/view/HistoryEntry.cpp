/*
 * Resets a place to its empty values or copies one field by field, answering self-assignment as
 * done without touching anything.
 */
#include "reader/view/HistoryEntry.h"

namespace nubrio {

void HistoryEntry::Clear() {
  origin = 0;
  url.Clear();
  position = -1;
  flags = 0;
  state.Clear();
}

bool HistoryEntry::Assign(const HistoryEntry& other) {
  if (this == &other) {
    return true;
  }
  origin = other.origin;
  url = other.url;
  position = other.position;
  flags = other.flags;
  return state.CopyFrom(other.state);
}

}  // namespace nubrio
