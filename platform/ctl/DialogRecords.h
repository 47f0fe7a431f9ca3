#pragma once

// What the dialog manager keeps for each dialog window, inside the layer.

#include <vector>

#include "platform/ctl/Dialogs.h"

namespace nubrio::platform {

struct DialogRecord {
  DLGPROC proc = nullptr;
  WORD templateId = 0;
  HWND focus = nullptr;  // the control to give the focus back to
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  unsigned order = 0;  // when it was made, for the front dialog
};

[[nodiscard]] DialogRecord* FindDialogRecord(HWND dialog);
// The dialogs, oldest first.
[[nodiscard]] std::vector<HWND> DialogWindows();
// The innermost dialog that holds the window (itself when it is one).
[[nodiscard]] HWND DialogOf(HWND window);
// Moves the focus to a control and selects the text of an edit.
void FocusDialogControl(HWND control);

}  // namespace nubrio::platform
