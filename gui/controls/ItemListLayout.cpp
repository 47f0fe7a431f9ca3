// The item list's one routine for laying rows out, painting them and
// measuring them, with the entry layout, the leading column's measure, and
// the scroll arrows' creation and placement.
#include <algorithm>
#include <new>

#include "gui/controls/ItemListControl.h"
#include "gui/image/IconFactory.h"
#include "gui/image/InlineDrawable.h"
#include "gui/surface/DrawingSurface.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kArrowRepeatMs = 100;
constexpr std::int32_t kArrowColumnPadding = 6;
constexpr std::int32_t kLeadingColumnPadding = 8;
constexpr std::int32_t kLeadingRowPadding = 5;
constexpr std::int32_t kLeadingTextLeft = 4;
constexpr std::int32_t kLeadingTextTop = 3;
constexpr char16_t kEllipsis[] = u"...";
constexpr std::int32_t kEllipsisAttempts = 3;
constexpr std::uint32_t kMinCharsForEllipsis = 4;

// The arrows' own grey until they are placed on the list's background.
constexpr RgbColor kArrowGrey{220 | (220 << 8) | (220 << 16)};

std::int32_t ClampExtent(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kUnboundedExtent));
}

// BeginUpdate when the caller gave no surface; EndUpdate on the way out.
class SurfaceBracket {
 public:
  SurfaceBracket(View& view, DrawingSurface* given) : m_view(view), m_surface(given), m_own(given == nullptr) {
    if (m_own) {
      m_surface = view.BeginUpdate(false);
    }
  }
  ~SurfaceBracket() {
    if (m_own) {
      m_view.EndUpdate();
    }
  }
  SurfaceBracket(const SurfaceBracket&) = delete;
  SurfaceBracket& operator=(const SurfaceBracket&) = delete;
  [[nodiscard]] DrawingSurface* Get() const { return m_surface; }

 private:
  View& m_view;
  DrawingSurface* m_surface;
  bool m_own;
};

}  // namespace

// The steps: nothing while hidden (unless measuring or asked), nothing for a
// marked-only run with nothing marked; the top settles on a row; the arrow
// column comes off the right; the leading column is measured; then the rows
// from the top, each laid out and (unless measuring, or when only marked
// rows are wanted and this is not one) painted, until the source ends or a
// row does not fit. Painting runs then finish the area below, the
// selection, the arrows and the empty-list text.
bool ItemListControl::LayoutAndPaint(DrawingSurface* given, const Rect* /*dirty*/, bool backward, bool measureOnly,
                                     bool evenWhenHidden, bool markedOnly) {
  if (!m_visible && !measureOnly && !evenWhenHidden) {
    return false;
  }
  if (markedOnly && m_dirty.Count() == 0) {
    return false;
  }
  SurfaceBracket bracket(*this, given);
  DrawingSurface* surface = bracket.Get();
  if (surface == nullptr) {
    return false;
  }
  m_entries.SetCount(0);
  if (m_source && !m_top.IsRow()) {
    // Forward from either mark starts at the first row; backward from the
    // end at the last.
    RowPosition start = backward ? m_source->Previous(RowPosition::AtEnd()) : m_source->Next(RowPosition::BeforeStart());
    if (start.IsRow() && (!backward || m_top.atEnd != 0)) {
      m_top = start;
    }
  }
  Rect area = m_rect;
  if (m_showArrows && EnsureArrows()) {
    area.width = std::max(0, area.width - ArrowColumnWidth());
  }
  m_leadingColumnWidth = 0;
  m_minRowHeight = 0;
  if (m_measureLeadingColumn) {
    MeasureLeadingColumn(*surface, area, backward);
  }
  std::int64_t y = area.y;
  const std::int64_t bottom = area.Bottom();
  RowPosition row = m_top;
  bool stoppedByFit = false;
  RowContent content;
  while (m_source && row.IsRow()) {
    FetchRow(row, content);
    ItemListEntry entry;
    LayoutEntry(*surface, Rect{area.x, static_cast<std::int32_t>(y), area.width, ClampExtent(bottom - y)}, content,
                entry);
    entry.position = row;
    if (entry.highlight.height > bottom - y) {
      stoppedByFit = true;
      break;
    }
    const std::uint32_t index = m_entries.Count();
    if (!measureOnly && (!markedOnly || IsDirty(index))) {
      PaintEntry(*surface, index, entry, content);
    }
    if (m_entries.Append(entry) == PagedArray::kNoIndex) {
      break;
    }
    y += entry.highlight.height;
    row = backward ? m_source->Previous(row) : m_source->Next(row);
  }
  if (!measureOnly) {
    FinishRun(*surface, Rect{area.x, static_cast<std::int32_t>(y), area.width, ClampExtent(bottom - y)}, row,
              markedOnly);
    m_dirty.SetCount(0);
  }
  return measureOnly && stoppedByFit;
}

