// The clipped tables' windows and controls, their entries and links, and
// their scrolling.
#include "layout/table/ClippedTables.h"

#include <algorithm>
#include <string>

#include "gui/image/IconFactory.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/flow/PageGeometry.h"
#include "layout/flow/PageIconSource.h"
#include "layout/flow/PageSlot.h"
#include "layout/markup/ClickArea.h"
#include "layout/paint/PagePresenter.h"

namespace nubrio {
namespace {

// Added to the width and height of a control, which leaves one unit on each side of the centred
// icon.
constexpr std::int32_t kControlPadding = 2;
// Keeps the arrows from becoming empty when the band is hardly higher than the icon.
constexpr std::int32_t kLeastControlHeight = 6;
// The distance written into the arrows' script links.
constexpr std::int32_t kArrowStep = 40;

// A missing icon or one without a natural size counts as 0 by 0, and negative sizes are raised to
// 0, so the layout sums need no checks of their own.
Size IconSize(InlineDrawable* icon) {
  Size size;
  bool widthKnown = false;
  bool heightKnown = false;
  if (icon == nullptr || !icon->GetNaturalSize(size, widthKnown, heightKnown)) {
    return Size{};
  }
  return Size{std::max(0, size.width), std::max(0, size.height)};
}

// Takes 64 bits so that offset plus delta cannot overflow before it is limited. With a maximum of
// 100, 120 gives 100 and -5 gives 0. A negative maximum, from content smaller than its window,
// gives 0.
std::int32_t Clamp(std::int64_t value, std::int32_t maximum) {
  if (maximum < 0 || value < 0) {
    return 0;
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, maximum));
}

// The cursor must stand on a table item; nothing here checks it.
const TableRecord& TableAt(const PageFlow& flow, const FlowCursor& at) {
  return *static_cast<const TableRecord*>(flow.RecordAt(FlowKind::kTable, at.records[4]));
}

}  // namespace

// Growing keeps the larger value on each axis, so (50, 0) grown by (30, 20) becomes (50, 20).
// Otherwise the limit is replaced as it is, even by negative values, which Clamp later treats as
// no room to scroll.
void TableScrollEntry::SetLimit(const Point& limit, bool grow) {
  if (grow) {
    maximum.x = std::max(maximum.x, limit.x);
    maximum.y = std::max(maximum.y, limit.y);
  } else {
    maximum = limit;
  }
}

// Without a source of its own the tables take the program's icons, as the
// page's other controls do; without those there are no controls.
void ClippedTables::LoadIcons() {
  // This order, table icon, back, forward, is the one by which the rectangles, link texts and
  // drawing below are indexed.
  const std::uint32_t codes[3] = {kTableIconCode, kScrollBackIconCode, kScrollForwardIconCode};
  for (std::uint32_t i = 0; i < 3; ++i) {
    m_tableIcons[i].Adopt(m_icons != nullptr ? m_icons->CreateIcon(codes[i]) : nubrio::CreateIcon(codes[i]));
  }
}

InlineDrawable* ClippedTables::TableIcon(std::uint32_t index) const {
  return index < 3 ? m_tableIcons[index].Get() : nullptr;
}

bool ClippedTables::GetTableVisibleRect(const Rect& visible, Rect& out) const {
  // All three icons are needed; if one is missing no table has controls, and out is left alone.
  if (!m_tableIcons[0] || !m_tableIcons[1] || !m_tableIcons[2]) {
    return false;
  }
  const Size icon = IconSize(m_tableIcons[0].Get());
  const Size back = IconSize(m_tableIcons[1].Get());
  const SideMargins margins = m_site.Geometry().GetSideMargins();
  // The window gives up only what the margin lacks: with a 16 wide icon, a 10 wide arrow and a
  // margin of 5 it starts 16 + 2 - 5 = 13 further in, and with a margin of 30 not at all.
  const std::int32_t left = std::max(std::max(icon.width, back.width) + kControlPadding - margins.left, 0);
  // The forward arrow's column is measured by the back arrow's width, here and in
  // GetTableControlRects; the two must agree.
  std::int32_t right = back.width + kControlPadding - margins.right;
  // When the margins are not in force the value may stay negative, and the window then widens to
  // the right.
  if (margins.inForce && right < 0) {
    right = 0;
  }
  out = Rect{visible.x + left, visible.y, std::max(0, visible.width - left - right), visible.height};
  return true;
}

