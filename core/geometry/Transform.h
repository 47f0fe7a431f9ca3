#pragma once

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"

namespace nubrio {

// An axis-aligned map (identity, flips, quarter and half turns) with a
// translation. A point maps as x' = a·x - b·y + tx, y' = -c·x + d·y - ty.
struct Transform {
  std::int32_t a = 1;
  std::int32_t b = 0;
  std::int32_t tx = 0;
  std::int32_t c = 0;
  std::int32_t d = 1;
  std::int32_t ty = 0;
  bool operator==(const Transform&) const = default;

  void SetIdentity();
  // Turn 0 (or 255): identity; 1 and 2: the two quarter turns; 3: the half
  // turn; any other number keeps the rotation part. The translation is 0.
  void SetQuarterTurn(std::uint32_t turn);
  void SetTranslation(const Point& p);
  // A then B.
  [[nodiscard]] static Transform Multiply(const Transform& first, const Transform& second);
  // Exact for the axis-aligned maps.
  [[nodiscard]] Transform Invert() const;
  [[nodiscard]] Point MapPoint(const Point& p) const;
  [[nodiscard]] Point MapVector(const Point& v) const;
  // The origin maps as a point and the size as a vector; a mirrored extent
  // is turned back to a positive one over the same pixels.
  [[nodiscard]] Rect MapRect(const Rect& r) const;
  // The turn number that undoes this transform's rotation: 0 and 3 undo
  // themselves, 1 and 2 undo each other.
  [[nodiscard]] std::uint32_t GetQuarterTurn() const;
};

}  // namespace nubrio