void ItemListControl::FinishRun(DrawingSurface& surface, const Rect& below, const RowPosition& after,
                                bool markedOnly) {
  if (!below.IsEmpty()) {
    surface.SetBackColor(m_backColor);
    surface.FillRect(below);
    if (m_measureLeadingColumn) {
      PaintLeadingColumn(surface, Rect{below.x, below.y, m_leadingColumnWidth, below.height});
    }
  }
  DropStaleHits();
  if (!m_markByRepaint && !markedOnly) {
    DrawInvertedFrame(&surface, m_selection);
  }
  if (!markedOnly && HasArrows()) {
    m_canScrollUp = m_source && m_top.IsRow() && m_source->Previous(m_top).IsRow();
    m_canScrollDown = after.IsRow();
    PaintArrows(surface);
  }
  if (m_entries.Count() == 0 && !m_top.IsRow() && !m_trackMoves) {
    PaintEmptyText(surface);
  }
}

void ItemListControl::FetchRow(const RowPosition& row, RowContent& content) {
  m_source->GetFormatted(row, content.text);
  if (content.text.IsEmpty() && !content.text.AppendChars(u" ")) {
    content.text.Clear();
  }
  content.shortText.Clear();
  if (m_measureLeadingColumn) {
    m_source->GetShortId(row, content.shortText);
  }
  content.icon = m_showIcons ? m_source->GetIcon(row) : RowSource::kNoIcon;
  m_source->GetItemRecord(row, content.record);
  content.firstIcon = nullptr;
  content.secondIcon = nullptr;
}

FontDescriptor ItemListControl::RowFont(const TableItemRecord& record) const {
  // The row's record sets, clears and flips style bits, in that order.
  FontDescriptor font = m_font;
  font.style = static_cast<std::uint8_t>(((font.style | record.bytes[0]) & ~record.bytes[1]) ^ record.bytes[2]);
  return font;
}

FontDescriptor ItemListControl::LeadingColumnFont() const {
  FontDescriptor font = m_font;
  font.size = static_cast<std::int8_t>(m_font.size * 3 / 4);
  font.style = static_cast<std::uint8_t>(font.style & ~FontDescriptor::kUnderline);
  return font;
}

Size ItemListControl::IconBoxSize(RowContent& content) {
  auto sizeOf = [](InlineDrawable* image) {
    Size size;
    bool widthKnown = false;
    bool heightKnown = false;
    if (image == nullptr || !image->GetNaturalSize(size, widthKnown, heightKnown)) {
      return Size{};
    }
    return Size{std::clamp(size.width, 0, kUnboundedExtent), std::clamp(size.height, 0, kUnboundedExtent)};
  };
  content.firstIcon = m_icons.Get(content.icon & 0xFFFF);
  const std::uint32_t secondId = content.icon >> 16;
  content.secondIcon = secondId != 0 ? m_icons.Get(secondId) : nullptr;
  const Size first = sizeOf(content.firstIcon);
  const Size second = sizeOf(content.secondIcon);
  return Size{first.width + second.width * 5 / 16, std::max(first.height, second.height) + second.height * 5 / 16};
}

