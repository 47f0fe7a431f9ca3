#include "pages/wordsearch/SearchBox.h"

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

void SearchBox::SetText(const StringSlice& text) {
  m_text.AssignRange(text, 0, kMaxCharacters);
}

bool SearchBox::TypeCharacter(char16_t character) {
  if (m_text.Length() >= kMaxCharacters) {
    return false;
  }
  return m_text.AppendChars(&character, 1);
}

bool SearchBox::EraseLast() {
  if (m_text.IsEmpty()) {
    return false;
  }
  m_text.AssignRange(m_text, 0, m_text.Length() - 1);
  return true;
}

void SearchBox::Draw(DrawingSurface& surface) {
  if (m_rect.IsEmpty()) {
    return;
  }
  RgbColor white;
  white.Set(255, 255, 255);
  RgbColor black;
  surface.SetBackColor(white);
  surface.SetForeColor(black);
  surface.DrawRect(m_rect, true);
  surface.DrawRect(m_rect, false);
  surface.SetFont(m_font);
  surface.SetTextColor(black);
  const Rect inner{m_rect.x + 2, m_rect.y + 1, m_rect.width - 4, m_rect.height - 2};
  if (inner.IsEmpty()) {
    return;
  }
  // The caret stands at the end: a text wider than the box shows its end.
  std::uint32_t from = 0;
  Size size;
  while (from < m_text.Length() && surface.MeasureText(m_text.Data() + from, m_text.Length() - from, size) &&
         size.width > inner.width) {
    ++from;
  }
  surface.DrawText(m_text.Data() + from, m_text.Length() - from, Point{inner.x, inner.y});
}

}  // namespace nubrio
