#pragma once

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"

namespace nubrio {

class DrawingSurface;
class View;

// An object that stands in a page's flow and draws itself (pictures, rules,
// anchor markers). Counted: the flows that hold one share it.
class InlineDrawable : public RefCounted {
 public:
  [[nodiscard]] virtual bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) = 0;
  // Clears the three outputs and answers the natural size.
  virtual bool Measure(Size& size, bool& widthKnown, bool& heightKnown, std::int32_t /*available*/,
                       bool& flag, std::uint32_t& word, Point& pair) {
    flag = false;
    word = 0;
    pair = Point{};
    return GetNaturalSize(size, widthKnown, heightKnown);
  }
  [[nodiscard]] virtual bool GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) = 0;
  // Where the page painter put the object.
  virtual void PlaceAt(const Rect& /*rect*/) {}
  // Objects the user works (form controls) take the pen and keys through a
  // view of their own and stand in the page's focus order.
  [[nodiscard]] virtual bool IsInteractive() { return false; }
  [[nodiscard]] virtual View* GetView() { return nullptr; }
  // The object's place in the focus order: (group, order), compared as
  // signed numbers; false when it takes the order of the page.
  [[nodiscard]] virtual bool GetFocusKey(std::int32_t& /*group*/, std::int32_t& /*order*/) { return false; }
  // The page that shows the object is shown or hidden.
  virtual void ShowOnPage(bool /*shown*/) {}
};

}  // namespace nubrio
