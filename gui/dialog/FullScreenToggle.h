#pragma once

// How a full-screen toggle goes: whether the new state is stored in the
// reader settings (a passing full screen, as a cover's, is not), and
// whether the main window is brought to the front with the focus.

namespace nubrio {

struct FullScreenToggle {
  bool storeInSettings = false;
  bool activate = false;
};

}  // namespace nubrio
