#pragma once

// A mark in the flow where a named anchor (LOGAS) stands: it takes no room
// and, when the page is drawn, tells its owner that the anchor is shown.

#include "core/text/StringSlice.h"
#include "gui/image/InlineDrawable.h"

namespace nubrio {

class AnchorMarkerOwner {
 public:
  virtual ~AnchorMarkerOwner() = default;
  virtual void OnAnchorDrawn(const StringSlice& name) = 0;
};

class AnchorMarker : public InlineDrawable {
 public:
  AnchorMarker(const StringSlice& name, AnchorMarkerOwner* owner) : m_name(name), m_owner(owner) {}

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  [[nodiscard]] bool GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) override;
  [[nodiscard]] const StringSlice& GetName() const { return m_name; }

 private:
  StringSlice m_name;
  AnchorMarkerOwner* m_owner;
};

}  // namespace nubrio
