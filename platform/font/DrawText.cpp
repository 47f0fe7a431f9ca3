/*
 * Lays out a text in a rectangle and draws or measures it, in the manner of the GDI call
 * DrawTextW. The text is first copied with its "&" prefixes removed, then split into lines that
 * refer to that copy by index, so no later step may change it. The same lines serve DT_CALCRECT,
 * which only resizes the caller's rectangle, and drawing, which works in the device context's
 * target coordinates. Widths come from MeasureRun, whose running extents also place word breaks
 * and the prefix underline.
 */
#include "platform/font/DrawText.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/font/FontTypes.h"
#include "platform/font/TextRun.h"
#include "platform/gdi/PixelColor.h"
#include "platform/gdi/RectMath.h"

namespace nubrio::platform {

namespace {

// Texts longer than this are cut: no rectangle on a screen shows more.
constexpr size_t kMaxTextLength = 1 << 20;

struct DisplayText {
  std::u16string text;
  // Index in `text` of the character a prefix "&" underlines, or npos.
  size_t underlined = std::u16string::npos;
};

// "&File" becomes "File" with index 0 underlined, and "A&&B" becomes "A&B" with no underline. With
// several prefixes the last one wins, and a lone "&" at the end is dropped.
DisplayText RemovePrefixes(std::u16string_view source, bool prefixes) {
  DisplayText out;
  if (!prefixes) {
    out.text.assign(source);
    return out;
  }
  out.text.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] != u'&') {
      out.text.push_back(source[i]);
      continue;
    }
    if (i + 1 >= source.size()) {
      break;
    }
    ++i;
    if (source[i] != u'&') {
      // Taken before the character is appended, so the size is the index it is about to get.
      out.underlined = out.text.size();
    }
    out.text.push_back(source[i]);
  }
  return out;
}

// One laid out line: start counts from the beginning of the whole display text, not of its
// paragraph.
struct Line {
  size_t start = 0;
  size_t length = 0;
  int width = 0;
};

[[nodiscard]] bool IsBreakSpace(char16_t c) { return c == u' ' || c == u'\t'; }

[[nodiscard]] bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Where a word wider than the line is cut: after the last path separator
// that leaves a part that fits (so a path breaks between its folders),
// else after the last character that fits; never inside a surrogate pair,
// and always after at least one character.
size_t CutLongWord(const std::u16string& text, size_t begin, size_t start, size_t wordEnd, int maxWidth,
                   const std::function<int(size_t, size_t)>& widthOf) {
  // Starting at one character, even if it is too wide, makes sure the caller's loop moves on.
  size_t fits = start + 1;
  while (fits < wordEnd && widthOf(start, fits + 1) <= maxWidth) {
    ++fits;
  }
  // A cut before a low surrogate would split a pair, so it moves back one unit, or forward when
  // the line would otherwise be left empty.
  if (fits < wordEnd && (text[begin + fits] & 0xFC00) == 0xDC00) {
    fits = fits > start + 1 ? fits - 1 : fits + 1;
  }
  // For "docs/notes" with room for 7 characters, the search goes back to 5 and leaves "docs/" on
  // this line. A separator that is the line's first character is not considered, so it never
  // stands alone.
  for (size_t at = fits; at > start + 1; --at) {
    if (IsPathSeparator(text[begin + at - 1])) {
      return at;
    }
  }
  return fits;
}

