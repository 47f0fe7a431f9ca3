/*
 * Rectangles are moved, cut, combined and placed here, using edges computed in 64 bits and
 * narrowed when stored. Right and bottom edges are exclusive throughout, so a corner on those
 * sides lies one past the last pixel. The placement methods build on each other: a corner is moved
 * to a point by MoveCornerTo, then KeepInside pulls the rect back into bounds. Most operations do
 * not reject a negative extent but let it stand, and IsEmpty treats it as empty.
 */
#include "core/geometry/Rect.h"

#include <algorithm>
#include <cstdlib>

namespace nubrio {

namespace {

// Geometry stays within a few times the unbounded extent; results are
// narrowed back after 64-bit arithmetic.
std::int32_t Narrow(std::int64_t value) { return static_cast<std::int32_t>(value); }

Rect EmptyUnlessPositive(Rect rect) {
  // Both extents are cleared together, so a part with a negative width cannot keep a positive
  // height. The origin stays.
  if (rect.width <= 0 || rect.height <= 0) {
    rect.width = 0;
    rect.height = 0;
  }
  return rect;
}

std::int64_t OverlapArea(const Rect& a, const Rect& b) {
  Rect overlap;
  return a.Intersect(b, overlap) ? std::int64_t{overlap.width} * overlap.height : 0;
}

}  // namespace

void Rect::SetUnbounded() {
  x = y = -kUnboundedExtent / 2;
  width = height = kUnboundedExtent;
}

void Rect::SetFromEdges(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  x = left;
  y = top;
  // Edges in reverse order are not swapped; they give a negative extent, which counts as empty.
  width = Narrow(std::int64_t{right} - left);
  height = Narrow(std::int64_t{bottom} - top);
}

void Rect::UnionWith(const Rect& other) {
  if (other.IsEmpty()) {
    return;
  }
  if (IsEmpty()) {
    *this = other;
    return;
  }
  // The far edges must be taken before x and y change, because Right() and Bottom() are computed
  // from them.
  const std::int64_t right = std::max(Right(), other.Right());
  const std::int64_t bottom = std::max(Bottom(), other.Bottom());
  x = std::min(x, other.x);
  y = std::min(y, other.y);
  width = Narrow(right - x);
  height = Narrow(bottom - y);
}

bool Rect::IsAdjacent(const Rect& other) const {
  // For non-empty rects this means the pair joins without gap or overlap, so the bounding box from
  // UnionWith covers exactly the two.
  const bool sameColumn =
      x == other.x && width == other.width && (Bottom() == other.y || other.Bottom() == y);
  const bool sameRow = y == other.y && height == other.height && (Right() == other.x || other.Right() == x);
  return sameColumn || sameRow;
}

bool Rect::ContainsPoint(const Point& p) const {
  return x <= p.x && p.x < Right() && y <= p.y && p.y < Bottom();
}

bool Rect::ContainsRect(const Rect& inner) const {
  if (inner.IsEmpty()) {
    return true;
  }
  if (IsEmpty()) {
    return false;
  }
  // Two opposite corners are enough for axis-aligned rects. The far one is the last pixel inside,
  // hence the - 1: an inner rect at x 0 with width 10 ends at pixel 9.
  return ContainsPoint(Point{inner.x, inner.y}) &&
         ContainsPoint(Point{Narrow(inner.Right() - 1), Narrow(inner.Bottom() - 1)});
}

bool Rect::Intersects(const Rect& other) const {
  return !IsEmpty() && !other.IsEmpty() && x < other.Right() && other.x < Right() && y < other.Bottom() &&
         other.y < Bottom();
}

bool Rect::Intersect(const Rect& other, Rect& out) const {
  const std::int64_t top = std::max(y, other.y);
  const std::int64_t height64 = std::min(Bottom(), other.Bottom()) - top;
  // The rows are stored before the columns are looked at, so out.y and out.height are set even
  // when the result is false.
  out.y = Narrow(top);
  out.height = Narrow(std::max<std::int64_t>(height64, 0));
  if (height64 < 1) {
    return false;
  }
  const std::int64_t left = std::max(x, other.x);
  const std::int64_t width64 = std::min(Right(), other.Right()) - left;
  out.x = Narrow(left);
  out.width = Narrow(std::max<std::int64_t>(width64, 0));
  return width64 >= 1;
}

bool Rect::SubtractBand(const Rect& other, Rect& out) const {
  Rect overlap;
  if (!Intersect(other, overlap)) {
    out = *this;
    return true;
  }
  // Only the vertical position of the overlap is tested, and whole rows are removed even if other
  // covers just some columns. For a rect of rows 0 to 99 and an overlap of rows 0 to 29, out
  // starts at 30 with height 70. An overlap over the full height also ends here, with an out of
  // height 0.
  if (overlap.y == y) {
    out = CutEdge(RectSide::Top, overlap.height);
    return true;
  }
  if (overlap.Bottom() == Bottom()) {
    out = CutEdge(RectSide::Bottom, overlap.height);
    return true;
  }
  return false;
}

RectSplit Rect::SplitAroundRect(const Rect& inner) const {
  RectSplit split;
  // The inner rect is not clipped, so it must lie inside this one for the parts to tile the rest.
  // Around (20, 30, 40, 50) in a 100 by 100 rect at the origin, left is 20 wide, right is 40 wide
  // from x 60, above is 30 high and below is 20 high from y 80.
  split.left = EmptyUnlessPositive(Rect{x, y, Narrow(std::int64_t{inner.x} - x), height});
  split.right = EmptyUnlessPositive(Rect{Narrow(inner.Right()), y, Narrow(Right() - inner.Right()), height});
  split.above = EmptyUnlessPositive(Rect{inner.x, y, inner.width, Narrow(std::int64_t{inner.y} - y)});
  split.below = EmptyUnlessPositive(
      Rect{inner.x, Narrow(inner.Bottom()), inner.width, Narrow(Bottom() - inner.Bottom())});
  return split;
}

void Rect::CenterHorizontallyOn(std::int32_t centerX, bool roundUp) {
  // roundUp matters only for odd widths: width 5 centred on 10 gives x = 8 without it and x = 7
  // with it, while width 4 gives 8 both times.
  x = Narrow(centerX - (std::int64_t{width} + (roundUp ? 1 : 0)) / 2);
}

void Rect::CenterVerticallyOn(std::int32_t centerY, bool roundUp) {
  y = Narrow(centerY - (std::int64_t{height} + (roundUp ? 1 : 0)) / 2);
}

Point Rect::GetCorner(RectCorner corner) const {
  switch (corner) {
    case RectCorner::TopLeft:
      return Point{x, y};
    case RectCorner::TopRight:
      return Point{Narrow(Right()), y};
    case RectCorner::BottomRight:
      return Point{Narrow(Right()), Narrow(Bottom())};
    case RectCorner::BottomLeft:
      return Point{x, Narrow(Bottom())};
  }
  return Point{x, y};
}

void Rect::MoveCornerTo(RectCorner corner, const Point& p) {
  const Point current = GetCorner(corner);
  x = Narrow(std::int64_t{x} + p.x - current.x);
  y = Narrow(std::int64_t{y} + p.y - current.y);
}

bool Rect::PlaceAtCornerWithin(RectCorner corner, const Point& p, const Size& size, const Rect& bounds) {
  width = size.width;
  height = size.height;
  // The comparison is strict, so a size equal to the bounds takes the same extent but counts as
  // not fitting, and the result is false.
  const bool widthFits = size.width < bounds.width;
  const bool heightFits = size.height < bounds.height;
  if (!widthFits) {
    width = bounds.width;
    x = bounds.x;
  }
  if (!heightFits) {
    height = bounds.height;
    y = bounds.y;
  }
  if (!widthFits && !heightFits) {
    return false;
  }
  // This moves both axes, including one that was just set to fill the bounds; KeepInside then
  // brings that axis back to the bounds' origin.
  MoveCornerTo(corner, p);
  (void)KeepInside(bounds);
  return widthFits && heightFits;
}

Rect Rect::GetEdgeStrip(RectSide side, std::int32_t thickness) const {
  switch (side) {
    case RectSide::Top:
      return Rect{x, y, width, std::min(thickness, height)};
    case RectSide::Left:
      return Rect{x, y, std::min(thickness, width), height};
    case RectSide::Right: {
      const std::int32_t strip = std::min(thickness, width);
      return Rect{Narrow(Right() - strip), y, strip, height};
    }
    case RectSide::Bottom: {
      const std::int32_t strip = std::min(thickness, height);
      return Rect{x, Narrow(Bottom() - strip), width, strip};
    }
  }
  return *this;
}

Rect Rect::GetEdgeBand(RectSide side, std::int32_t offset, std::int32_t length) const {
  // Only the start is clamped, not the end: offset -5 with length 20 gives a band of 15 from the
  // edge. With extent 100, offset 90 and length 20 give 10, and an offset past the far edge gives
  // 0.
  const std::int64_t near = std::max(offset, 0);
  const bool vertical = side == RectSide::Top || side == RectSide::Bottom;
  const std::int64_t extent = vertical ? height : width;
  const std::int64_t far = std::min<std::int64_t>(std::int64_t{offset} + length, extent);
  const std::int32_t band = Narrow(std::max<std::int64_t>(far - near, 0));
  switch (side) {
    case RectSide::Top:
      return Rect{x, Narrow(y + near), width, band};
    case RectSide::Left:
      return Rect{Narrow(x + near), y, band, height};
    case RectSide::Right:
      return Rect{Narrow(Right() - near - band), y, band, height};
    case RectSide::Bottom:
      return Rect{x, Narrow(Bottom() - near - band), width, band};
  }
  return *this;
}

Rect Rect::CutEdge(RectSide side, std::int32_t amount) const {
  // The amount is not limited: more than the extent leaves a negative one, and a negative amount
  // grows the rect at that side.
  Rect out = *this;
  switch (side) {
    case RectSide::Top:
      out.y = Narrow(std::int64_t{y} + amount);
      out.height = Narrow(std::int64_t{height} - amount);
      break;
    case RectSide::Left:
      out.x = Narrow(std::int64_t{x} + amount);
      out.width = Narrow(std::int64_t{width} - amount);
      break;
    case RectSide::Right:
      out.width = Narrow(std::int64_t{width} - amount);
      break;
    case RectSide::Bottom:
      out.height = Narrow(std::int64_t{height} - amount);
      break;
  }
  return out;
}

ExposedAreas Rect::GetExposedAreas(std::int32_t dx, std::int32_t dy) const {
  // The distance is taken in 64 bits because the lowest 32-bit value has no positive counterpart.
  // It is capped at the width, so a move farther than the rect exposes all of it as the column and
  // leaves the row no width.
  const std::int32_t columnWidth =
      Narrow(std::min<std::int64_t>(std::abs(std::int64_t{dx}), std::max(width, 0)));
  const std::int32_t rowHeight =
      Narrow(std::min<std::int64_t>(std::abs(std::int64_t{dy}), std::max(height, 0)));
  ExposedAreas areas;
  // The row skips the column's pixels so that no area is reported twice. For 100 by 50 at the
  // origin moved by (10, -5), the column is (0, 0, 10, 50) and the row (10, 45, 90, 5).
  areas.column = Rect{dx > 0 ? x : Narrow(Right() - columnWidth), y, columnWidth, height};
  areas.row = Rect{dx > 0 ? Narrow(std::int64_t{x} + columnWidth) : x,
                   dy > 0 ? y : Narrow(Bottom() - rowHeight), width - columnWidth, rowHeight};
  return areas;
}

void Rect::ShrinkBy(std::int32_t dx, std::int32_t dy) {
  x = Narrow(std::int64_t{x} + dx);
  y = Narrow(std::int64_t{y} + dy);
  width = Narrow(std::int64_t{width} - 2 * std::int64_t{dx});
  height = Narrow(std::int64_t{height} - 2 * std::int64_t{dy});
}

void Rect::GrowBy(std::int32_t dx, std::int32_t dy) {
  x = Narrow(std::int64_t{x} - dx);
  y = Narrow(std::int64_t{y} - dy);
  width = Narrow(std::int64_t{width} + 2 * std::int64_t{dx});
  height = Narrow(std::int64_t{height} + 2 * std::int64_t{dy});
}

bool Rect::KeepInside(const Rect& bounds) {
  if (Right() > bounds.Right()) {
    x = Narrow(bounds.Right() - width);
  }
  if (Bottom() > bounds.Bottom()) {
    y = Narrow(bounds.Bottom() - height);
  }
  // The origin is corrected last and so wins when the rect is too large: width 120 at x 10 in
  // bounds 0 to 100 first goes to -20, then to 0, and overhangs on the right.
  x = std::max(x, bounds.x);
  y = std::max(y, bounds.y);
  return width <= bounds.width && height <= bounds.height;
}

void Rect::PlaceNearRect(const Rect& bounds, const Rect& anchor) {
  struct Placement {
    RectCorner own;
    RectCorner onAnchor;
  };
  static constexpr Placement kPlacements[] = {
      {RectCorner::TopLeft, RectCorner::BottomLeft},
      {RectCorner::BottomLeft, RectCorner::TopLeft},
      {RectCorner::TopLeft, RectCorner::TopRight},
      {RectCorner::TopRight, RectCorner::TopLeft},
  };
  Rect best = *this;
  // An overlap area is never negative, so -1 marks that no candidate has been taken yet.
  std::int64_t bestOverlap = -1;
  for (const Placement& placement : kPlacements) {
    Rect candidate = *this;
    candidate.MoveCornerTo(placement.own, anchor.GetCorner(placement.onAnchor));
    (void)candidate.KeepInside(bounds);
    // Measured after KeepInside, since being pulled back into bounds is what can push a candidate
    // over the anchor. In bounds of rows 0 to 99 with the anchor at 80 to 89, a rect 20 high
    // placed below is pulled up to 80 and covers it, so the place above, at 60, wins.
    const std::int64_t overlap = OverlapArea(candidate, anchor);
    if (bestOverlap < 0 || overlap < bestOverlap) {
      best = candidate;
      bestOverlap = overlap;
    }
  }
  *this = best;
}

void Rect::SetTopKeepBottom(std::int32_t top) {
  // The height needs the old y, so it is updated first.
  height = Narrow(std::int64_t{height} + y - top);
  y = top;
}

void Rect::SetLeftKeepRight(std::int32_t left) {
  width = Narrow(std::int64_t{width} + x - left);
  x = left;
}

void Rect::AddToWidth(std::int32_t d) { width = Narrow(std::int64_t{width} + d); }

void Rect::AddToHeight(std::int32_t d) { height = Narrow(std::int64_t{height} + d); }

}  // namespace nubrio
