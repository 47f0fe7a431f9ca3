#pragma once

// Where a cover picture goes in its view: scaled to fit with its
// proportions kept (8.8 fixed point) and centred, with the white bands
// around it. A size of width or height 0 never fits, so such a cover shows
// only its background.

#include <cstdint>
#include <optional>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"

namespace nubrio {

class CoverFit {
 public:
  // The bands by number: above, right, below and left of the picture.
  static constexpr std::uint32_t kBandAbove = 0;
  static constexpr std::uint32_t kBandRight = 1;
  static constexpr std::uint32_t kBandBelow = 2;
  static constexpr std::uint32_t kBandLeft = 3;
  static constexpr std::uint32_t kBandCount = 4;

  void SetImageSize(std::int32_t width, std::int32_t height);
  void SetViewSize(std::int32_t width, std::int32_t height);

  [[nodiscard]] bool IsFitted() const { return m_fitted; }
  [[nodiscard]] std::uint32_t GetScale() const { return m_scale; }
  [[nodiscard]] const Size& GetImageSize() const { return m_image; }
  [[nodiscard]] const Size& GetViewSize() const { return m_view; }
  // The picture's place in the view, offsets and shown size.
  [[nodiscard]] const Rect& GetShown() const { return m_shown; }
  // The band of that number when the picture is fitted and the band is not
  // empty.
  [[nodiscard]] std::optional<Rect> GetBand(std::uint32_t band) const;
  // A view point mapped back into the picture, not clipped.
  [[nodiscard]] Point ViewToImage(const Point& view) const;

 private:
  void Fit();

  Size m_image;
  Size m_view;
  Rect m_shown;
  std::uint32_t m_scale = 0;
  bool m_hasImageSize = false;
  bool m_hasViewSize = false;
  bool m_fitted = false;
};

}  // namespace nubrio
