/*
 * Draws one line of text and moves it sideways on a timer when it has to scroll. Arrange stores
 * the rectangle and calls Measure, which weighs the text's width against it and starts or stops
 * the scrolling; a new text or font is measured again too. Each timer tick changes m_scrollOffset
 * and calls Redraw, which draws nothing until the label has been arranged.
 */
#include "gui/controls/TextLabel.h"

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

TextLabel::TextLabel(TimerList* timers) : m_timers(timers) {}

TextLabel::~TextLabel() {
  // The timer list knows this label as a listener, so the timer must stop before the object goes.
  StopScrolling();
  Lifetime().ReleaseAll();
}

void TextLabel::SetText(const StringSlice& text, bool redraw) {
  if (text.View() == m_text.View()) {
    return;
  }
  m_text.Assign(text);
  Measure();
  if (redraw) {
    Redraw();
  }
}

void TextLabel::SetFont(const FontDescriptor& font, bool redraw) {
  if (font == m_font) {
    return;
  }
  m_font = font;
  Measure();
  if (redraw) {
    Redraw();
  }
}

void TextLabel::SetAlignment(std::uint32_t alignment, bool redraw) {
  if (alignment == m_alignment) {
    return;
  }
  m_alignment = alignment;
  if (redraw) {
    Redraw();
  }
}

void TextLabel::SetTextColor(RgbColor color, bool redraw) {
  if (color == m_textColor) {
    return;
  }
  m_textColor = color;
  if (redraw) {
    Redraw();
  }
}

void TextLabel::SetBackColor(RgbColor color, bool redraw) {
  if (color == m_backColor) {
    return;
  }
  m_backColor = color;
  if (redraw) {
    Redraw();
  }
}

void TextLabel::SetShown(bool shown, bool redraw) {
  if (shown == m_shown) {
    return;
  }
  m_shown = shown;
  if (redraw) {
    Redraw();
  }
}

void TextLabel::SetScrollMode(std::uint32_t mode, bool redraw) {
  if (mode == m_scrollMode) {
    return;
  }
  m_scrollMode = mode;
  if (redraw) {
    Redraw();
  }
}

Size TextLabel::GetTextSize() {
  Size size;
  if (m_text.IsEmpty()) {
    return size;
  }
  if (DrawingSurface* surface = BeginUpdate(false)) {
    surface->SetFont(m_font);
    (void)surface->MeasureText(m_text.Data(), m_text.Length(), size);
  }
  // Called even when BeginUpdate gave no surface, so that the two calls stay paired.
  EndUpdate();
  return size;
}

void TextLabel::Measure() {
  m_textWidth = GetTextSize().width;
  // In the mode kScrollWhenTooWide a text 120 wide scrolls in a label of 100, while one of exactly
  // 100 stands still.
  const bool scroll =
      m_scrollMode == kAlwaysScroll || (m_scrollMode == kScrollWhenTooWide && m_textWidth > m_rect.width);
  // Only a change of state acts: a label that is already running keeps its timer and offset when
  // its text changes.
  if (scroll && !m_scrolling) {
    StartScrolling();
  } else if (!scroll && m_scrolling) {
    StopScrolling();
  }
}

void TextLabel::StartScrolling() {
  m_scrolling = true;
  m_scrollOffset = 0;
  // Without timers the label still counts as scrolling, but its text stands at offset 0.
  if (m_timers != nullptr) {
    (void)m_timers->StartRepeating(this, kScrollIntervalMs, &m_timer);
  }
}

void TextLabel::StopScrolling() {
  if (m_timers != nullptr && m_timer != TimerList::kNoTimer) {
    m_timers->Stop(this, &m_timer);
  }
  m_scrolling = false;
  m_scrollOffset = 0;
}

void TextLabel::OnTimer(TimerList& /*list*/, std::uint32_t /*timerId*/) {
  ++m_scrollOffset;
  // For a text of 100 pixels the offset runs from 0 to 125. At 125 the second copy stands where
  // the first one does at 0, so the jump back does not show.
  if (m_scrollOffset > m_textWidth + kScrollGap) {
    m_scrollOffset = 0;
  }
  Redraw();
}

bool TextLabel::OnPointerUp(const Point& point) {
  if (m_listener != nullptr) {
    // The listener may destroy the label, so no member may be touched after this call.
    m_listener->OnLabelTapped(*this, point);
  }
  return true;
}

void TextLabel::Redraw() {
  if (IsArranged()) {
    Draw(nullptr);
  }
}

void TextLabel::Draw(const Rect* /*dirty*/) {
  if (!m_shown || m_rect.IsEmpty()) {
    return;
  }
  DrawingSurface* surface = BeginUpdate(false);
  if (surface != nullptr) {
    if (m_backColor.IsNone()) {
      surface->FillBackground(m_rect);
    } else {
      surface->SetBackColor(m_backColor);
      surface->FillRect(m_rect);
    }
    surface->SetFont(m_font);
    surface->SetBackColor(RgbColor{RgbColor::kNone});
    surface->SetTextColor(m_textColor);
    if (m_scrolling) {
      DrawScrolling(*surface);
    } else {
      std::int32_t x = m_rect.x;
      if (m_alignment == kRight) {
        x = static_cast<std::int32_t>(m_rect.Right()) - m_textWidth;
      } else if (m_alignment == kCentred) {
        // A text 40 wide in a label at x 10 with width 100 starts at 10 + (100 - 40) / 2 = 40.
        x = m_rect.x + (m_rect.width - m_textWidth) / 2;
      }
      surface->DrawText(m_text.Data(), m_text.Length(), Point{x, m_rect.y});
    }
  }
  EndUpdate();
}

// The running text is cut at the label's edges: a first copy from the
// scroll offset, and a second one 25 pixels after the first one's end when
// that much of the label is left.
void TextLabel::DrawScrolling(DrawingSurface& surface) {
  // Without the clip saved the text could not be cut at the label's edges.
  if (!surface.PushState()) {
    return;
  }
  surface.IntersectClip(m_rect);
  surface.DrawText(m_text.Data(), m_text.Length(), Point{m_rect.x - m_scrollOffset, m_rect.y});
  // With a text of 100 and an offset of 60 the second copy starts at 100 - 60 + 25 = 65, so a
  // label 80 wide shows its beginning.
  const std::int64_t second = std::int64_t{m_textWidth} - m_scrollOffset + kScrollGap;
  if (second < m_rect.width) {
    surface.DrawText(m_text.Data(), m_text.Length(), Point{m_rect.x + static_cast<std::int32_t>(second), m_rect.y});
  }
  surface.PopState();
}

Rect& TextLabel::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  Measure();
  // The label takes the whole area; what it hands back is a strip of no height at the bottom.
  out = Rect{available.x, static_cast<std::int32_t>(available.Bottom()), available.width, 0};
  return out;
}

}  // namespace nubrio
