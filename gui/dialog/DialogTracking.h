#pragma once

// The program-wide pair of dialog windows that nested dialogs hand back and
// forth: the current one and the one before it.

#include "platform/Types.h"

namespace nubrio {

[[nodiscard]] platform::HWND GetCurrentDialog();
[[nodiscard]] platform::HWND GetPreviousDialog();
// A dialog that opens: the current one becomes the previous.
void TrackDialogOpened(platform::HWND dialog);
// A dialog that closes by OK or Cancel: the two swap back.
void TrackDialogClosed();
// A property sheet that ends: the current becomes the previous, none is
// current.
void TrackSheetEnded();
// Enables, brings to the front, activates and focuses the current dialog
// window when it still exists.
void ActivateCurrentDialog();

}  // namespace nubrio
