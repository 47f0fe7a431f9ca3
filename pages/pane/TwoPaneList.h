#pragma once

// What a two-pane window needs of the look-up result list between its two
// texts: its size at a width, its place, painting, keys, and its saved
// state; and what the list tells the window.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/stream/ByteStream.h"

namespace nubrio {

class ContainerView;
class DrawingSurface;
class LinkTarget;
struct KeyEvent;

// What the window does with the list's events.
class TwoPaneListOwner {
 public:
  virtual ~TwoPaneListOwner() = default;
  // A row with a link was activated: the window closes and the link is
  // followed; the list may be gone when this returns.
  virtual void OnResultActivated(const LinkTarget& link) = 0;
  // A key that is not the list's closes the window.
  virtual void OnCloseRequested() = 0;
};

class TwoPaneList {
 public:
  virtual ~TwoPaneList() = default;
  // mode: 3 or 4, the list's display mode chosen by the window's flags.
  virtual void SetDisplayMode(std::uint32_t mode) = 0;
  [[nodiscard]] virtual Size Measure(std::int32_t width) = 0;
  virtual void SetBounds(const Rect& rect) = 0;
  virtual void Paint(DrawingSurface& surface) = 0;
  [[nodiscard]] virtual bool HandleKey(const KeyEvent& key) = 0;
  [[nodiscard]] virtual bool SaveState(ByteStream& stream) = 0;
  [[nodiscard]] virtual bool RestoreState(ByteStream& stream) = 0;
  virtual void SetOwner(TwoPaneListOwner* /*owner*/) {}
  // The list's views join the window's (null: they leave it).
  virtual void AttachTo(ContainerView* /*parent*/) {}
  // The rows' font (size and face slot).
  virtual void SetFont(std::int8_t /*size*/, std::uint8_t /*face*/) {}
};

}  // namespace nubrio
