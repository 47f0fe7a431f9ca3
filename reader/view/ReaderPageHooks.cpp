#include "reader/view/ReaderPageHooks.h"

#include "library/host/ReaderAction.h"
#include "reader/view/ActionRunner.h"
#include "reader/view/PageActivity.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

void ReaderPageHooks::ShowWordAt(const Point& point) { m_activity.OnPenSelection(point); }

void ReaderPageHooks::LookUpSelection() { ExecuteReaderAction(ReaderAction::kLookUp); }

bool ReaderPageHooks::DoAction(std::uint32_t command) {
  // The page view's command 23: back through the history, the library when
  // there is no place before this one.
  return command == 23 && m_moves.GoBackInHistory();
}

void ReaderPageHooks::ExecuteReaderAction(std::uint32_t action) {
  if (ActionRunner* actions = m_view.Services().actions) {
    actions->ExecuteAction(action);
  }
}

// The page's reading aloud: mode 0 starts at a position (the page's
// start), mode 1 reads on from the last sentence.
void ReaderPageHooks::GoTo(std::uint32_t mode, std::uint32_t position) {
  if (mode == 0) {
    m_activity.ReadAloud(false, position);
  } else if (mode == 1) {
    m_activity.ReadAloud(true, 0);
  }
}

}  // namespace nubrio
