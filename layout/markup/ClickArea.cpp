/*
 * Holds a clickable shape and answers whether a point lies in it. The kind decides which fields
 * count: m_shape is the rectangle, the polygon's box or the circle's centre, while polygons and
 * rectangle lists also need their own list. The setters keep kind and lists in step, and the other
 * methods rely on that when they use a list without a null check. A list of areas takes over their
 * contents and finds the target under a point.
 */
#include "layout/markup/ClickArea.h"

#include <algorithm>
#include <new>
#include <vector>

#include "gui/surface/DrawingSurface.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kInvertMode = 3;

Rect Inflate(Rect rect, std::int32_t by) {
  if (by != 0) {
    rect.GrowBy(by, by);
  }
  return rect;
}

// One row's rectangles, covered by exactly one of two areas, swept from the
// left: a rectangle starting inside the current span splits it.
void SweepRow(std::vector<Rect>::const_iterator first, std::vector<Rect>::const_iterator last, RectList& out,
              bool& ok) {
  std::int64_t spanStart = first->x;
  std::int64_t spanEnd = first->Right();
  const std::int32_t top = first->y;
  const std::int32_t height = first->height;
  auto emit = [&](std::int64_t from, std::int64_t to) {
    if (to > from && out.Append(Rect{static_cast<std::int32_t>(from), top, static_cast<std::int32_t>(to - from),
                                     height}) == PagedArray::kNoIndex) {
      ok = false;
    }
  };
  for (auto it = first + 1; it != last; ++it) {
    const std::int64_t left = it->x;
    const std::int64_t right = it->Right();
    if (left >= spanEnd) {
      emit(spanStart, spanEnd);
      spanStart = left;
      spanEnd = right;
      continue;
    }
    // Covered once, so it goes out. For 0 to 10 and then 5 to 15 this emits 0 to 5, skips the
    // shared 5 to 10 and goes on with 10 to 15. Two equal rectangles leave only empty spans, which
    // emit drops.
    emit(spanStart, left);
    // Where only one of the two covers goes on as the span.
    const std::int64_t overlapEnd = std::min(spanEnd, right);
    const std::int64_t farEnd = std::max(spanEnd, right);
    spanStart = overlapEnd;
    spanEnd = farEnd;
  }
  emit(spanStart, spanEnd);
}

}  // namespace

ClickArea::~ClickArea() = default;

void ClickArea::FreeLists() {
  m_points.reset();
  m_rects.reset();
}

// Clears the shape and the clip; flags, target and object are kept.
void ClickArea::Reset() {
  FreeLists();
  m_kind = ClickAreaKind::kEmpty;
  m_clip = kUnclipped;
  m_shape = Rect{};
  m_radius = 0;
}

void ClickArea::SetRect(const Rect& rect) {
  FreeLists();
  m_kind = ClickAreaKind::kRect;
  m_shape = rect;
}

void ClickArea::SetCircle(const Point& centre, std::int32_t radius) {
  FreeLists();
  m_kind = ClickAreaKind::kCircle;
  m_shape = Rect{centre.x, centre.y, 0, 0};
  m_radius = radius;
}

