#pragma once

// A drawing surface on a headless screen of its own, for laying text out
// where no window is (nubrio-tool, the tests, the fuzz targets). Its font
// table maps every face to the built-in test face, or to the DejaVu faces
// (face 2 the fixed-pitch one).

#include <memory>

#include "layout/flow/SurfaceTextMeasurer.h"

namespace nubrio {

namespace platform {
class HeadlessBackend;
}  // namespace platform

class DrawingSurface;
class FontCache;

class MeasuringSurface {
 public:
  enum class Faces { kTest, kDejaVu };

  // A screen of width by height (the page size of a render).
  explicit MeasuringSurface(Faces faces, int width = 240, int height = 320);
  ~MeasuringSurface();
  MeasuringSurface(const MeasuringSurface&) = delete;
  MeasuringSurface& operator=(const MeasuringSurface&) = delete;

  [[nodiscard]] TextMeasurer& Measurer() { return *m_measurer; }
  [[nodiscard]] DrawingSurface& Surface() { return *m_surface; }
  [[nodiscard]] platform::HeadlessBackend& Backend() { return *m_backend; }

 private:
  std::unique_ptr<platform::HeadlessBackend> m_backend;
  std::unique_ptr<FontCache> m_faces;
  std::unique_ptr<DrawingSurface> m_surface;
  std::unique_ptr<SurfaceTextMeasurer> m_measurer;
};

}  // namespace nubrio
