#pragma once

#include <cstdint>

#include "core/geometry/Geometry.h"

namespace nubrio {

enum class RectCorner : std::uint8_t { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };
enum class RectSide : std::uint8_t { Top = 0, Left = 1, Right = 2, Bottom = 3 };

struct RectSplit;
struct ExposedAreas;

// A rectangle whose right edge x + width and bottom edge y + height are
// exclusive; it is empty when its width or height is not positive.
struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Rect&) const = default;

  [[nodiscard]] bool IsEmpty() const { return width <= 0 || height <= 0; }
  [[nodiscard]] std::int64_t Right() const { return std::int64_t{x} + width; }
  [[nodiscard]] std::int64_t Bottom() const { return std::int64_t{y} + height; }

  // (-8192, -8192, 16384, 16384).
  void SetUnbounded();
  void SetFromEdges(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // An empty rect becomes other; an empty other changes nothing; otherwise
  // the bounding box of both.
  void UnionWith(const Rect& other);
  // Same column with one directly above the other, or same row with one
  // directly beside the other.
  [[nodiscard]] bool IsAdjacent(const Rect& other) const;
  [[nodiscard]] bool ContainsPoint(const Point& p) const;
  // True for an empty inner rect, false for an empty outer one.
  [[nodiscard]] bool ContainsRect(const Rect& inner) const;
  [[nodiscard]] bool Intersects(const Rect& other) const;
  // out = the overlap; false when it is empty (out's x and width are then
  // set only when the rows overlap).
  [[nodiscard]] bool Intersect(const Rect& other, Rect& out) const;
  // This rect less a band of other that starts at its top or ends at its
  // bottom; false when the overlap lies strictly inside.
  [[nodiscard]] bool SubtractBand(const Rect& other, Rect& out) const;
  // The parts of this rect left, right, above and below the inner rect
  // (above and below only over the inner columns); empty parts are 0 by 0.
  [[nodiscard]] RectSplit SplitAroundRect(const Rect& inner) const;
  [[nodiscard]] std::int32_t GetCenterX() const { return x + width / 2; }
  [[nodiscard]] std::int32_t GetCenterY() const { return y + height / 2; }
  void CenterHorizontallyOn(std::int32_t centerX, bool roundUp);
  void CenterVerticallyOn(std::int32_t centerY, bool roundUp);
  [[nodiscard]] Point GetCorner(RectCorner corner) const;
  // Moves the rect, size kept, so that the corner lies on p.
  void MoveCornerTo(RectCorner corner, const Point& p);
  // Takes the size, puts the corner on p and keeps the rect within bounds;
  // a dimension that does not fit takes the bounds' extent. True when both
  // dimensions fit; when neither does, the rect is not moved.
  bool PlaceAtCornerWithin(RectCorner corner, const Point& p, const Size& size, const Rect& bounds);
  // The strip of min(thickness, extent) along a side, inside the rect.
  [[nodiscard]] Rect GetEdgeStrip(RectSide side, std::int32_t thickness) const;
  // The band from offset to offset + length measured inward from a side,
  // cut at the far edge (a negative offset counts as 0).
  [[nodiscard]] Rect GetEdgeBand(RectSide side, std::int32_t offset, std::int32_t length) const;
  // The rect with amount removed at a side.
  [[nodiscard]] Rect CutEdge(RectSide side, std::int32_t amount) const;
  // After the content moved by (dx, dy): the full-height column uncovered at
  // the left or right, and the row uncovered at the top or bottom over the
  // remaining width.
  [[nodiscard]] ExposedAreas GetExposedAreas(std::int32_t dx, std::int32_t dy) const;
  void ShrinkBy(std::int32_t dx, std::int32_t dy);
  void GrowBy(std::int32_t dx, std::int32_t dy);
  // Pulls the right and bottom edges back into bounds, then the origin; true
  // when the rect fits in both dimensions.
  bool KeepInside(const Rect& bounds);
  // Places this rect beside anchor within bounds, below it, above it, to its
  // right or to its left, whichever covers the anchor least (the first wins
  // ties).
  void PlaceNearRect(const Rect& bounds, const Rect& anchor);
  // Moves one edge and keeps the opposite one.
  void SetTopKeepBottom(std::int32_t top);
  void SetLeftKeepRight(std::int32_t left);
  void AddToWidth(std::int32_t d);
  void AddToHeight(std::int32_t d);
};

struct RectSplit {
  Rect right;
  Rect left;
  Rect above;
  Rect below;
};

struct ExposedAreas {
  Rect column;
  Rect row;
};

}  // namespace nubrio
