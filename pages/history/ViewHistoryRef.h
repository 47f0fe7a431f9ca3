#pragma once

// A counted hold on a view's reading history, for the pages that list the
// history and may outlive the view that made it. Assign takes another
// holder's history (one more reference to it) and lets the one held
// before go; GetIfValid is the history, or null while nothing is held.

#include "core/containers/RefCounted.h"
#include "pages/history/ReadingHistory.h"

namespace nubrio {

class ViewHistoryRef {
 public:
  ViewHistoryRef() = default;
  explicit ViewHistoryRef(ReadingHistory* history) { m_history.Assign(history); }

  void Assign(const ViewHistoryRef& other) { m_history.Assign(other.m_history.Get()); }
  [[nodiscard]] ReadingHistory* GetIfValid() const { return m_history.Get(); }

 private:
  RefPtr<ReadingHistory> m_history;
};

}  // namespace nubrio
