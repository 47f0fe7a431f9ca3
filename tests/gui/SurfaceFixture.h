/*
 * Lets tests check real pixels and event delivery. The fixture starts a headless backend, opens
 * and shows a surface on it, and runs the backend until idle, so a test begins with the start-up
 * work done. A FillView paints through the surface BeginUpdate returns, and Pixel reads the result
 * back from the backend's screen.
 */
#pragma once

// A top-level drawing surface over the whole headless screen, and a view
// that fills its rectangle with one colour.

#include <memory>

#include "gui/surface/DrawingSurface.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/GuiFakes.h"

namespace nubrio::test {

class FillView : public View {
 public:
  FillView(const Rect& rect, RgbColor color) : m_rect(rect), m_color(color) {}
  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  Rect& Arrange(Rect& out, const Rect& available) override {
    out = available;
    return out;
  }
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
  bool OnPointerDown(const Point& /*point*/) override {
    ++downs;
    return true;
  }
  bool OnPointerUp(const Point& /*point*/) override {
    ++ups;
    if (onUp) {
      // Run from a copy, since the action may replace onUp or destroy this view; no member is
      // touched afterwards.
      std::function<void()> run = onUp;
      run();
    }
    return true;
  }
  void Draw(const Rect* /*dirty*/) override {
    // Counted before a surface is asked for, so a call that gets null and paints nothing still
    // counts.
    ++draws;
    DrawingSurface* surface = BeginUpdate(false);
    if (surface != nullptr) {
      surface->SetForeColor(RgbColor{RgbColor::kNone});
      surface->SetBackColor(m_color);
      surface->DrawRect(m_rect, true);
    }
    EndUpdate();
  }

  int downs = 0;
  int ups = 0;
  int draws = 0;
  std::function<void()> onUp;

 private:
  Rect m_rect;
  RgbColor m_color;
};

struct SurfaceFixture {
  explicit SurfaceFixture(int dpi = 96, int width = 240, int height = 320, int bitsPerPixel = 16)
      : backend(platform::BackendOptions{width, height, dpi, bitsPerPixel}) {
    // Grows the cache to two entries: face 0 stays a default entry, and At gives null from face 2
    // on.
    faces.Set(1, u"plat-test", false);
    surface = std::make_unique<DrawingSurface>(&faces);
    surface->SetTopLevel(true);
    (void)surface->CreateSurfaceWindow(true, nullptr, Rect{0, 0, width, height}, false);
    surface->SetVisible(true);
    backend.RunUntilIdle();
  }
  ~SurfaceFixture() { surface.reset(); }

  // The screen pixel as red | green << 8 | blue << 16.
  [[nodiscard]] std::uint32_t Pixel(int x, int y) const { return backend.PixelAt(x, y); }

  // Declared before the surface, which is created after both and given a pointer to faces, so both
  // outlive it.
  platform::HeadlessBackend backend;
  FakeFontCache faces;
  std::unique_ptr<DrawingSurface> surface;
};

inline constexpr std::uint32_t kRed = 0x0000FF;
inline constexpr std::uint32_t kGreen = 0x00FF00;
inline constexpr std::uint32_t kBlue = 0xFF0000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace nubrio::test
