#pragma once

// What dialogs, sheets and lists need of the window that owns them (the
// reader's frame), declared here so the toolkit never reaches the shell;
// the shell implements it, tests and tools give small fakes.

#include <cstdint>

#include "gui/dialog/FullScreenToggle.h"

namespace nubrio {

class DrawingSurface;

class ReaderFrameFace {
 public:
  // Menu bars show texts only on systems of version 5 or later while this
  // bit of the settings word is set.
  static constexpr std::uint32_t kTextOnlyMenuBars = 0x200000;

  virtual ~ReaderFrameFace() = default;
  [[nodiscard]] virtual bool IsFullScreen() const = 0;
  // Leaves or re-enters full screen (bars, input panel, window placement).
  virtual void ToggleFullScreen(FullScreenToggle toggle) = 0;
  // The main window's surface; null when there is none.
  [[nodiscard]] virtual DrawingSurface* GetSurface() = 0;
  [[nodiscard]] virtual std::uint32_t GetSettingsWord() const = 0;
  // True when one of the frame's list windows took the focus; otherwise
  // the current dialog is activated again and false answered.
  virtual bool RestoreListFocus() = 0;
};

}  // namespace nubrio
