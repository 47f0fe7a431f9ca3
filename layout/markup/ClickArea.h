#pragma once

// The region of a page that answers the pen: a link's text (a rectangle per
// line it covers), an inline picture, an image-map shape, a form control.
// Each area carries the target it leads to and, for a control, the object
// it stands for. Areas can be combined so that drawing the result inverted
// shows the same as drawing both.

#include <cstdint>
#include <memory>

#include "core/containers/ObjectPagedArray.h"
#include "core/containers/RefCounted.h"
#include "core/containers/TypedPagedArray.h"
#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "gui/image/InlineDrawable.h"
#include "layout/style/LinkTarget.h"

namespace nubrio {

class DrawingSurface;

enum class ClickAreaKind : std::uint32_t { kEmpty = 0, kRect = 1, kCircle = 2, kPolygon = 3, kRectList = 4 };

// What an area that stands for a control can do when activated.
class ClickAreaObject : public RefCounted {
 public:
  [[nodiscard]] virtual bool CanAct() = 0;
  [[nodiscard]] virtual bool Act() = 0;
  // Told when the page that shows it is shown or hidden.
  virtual void ShowOnPage(bool /*shown*/) {}
  // The page element (a form control) that takes the area's presses
  // itself; null for an area that acts.
  [[nodiscard]] virtual InlineDrawable* GetElement() { return nullptr; }
};

using PointList = TypedPagedArray<Point>;
using RectList = TypedPagedArray<Rect>;

class ClickArea {
 public:
  static constexpr Rect kUnclipped{-10000, -10000, 20000, 20000};

  ClickArea() = default;
  ~ClickArea();
  ClickArea(const ClickArea&) = delete;
  ClickArea& operator=(const ClickArea&) = delete;
  ClickArea(ClickArea&& other) noexcept { MoveFrom(other); }
  ClickArea& operator=(ClickArea&& other) noexcept {
    MoveFrom(other);
    return *this;
  }

  // Empty, with the clip restored; the targets stay.
  void Reset();
  void SetRect(const Rect& rect);
  void SetCircle(const Point& centre, std::int32_t radius);
  // The points already attached (AttachPoints) become a closed ring; false,
  // with the area empty, when there is no point or the ring cannot close.
  [[nodiscard]] bool SetPolygon();
  void AttachPoints(std::unique_ptr<PointList> points) { m_points = std::move(points); }
  void SetRectList(std::unique_ptr<RectList> rects);
  void SetClip(const Rect& clip) { m_clip = clip; }

  [[nodiscard]] bool IsEmpty() const { return m_kind == ClickAreaKind::kEmpty; }
  [[nodiscard]] ClickAreaKind Kind() const { return m_kind; }
  [[nodiscard]] bool HitTest(const Point& point, std::int32_t tolerance) const;
  [[nodiscard]] Rect GetBounds() const;
  [[nodiscard]] Point GetEndPoint() const;
  [[nodiscard]] std::uint32_t CountRects() const;
  // Rectangle i of CountRects.
  [[nodiscard]] Rect RectAt(std::uint32_t i) const;
  // The target's anchor name; false when it has none.
  [[nodiscard]] bool GetAnchorName(StringSlice& name) const;
  // Asks the object whether it can act, then to act; false without one.
  [[nodiscard]] bool ActivateObject();

  [[nodiscard]] bool CopyFrom(const ClickArea& other);
  void MoveFrom(ClickArea& other);
  // The rectangles covered by exactly one of a and b (both of the rect or
  // rect-list kind), as a rect list; a copy of a when b is empty.
  [[nodiscard]] static bool SymmetricDifference(const ClickArea& a, const ClickArea& b, ClickArea& result);
  // Inverted white: drawing it twice restores the page.
  void Draw(DrawingSurface& surface) const;

  RefPtr<LinkTarget> target;
  RefPtr<ClickAreaObject> object;
  std::uint8_t flags = 0;

 private:
  void FreeLists();

  Rect m_clip = kUnclipped;
  ClickAreaKind m_kind = ClickAreaKind::kEmpty;
  Rect m_shape;
  std::int32_t m_radius = 0;
  std::unique_ptr<PointList> m_points;
  std::unique_ptr<RectList> m_rects;
};

// A counted list of areas with a target for the points no area covers.
class ClickAreaList : public RefCounted {
 public:
  void SetDefaultTarget(LinkTarget* target) { m_default.Assign(target); }
  // The area moves in; false when room cannot be made.
  [[nodiscard]] bool Append(ClickArea& area);
  // The target of the last area that holds the point, else the default.
  [[nodiscard]] LinkTarget* FindTarget(const Point& point) const;
  [[nodiscard]] std::uint32_t Count() const { return m_areas.Count(); }
  [[nodiscard]] const ClickArea& At(std::uint32_t i) const { return m_areas.Get(i); }

 private:
  ObjectPagedArray<ClickArea> m_areas{3};
  RefPtr<LinkTarget> m_default;
};

}  // namespace nubrio
