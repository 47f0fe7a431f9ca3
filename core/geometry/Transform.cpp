/*
 * Builds, joins, inverts and applies the maps with integer coefficients. The coefficients describe
 * a y axis pointing up while points have y pointing down, so SetTranslation negates y and the
 * mapping methods carry minus signs on b, c and ty. Multiply and Invert work on the stored values
 * as an ordinary matrix, so a sign changed in one place must be changed in the others.
 */
#include "core/geometry/Transform.h"

namespace nubrio {

namespace {

std::int32_t Narrow(std::int64_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

void Transform::SetIdentity() { *this = Transform{}; }

void Transform::SetQuarterTurn(std::uint32_t turn) {
  tx = 0;
  ty = 0;
  switch (turn) {
    case 0:
    case 255:
      a = d = 1;
      b = c = 0;
      break;
    case 1:
      a = d = 0;
      b = 1;
      c = -1;
      break;
    case 2:
      a = d = 0;
      b = -1;
      c = 1;
      break;
    case 3:
      a = d = -1;
      b = c = 0;
      break;
    default:
      break;
  }
}

void Transform::SetTranslation(const Point& p) {
  *this = Transform{};
  tx = p.x;
  ty = Narrow(-std::int64_t{p.y});
}

Transform Transform::Multiply(const Transform& first, const Transform& second) {
  const Transform& A = first;
  const Transform& B = second;
  Transform out;
  out.a = Narrow(std::int64_t{A.a} * B.a + std::int64_t{A.c} * B.b);
  out.b = Narrow(std::int64_t{A.b} * B.a + std::int64_t{A.d} * B.b);
  out.c = Narrow(std::int64_t{A.a} * B.c + std::int64_t{A.c} * B.d);
  out.d = Narrow(std::int64_t{A.b} * B.c + std::int64_t{A.d} * B.d);
  out.tx = Narrow(std::int64_t{B.a} * A.tx + std::int64_t{B.b} * A.ty + B.tx);
  out.ty = Narrow(std::int64_t{B.c} * A.tx + std::int64_t{B.d} * A.ty + B.ty);
  return out;
}

Transform Transform::Invert() const {
  // The coefficients must be 0, 1 or -1, so that each non-zero one is its own reciprocal and no
  // division is needed. The initialisers follow field order: a, b, tx, c, d, ty. In a quarter
  // turn, b and c change places and so do the translations.
  if (a != 0) {
    return Transform{a, 0, Narrow(-std::int64_t{tx} * a), 0, d, Narrow(-std::int64_t{ty} * d)};
  }
  return Transform{0, c, Narrow(-std::int64_t{ty} * c), b, 0, Narrow(-std::int64_t{tx} * b)};
}

Point Transform::MapPoint(const Point& p) const {
  return Point{Narrow(std::int64_t{a} * p.x - std::int64_t{b} * p.y + tx),
               Narrow(-std::int64_t{c} * p.x + std::int64_t{d} * p.y - ty)};
}

Point Transform::MapVector(const Point& v) const {
  return Point{Narrow(std::int64_t{a} * v.x - std::int64_t{b} * v.y),
               Narrow(-std::int64_t{c} * v.x + std::int64_t{d} * v.y)};
}

Rect Transform::MapRect(const Rect& r) const {
  const Point origin = MapPoint(Point{r.x, r.y});
  const Point extent = MapVector(Point{r.width, r.height});
  Rect out{origin.x, origin.y, extent.x, extent.y};
  if (out.width < 0) {
    // The origin pixel becomes the last one of a mirrored extent, hence the + 1. A half turn of
    // width 10 at x 0 gives extent -10, then x = -9 and width 10, which covers pixels -9 to 0.
    out.x = Narrow(std::int64_t{out.x} + out.width + 1);
    out.width = Narrow(-std::int64_t{out.width});
  }
  if (out.height < 0) {
    out.y = Narrow(std::int64_t{out.y} + out.height + 1);
    out.height = Narrow(-std::int64_t{out.height});
  }
  return out;
}

std::uint32_t Transform::GetQuarterTurn() const {
  if (a == -1) {
    return 3;
  }
  if (a != 0) {
    return 0;
  }
  // Turn 1 sets b to 1, so finding 1 here answers with the opposite turn, 2.
  return b == 1 ? 2 : 1;
}

}  // namespace nubrio
