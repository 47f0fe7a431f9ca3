#pragma once

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"

namespace nubrio {

class DrawingSurface;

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
};

}  // namespace nubrio
