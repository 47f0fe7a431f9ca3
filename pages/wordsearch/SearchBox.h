#pragma once

// The word-search view's search box: one line of text that keys type into,
// drawn with a frame. It stands where the native edit box (control 20001)
// will, with the calls the view makes of it: set and get the text (the
// caret at the end), place, show, input mode. Its text is capped at 510
// characters, as the native box's.

#include <cstdint>

#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"
#include "gui/surface/FontDescriptor.h"

namespace nubrio {

class DrawingSurface;

class SearchBox {
 public:
  static constexpr std::uint32_t kControlId = 20001;
  static constexpr std::uint32_t kMaxCharacters = 510;

  SearchBox(std::uint32_t inputMode, const FontDescriptor& font) : m_inputMode(inputMode), m_font(font) {}

  // Cut at the cap.
  void SetText(const StringSlice& text);
  [[nodiscard]] const StringSlice& GetText() const { return m_text; }
  // What a typed character or the erase key do to the text; false when
  // nothing changed (the cap reached, nothing to erase).
  [[nodiscard]] bool TypeCharacter(char16_t character);
  [[nodiscard]] bool EraseLast();
  void Place(const Rect& rect) { m_rect = rect; }
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  [[nodiscard]] std::uint32_t GetInputMode() const { return m_inputMode; }
  void Draw(DrawingSurface& surface);

 private:
  StringSlice m_text;
  Rect m_rect;
  std::uint32_t m_inputMode;
  FontDescriptor m_font;
};

}  // namespace nubrio
