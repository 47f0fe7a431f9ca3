#pragma once

// The zoom and pan model of a picture shown in a view: the scale in 1/256
// units, the picture's size on screen and the position of its top-left
// corner in the view. Pictures or views of width or height 0 are allowed
// and leave the model where it is; every product is taken in 64 bits so
// that sizes up to 65 535 cannot overflow.

#include <cstdint>

#include "core/geometry/Geometry.h"

namespace nubrio {

class PictureZoom {
 public:
  static constexpr std::int32_t kOneToOne = 256;
  static constexpr std::int32_t kZoomInFactor = 307;
  static constexpr std::int32_t kZoomOutFactor = 204;
  static constexpr std::int32_t kMaxZoom = 7680;

  enum class PointerMode : std::uint8_t { kPan = 0, kZoomIn = 1, kZoomOut = 2 };

  void SetPictureSize(std::int32_t width, std::int32_t height);
  void SetViewSize(std::int32_t width, std::int32_t height);

  void ZoomOneToOne();
  void ZoomToFit();
  void ZoomToWidth();
  // Scales by factor/256 about a view point; a step past kMaxZoom does
  // nothing, and one that lands close to 1:1 snaps to it.
  void ZoomBy(std::int32_t factor, const Point& point);
  void ZoomInAtCentre() { ZoomBy(kZoomInFactor, Centre()); }
  void ZoomOutAtCentre() { ZoomBy(kZoomOutFactor, Centre()); }

  // Pans by twice the pointer's movement since the last point (mode 0).
  void Drag(const Point& point);
  // Zooms about the point in the zoom modes; every mode remembers it.
  void PointerDown(const Point& point);
  void SetMode(PointerMode mode) { m_mode = mode; }
  [[nodiscard]] PointerMode GetMode() const { return m_mode; }

  [[nodiscard]] bool CanZoomIn() const;
  [[nodiscard]] bool CanZoomOut() const;
  [[nodiscard]] bool CanScroll() const;
  [[nodiscard]] bool IsReady() const { return m_ready; }
  // Shown smaller than its own size in some dimension.
  [[nodiscard]] bool IsShownSmaller() const;

  [[nodiscard]] Point ViewToPicture(const Point& view) const;
  [[nodiscard]] Point PictureToView(const Point& picture) const;

  [[nodiscard]] std::int32_t GetZoom() const { return m_zoom; }
  [[nodiscard]] const Size& GetPictureSize() const { return m_picture; }
  [[nodiscard]] const Size& GetViewSize() const { return m_view; }
  [[nodiscard]] const Size& GetShownSize() const { return m_shown; }
  [[nodiscard]] Point GetOffset() const { return m_offset; }

 private:
  [[nodiscard]] Point Centre() const { return Point{m_view.width / 2, m_view.height / 2}; }
  void ApplyAutoFit();
  void Clamp();

  Size m_picture;
  Size m_view;
  Size m_shown;
  Point m_offset;
  Point m_lastPoint;
  std::int32_t m_zoom = kOneToOne;
  PointerMode m_mode = PointerMode::kPan;
  bool m_hasPictureSize = false;
  bool m_hasViewSize = false;
  bool m_ready = false;
  bool m_hasLastPoint = false;
};

}  // namespace nubrio
