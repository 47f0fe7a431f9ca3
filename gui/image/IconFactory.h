#pragma once

// Icons by their resource code. The program's own controls (the item list's
// row icons and scroll arrows) ask here; what answers is installed at
// start-up: the resource images once the native controls bring them, the
// test icons in the tests and tools. Without a factory there are no icons,
// and the controls do without them.

#include <cstdint>

namespace nubrio {

class InlineDrawable;

class IconFactory {
 public:
  virtual ~IconFactory() = default;
  // A new icon holding its first reference, or null when the code names
  // none.
  [[nodiscard]] virtual InlineDrawable* CreateIcon(std::uint32_t code) = 0;
};

// Installs the factory (null removes it) and returns the one it replaces.
IconFactory* SetIconFactory(IconFactory* factory);

// The installed factory's icon for the code, or null.
[[nodiscard]] InlineDrawable* CreateIcon(std::uint32_t code);

}  // namespace nubrio
