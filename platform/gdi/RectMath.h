#pragma once

// Rectangle arithmetic the layer uses internally (right and bottom edges
// are exclusive).

#include <algorithm>
#include <cstdint>

#include "platform/Types.h"

namespace nubrio::platform {

[[nodiscard]] constexpr bool RectIsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

[[nodiscard]] constexpr RECT RectIntersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return RectIsEmpty(r) ? RECT{} : r;
}

// The smallest rectangle holding both; an empty side does not count.
[[nodiscard]] constexpr RECT RectUnion(const RECT& a, const RECT& b) {
  if (RectIsEmpty(a)) {
    return b;
  }
  if (RectIsEmpty(b)) {
    return a;
  }
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

[[nodiscard]] constexpr RECT RectOffset(const RECT& r, LONG dx, LONG dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

[[nodiscard]] constexpr bool RectContains(const RECT& r, LONG x, LONG y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

[[nodiscard]] constexpr bool RectEquals(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Clamps a 64-bit coordinate into a range where differences and sums of
// two coordinates still fit a LONG.
[[nodiscard]] constexpr LONG ClampCoordinate(int64_t v) {
  return static_cast<LONG>(std::clamp<int64_t>(v, -(int64_t{1} << 29), int64_t{1} << 29));
}

}  // namespace nubrio::platform
