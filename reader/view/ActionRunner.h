#pragma once

// Running a reader action (library/host/ReaderAction.h names them), as a view
// asks the reading window to: keys, taps, links and scripts of the page end
// in one.

#include <cstdint>

namespace nubrio {

class ActionRunner {
 public:
  // Carries out the action now; unless fromPopup, open popups close first.
  virtual void ExecuteAction(std::uint32_t action, bool fromPopup = false) = 0;
  // The action runs once the message being handled is done.
  virtual void QueueAction(std::uint32_t action) = 0;

 protected:
  ~ActionRunner() = default;
};

}  // namespace nubrio
