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

// Measuring and drawing outside a layout or a paint need the surface's
// drawing context: held for the scope.
class SurfaceUpdate {
 public:
  explicit SurfaceUpdate(DrawingSurface* surface)
      : m_surface(surface != nullptr ? surface->BeginUpdate(false) : nullptr) {}
  ~SurfaceUpdate() {
    if (m_surface != nullptr) {
      m_surface->EndUpdate();
    }
  }
  SurfaceUpdate(const SurfaceUpdate&) = delete;
  SurfaceUpdate& operator=(const SurfaceUpdate&) = delete;
  [[nodiscard]] DrawingSurface* Get() const { return m_surface; }

 private:
  DrawingSurface* m_surface;
};

inline constexpr RgbColor kBlack{0x000000};
inline constexpr RgbColor kWhite{0xFFFFFF};

}  // namespace nubrio::form_drawing
