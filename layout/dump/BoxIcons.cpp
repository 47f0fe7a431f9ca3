/*
 * Makes square icons that report a fixed, known size and paint themselves in a colour computed
 * from their code, so they need no image data.
 */
#include "layout/dump/BoxIcons.h"

#include <new>

#include "gui/image/InlineDrawable.h"
#include "gui/surface/DrawingSurface.h"

namespace nubrio {
namespace {

class BoxIcon final : public InlineDrawable {
 public:
  explicit BoxIcon(std::uint32_t code) : m_code(code) {}

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* /*clip*/) override {
    RgbColor fill;
    // The casts keep the low byte: code 3 gives (111, 17, 159), as 273 wraps to 17.
    fill.Set(static_cast<std::uint8_t>(37 * m_code), static_cast<std::uint8_t>(91 * m_code),
             static_cast<std::uint8_t>(53 * m_code));
    RgbColor black;
    black.Set(0, 0, 0);
    surface.SetForeColor(fill);
    surface.SetBackColor(fill);
    surface.DrawRect(rect, true);
    surface.SetForeColor(black);
    // The frame comes after the fill, which would otherwise paint over it.
    surface.DrawRect(rect, false);
    return true;
  }
  [[nodiscard]] bool GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) override {
    size = Size{BoxIconSource::kSide, BoxIconSource::kSide};
    widthKnown = true;
    heightKnown = true;
    return true;
  }

 private:
  std::uint32_t m_code;
};

}  // namespace

InlineDrawable* BoxIconSource::CreateIcon(std::uint32_t code) { return new (std::nothrow) BoxIcon(code); }

}  // namespace nubrio
