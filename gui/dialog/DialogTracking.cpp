/*
 * Keeps a dialog history just one step deep in two file-wide handles, so opening a third dialog
 * forgets the first.
 */
#include "gui/dialog/DialogTracking.h"

#include <utility>

#include "platform/win/Win.h"

namespace nubrio {

namespace {

platform::HWND g_current = nullptr;
platform::HWND g_previous = nullptr;

}  // namespace

platform::HWND GetCurrentDialog() { return g_current; }

platform::HWND GetPreviousDialog() { return g_previous; }

void TrackDialogOpened(platform::HWND dialog) {
  g_previous = g_current;
  g_current = dialog;
}

// With A current, opening B gives B current and A previous; closing B gives A current and B
// previous.
void TrackDialogClosed() { std::swap(g_current, g_previous); }

void TrackSheetEnded() {
  g_previous = g_current;
  g_current = nullptr;
}

void ActivateCurrentDialog() {
  // The handle can outlive its window, since nothing here clears it when the window is destroyed.
  if (g_current == nullptr || !platform::IsWindow(g_current)) {
    return;
  }
  platform::EnableWindow(g_current, platform::TRUE);
  platform::SetForegroundWindow(g_current);
  platform::ActivateWindow(g_current, platform::WA_ACTIVE);
  platform::SetFocus(g_current);
}

}  // namespace nubrio