// Turns the points already gathered into a polygon by taking their box and closing the outline.
// Points from x 10 to 20 give a right edge of 21, so the box includes 20. No points, or no room
// for the closing one, leaves the kind empty.
bool ClickArea::SetPolygon() {
  m_rects.reset();
  if (!m_points || m_points->Count() == 0) {
    m_points.reset();
    m_kind = ClickAreaKind::kEmpty;
    return false;
  }
  std::int32_t left = m_points->Get(0).x;
  std::int32_t top = m_points->Get(0).y;
  std::int32_t right = left;
  std::int32_t bottom = top;
  for (std::uint32_t i = 1; i < m_points->Count(); ++i) {
    const Point& p = m_points->Get(i);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // The box holds its edge points.
  m_shape.SetFromEdges(left, top, right + 1, bottom + 1);
  // Repeated at the end of the list unless it is there already, since Draw only joins neighbours
  // and would otherwise miss the last side.
  const Point first = m_points->Get(0);
  if (!(m_points->Get(m_points->Count() - 1) == first) && m_points->Append(first) == PagedArray::kNoIndex) {
    m_kind = ClickAreaKind::kEmpty;
    return false;
  }
  m_kind = ClickAreaKind::kPolygon;
  return true;
}

void ClickArea::SetRectList(std::unique_ptr<RectList> rects) {
  FreeLists();
  m_rects = std::move(rects);
  // A null list makes the area empty, so kRectList means m_rects can be used.
  m_kind = m_rects ? ClickAreaKind::kRectList : ClickAreaKind::kEmpty;
}

// The clip is tested first and is not widened by the tolerance.
bool ClickArea::HitTest(const Point& point, std::int32_t tolerance) const {
  if (!m_clip.ContainsPoint(point)) {
    return false;
  }
  switch (m_kind) {
    case ClickAreaKind::kCircle: {
      // 64-bit: a far point or a large radius must not wrap.
      const std::int64_t dx = std::int64_t{m_shape.x} - point.x;
      const std::int64_t dy = std::int64_t{m_shape.y} - point.y;
      const std::int64_t reach = std::int64_t{m_radius} + tolerance;
      // Squares are compared, so no root is needed: radius 10 with tolerance 2 reaches a point
      // exactly 12 away, as 144 <= 144.
      return dx * dx + dy * dy <= reach * reach;
    }
    case ClickAreaKind::kRectList:
      for (std::uint32_t i = 0; i < m_rects->Count(); ++i) {
        if (Inflate(m_rects->Get(i), tolerance).ContainsPoint(point)) {
          return true;
        }
      }
      return false;
    case ClickAreaKind::kRect:
      return Inflate(m_shape, tolerance).ContainsPoint(point);
    case ClickAreaKind::kPolygon: {
      if (!m_shape.ContainsPoint(point)) {
        return false;
      }
      // Flipped for each edge crossed to the right of the point; an odd number of crossings means
      // inside.
      bool inside = false;
      const std::uint32_t count = m_points->Count();
      for (std::uint32_t i = 0, j = count - 1; i < count; j = i++) {
        const Point& a = m_points->Get(i);
        const Point& b = m_points->Get(j);
        // One end must have a y up to the point's and the other a greater one. An outline passing
        // through a corner on that row is thus counted once, and a level edge is skipped, which
        // also keeps the divisor below from being zero.
        if ((a.y <= point.y) != (b.y <= point.y)) {
          // From (10, 0) to (20, 10) at y 5 this gives 15, so x 12 flips the result and x 15 does
          // not.
          const std::int64_t crossX =
              a.x + (std::int64_t{b.x} - a.x) * (std::int64_t{point.y} - a.y) / (std::int64_t{b.y} - a.y);
          if (point.x < crossX) {
            inside = !inside;
          }
        }
      }
      return inside;
    }
    default:
      return false;
  }
}

Rect ClickArea::GetBounds() const {
  switch (m_kind) {
    case ClickAreaKind::kRect:
    case ClickAreaKind::kPolygon:
      return m_shape;
    case ClickAreaKind::kCircle:
      return Rect{m_shape.x - m_radius, m_shape.y - m_radius, 2 * m_radius, 2 * m_radius};
    case ClickAreaKind::kRectList: {
      Rect bounds;
      for (std::uint32_t i = 0; i < m_rects->Count(); ++i) {
        bounds.UnionWith(m_rects->Get(i));
      }
      return bounds;
    }
    default:
      return Rect{};
  }
}

// For a rectangle this is the last point inside it, hence the minus 1: x 10 with width 5 ends at
// 14. A circle gives its centre and a polygon its first point.
Point ClickArea::GetEndPoint() const {
  switch (m_kind) {
    case ClickAreaKind::kRect:
      return Point{m_shape.x + m_shape.width - 1, m_shape.y + m_shape.height - 1};
    case ClickAreaKind::kCircle:
      return Point{m_shape.x, m_shape.y};
    case ClickAreaKind::kPolygon:
      return m_points->Get(0);
    case ClickAreaKind::kRectList:
      if (m_rects->Count() != 0) {
        const Rect& last = m_rects->Get(m_rects->Count() - 1);
        return Point{last.x + last.width - 1, last.y + last.height - 1};
      }
      return Point{};
    default:
      return Point{};
  }
}

// Circles and polygons count as 0, so SymmetricDifference takes nothing from them.
std::uint32_t ClickArea::CountRects() const {
  if (m_kind == ClickAreaKind::kRect) {
    return 1;
  }
  return m_kind == ClickAreaKind::kRectList ? m_rects->Count() : 0;
}

Rect ClickArea::RectAt(std::uint32_t i) const {
  if (m_kind == ClickAreaKind::kRect) {
    return m_shape;
  }
  return m_kind == ClickAreaKind::kRectList && i < m_rects->Count() ? m_rects->Get(i) : Rect{};
}

bool ClickArea::GetAnchorName(StringSlice& name) const {
  if (!target) {
    return false;
  }
  name = target->anchorName;
  return !name.IsEmpty();
}

bool ClickArea::ActivateObject() { return object && object->CanAct() && object->Act(); }

bool ClickArea::CopyFrom(const ClickArea& other) {
  if (this == &other) {
    return true;
  }
  // Both lists are built before any member changes, so a failed copy leaves this area as it was.
  std::unique_ptr<PointList> points;
  std::unique_ptr<RectList> rects;
  if (other.m_points) {
    points.reset(new (std::nothrow) PointList(3));
    if (!points || !points->CopyFrom(*other.m_points)) {
      return false;
    }
  }
  if (other.m_rects) {
    rects.reset(new (std::nothrow) RectList(4));
    if (!rects || !rects->CopyFrom(*other.m_rects)) {
      return false;
    }
  }
  m_points = std::move(points);
  m_rects = std::move(rects);
  m_clip = other.m_clip;
  m_kind = other.m_kind;
  m_shape = other.m_shape;
  m_radius = other.m_radius;
  flags = other.flags;
  target = other.target;
  object = other.object;
  return true;
}

void ClickArea::MoveFrom(ClickArea& other) {
  if (this == &other) {
    return;
  }
  m_points = std::move(other.m_points);
  m_rects = std::move(other.m_rects);
  m_clip = other.m_clip;
  m_kind = other.m_kind;
  m_shape = other.m_shape;
  m_radius = other.m_radius;
  flags = other.flags;
  target = std::move(other.target);
  object = std::move(other.object);
  // The lists have been moved out, so the kind must go back to empty or a later call would use a
  // null list.
  other.Reset();
}

// Gives what exactly one of the two areas covers. Only rectangles with the same top and height are
// weighed against each other, so the areas must be cut into matching rows, and the rectangles
// within one area must not overlap. The result may be a or b itself, as both are read before it is
// written.
bool ClickArea::SymmetricDifference(const ClickArea& a, const ClickArea& b, ClickArea& result) {
  if (b.IsEmpty()) {
    return result.CopyFrom(a);
  }
  std::vector<Rect> rects;
  for (const ClickArea* area : {&a, &b}) {
    for (std::uint32_t i = 0; i < area->CountRects(); ++i) {
      rects.push_back(area->RectAt(i));
    }
  }
  // Brings equal rows together and orders each from left to right, as SweepRow needs.
  std::sort(rects.begin(), rects.end(), [](const Rect& x, const Rect& y) {
    if (x.y != y.y) {
      return x.y < y.y;
    }
    if (x.height != y.height) {
      return x.height < y.height;
    }
    return x.x != y.x ? x.x < y.x : x.width < y.width;
  });
  std::unique_ptr<RectList> out(new (std::nothrow) RectList(4));
  if (!out) {
    return false;
  }
  bool ok = true;
  for (auto row = rects.cbegin(); row != rects.cend();) {
    auto rowEnd = row;
    while (rowEnd != rects.cend() && rowEnd->y == row->y && rowEnd->height == row->height) {
      ++rowEnd;
    }
    SweepRow(row, rowEnd, *out, ok);
    row = rowEnd;
  }
  if (!ok) {
    return false;
  }
  if (out->Count() == 0) {
    result.Reset();
    return true;
  }
  result.SetRectList(std::move(out));
  return true;
}

void ClickArea::Draw(DrawingSurface& surface) const {
  if (!surface.PushState()) {
    return;
  }
  const std::uint32_t mode = surface.SetRasterOp(kInvertMode);
  RgbColor white;
  white.Set(255, 255, 255);
  surface.SetForeColor(white);
  surface.SetBackColor(white);
  switch (m_kind) {
    case ClickAreaKind::kRect:
      surface.DrawRect(m_shape, true);
      break;
    case ClickAreaKind::kCircle:
      surface.DrawCircle(Point{m_shape.x, m_shape.y}, m_radius, false);
      break;
    case ClickAreaKind::kPolygon:
      for (std::uint32_t i = 1; i < m_points->Count(); ++i) {
        surface.DrawLine(m_points->Get(i - 1), m_points->Get(i));
      }
      break;
    case ClickAreaKind::kRectList:
      for (std::uint32_t i = 0; i < m_rects->Count(); ++i) {
        surface.DrawRect(m_rects->Get(i), true);
      }
      break;
    default:
      break;
  }
  (void)surface.SetRasterOp(mode);
  surface.PopState();
}

bool ClickAreaList::Append(ClickArea& area) {
  const std::uint32_t count = m_areas.Count();
  // Room is made first, so on failure the caller's area keeps its contents; on success its shape
  // is left empty.
  if (!m_areas.Reserve(std::uint64_t{count} + 1)) {
    return false;
  }
  m_areas.At(count).MoveFrom(area);
  return true;
}

// Searches from the last area back, so where areas overlap the one added later wins. A hit on an
// area without a target returns null, not the default, which serves points outside them all.
LinkTarget* ClickAreaList::FindTarget(const Point& point) const {
  for (std::uint32_t i = m_areas.Count(); i-- > 0;) {
    const ClickArea& area = m_areas.Get(i);
    if (area.HitTest(point, 0)) {
      return area.target.Get();
    }
  }
  return m_default.Get();
}

}  // namespace nubrio
