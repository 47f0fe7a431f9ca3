#pragma once

// Small value types of screen geometry in integer pixels. Rectangles and
// transforms have files of their own (core/geometry/Rect.h, core/geometry/Transform.h).

#include <cstdint>

namespace nubrio {

// The extent of an unbounded rectangle or size.
inline constexpr std::int32_t kUnboundedExtent = 16384;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Size&) const = default;

  void SetUnbounded() { width = height = kUnboundedExtent; }
  // Fits the size into max: each dimension clamped, or with keepRatio the
  // whole size scaled down (integer arithmetic, truncating).
  void ShrinkToFit(const Size& max, bool keepRatio);
  void Swap();
  // Swaps for the quarter turns 1 and 2 of Transform::SetQuarterTurn.
  void SwapForOrientation(std::uint32_t quarterTurn);
};

// Whether a turn number of Transform::SetQuarterTurn turns by a quarter.
[[nodiscard]] constexpr bool IsQuarterTurn(std::uint32_t turn) { return turn == 1 || turn == 2; }

// A one-dimensional extent [start, start + length).
struct Span {
  std::int32_t start = 0;
  std::int32_t length = 0;
  bool operator==(const Span&) const = default;

  [[nodiscard]] std::int64_t End() const { return std::int64_t{start} + length; }
  // The same span with a negative length made positive.
  [[nodiscard]] Span Normalized() const;
  // An empty span lies inside everything.
  [[nodiscard]] bool IsInside(const Span& other) const;
  [[nodiscard]] bool ContainsValue(std::int32_t value) const;
  // out = the overlap (length 0 when there is none); true when not empty.
  [[nodiscard]] bool Intersect(const Span& other, Span& out) const;
};

}  // namespace nubrio
