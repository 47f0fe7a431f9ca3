/*
 * Makes plain square icons whose colour follows from their code, so a test can recognise an icon
 * by its pixels. The factory counts the icons it creates.
 */
#include "tests/gui/support/TestIcons.h"

#include "gui/image/InlineDrawable.h"
#include "gui/surface/DrawingSurface.h"
#include "platform/gdi/ScreenMetrics.h"

namespace nubrio::test {

namespace {

constexpr int kHighDensityDpi = 130;

class TestIcon final : public InlineDrawable {
 public:
  explicit TestIcon(std::uint32_t code) : m_color(TestIconColor(code)), m_side(TestIconSide()) {}

  bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* /*clip*/) override {
    surface.SetForeColor(RgbColor{0});
    surface.SetBackColor(m_color);
    // Draws at the rectangle's corner but at the icon's own side, whatever size or clip is passed.
    surface.DrawRect(Rect{rect.x, rect.y, m_side, m_side}, true);
    return true;
  }
  bool GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) override {
    size = Size{m_side, m_side};
    widthKnown = true;
    heightKnown = true;
    return true;
  }

 private:
  RgbColor m_color;
  std::int32_t m_side;
};

}  // namespace

RgbColor TestIconColor(std::uint32_t code) {
  RgbColor color;
  // Code 3 gives 111, 17 and 159, as 273 wraps to 17. The factors are odd, so codes below 256 all
  // differ in colour.
  color.Set(static_cast<std::uint8_t>(37 * code % 256), static_cast<std::uint8_t>(91 * code % 256),
            static_cast<std::uint8_t>(53 * code % 256));
  return color;
}

std::int32_t TestIconSide() { return platform::GetScreenMetrics().dpi >= kHighDensityDpi ? 32 : 16; }

InlineDrawable* TestIconFactory::CreateIcon(std::uint32_t code) {
  ++m_created;
  return new TestIcon(code);
}

}  // namespace nubrio::test