void ItemListControl::LayoutEntry(DrawingSurface& surface, const Rect& area, RowContent& content,
                                  ItemListEntry& entry) {
  entry = ItemListEntry{};
  entry.selectable = content.record.bytes[3] == 0;
  const std::int32_t left = area.x + m_leadingColumnWidth;
  const Size box = m_showIcons && content.icon != RowSource::kNoIcon ? IconBoxSize(content) : Size{};
  const std::int32_t leadingWidth = box.width + (m_showIcons ? 2 * m_margin : m_margin);
  const std::int32_t textLeft = left + leadingWidth;

  surface.SetFont(RowFont(content.record));
  FitMainText(surface, content.text, ClampExtent(area.Right() - textLeft - m_margin));
  Size shown;
  (void)surface.MeasureText(m_shownText.data(), static_cast<std::uint32_t>(m_shownText.size()), shown);
  const std::int32_t textHeight = surface.GetFontAscent() + surface.GetFontDescent();

  // The text with the margin above and below it, at least as tall as the
  // icons and the leading column's texts.
  const std::int32_t rowHeight = std::max({textHeight + 2 * m_margin, box.height, m_minRowHeight});
  entry.highlight = Rect{left, area.y, ClampExtent(area.Right() - left), rowHeight};
  entry.leading = Rect{left, area.y + (rowHeight - box.height) / 2, leadingWidth, box.height};
  entry.mainText = Rect{textLeft, area.y + (rowHeight - textHeight) / 2, shown.width, textHeight};
  if (m_measureLeadingColumn && !content.shortText.IsEmpty()) {
    surface.SetFont(LeadingColumnFont());
    Size size;
    (void)surface.MeasureText(content.shortText.Data(), content.shortText.Length(), size);
    entry.leadingText = Rect{area.x + kLeadingTextLeft, area.y + kLeadingTextTop, size.width, size.height};
  }
}

// The text as it fits: whole, or cut with "..." after as many characters as
// leave room for it (three tries), or cut bare when fewer than four
// characters fit or no try fits.
void ItemListControl::FitMainText(DrawingSurface& surface, const StringSlice& text, std::int32_t width) {
  const std::uint32_t length = text.Length();
  const std::uint32_t fit = std::min(surface.FitText(text.Data(), length, width), length);
  m_shownText.assign(text.Data(), fit);
  if (fit == length || fit < kMinCharsForEllipsis) {
    return;
  }
  for (std::int32_t drop = 1; drop <= kEllipsisAttempts; ++drop) {
    std::u16string attempt(text.Data(), fit - static_cast<std::uint32_t>(drop));
    attempt += kEllipsis;
    Size size;
    if (surface.MeasureText(attempt.data(), static_cast<std::uint32_t>(attempt.size()), size) &&
        size.width <= width) {
      m_shownText = std::move(attempt);
      return;
    }
  }
}

// The rows that will show, each by its short text (or "X" without one):
// the column is as wide as the widest and rows are at least as tall as the
// tallest, with room for the frame around the text.
void ItemListControl::MeasureLeadingColumn(DrawingSurface& surface, const Rect& area, bool backward) {
  surface.SetFont(m_font);
  const std::int32_t plainRow = surface.GetFontAscent() + surface.GetFontDescent() + 2 * m_margin;
  surface.SetFont(LeadingColumnFont());
  Size widest;
  auto measure = [&](const StringSlice& text) {
    Size size;
    if (text.IsEmpty()) {
      (void)surface.MeasureText(u"X", 1, size);
    } else {
      (void)surface.MeasureText(text.Data(), text.Length(), size);
    }
    widest.width = std::max(widest.width, size.width);
    widest.height = std::max(widest.height, size.height);
    return std::max(plainRow, size.height + kLeadingRowPadding);
  };
  std::int64_t y = area.y;
  RowPosition row = m_top;
  StringSlice text;
  while (m_source && row.IsRow() && y < area.Bottom()) {
    m_source->GetShortId(row, text);
    y += measure(text);
    row = backward ? m_source->Previous(row) : m_source->Next(row);
  }
  if (y == area.y) {
    (void)measure(StringSlice());
  }
  m_leadingColumnWidth = widest.width + kLeadingColumnPadding;
  m_minRowHeight = widest.height + kLeadingRowPadding;
}

void ItemListControl::MeasureContent(Size& out, std::int32_t& minRowHeight, std::int32_t& arrowColumnWidth,
                                     DrawingSurface* given) {
  out = Size{};
  minRowHeight = 0;
  arrowColumnWidth = 0;
  SurfaceBracket bracket(*this, given);
  DrawingSurface* surface = bracket.Get();
  if (!m_source || surface == nullptr) {
    return;
  }
  arrowColumnWidth = m_showArrows && EnsureArrows() ? ArrowColumnWidth() : 0;
  const RowPosition top = m_top;
  const Rect unbounded{0, 0, kUnboundedExtent, kUnboundedExtent};
  m_top = m_source->Next(RowPosition::BeforeStart());
  m_leadingColumnWidth = 0;
  m_minRowHeight = 0;
  if (m_measureLeadingColumn) {
    MeasureLeadingColumn(*surface, Rect{0, 0, 0, 0x7FFFFFFF}, false);
  }
  std::int64_t widest = 0;
  std::int64_t height = 0;
  RowContent content;
  ItemListEntry entry;
  for (RowPosition row = m_top; row.IsRow(); row = m_source->Next(row)) {
    FetchRow(row, content);
    LayoutEntry(*surface, unbounded, content, entry);
    widest = std::max<std::int64_t>(widest, entry.mainText.Right() + m_margin);
    height += entry.highlight.height;
  }
  m_top = top;
  out = Size{ClampExtent(widest + arrowColumnWidth), ClampExtent(height)};
  minRowHeight = m_minRowHeight;
}

