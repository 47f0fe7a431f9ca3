#pragma once

// The program's reading windows as a view reaches them through the window
// it shows in: another found by its name, a new one opened, all tiled.

#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"

namespace nubrio {

class DocumentView;

class ReadingWindows {
 public:
  // The view of the reading window of that name; null when none has it.
  [[nodiscard]] virtual DocumentView* FindViewByName(const StringSlice& name) const = 0;
  // A new reading window of that name, at the place when one is given;
  // its view, or null when none opened.
  [[nodiscard]] virtual DocumentView* OpenNamedWindow(const StringSlice& name, const Rect* place) = 0;
  // The windows side by side in strips of the work area (vertical: one
  // above the other); skipEmpty leaves out the unnamed ones.
  virtual void TileWindows(bool vertical, bool skipEmpty) = 0;

 protected:
  ~ReadingWindows() = default;
};

}  // namespace nubrio
