#pragma once

// A laid-out page's click areas, made with its layout before it is painted:
// one area per link (a rectangle on each line it crosses), one per form
// control, one offering a picture shown smaller than it is, and over a
// note's mark one that shows the note's text.

#include <cstdint>

namespace nubrio {

class AnnotationFile;
class FormHook;
class PageSlot;
class Theme;

// What the areas are made of besides the page's flow.
struct LinkAreaSources {
  // The notes whose last mark on the page takes a tap (may be null), and
  // the theme whose metric grows that area (may be null).
  AnnotationFile* annotations = nullptr;
  const Theme* theme = nullptr;
  // Puts the controls' areas in focus order (may be null).
  FormHook* forms = nullptr;
  // The display settings' mark words and default alignment, which the
  // note marks are found with.
  std::uint32_t markWords[3] = {0, 0, 0};
  std::uint8_t defaultAlignment = 1;
};

// Appends the page's areas to those already in slot.areas, finding the
// page's note marks on the way. False when memory ran out (the caller drops
// the areas).
[[nodiscard]] bool AppendLinkAreas(PageSlot& slot, const LinkAreaSources& sources);

}  // namespace nubrio
