#pragma once

// A clip area as a list of disjoint rectangles: a window's visible part is
// its client rectangle, cut by its ancestors and minus the windows in front
// of it, which is rarely more than a handful of rectangles.

#include <vector>

#include "platform/Types.h"

namespace nubrio::platform {

class ClipList {
 public:
  ClipList() = default;
  explicit ClipList(const RECT& r);

  [[nodiscard]] const std::vector<RECT>& Rects() const { return m_rects; }
  [[nodiscard]] bool Empty() const { return m_rects.empty(); }
  [[nodiscard]] RECT Bounds() const;

  void Intersect(const RECT& r);
  void Subtract(const RECT& r);

 private:
  std::vector<RECT> m_rects;
};

}  // namespace nubrio::platform
