// Painting the item list's rows, its leading column, the empty-list text,
// the arrows and mode 0's inverted selection frame.
#include <algorithm>

#include "core/encoding/LanguageTable.h"
#include "core/text/StringSlice.h"
#include "gui/controls/ItemListControl.h"
#include "gui/image/InlineDrawable.h"
#include "gui/surface/DrawingSurface.h"

namespace nubrio {

namespace {

constexpr RgbColor kBlack{0};
constexpr RgbColor kWhite{0xFFFFFF};
// The same value, 192, stands in all three bytes, so the grey does not depend on which byte is red
// or blue.
constexpr RgbColor kColumnGrey{192 | (192 << 8) | (192 << 16)};
constexpr RgbColor kShadowGrey{128 | (128 << 8) | (128 << 16)};

// The back colour stays set after the fill. Code that draws text afterwards therefore sets kNone
// first, or the text would carry this colour behind it.
void FillRect(DrawingSurface& surface, const Rect& rect, RgbColor color) {
  surface.SetBackColor(color);
  surface.FillRect(rect);
}

void DrawLine(DrawingSurface& surface, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              RgbColor color) {
  surface.SetForeColor(color);
  surface.DrawLine(Point{x0, y0}, Point{x1, y1});
}

// Lines are drawn between pixels inside the rect, while Right() and Bottom() are taken as one past
// it: x 10 and width 5 give column 14.
std::int32_t RightOf(const Rect& rect) { return static_cast<std::int32_t>(rect.Right()) - 1; }
std::int32_t BottomOf(const Rect& rect) { return static_cast<std::int32_t>(rect.Bottom()) - 1; }

}  // namespace

// The row's background (the selection colours in the modes that repaint
// the selected row), the focus frame, the main text, the icons, then the
// leading column.
void ItemListControl::PaintEntry(DrawingSurface& surface, std::uint32_t index, const ItemListEntry& entry,
                                 const RowContent& content) {
  // In mode 0 m_markByRepaint is off and no row counts as selected here; DrawInvertedFrame shows
  // the selection instead.
  const bool selected = m_markByRepaint && index == m_selection.index;
  // The selection background needs m_keepSelection too, whereas the text colour further down
  // follows the selection alone.
  FillRect(surface, entry.highlight, selected && m_keepSelection ? m_selectedBackColor : m_backColor);
  // The frame runs along the same rect that was just filled, so it has to come after the fill.
  if (selected && m_focused) {
    surface.SetForeColor(m_frameColor);
    surface.SetBackColor(RgbColor{RgbColor::kNone});
    surface.DrawRect(entry.highlight, false);
  }
  // Selection wins over the other two cases: a selected row takes the selection colour, an
  // unselected one m_textColor if it can be selected, and black otherwise.
  RgbColor text = selected ? m_selectedTextColor : entry.selectable ? m_textColor : kBlack;
  surface.SetFont(RowFont(content.record));
  surface.SetBackColor(RgbColor{RgbColor::kNone});
  surface.SetTextColor(text);
  // The text is read from the member m_shownText, not from content, so it must already hold this
  // row's text when the function is called.
  surface.DrawText(m_shownText.data(), static_cast<std::uint32_t>(m_shownText.size()),
                   Point{entry.mainText.x, entry.mainText.y});
  PaintIcons(surface, entry, content);
  if (m_measureLeadingColumn) {
    // The strip ends where the highlight begins: with the highlight at x 30 and a column width of
    // 30 it covers 0 to 29. The short text comes second because the strip's fill would cover it.
    PaintLeadingColumn(surface, Rect{entry.highlight.x - m_leadingColumnWidth, entry.highlight.y,
                                     m_leadingColumnWidth, entry.highlight.height});
    PaintShortText(surface, entry, content.shortText);
  }
}

// The icon box centred in the leading part: the first image at its corner,
// the second over it, moved by 5/16 of its own size.
void ItemListControl::PaintIcons(DrawingSurface& surface, const ItemListEntry& entry, const RowContent& content) {
  if (content.firstIcon == nullptr && content.secondIcon == nullptr) {
    return;
  }
  // A missing image, or one that cannot tell its size, counts as Size{}, so the box arithmetic
  // needs no special case for a row with one icon.
  auto sizeOf = [](InlineDrawable* image) {
    Size size;
    bool widthKnown = false;
    bool heightKnown = false;
    return image != nullptr && image->GetNaturalSize(size, widthKnown, heightKnown) ? size : Size{};
  };
  const Size first = sizeOf(content.firstIcon);
  const Size second = sizeOf(content.secondIcon);
  // Two 16 by 16 icons shift by 16 * 5 / 16 = 5, which makes the box 21 by 21. In a leading part
  // 31 wide the corner then sits (31 - 21) / 2 = 5 pixels in, and the second icon starts at 10.
  // Multiplying before dividing matters, as 5 / 16 alone is 0 in integers.
  const Size box{first.width + second.width * 5 / 16,
                 std::max(first.height, second.height) + second.height * 5 / 16};
  const Point corner{entry.leading.x + (entry.leading.width - box.width) / 2,
                     entry.leading.y + (entry.leading.height - box.height) / 2};
  if (content.firstIcon != nullptr) {
    (void)content.firstIcon->Draw(surface, Rect{corner.x, corner.y, first.width, first.height}, &entry.highlight);
  }
  if (content.secondIcon != nullptr) {
    (void)content.secondIcon->Draw(
        surface, Rect{corner.x + second.width * 5 / 16, corner.y + second.height * 5 / 16, second.width, second.height},
        &entry.highlight);
  }
}

void ItemListControl::PaintLeadingColumn(DrawingSurface& surface, const Rect& strip) {
  if (strip.IsEmpty()) {
    return;
  }
  FillRect(surface, strip, kColumnGrey);
  // Both border lines lie on the strip's own outermost columns and are drawn over the grey, so
  // they must follow the fill.
  DrawLine(surface, strip.x, strip.y, strip.x, BottomOf(strip), kBlack);
  DrawLine(surface, RightOf(strip), strip.y, RightOf(strip), BottomOf(strip), kBlack);
}

// The short text raised out of the column: light lines above and left of
// it, dark ones below and right.
void ItemListControl::PaintShortText(DrawingSurface& surface, const ItemListEntry& entry, const StringSlice& text) {
  if (text.IsEmpty() || entry.leadingText.IsEmpty()) {
    return;
  }
  // The frame is a copy grown by one pixel on each side, which keeps the lines off the glyphs and
  // leaves the entry's own rect as the text position.
  Rect frame = entry.leadingText;
  frame.GrowBy(1, 1);
  DrawLine(surface, frame.x, frame.y, RightOf(frame), frame.y, kWhite);
  DrawLine(surface, frame.x, frame.y, frame.x, BottomOf(frame), kWhite);
  DrawLine(surface, frame.x, BottomOf(frame), RightOf(frame), BottomOf(frame), kShadowGrey);
  DrawLine(surface, RightOf(frame), frame.y, RightOf(frame), BottomOf(frame), kShadowGrey);
  surface.SetFont(LeadingColumnFont());
  surface.SetBackColor(RgbColor{RgbColor::kNone});
  surface.SetTextColor(kBlack);
  surface.DrawText(text.Data(), text.Length(), Point{entry.leadingText.x, entry.leadingText.y});
}

void ItemListControl::PaintEmptyText(DrawingSurface& surface) {
  // A missing or empty string resource leaves the area as it is.
  const char16_t* text = GetStringResource(kEmptyListString);
  const std::uint32_t length = text != nullptr ? CountWideChars(text) : 0;
  if (length == 0) {
    return;
  }
  // The style is cleared on a copy, so m_font keeps its own for the rows.
  FontDescriptor font = m_font;
  font.style = 0;
  surface.SetFont(font);
  Size size;
  (void)surface.MeasureText(text, length, size);
  surface.SetBackColor(RgbColor{RgbColor::kNone});
  surface.SetTextColor(kBlack);
  // Centred across, but a third of the way down: in a list 200 wide and 90 high, a text 80 wide
  // starts 60 from the left and 30 from the top.
  surface.DrawText(text, length, Point{m_rect.x + (m_rect.width - size.width) / 2, m_rect.y + m_rect.height / 3});
}

// Both arrows are used without asking, so the caller must know that they exist. Their enabled
// state is set before painting so that they show the current scroll limits.
void ItemListControl::PaintArrows(DrawingSurface& surface) {
  m_upArrow->SetEnabled(m_canScrollUp);
  m_downArrow->SetEnabled(m_canScrollDown);
  m_upArrow->Paint(surface);
  m_downArrow->Paint(surface);
}

// Mode 0 shows the selection as an inverted frame around the selected
// part; drawing it again takes it away.
void ItemListControl::DrawInvertedFrame(DrawingSurface* given, const ItemListHit& hit) {
  if (!IsValid(hit)) {
    return;
  }
  const ItemListEntry& entry = m_entries.Get(hit.index);
  Rect frame = hit.part == ItemListHit::kLeadingPart ? entry.leading : entry.mainText;
  // A part without area gets no frame on either call, so showing and taking away stay in step.
  if (frame.IsEmpty()) {
    return;
  }
  frame.GrowBy(1, 1);
  // With no surface handed in, as when the pen moves, the function opens an update of its own.
  DrawingSurface* surface = given != nullptr ? given : BeginUpdate(false);
  if (surface != nullptr) {
    // The mode in force is kept and put back after the frame, since a caller's surface is used for
    // further painting.
    const std::uint32_t mode = surface->SetRasterOp(1);
    surface->SetForeColor(kBlack);
    surface->SetBackColor(RgbColor{RgbColor::kNone});
    surface->DrawRect(frame, false);
    (void)surface->SetRasterOp(mode);
  }
  // Closes only the update opened above; a surface that was handed in stays the caller's to
  // finish.
  if (given == nullptr) {
    EndUpdate();
  }
}

}  // namespace nubrio
