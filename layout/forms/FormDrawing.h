#pragma once

// Small drawing steps the form controls share.

#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "gui/surface/DrawingSurface.h"

namespace nubrio::form_drawing {

inline void Fill(DrawingSurface& surface, const Rect& rect, RgbColor color) {
  surface.SetBackColor(color);
  surface.FillRect(rect);
}

inline void Frame(DrawingSurface& surface, const Rect& rect, RgbColor color) {
  surface.SetForeColor(color);
  surface.DrawRect(rect, false);
}

inline Rect Shrunk(const Rect& rect, std::int32_t dx, std::int32_t dy) {
  return Rect{rect.x + dx, rect.y + dy, std::max(0, rect.width - 2 * dx), std::max(0, rect.height - 2 * dy)};
}

inline constexpr RgbColor kBlack{0x000000};
inline constexpr RgbColor kWhite{0xFFFFFF};

}  // namespace nubrio::form_drawing
