/*
 * Breaks styled runs into positioned pieces and paints them. Runs, bounds, font and margins must
 * be set before Layout, which rebuilds the pieces; Place then sets the rectangle that Draw fills.
 * Pieces refer to runs by index and hold positions relative to the inside of the margins, so the
 * box can be moved by Place without a new Layout.
 */
#include "pages/wordsearch/TextRunBox.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

namespace {

constexpr std::uint8_t kFontStyleBits = 0x07;

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }
bool IsLineBreak(char16_t unit) { return unit == u'\n' || unit == u'\r'; }

}  // namespace

void TextRunBox::Clear() {
  m_runs.clear();
  m_pieces.clear();
  m_box = Rect();
  m_rect = Rect();
  m_lineHeight = 0;
}

void TextRunBox::SetColors(RgbColor background, RgbColor frame) {
  m_background = background;
  m_frame = frame;
}

void TextRunBox::SetMargins(std::int32_t horizontal, std::int32_t vertical) {
  m_marginX = std::max(0, horizontal);
  m_marginY = std::max(0, vertical);
}

bool TextRunBox::AppendRun(const StringSlice& text, std::uint32_t style) {
  if (text.IsEmpty()) {
    return true;
  }
  m_runs.push_back(TextRun{text, style});
  return true;
}

StringSlice TextRunBox::PlainText() const {
  StringSlice text;
  for (const TextRun& run : m_runs) {
    if (!text.Append(run.text)) {
      break;
    }
  }
  return text;
}

void TextRunBox::SelectStyle(DrawingSurface& surface, std::uint32_t style) {
  FontDescriptor font = m_font;
  // The run's style replaces the font's three low bits instead of adding to them, and its higher
  // bits are dropped: font style 9 with run style 2 gives 8 | 2 = 10.
  font.style = static_cast<std::uint8_t>((font.style & ~kFontStyleBits) | (style & kFontStyleBits));
  surface.SetFont(font);
}

std::int32_t TextRunBox::Measure(DrawingSurface& surface, const char16_t* text, std::uint32_t length) {
  Size size;
  return surface.MeasureText(text, length, size) ? size.width : 0;
}

// Words go on a line while they fit; a word wider than a line of its own
// is cut to the line's width. Lines that do not fit in the box are dropped.
std::int32_t TextRunBox::Layout(DrawingSurface& surface) {
  m_pieces.clear();
  if (m_runs.empty()) {
    return 0;
  }
  SelectStyle(surface, 0);
  // The plain style's height serves for every line, whatever styles stand on it; at least 1,
  // because it is a divisor below.
  m_lineHeight = std::max(1, surface.GetFontAscent() + surface.GetFontDescent());
  const std::int32_t width = std::max(1, m_box.width - 2 * m_marginX);
  // A box 50 high with margins of 3 and lines of 16 has room for 44 / 16 = 2 lines; one line is
  // laid out even in a lower box.
  const std::int32_t lineLimit = std::max(1, (m_box.height - 2 * m_marginY) / m_lineHeight);
  std::int32_t x = 0;
  std::int32_t line = 0;
  for (std::uint32_t r = 0; r < m_runs.size() && line < lineLimit; ++r) {
    SelectStyle(surface, m_runs[r].style);
    const std::u16string_view text = m_runs[r].text.View();
    std::uint32_t at = 0;
    while (at < text.size() && line < lineLimit) {
      if (IsLineBreak(text[at])) {
        ++line;
        x = 0;
        ++at;
        continue;
      }
      // A piece is a word with the blanks before it, so that those blanks can be dropped if the
      // word moves to a new line.
      std::uint32_t end = at;
      while (end < text.size() && IsBlank(text[end])) {
        ++end;
      }
      while (end < text.size() && !IsBlank(text[end]) && !IsLineBreak(text[end])) {
        ++end;
      }
      std::uint32_t length = end - at;
      std::int32_t pieceWidth = Measure(surface, text.data() + at, length);
      // With a width of 100, a piece of 30 at x 80 would reach 110 and wraps; it is measured again
      // without its blanks. At x 0 wrapping would gain nothing, so a wide word goes on to the cut
      // below.
      if (x > 0 && x + pieceWidth > width) {
        ++line;
        x = 0;
        while (at < end && IsBlank(text[at])) {
          ++at;
        }
        length = end - at;
        pieceWidth = Measure(surface, text.data() + at, length);
        if (line >= lineLimit) {
          break;
        }
      }
      if (pieceWidth > width) {
        // At least one character is taken even if none fits, or the loop would never advance; the
        // rest of the word is taken up on the next pass.
        length = std::max<std::uint32_t>(1, surface.FitText(text.data() + at, length, width));
        pieceWidth = Measure(surface, text.data() + at, length);
        end = at + length;
      }
      if (length > 0) {
        m_pieces.push_back(Piece{r, at, length, Point{x, line * m_lineHeight}});
      }
      x += pieceWidth;
      at = end;
    }
  }
  // Counted from the last piece, so line breaks after it add no height: a piece at y 32 with lines
  // of 16 makes 3 lines, 48 plus the margins.
  const std::int32_t lines = m_pieces.empty() ? 0 : m_pieces.back().at.y / m_lineHeight + 1;
  return lines * m_lineHeight + 2 * m_marginY;
}

void TextRunBox::Draw(DrawingSurface& surface) {
  if (m_rect.IsEmpty()) {
    return;
  }
  // The fill comes first, then the frame, then the text, as each is drawn over the one before.
  surface.SetBackColor(m_background);
  surface.SetForeColor(m_background);
  surface.DrawRect(m_rect, true);
  surface.SetForeColor(m_frame);
  if (m_frameMode == kFrameTopLine) {
    surface.DrawLine(Point{m_rect.x, m_rect.y}, Point{m_rect.x + m_rect.width, m_rect.y});
  } else {
    surface.DrawRect(m_rect, false);
  }
  RgbColor black;
  surface.SetTextColor(black);
  for (const Piece& piece : m_pieces) {
    SelectStyle(surface, m_runs[piece.run].style);
    surface.DrawText(m_runs[piece.run].text.Data() + piece.start, piece.length,
                     Point{m_rect.x + m_marginX + piece.at.x, m_rect.y + m_marginY + piece.at.y});
  }
}

}  // namespace nubrio