// The controls stand beside the window, never over it: the icon and the
// back arrow in the column on its left, the forward arrow on its right.
// With margins wide enough the columns lie in the margins and the window
// takes the whole band; otherwise the window gave up the room they lack.
bool ClippedTables::GetTableControlRects(const Rect& visible, Rect& icon, Rect& back, Rect& forward) const {
  Rect window;
  if (!GetTableVisibleRect(visible, window)) {
    return false;
  }
  const Size iconSize = IconSize(m_tableIcons[0].Get());
  const Size backSize = IconSize(m_tableIcons[1].Get());
  // Counted back from the window's edge, so the column ends where the window begins. In the
  // example above, 13 - 18 puts it 5 left of the band, at the outer edge of the margin.
  const std::int32_t left = window.x - (std::max(iconSize.width, backSize.width) + kControlPadding);
  // An icon without a size gets an empty rectangle, which takes no link, and the back arrow then
  // starts at the top of the band.
  icon = iconSize.width > 0 && iconSize.height > 0
             ? Rect{left, visible.y, iconSize.width + kControlPadding, iconSize.height + kControlPadding}
             : Rect{left, visible.y, 0, 0};
  // Fills the rest of the column: in a band 100 high, an icon 16 high takes 18 and the arrow gets
  // 82.
  back = Rect{left, visible.y + icon.height, std::max(icon.width, backSize.width + kControlPadding),
              std::max(kLeastControlHeight, visible.height - icon.height)};
  forward = Rect{window.x + window.width, visible.y, backSize.width + kControlPadding,
                 std::max(kLeastControlHeight, visible.height)};
  return true;
}

// One entry per table shown through a window, in flow order; its largest
// offset is its content less its window.
bool ClippedTables::BuildTableEntries(PageSlot& slot) {
  // Starts afresh, so offsets and selections of earlier entries are lost.
  slot.tables.SetCount(0);
  for (std::uint32_t i = 0; i < slot.flow.RecordCount(FlowKind::kTable); ++i) {
    const auto* table = static_cast<const TableRecord*>(slot.flow.RecordAt(FlowKind::kTable, i));
    // An empty window marks a table that is shown whole and needs no entry.
    if (table->window.IsEmpty()) {
      continue;
    }
    TableScrollEntry entry;
    // The table item's position is the entry's key.
    FlowCursor at;
    at.Init(slot.flow, true);
    // Record numbers and flow positions differ, so the flow is walked to the item that refers to
    // this record. The other methods find the table again by that position.
    while (!at.AtEnd() && !(at.Kind() == FlowKind::kTable && at.records[4] == i)) {
      at.Advance();
    }
    entry.position = at.Position();
    // Content of 500 by 200 in a window of 300 by 200 gives a limit of (200, 0).
    entry.SetLimit(
        Point{table->contentWidth - table->window.width, table->contentHeight - table->window.height}, false);
    if (slot.tables.Append(entry) == PagedArray::kNoIndex) {
      return false;
    }
  }
  return true;
}

