/*
 * Sets up a headless backend, a fixed font table and a surface with a window, and measures text
 * through that surface. The surface holds a bare pointer to the font table and the measurer refers
 * to the surface, so the parts are made in that order and released in the reverse one.
 */
#include "layout/dump/MeasuringSurface.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "gui/surface/DrawingSurface.h"
#include "gui/surface/FontCache.h"
#include "layout/style/StyleRecord.h"
#include "platform/backend/HeadlessBackend.h"

namespace nubrio {
namespace {

// Pages are rendered at 96 dots per inch in true colour.
constexpr int kDpi = 96;
constexpr int kBitsPerPixel = 32;
constexpr std::uint32_t kFaceCount = 4;

class FixedFaces final : public FontCache {
 public:
  explicit FixedFaces(MeasuringSurface::Faces faces) {
    for (std::uint32_t face = 0; face < kFaceCount; ++face) {
      std::u16string_view name = u"plat-test";
      if (faces == MeasuringSurface::Faces::kDejaVu) {
        name = face == kFaceFixedPitch ? u"DejaVu Sans Mono" : u"DejaVu Sans";
      }
      // The view's copy writes no terminator; stopping one unit short of kNameSize leaves room for
      // the zero already there.
      name.copy(m_entries[face].name, std::min<std::size_t>(name.size(), FontCacheEntry::kNameSize - 1));
    }
  }
  [[nodiscard]] const FontCacheEntry* At(std::uint32_t face) const override {
    return face < kFaceCount ? &m_entries[face] : nullptr;
  }

 private:
  std::array<FontCacheEntry, kFaceCount> m_entries{};
};

}  // namespace

MeasuringSurface::MeasuringSurface(Faces faces, int width, int height)
    : m_backend(std::make_unique<platform::HeadlessBackend>(platform::BackendOptions{
          std::clamp(width, platform::kMinScreenSide, platform::kMaxScreenSide),
          std::clamp(height, platform::kMinScreenSide, platform::kMaxScreenSide), kDpi, kBitsPerPixel})),
      m_faces(std::make_unique<FixedFaces>(faces)),
      m_surface(std::make_unique<DrawingSurface>(m_faces.get())) {
  // The window takes its size from the backend's options, since the width and height asked for may
  // have been clamped.
  m_surface->SetTopLevel(true);
  (void)m_surface->CreateSurfaceWindow(true, nullptr, Rect{0, 0, m_backend->Options().width, m_backend->Options().height},
                                       false);
  m_measurer = std::make_unique<SurfaceTextMeasurer>(*m_surface);
}

// The measurer goes before the surface it refers to; the font table and the backend follow as
// members, last declared first.
MeasuringSurface::~MeasuringSurface() {
  m_measurer.reset();
  m_surface.reset();
}

}  // namespace nubrio
