// Painting through the toolkit: a page of 40 line views in DejaVu 12 on a
// 480 x 640 drawing surface repainted through WM_PAINT (beside
// bench_gdi_paint's page drawn straight on the platform), and a block of
// 40 x 60 characters of a built-in face at 16 pixels staged and blitted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/surface/DrawingSurface.h"
#include "gui/surface/FontCache.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/fs/DevicePath.h"
#include "platform/win/Paint.h"

namespace {

using namespace nubrio;

// Both benchmarks draw on a Page: a headless backend, a small font table and a top-level window
// 480 by 640. The first hangs a white background and 40 line views on the window and lets each
// forced paint message reach their Draw methods; the second has no views and draws its rows
// straight on the surface through a staging area. The face numbers passed when a font is selected
// are indexes into the table in Faces.
constexpr int kWidth = 480;
constexpr int kHeight = 640;
constexpr int kLines = 40;
const std::u16string kLine = u"It was the best of times, it was the worst of times, it was";

class Faces final : public FontCache {
 public:
  // Entry 0 is left unfilled. Face 1 goes by its family name, face 2 by the path of a font
  // database, whose slashes become backslashes to make a device path; Page sets the device root to
  // "/", so the host's absolute path still holds.
  Faces() {
    Set(1, u"DejaVu Sans", false);
    std::u16string database;
    for (char c : std::string(NUBRIO_FONT_DATABASE)) {
      database += c == '/' ? u'\\' : static_cast<char16_t>(c);
    }
    Set(2, database, true);
  }
  [[nodiscard]] const FontCacheEntry* At(std::uint32_t face) const override {
    return face < 3 ? &m_entries[face] : nullptr;
  }

 private:
  void Set(int face, const std::u16string& name, bool builtIn) {
    m_entries[face].builtIn = builtIn ? 1 : 0;
    name.copy(m_entries[face].name, FontCacheEntry::kNameSize - 1);
  }
  FontCacheEntry m_entries[3];
};

class PageBackground final : public View {
 public:
  [[nodiscard]] bool AcceptsPointer(const Point& /*point*/) override { return false; }
  [[nodiscard]] std::int32_t GetDepth() override { return 1; }
  Rect& Arrange(Rect& out, const Rect& available) override { return out = available; }
  void Draw(const Rect* /*dirty*/) override {
    DrawingSurface* surface = BeginUpdate(false);
    surface->SetForeColor(RgbColor{RgbColor::kNone});
    surface->SetBackColor(RgbColor{0xFFFFFF});
    surface->DrawRect(Rect{0, 0, kWidth, kHeight}, true);
    EndUpdate();
  }
};

class LineView final : public View {
 public:
  explicit LineView(int line) : m_top(4 + line * (kHeight - 8) / kLines) {}
  [[nodiscard]] bool AcceptsPointer(const Point& /*point*/) override { return false; }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  Rect& Arrange(Rect& out, const Rect& available) override { return out = available; }
  [[nodiscard]] bool Intersects(const Rect& rect) override {
    return rect.Intersects(Rect{0, m_top, kWidth, (kHeight - 8) / kLines});
  }
  void Draw(const Rect* /*dirty*/) override {
    DrawingSurface* surface = BeginUpdate(false);
    surface->SelectFontSizeFace(-12, 1);
    surface->SetBackColor(RgbColor{RgbColor::kNone});
    surface->SetTextColor(RgbColor{0});
    surface->DrawText(kLine.data(), static_cast<std::uint32_t>(kLine.size()), Point{8, m_top});
    EndUpdate();
  }

 private:
  int m_top;
};

struct Page {
  // The backend is declared first, so it stands before the window is made and outlives it. Running
  // until idle handles the messages of creating and showing the window here, outside the timed
  // loops.
  Page() : backend(platform::BackendOptions{kWidth, kHeight, 96, 16}) {
    platform::SetDeviceRoot("/");
    surface = std::make_unique<DrawingSurface>(&faces);
    surface->SetTopLevel(true);
    (void)surface->CreateSurfaceWindow(true, nullptr, Rect{0, 0, kWidth, kHeight}, false);
    surface->SetVisible(true);
    backend.RunUntilIdle();
  }
  // The surface holds a pointer to the font table, so it has to go first.
  ~Page() { surface.reset(); }

  platform::HeadlessBackend backend;
  Faces faces;
  std::unique_ptr<DrawingSurface> surface;
};

void BM_LineViewsRepaintedThroughPaint(benchmark::State& state) {
  Page page;
  PageBackground background;
  (void)background.SetParent(page.surface.get());
  std::vector<std::unique_ptr<LineView>> lines;
  for (int line = 0; line < kLines; ++line) {
    lines.push_back(std::make_unique<LineView>(line));
    (void)lines.back()->SetParent(page.surface.get());
  }
  platform::HWND window = page.surface->GetWindowHandle();
  for (auto _ : state) {
    // UpdateWindow paints at once, but only when some part of the window is invalid, so each pass
    // first invalidates the whole of it.
    platform::InvalidateRect(window, nullptr, platform::FALSE);
    platform::UpdateWindow(window);
  }
  lines.clear();
  background.Detach();
}
BENCHMARK(BM_LineViewsRepaintedThroughPaint)->Unit(benchmark::kMicrosecond);

void BM_BuiltInCharactersStagedAndBlitted(benchmark::State& state) {
  Page page;
  // The 59 characters of the line and a full stop make the 60 of each row.
  const std::u16string line = kLine.substr(0, 59) + u".";
  constexpr int kLineHeight = 19;
  for (auto _ : state) {
    DrawingSurface* surface = page.surface->BeginUpdate(false);
    surface->SelectFontSizeFace(16, 2);
    if (!surface->OpenGlyphArea(Rect{0, 0, kWidth, kLines * kLineHeight}, 0)) {
      state.SkipWithError("no staging buffer");
      break;
    }
    for (int row = 0; row < kLines; ++row) {
      surface->DrawText(line.data(), static_cast<std::uint32_t>(line.size()), Point{4, row * kLineHeight});
    }
    surface->CloseGlyphArea();
    page.surface->EndUpdate();
  }
  state.SetItemsProcessed(state.iterations() * kLines * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_BuiltInCharactersStagedAndBlitted)->Unit(benchmark::kMicrosecond);

}  // namespace
