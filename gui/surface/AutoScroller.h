#pragma once

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Transform.h"

namespace nubrio {

struct KeyEvent;
class DrawingSurface;

// The reader's auto-scroller as a drawing surface sees it: while it runs,
// dirty areas, pointer positions and drawing are routed through its page
// images. The reader shell defines it and attaches it to a surface.
class AutoScroller {
 public:
  virtual ~AutoScroller() = default;
  // Adds to the pending repaint area (the whole surface when null), unless
  // the scroller is frozen.
  virtual void AddDirtyRect(const Rect* rect, bool shifted) = 0;
  // Repaints the pending area through the surface.
  virtual void FlushDirty() = 0;
  // Maps between screen and page coordinates in place.
  virtual void MapRect(Rect& rect, bool toPage) = 0;
  virtual void MapPoint(Point& point, bool toPage) = 0;
  [[nodiscard]] virtual bool IsActive() const = 0;
  [[nodiscard]] virtual bool IsScrolling() const = 0;
  // While active and asked, makes the surface draw into the current page
  // image (DrawingSurface::SetOverrideDc); otherwise clears that.
  virtual void SelectTarget(bool select) = 0;
  // True when the scroller consumed the key.
  [[nodiscard]] virtual bool HandleKey(const KeyEvent& key) = 0;
  virtual void HandleAction(std::uint32_t action) = 0;
  virtual void Stop() = 0;
  // False while inactive.
  [[nodiscard]] virtual bool GetTransform(Transform& out) const = 0;
  // Both page images are held, so paint goes through the scroller.
  [[nodiscard]] virtual bool HoldsPageImages() const = 0;
  // Adjusts a client size while scrolling.
  virtual void AdjustClientSize(Size& size) = 0;
};

}  // namespace nubrio