// The script links of a clipped table's controls: the icon selects it, the
// arrows scroll it back and forward.
bool ClippedTables::AddTableScrollLinks(PageSlot& slot) {
  FlowCursor at;
  at.Init(slot.flow, true);
  for (; !at.AtEnd(); at.Advance()) {
    if (at.Kind() != FlowKind::kTable || TableAt(slot.flow, at).window.IsEmpty()) {
      continue;
    }
    const TableRecord& table = TableAt(slot.flow, at);
    Rect rects[3];
    // Having no controls is no failure. The icons are shared by all tables, so the remaining ones
    // need not be tried.
    if (!GetTableControlRects(table.visible, rects[0], rects[1], rects[2])) {
      return true;
    }
    const std::u16string number = [&] {
      const std::string digits = std::to_string(at.Position());
      // Decimal digits are plain ASCII, so widening them one by one is enough.
      return std::u16string(digits.begin(), digits.end());
    }();
    const std::u16string step = [] {
      const std::string digits = std::to_string(kArrowStep);
      return std::u16string(digits.begin(), digits.end());
    }();
    // For a table at position 17 the texts are move_table(17), move_table(17,-40) and
    // move_table(17,40).
    const std::u16string texts[3] = {u"move_table(" + number + u")",
                                     u"move_table(" + number + u",-" + step + u")",
                                     u"move_table(" + number + u"," + step + u")"};
    for (std::uint32_t i = 0; i < 3; ++i) {
      if (rects[i].IsEmpty()) {
        continue;
      }
      auto list = std::unique_ptr<RectList>(new (std::nothrow) RectList(2));
      RefPtr<LinkTarget> target;
      target.Adopt(new (std::nothrow) LinkTarget(LinkKind::kScript, StringSlice(texts[i]), 0));
      const std::uint32_t index = slot.areas.Count();
      // Reserving comes last, so a failed allocation of the list or target leaves the areas as
      // they were. Links added before the failure remain.
      if (!list || !target || list->Append(rects[i]) == PagedArray::kNoIndex ||
          !slot.areas.Reserve(std::uint64_t{index} + 1)) {
        return false;
      }
      ClickArea& area = slot.areas.At(index);
      area.Reset();
      area.SetRectList(std::move(list));
      area.target = target;
      area.object.Reset();
    }
  }
  return true;
}

const TypedPagedArray<TableScrollEntry>* ClippedTables::GetTableEntries() {
  PageSlot* slot = m_site.GetCurrentSlot();
  return slot != nullptr ? &slot->tables : nullptr;
}

// The table's content items move by delta: its cells, their lines and the
// tables inside them, up to the table's end.
void ClippedTables::MoveTableContent(PageSlot& slot, std::uint32_t position, const Point& delta) {
  FlowCursor at;
  at.Init(slot.flow, true);
  // Starts from the beginning of the flow each time; a position that is no longer a table moves
  // nothing.
  while (!at.AtEnd() && !(at.Kind() == FlowKind::kTable && at.Position() == position)) {
    at.Advance();
  }
  if (at.AtEnd()) {
    return;
  }
  std::uint32_t depth = 0;
  // Begins after the table's own item, so the table itself stays put while its content moves.
  for (at.Advance(); !at.AtEnd(); at.Advance()) {
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kBreak) {
      const auto subtype = static_cast<const BreakRecord*>(slot.flow.RecordAt(kind, at.records[2]))->subtype;
      // A region end closes the innermost open table. A nested table raises depth to 1, its end
      // lowers it to 0, and the next end is that of the table being moved. The decrement runs only
      // for region ends, because the subtype is tested first.
      if (subtype == BreakSubtype::kEndOfDocument || (subtype == BreakSubtype::kRegionEnd && depth-- == 0)) {
        return;
      }
    } else if (kind == FlowKind::kLine) {
      auto* line = static_cast<LineRecord*>(slot.flow.MutableRecordAt(kind, at.records[3]));
      line->x += delta.x;
      line->y += delta.y;
    } else if (kind == FlowKind::kCell) {
      auto* cell = static_cast<CellRecord*>(slot.flow.MutableRecordAt(kind, at.records[6]));
      cell->rect.x += delta.x;
      cell->rect.y += delta.y;
    } else if (kind == FlowKind::kTable) {
      auto* table = static_cast<TableRecord*>(slot.flow.MutableRecordAt(kind, at.records[4]));
      table->rect.x += delta.x;
      table->rect.y += delta.y;
      ++depth;
    }
  }
}

