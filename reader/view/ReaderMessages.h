#pragma once

// Showing a message to the reader: what every window over the reading
// window may ask and tell the person (message boxes, a flashed notice),
// and the panes of text over the page that a tap or a timer closes.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/text/StringSlice.h"
#include "library/host/UserPrompts.h"

namespace nubrio {

class ReaderMessages : public UserPrompts {
 public:
  // A pane of text over the page: at the point, else (and always in mode
  // 2) in the middle of the reading area; it closes as a look-up's does.
  virtual void ShowTextPopup(const StringSlice& text, const Point* point, std::uint32_t mode = 0) = 0;
};

}  // namespace nubrio
