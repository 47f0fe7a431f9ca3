#pragma once

// Where the paginator takes the pictures of its page controls (the table
// icon and the two scroll arrows of a clipped table) by their resource
// code. The tools and tests install their test icons; without a source the
// paginator takes the icons installed for the program's own controls
// (gui/image/IconFactory.h), and without those there are no controls, and a
// table the page clips is simply cut off.

#include <cstdint>

namespace nubrio {

class InlineDrawable;

inline constexpr std::uint32_t kTableIconCode = 221;
inline constexpr std::uint32_t kScrollBackIconCode = 222;
inline constexpr std::uint32_t kScrollForwardIconCode = 223;

class PageIconSource {
 public:
  virtual ~PageIconSource() = default;
  // A new icon holding its first reference, or null when the code names
  // none.
  [[nodiscard]] virtual InlineDrawable* CreateIcon(std::uint32_t code) = 0;
};

}  // namespace nubrio
