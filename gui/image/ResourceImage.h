#pragma once

// An icon of the program's resources as a picture: the pictures named by
// resource number and the built-in symbols, at 32 pixels on dense screens.
// It is also the icon factory the program's controls draw their icons
// with.

#include <cstdint>

#include "gui/image/IconFactory.h"
#include "gui/image/Picture.h"
#include "platform/gdi/Icons.h"

namespace nubrio {

class ResourceImage final : public Picture {
 public:
  // Null when the program has no such icon.
  [[nodiscard]] static ResourceImage* Create(const void* owner, std::uint32_t iconId);

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  // The icon's size, both known; false without an icon.
  [[nodiscard]] bool GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) override;

 private:
  ResourceImage() : Picture(nullptr) {}
  ~ResourceImage() override;
  // The size of the icon group's first entry, or its second on a dense
  // screen when it has two; the icon loaded at that size.
  void Load(std::uint32_t iconId);

  platform::HICON m_icon = nullptr;
  Size m_size;
};

// Icons by resource code for the program's own controls.
class ResourceIconFactory final : public IconFactory {
 public:
  [[nodiscard]] InlineDrawable* CreateIcon(std::uint32_t code) override;
};

}  // namespace nubrio