// Greedy word wrap of one paragraph [begin, end): a line takes words while
// they fit; a word wider than the line is cut (CutLongWord), so no text
// runs past the rectangle's edge (a rectangle of no width only measures,
// a word a line). Spaces at the end of a line belong to it
// but add no width.
void WrapParagraph(GlyphSource& glyphs, const std::u16string& text, size_t begin, size_t end, int maxWidth,
                   std::vector<Line>& lines) {
  std::vector<int> extents;
  MeasureRun(glyphs, std::u16string_view(text).substr(begin, end - begin), &extents);
  const std::function<int(size_t, size_t)> widthOf = [&](size_t from, size_t to) {  // [from, to) from begin
    if (to <= from) {
      return 0;
    }
    // Extents are running totals: with 7, 14, 20 the range [1, 3) is 20 - 7 = 13 wide. The
    // paragraph is thus measured once, not once per word.
    return extents[to - 1] - (from == 0 ? 0 : extents[from - 1]);
  };
  size_t length = end - begin;
  size_t start = 0;
  while (start < length) {
    size_t lineEnd = start;      // end of the last word that fits
    size_t nextStart = start;    // where the next line begins
    size_t i = start;
    while (i < length) {
      size_t wordEnd = i;
      while (wordEnd < length && !IsBreakSpace(text[begin + wordEnd])) {
        ++wordEnd;
      }
      size_t spacesEnd = wordEnd;
      while (spacesEnd < length && IsBreakSpace(text[begin + spacesEnd])) {
        ++spacesEnd;
      }
      // The line already holds a word, so it ends there and this word is tried again at the start
      // of the next line.
      if (lineEnd > start && widthOf(start, wordEnd) > maxWidth) {
        break;
      }
      // Without the test for a positive width, a rectangle of no width would cut words into single
      // characters instead of keeping them whole.
      if (lineEnd == start && maxWidth > 0 && widthOf(start, wordEnd) > maxWidth) {
        lineEnd = CutLongWord(text, begin, start, wordEnd, maxWidth, widthOf);
        nextStart = lineEnd;
        break;
      }
      // In "one two three" with room for "one two", lineEnd stops at 7 and nextStart at 8, so the
      // space between is neither drawn nor measured.
      lineEnd = wordEnd;
      nextStart = spacesEnd;
      i = spacesEnd;
    }
    lines.push_back(Line{begin + start, lineEnd - start, widthOf(start, lineEnd)});
    start = nextStart;
  }
}

std::vector<Line> BreakLines(GlyphSource& glyphs, const std::u16string& text, UINT format, int maxWidth) {
  std::vector<Line> lines;
  // DT_SINGLELINE wins over DT_WORDBREAK, and line break characters stay in the run.
  if ((format & DT_SINGLELINE) != 0) {
    lines.push_back(Line{0, text.size(), MeasureRun(glyphs, text, nullptr)});
    return lines;
  }
  size_t begin = 0;
  for (;;) {
    size_t end = text.find_first_of(u"\r\n", begin);
    size_t paragraphEnd = end == std::u16string::npos ? text.size() : end;
    if ((format & DT_WORDBREAK) != 0 && paragraphEnd > begin) {
      WrapParagraph(glyphs, text, begin, paragraphEnd, maxWidth, lines);
    } else {
      std::u16string_view paragraph = std::u16string_view(text).substr(begin, paragraphEnd - begin);
      lines.push_back(Line{begin, paragraphEnd - begin, MeasureRun(glyphs, paragraph, nullptr)});
    }
    if (end == std::u16string::npos) {
      break;
    }
    // "\r\n" counts as one break. One at the very end adds no line: "a\n" gives one line and
    // "a\n\nb" three, while an empty text still gives one.
    begin = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    if (begin >= text.size()) {
      break;
    }
  }
  return lines;
}

// A count of zero or more is taken as given, past any zero character; a negative one means the
// text ends at its terminator.
size_t TextLength(const WCHAR* text, int count) {
  if (count >= 0) {
    return std::min<size_t>(static_cast<size_t>(count), kMaxTextLength);
  }
  size_t length = 0;
  while (length < kMaxTextLength && text[length] != 0) {
    ++length;
  }
  return length;
}

