#pragma once

// Measuring text needs the surface's device context, which it holds only
// between BeginUpdate and EndUpdate: layout outside painting opens one.

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

class SurfaceScope {
 public:
  explicit SurfaceScope(DrawingSurface& surface) : m_surface(surface) { (void)m_surface.BeginUpdate(false); }
  ~SurfaceScope() { m_surface.EndUpdate(); }
  SurfaceScope(const SurfaceScope&) = delete;
  SurfaceScope& operator=(const SurfaceScope&) = delete;

 private:
  DrawingSurface& m_surface;
};

}  // namespace nubrio