void ClippedTables::ToggleTableSelection(std::uint32_t position) {
  PageSlot* slot = m_site.GetCurrentSlot();
  if (slot == nullptr || slot->tables.Count() == 0) {
    return;
  }
  // With kSelectedTables all entries take the same state, the opposite of the first one's, so a
  // mixed selection becomes uniform. Any other position flips just its own table.
  const bool all = position == kSelectedTables;
  // Taken before the loop, which changes the first entry.
  const bool value = !slot->tables.Get(0).selected;
  // The early return stands above this, so each BeginUpdate meets its EndUpdate.
  m_site.Presenter().BeginUpdate();
  for (std::uint32_t i = 0; i < slot->tables.Count(); ++i) {
    TableScrollEntry& entry = slot->tables.At(i);
    if (!all && entry.position != position) {
      continue;
    }
    entry.selected = all ? value : !entry.selected;
    DrawTableFrame(*slot, entry);
  }
  m_site.Presenter().EndUpdate();
}

bool ClippedTables::ScrollTables(std::int32_t dx, std::int32_t dy, bool redraw, std::uint32_t position,
                                 bool fromCommitted) {
  PageSlot* slot = m_site.GetCurrentSlot();
  if (slot == nullptr) {
    return false;
  }
  // Has to be known before any entry is chosen, since kSelectedOrAllTables means the selected
  // tables, or all of them when none is selected.
  bool anySelected = false;
  for (std::uint32_t i = 0; i < slot->tables.Count(); ++i) {
    anySelected = anySelected || slot->tables.Get(i).selected;
  }
  bool moved = false;
  for (std::uint32_t i = 0; i < slot->tables.Count(); ++i) {
    TableScrollEntry& entry = slot->tables.At(i);
    const bool chosen = position == kSelectedTables        ? entry.selected
                        : position == kSelectedOrAllTables ? (entry.selected || !anySelected)
                                                           : entry.position == position;
    if (!chosen) {
      continue;
    }
    // Counting from the committed offset lets a caller pass the total distance each time: from
    // 100, calls with 30 and then 50 end at 150, not 180.
    const Point base = fromCommitted ? entry.committed : entry.current;
    const Point next{Clamp(std::int64_t{base.x} + dx, entry.maximum.x),
                     Clamp(std::int64_t{base.y} + dy, entry.maximum.y)};
    // Measured from the current offset even when the base is the committed one, because that is
    // where the content lies now. Going from 130 to 150 is a move of 20.
    const Point move{next.x - entry.current.x, next.y - entry.current.y};
    // A table already at its limit is left alone and does not count as moved.
    if (move.x == 0 && move.y == 0) {
      continue;
    }
    entry.current = next;
    // Content moves against the offset: scrolling forward by 20 shifts it by -20.
    MoveTableContent(*slot, entry.position, Point{-move.x, -move.y});
    moved = true;
  }
  if (moved) {
    // The links and the painter's state follow the content.
    slot->areasBuilt = false;
    if (redraw) {
      (void)m_site.PaintCurrentPage();
    }
  }
  return moved;
}

// Makes the present offsets the base for later calls of ScrollTables with fromCommitted.
void ClippedTables::CommitTableScroll() {
  if (PageSlot* slot = m_site.GetCurrentSlot()) {
    for (std::uint32_t i = 0; i < slot->tables.Count(); ++i) {
      slot->tables.At(i).committed = slot->tables.Get(i).current;
    }
  }
}

// The origin is the offset negated, so a table scrolled by (40, 0) reports (-40, 0). If no entry
// has this position, the result is false and out is unchanged.
bool ClippedTables::GetTableContentOrigin(std::uint32_t position, Point& out) {
  PageSlot* slot = m_site.GetCurrentSlot();
  if (slot == nullptr) {
    return false;
  }
  for (std::uint32_t i = 0; i < slot->tables.Count(); ++i) {
    const TableScrollEntry& entry = slot->tables.Get(i);
    if (entry.position == position) {
      out = Point{-Clamp(entry.current.x, entry.maximum.x), -Clamp(entry.current.y, entry.maximum.y)};
      return true;
    }
  }
  return false;
}