void DrawLines(DeviceContext& dc, FontObject& font, const DisplayText& display, const std::vector<Line>& lines,
               const RECT& box, LONG top, UINT format) {
  const FaceMetrics& metrics = FontGlyphs(font).Metrics();
  int lineHeight = metrics.ascent + metrics.descent;
  TextRunStyle style;
  style.color = ColorRefToXrgb(dc.textColor);
  style.underline = font.logFont.lfUnderline != 0;
  style.strikeOut = font.logFont.lfStrikeOut != 0;
  style.fillBackground = dc.bkMode == OPAQUE;
  style.background = ColorRefToXrgb(dc.bkColor);
  LONG y = top;
  for (const Line& line : lines) {
    LONG x = box.left;
    if ((format & DT_CENTER) != 0) {
      x = box.left + (box.right - box.left - line.width) / 2;
    } else if ((format & DT_RIGHT) != 0) {
      x = box.right - line.width;
    }
    std::u16string_view text = std::u16string_view(display.text).substr(line.start, line.length);
    DrawRun(dc, font, x, y, text, nullptr, style);
    // With no prefix, underlined is npos, which fails the second test on every line.
    if (display.underlined >= line.start && display.underlined < line.start + line.length) {
      std::vector<int> extents;
      MeasureRun(FontGlyphs(font), text, &extents);
      size_t at = display.underlined - line.start;
      LONG from = x + (at == 0 ? 0 : extents[at - 1]);
      DrawDecoration(dc, FontGlyphs(font).Metrics(), from, x + extents[at], y + metrics.ascent, false, style.color);
    }
    // Added in 64 bits and clamped, as many lines could carry y past the range of LONG.
    y = ClampCoordinate(int64_t{y} + lineHeight);
  }
}

}  // namespace

int DrawTextW(HDC hdc, const WCHAR* text, int count, RECT* rect, UINT format) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || rect == nullptr || (text == nullptr && count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FontObject& font = SelectedFont(*dc);
  GlyphSource& glyphs = FontGlyphs(font);
  const FaceMetrics& metrics = glyphs.Metrics();
  int lineHeight = metrics.ascent + metrics.descent;
  size_t length = text == nullptr ? 0 : TextLength(text, count);
  DisplayText display = RemovePrefixes(std::u16string_view(text == nullptr ? u"" : text, length),
                                       (format & DT_NOPREFIX) == 0);
  RECT box{dc->TargetX(rect->left), dc->TargetY(rect->top), dc->TargetX(rect->right), dc->TargetY(rect->bottom)};
  std::vector<Line> lines = BreakLines(glyphs, display.text, format, box.right - box.left);
  int64_t height = static_cast<int64_t>(lines.size()) * lineHeight;
  // The incoming width still decides where words wrap; left and top stay as they were.
  if ((format & DT_CALCRECT) != 0) {
    int widest = 0;
    for (const Line& line : lines) {
      widest = std::max(widest, line.width);
    }
    rect->right = ClampCoordinate(int64_t{rect->left} + widest);
    rect->bottom = ClampCoordinate(int64_t{rect->top} + height);
    return static_cast<int>(std::min<int64_t>(height, INT32_MAX));
  }
  LONG top = box.top;
  if ((format & DT_SINGLELINE) != 0) {
    if ((format & DT_VCENTER) != 0) {
      top = box.top + (box.bottom - box.top - lineHeight) / 2;
    } else if ((format & DT_BOTTOM) != 0) {
      top = box.bottom - lineHeight;
    }
  }
  ClipList saved = dc->clip;
  if ((format & DT_NOCLIP) == 0) {
    dc->clip.Intersect(box);
  }
  DrawLines(*dc, font, display, lines, box, top, format);
  dc->clip = saved;
  int64_t result = height;
  // The result reaches from the box's top to the text's bottom: a 14 high line centered in a 30
  // high box starts at 8 and returns 22.
  if ((format & DT_SINGLELINE) != 0 && (format & (DT_VCENTER | DT_BOTTOM)) != 0) {
    result = int64_t{top} - box.top + height;
  }
  return static_cast<int>(std::clamp<int64_t>(result, 0, INT32_MAX));
}

}  // namespace nubrio::platform