void ItemListControl::MeasureRows(Size& out, std::uint32_t rows, std::uint32_t columns, std::int32_t& rowHeight,
                                  std::int32_t& arrowColumnWidth, DrawingSurface* given) {
  out = Size{};
  rowHeight = 0;
  arrowColumnWidth = 0;
  SurfaceBracket bracket(*this, given);
  DrawingSurface* surface = bracket.Get();
  if (surface == nullptr) {
    return;
  }
  arrowColumnWidth = m_showArrows && EnsureArrows() ? ArrowColumnWidth() : 0;
  FontDescriptor font = m_font;
  font.style = static_cast<std::uint8_t>(font.style | FontDescriptor::kUnderline);
  surface->SetFont(font);
  // As tall as a laid-out row: the text with the margin above and below.
  rowHeight = surface->GetFontAscent() + surface->GetFontDescent() + 2 * m_margin;
  Size column;
  (void)surface->MeasureText(u"m", 1, column);
  out = Size{ClampExtent(std::int64_t{columns} * column.width + arrowColumnWidth), ClampExtent(std::int64_t{rows} * rowHeight)};
}

bool ItemListControl::EnsureArrows() {
  if (m_upArrow != nullptr) {
    return true;
  }
  RefPtr<InlineDrawable> up;
  RefPtr<InlineDrawable> down;
  up.Adopt(CreateIcon(kUpArrowImage));
  down.Adopt(CreateIcon(kDownArrowImage));
  if (up && down) {
    m_upArrow = new (std::nothrow) ImageButton(up.Get(), kArrowGrey, kArrowRepeatMs, m_timers);
    m_downArrow = new (std::nothrow) ImageButton(down.Get(), kArrowGrey, kArrowRepeatMs, m_timers);
  }
  if (m_upArrow == nullptr || m_downArrow == nullptr || !m_upArrow->SetParent(this) || !m_downArrow->SetParent(this)) {
    delete m_upArrow;
    delete m_downArrow;
    m_upArrow = nullptr;
    m_downArrow = nullptr;
    m_showArrows = false;
    return false;
  }
  m_upArrow->SetListener(this);
  m_downArrow->SetListener(this);
  return true;
}

std::int32_t ItemListControl::ArrowColumnWidth() const {
  if (m_upArrow == nullptr) {
    return 0;
  }
  return std::max(m_upArrow->GetImageSize().width, m_downArrow->GetImageSize().width) + kArrowColumnPadding;
}

// The up arrow takes the top half of the arrow column and the down arrow
// the bottom half, each image moved to the outer end of its half.
void ItemListControl::PlaceArrows() {
  if (m_upArrow != nullptr) {
    m_upArrow->SetShown(m_visible && m_showArrows);
    m_downArrow->SetShown(m_visible && m_showArrows);
  }
  if (!m_showArrows || !IsArranged() || !EnsureArrows()) {
    return;
  }
  const std::int32_t width = ArrowColumnWidth();
  const std::int32_t x = static_cast<std::int32_t>(m_rect.Right()) - width;
  const std::int32_t upper = m_rect.height / 2;
  const std::int32_t lower = (m_rect.height + 1) / 2;
  m_upArrow->SetRect(Rect{x, m_rect.y, width, upper});
  m_upArrow->SetContentOffset(Point{0, -(upper - width) / 2});
  m_downArrow->SetRect(Rect{x, m_rect.y + upper, width, lower});
  m_downArrow->SetContentOffset(Point{0, (lower - width) / 2});
  for (ImageButton* arrow : {m_upArrow, m_downArrow}) {
    arrow->SetBackColor(m_backColor);
    arrow->SetShown(m_visible);
    arrow->SetArranged(true);
  }
}

}  // namespace nubrio