// The result tells whether the table under the point is selected, not whether there is one:
// position is also set for an unselected table. Where windows overlap, the first table in flow
// order that has an entry decides.
bool ClippedTables::HitTestTable(const Point& point, std::uint32_t& position) {
  PageSlot* slot = m_site.GetCurrentSlot();
  if (slot == nullptr || slot->tables.Count() == 0) {
    return false;
  }
  FlowCursor at;
  at.Init(slot->flow, true);
  for (; !at.AtEnd(); at.Advance()) {
    if (at.Kind() != FlowKind::kTable || !TableAt(slot->flow, at).window.ContainsPoint(point)) {
      continue;
    }
    for (std::uint32_t i = 0; i < slot->tables.Count(); ++i) {
      if (slot->tables.Get(i).position == at.Position()) {
        position = at.Position();
        return slot->tables.Get(i).selected;
      }
    }
  }
  return false;
}

// The icon's frame: red around a selected table's icon, the page's
// background around the others.
void ClippedTables::DrawTableFrame(const PageSlot& slot, const TableScrollEntry& entry) {
  DrawingSurface* surface = m_site.GetSurface();
  if (surface == nullptr) {
    return;
  }
  FlowCursor at;
  at.Init(slot.flow, true);
  while (!at.AtEnd() && !(at.Kind() == FlowKind::kTable && at.Position() == entry.position)) {
    at.Advance();
  }
  Rect icon;
  Rect back;
  Rect forward;
  // The end test must come first, since TableAt needs a cursor on a table.
  if (at.AtEnd() || !GetTableControlRects(TableAt(slot.flow, at).visible, icon, back, forward)) {
    return;
  }
  RgbColor colour;
  if (entry.selected) {
    colour.Set(255, 0, 0);
  } else {
    // Painting in the background colour is what removes the red frame after a table is deselected.
    colour = slot.background.IsNone() ? m_site.GetDisplaySettings().pageColor : slot.background;
  }
  surface->SetForeColor(colour);
  surface->DrawRect(icon, false);
}

void ClippedTables::DrawTableControls(const PageSlot& slot, const Rect* clip) {
  DrawingSurface* surface = m_site.GetSurface();
  if (surface == nullptr) {
    return;
  }
  for (std::uint32_t i = 0; i < slot.tables.Count(); ++i) {
    const TableScrollEntry& entry = slot.tables.Get(i);
    FlowCursor at;
    at.Init(slot.flow, true);
    while (!at.AtEnd() && !(at.Kind() == FlowKind::kTable && at.Position() == entry.position)) {
      at.Advance();
    }
    Rect rects[3];
    if (at.AtEnd() || !GetTableControlRects(TableAt(slot.flow, at).visible, rects[0], rects[1], rects[2])) {
      continue;
    }
    // An arrow appears only while there is somewhere to go on either axis. With a limit of (200,
    // 0), offset 0 shows only the forward arrow, 100 both, and 200 only the back arrow.
    const bool shown[3] = {true, entry.current.x > 0 || entry.current.y > 0,
                           entry.current.x < entry.maximum.x || entry.current.y < entry.maximum.y};
    for (std::uint32_t k = 0; k < 3; ++k) {
      // The table icon is drawn even if it lies outside the clip; the arrows are skipped there.
      if (!shown[k] || (clip != nullptr && k != 0 && !rects[k].Intersects(*clip))) {
        continue;
      }
      const Size size = IconSize(m_tableIcons[k].Get());
      // Centres the icon: an arrow 12 high in a rectangle 82 high starts 35 down. The icons are
      // known to exist here, because GetTableControlRects fails without all three.
      const Rect place{rects[k].x + (rects[k].width - size.width) / 2,
                       rects[k].y + (rects[k].height - size.height) / 2, size.width, size.height};
      (void)m_tableIcons[k]->Draw(*surface, place, clip);
    }
    // Comes after the icons so that they do not cover the frame.
    if (entry.selected) {
      DrawTableFrame(slot, entry);
    }
  }
}

}  // namespace nubrio
