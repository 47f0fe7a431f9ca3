// The item list's set-up, display modes, saved state and view operations.
// Layout and painting live in ItemListLayout.cpp and ItemListPaint.cpp, the
// pen in ItemListPointer.cpp, keys, commands and scrolling in
// ItemListKeys.cpp.
#include "gui/controls/ItemListControl.h"

#include "core/stream/ByteStream.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/Theme.h"

namespace nubrio {

namespace {

// Theme colours and metrics.
constexpr std::uint32_t kWhite = 37;
constexpr std::uint32_t kBlack = 38;
constexpr std::uint32_t kSelectionBlue = 39;
constexpr std::uint32_t kSelectedWhite = 40;
constexpr std::uint32_t kNavy = 41;
constexpr std::uint32_t kPaneGrey = 42;
constexpr std::uint32_t kListFontSize = 4;
constexpr std::uint32_t kListMargin = 44;

}  // namespace

namespace {

// Mode 0 draws no selection colours: its selection is an inverted frame.
constexpr bool Y = true;
constexpr bool N = false;
// One row per display mode, filled by position in the order of the fields, so a field added in the
// middle needs a value at the same place in every row. Modes 1 and 2 differ only in trackMoves, 3
// and 4 only in measureLeadingColumn.
constexpr struct {
  bool showIcons, leadingIsHitPart, measureLeadingColumn, markByRepaint, keepSelection, hoverSelect, showArrows,
      trackMoves, pageOnSelectionMove, scrollViaParent;
  // The colours are theme indexes, which SetDisplayMode looks up.
  std::uint32_t keyColumn, frameColor, selectedTextColor, selectedBackColor, textColor, backColor;
} kModeLooks[ItemListControl::kModes] = {
    {Y, Y, Y, N, N, N, N, N, Y, Y, 8, kSelectionBlue, kSelectedWhite, kSelectionBlue, kNavy, kWhite},
    {N, N, N, Y, Y, Y, Y, N, N, N, 6, kSelectionBlue, kSelectedWhite, kSelectionBlue, kBlack, kWhite},
    {N, N, N, Y, Y, Y, Y, Y, N, N, 6, kSelectionBlue, kSelectedWhite, kSelectionBlue, kBlack, kWhite},
    {Y, N, N, Y, Y, Y, Y, Y, N, N, 7, kSelectionBlue, kPaneGrey, kSelectionBlue, kNavy, kPaneGrey},
    {Y, N, Y, Y, Y, Y, Y, Y, N, N, 7, kSelectionBlue, kPaneGrey, kSelectionBlue, kNavy, kPaneGrey},
};

}  // namespace

ItemListControl::ItemListControl(const Theme& theme, TimerList* timers) : m_theme(theme), m_timers(timers) {
  // The size is narrowed to a signed byte, so the theme's metric must not exceed 127.
  m_font = FontDescriptor{static_cast<std::int8_t>(theme.GetMetric(kListFontSize)), 0, 1};
  SetDisplayMode(0);
}

ItemListControl::~ItemListControl() {
  // Lifetime guards are released before the arrows go. Either arrow may still be null, which
  // delete accepts.
  Lifetime().ReleaseAll();
  delete m_upArrow;
  delete m_downArrow;
}

void ItemListControl::SetSource(RowSource* source) {
  m_source.Assign(source);
  m_top = RowPosition::BeforeStart();
  // The entries hold positions in the old source. With none left, IsValid refuses every selection
  // until the next layout.
  m_entries.SetCount(0);
  m_selection = ItemListHit{};
  m_pressed = ItemListHit{};
  m_dirty.SetCount(0);
}

void ItemListControl::SetDisplayMode(std::uint32_t mode) {
  if (mode >= kModes) {
    return;
  }
  const auto& look = kModeLooks[mode];
  m_mode = mode;
  m_showIcons = look.showIcons;
  m_leadingIsHitPart = look.leadingIsHitPart;
  m_measureLeadingColumn = look.measureLeadingColumn;
  m_markByRepaint = look.markByRepaint;
  m_keepSelection = look.keepSelection;
  m_hoverSelect = look.hoverSelect;
  m_showArrows = look.showArrows;
  m_trackMoves = look.trackMoves;
  m_pageOnSelectionMove = look.pageOnSelectionMove;
  m_scrollViaParent = look.scrollViaParent;
  m_keyColumn = look.keyColumn;
  // Colours and margin are copied from the theme, so a later change in the theme shows only after
  // the mode is set again.
  m_frameColor = m_theme.GetColor(look.frameColor);
  m_selectedTextColor = m_theme.GetColor(look.selectedTextColor);
  m_selectedBackColor = m_theme.GetColor(look.selectedBackColor);
  m_textColor = m_theme.GetColor(look.textColor);
  m_backColor = m_theme.GetColor(look.backColor);
  m_margin = m_theme.GetMetric(kListMargin);
  PlaceArrows();
}

bool ItemListControl::GetSelectedPosition(RowPosition& out) const {
  if (!IsValid(m_selection)) {
    return false;
  }
  // The selection is an index among the laid-out entries, not a row of the source; after a scroll
  // the same index can name another row.
  out = m_entries.Get(m_selection.index).position;
  return true;
}

bool ItemListControl::EnsureSelection() {
  if (IsValid(m_selection)) {
    return true;
  }
  // A pending row will be selected when it is shown, so the first entry is not chosen in its
  // place.
  if (m_entries.Count() == 0 || m_pending.IsRow()) {
    return false;
  }
  // True here does not promise a selection: during a scroll nothing is chosen.
  if (m_scrolling) {
    return true;
  }
  m_selection = ItemListHit{0, ItemListHit::kMainPart};
  Mark(m_selection);
  if (m_markByRepaint) {
    RepaintMarked();
  }
  return true;
}

bool ItemListControl::GetScrollInfo(std::uint32_t& first, std::uint32_t& visible, std::uint32_t& total) {
  // The total is filled in even when the result is false, so a caller can still tell an empty
  // source from one that cannot count.
  total = m_source ? m_source->Count() : 0;
  if (!m_source || total == RowSource::kUnknown || m_entries.Count() == 0) {
    return false;
  }
  first = m_source->IndexOf(m_entries.Get(0).position);
  visible = m_entries.Count();
  return first != RowSource::kUnknown;
}

void ItemListControl::FixSelectionAfterRemoval() {
  RowPosition selected;
  // Only a selection on the source's last row moves up, from index 4 to 3 for example. Elsewhere
  // the following row takes over the removed row's index, and index 0 has nothing above it.
  if (m_source && GetSelectedPosition(selected) && !m_source->Next(selected).IsRow() && m_selection.index > 0) {
    --m_selection.index;
  }
}

bool ItemListControl::SaveState(ByteStream& stream) const {
  // The ordinal is what RestoreState turns back into a position through FromOrdinal. Without a
  // source the raw position is written instead.
  const std::uint32_t words[3] = {m_source ? m_source->Ordinal(m_top) : m_top.Get(), m_selection.index,
                                  m_selection.part};
  return stream.WriteWordsBigEndian(words, 3);
}

bool ItemListControl::RestoreState(ByteStream& stream) {
  if (!m_source || stream.Remaining() < 3 * sizeof(std::uint32_t)) {
    return false;
  }
  std::uint32_t words[3] = {};
  if (!stream.ReadWordsBigEndian(words, 3)) {
    return false;
  }
  RowPosition top = m_source->FromOrdinal(words[0]);
  const std::uint32_t count = m_source->Count();
  if (top.IsRow() && count != RowSource::kUnknown) {
    std::uint32_t index = m_source->IndexOf(top);
    // When the source cannot give an index, the raw position is checked instead. With 10 rows, 9
    // passes and 10 is refused. A top that is no row, or a source of unknown length, skips this
    // test.
    if ((index != RowSource::kUnknown ? index : top.Get()) >= count) {
      return false;
    }
  }
  // Nothing is assigned before this point, so a refused state leaves the list unchanged, though
  // the stream may have been read.
  m_top = top;
  // The index is taken as read, because the rows for the new top are not laid out yet;
  // GetSelectedPosition checks it when used. Any part other than the leading one becomes the main
  // part.
  m_selection = ItemListHit{words[1], words[2] == ItemListHit::kLeadingPart ? ItemListHit::kLeadingPart
                                                                           : ItemListHit::kMainPart};
  m_pressed = ItemListHit{};
  m_dirty.SetCount(0);
  RedrawAll();
  return true;
}

bool ItemListControl::SetVisible(bool visible) {
  m_visible = visible;
  PlaceArrows();
  return true;
}

bool ItemListControl::AcceptsPointer(const Point& point) { return m_visible && m_rect.ContainsPoint(point); }

void ItemListControl::Draw(const Rect* dirty) {
  if (m_pending.IsRow()) {
    // A copy: showing the row clears what is pending.
    const RowPosition pending = m_pending;
    // The dirty rectangle is not passed on, since showing the row can move the top and change
    // every line.
    ShowPosition(nullptr, pending, true);
    return;
  }
  (void)LayoutAndPaint(nullptr, dirty, false, false, false, false);
}

bool ItemListControl::Paint(DrawingSurface& surface, const Rect* dirty) {
  // With an empty rectangle the pending row is kept for a later paint.
  if (m_pending.IsRow() && !m_rect.IsEmpty()) {
    // An owner that paints the list as part of its own page (a form's list
    // box) shows a row chosen before the list had its place here.
    const RowPosition pending = m_pending;
    ShowPosition(&surface, pending, true);
    return true;
  }
  (void)LayoutAndPaint(&surface, dirty, false, false, true, false);
  return true;
}

void ItemListControl::OnFocusChanged(bool gained) {
  m_focused = gained;
  // Before the list is visible and arranged only the flag is kept, for a later paint to use.
  if (m_visible && IsArranged()) {
    RedrawAll();
  }
}

Rect& ItemListControl::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  // Must follow the new m_rect, which the arrows are placed in.
  PlaceArrows();
  out = Rect{available.x, static_cast<std::int32_t>(available.Bottom()), available.width, 0};
  return out;
}

}  // namespace nubrio
