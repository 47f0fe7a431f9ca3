/*
 * Fits, swaps and normalises sizes and spans, taking products and end positions in 64 bits and
 * narrowing only the result.
 */
#include "core/geometry/Geometry.h"

#include <algorithm>
#include <utility>

namespace nubrio {

void Size::ShrinkToFit(const Size& max, bool keepRatio) {
  const bool widthFits = width <= max.width;
  const bool heightFits = height <= max.height;
  if (widthFits && heightFits) {
    return;
  }
  if (!keepRatio) {
    width = std::min(width, max.width);
    height = std::min(height, max.height);
    return;
  }
  // Products in 64 bits: pixel sizes times pixel sizes overflow 32.
  const std::int64_t w = width;
  const std::int64_t h = height;
  // When both dimensions are too large, the cross products find the one that exceeds max more in
  // proportion, and that one takes the limit. For 400 by 200 into 100 by 100, 40000 is compared
  // with 20000, so the height becomes 200 * 100 / 400 = 50 and the width 100.
  if (!widthFits && (heightFits || w * max.height > h * max.width)) {
    height = w == 0 ? 0 : static_cast<std::int32_t>(h * max.width / w);
    width = max.width;
  } else {
    width = h == 0 ? 0 : static_cast<std::int32_t>(w * max.height / h);
    height = max.height;
  }
}

void Size::Swap() { std::swap(width, height); }

void Size::SwapForOrientation(std::uint32_t quarterTurn) {
  if (IsQuarterTurn(quarterTurn)) {
    Swap();
  }
}

Span Span::Normalized() const {
  if (length >= 0) {
    return *this;
  }
  return Span{static_cast<std::int32_t>(std::int64_t{start} + length),
              static_cast<std::int32_t>(-std::int64_t{length})};
}

bool Span::IsInside(const Span& other) const {
  return length <= 0 || (start >= other.start && End() <= other.End());
}

bool Span::ContainsValue(std::int32_t value) const { return start <= value && value < End(); }

bool Span::Intersect(const Span& other, Span& out) const {
  // out must be a separate span, because its start is written before both ends are read.
  out.start = std::max(start, other.start);
  out.length = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min(End(), other.End()) - out.start));
  return out.length > 0;
}

}  // namespace nubrio
