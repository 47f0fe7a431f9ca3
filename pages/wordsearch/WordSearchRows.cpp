// The list part of the word-search view: rows of headwords from the current
// level's top, scrolled by rows and pages, painted with the header, the
// search box and the hint pane, and answering the pointer.
#include <algorithm>

#include "book/document/BookIndexTable.h"
#include "book/index/IndexEntryReader.h"
#include "database/query/QueryResult.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "library/host/PageWindow.h"
#include "library/host/ShownDocument.h"
#include "pages/wordsearch/SurfaceScope.h"
#include "pages/wordsearch/WordSearchView.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kStyleTag = 4;
constexpr std::uint32_t kIndentTag = 3;
constexpr std::uint32_t kHeadingStyle = 16;
constexpr std::uint32_t kUnderlinedHeading = 8;
// The part of a row's style that goes into the font; the heading bits lie outside it.
constexpr std::uint8_t kFontStyleBits = 0x03;
// The strip at the end of a clipped row: where the strip image (a mark of
// ours until the resource images land) stands, and the room around it.
constexpr std::int32_t kStripImageWidth = 8;
// Together with the image width, this makes the strip 14 wide; RowAt, PaintRows and the pressed
// mark must agree on that width.
constexpr std::int32_t kStripPadding = 6;
constexpr std::uint32_t kNoMatchText = 5104;
constexpr std::uint32_t kBackText = 5005;

RgbColor Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  RgbColor colour;
  colour.Set(red, green, blue);
  return colour;
}

}  // namespace

// The level's first entry at or after the position (a query's next match).
IndexPosition WordSearchView::FirstAtOrAfter(const IndexPosition& position) {
  // A query's search leaves m_cursor at the match, from which Step can go on.
  LevelSource source = CurrentSource();
  if (source.table == nullptr) {
    return IndexPosition::PastEnd();
  }
  if (source.query != nullptr) {
    return source.query->FindFrom(position, m_cursor);
  }
  // Before the first entry means the entry with ordinal 0; past the end stays past the end.
  if (position.IsSentinel()) {
    return position.IsNone() ? source.table->PositionFromOrdinal(0) : position;
  }
  // A position whose ordinal is not below the entry count is turned into a sentinel, so callers
  // need to test for nothing else.
  return source.table->OrdinalFromPosition(position) < source.table->GetEntryCount() ? position
                                                                                      : IndexPosition::PastEnd();
}

// Moves by one entry of the level, which for a query is the next or previous match. Leaving the
// list gives a sentinel, and the callers stop there.
IndexPosition WordSearchView::Step(const IndexPosition& position, bool forward) {
  LevelSource source = CurrentSource();
  if (source.table == nullptr || position.IsSentinel()) {
    return IndexPosition::PastEnd();
  }
  if (source.query != nullptr) {
    // Next and Previous go on from the cursor, so it must stand at the given position; it is
    // sought again if another walk has moved it.
    if (!m_cursor.IsValid() || !(m_cursor.GetPosition() == position)) {
      (void)source.query->FindFrom(position, m_cursor);
    }
    return forward ? source.query->Next(m_cursor) : source.query->Previous(m_cursor);
  }
  IndexPosition moved = position;
  // Anything but 0 means that the table could not make the whole step. The sentinel tells which
  // end was reached.
  if (source.table->MovePosition(moved, forward ? 1 : -1) != 0) {
    return forward ? IndexPosition::PastEnd() : IndexPosition::None();
  }
  return moved;
}

// A text that sorts after every key puts the top at the last entry.
IndexPosition WordSearchView::LastEntry() {
  LevelSource source = CurrentSource();
  if (source.table == nullptr) {
    return IndexPosition::PastEnd();
  }
  const std::uint32_t count = source.table->GetEntryCount();
  if (count == 0) {
    return IndexPosition::PastEnd();
  }
  const IndexPosition last = source.table->PositionFromOrdinal(count - 1);
  if (source.query == nullptr) {
    return last;
  }
  // For a query the table's last entry may be no match. The cursor is set up for the query's nodes
  // and put past the end, so that Previous walks back to the last match.
  m_cursor.Invalidate();
  (void)m_cursor.Reset(source.query->NodeCount());
  m_cursor.SetPosition(IndexPosition::PastEnd());
  return source.query->Previous(m_cursor);
}

// Fills in the text, style, indent and fit of a row whose position is already set. It needs a
// table, which LayoutRows has checked.
void WordSearchView::ReadRow(Row& row, DrawingSurface& surface, std::int32_t room) {
  LevelSource source = CurrentSource();
  // The lookup is shared by all rows of a table and attached again only when the level's table
  // changes.
  if (m_lookupTable != source.table) {
    m_namingTable = source.table->OpenNamingTable();
    m_lookup.Attach(*source.table, m_namingTable.Get(), nullptr);
    m_lookupTable = source.table;
  }
  row.text = StringSlice();
  // When the lookup gives no text, the entry's key is shown instead.
  if (!m_lookup.GetFieldText(row.position, row.text)) {
    (void)source.table->GetKeyText(row.position, row.text, false);
  }
  IndexEntryReader entry(*source.table);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  std::uint32_t value = 0;
  if (entry.IsValid() && entry.Seek(row.position)) {
    if (entry.FindTag(kStyleTag, length, perEntry) && entry.ReadValue(value)) {
      row.style = value;
    }
    // The search for the indent tag begins at the start of the entry again, whatever the style
    // tag's search has passed.
    entry.StartEntry();
    if (entry.FindTag(kIndentTag, length, perEntry) && entry.ReadValue(value) && value > 0) {
      Size x;
      // The value counts only as more than zero: the indent is three widths of "X" in the
      // surface's current font, 24 for an "X" of 8.
      row.indent = surface.MeasureText(u"X", 1, x) ? 3 * x.width : 0;
    }
  }
  row.heading = (row.style & kHeadingStyle) != 0;
  row.openable = !row.heading;
  // Measured in the row's own style, as PaintRows draws it, because the style can change the
  // width.
  FontDescriptor font = m_rowFont;
  font.style = static_cast<std::uint8_t>(row.style & kFontStyleBits);
  surface.SetFont(font);
  Size size;
  // With room 300 and indent 24, a text of 280 is over the 276 left and does not fit. A failed
  // measurement counts as fitting, so such a row gets no strip.
  row.fits = !surface.MeasureText(row.text.Data(), row.text.Length(), size) || size.width <= room - row.indent;
}

void WordSearchView::LayoutRows() {
  m_rows.clear();
  // The old rows are gone even on this return; m_emptyResult keeps its value, since nothing was
  // searched.
  if (m_surface == nullptr || !HasTable() || m_listRect.IsEmpty()) {
    return;
  }
  DrawingSurface& surface = *m_surface;
  SurfaceScope scope(surface);
  surface.SetFont(m_rowFont);
  // At least 1, because the list's height is divided by it.
  m_rowHeight = std::max(1, surface.GetFontAscent() + surface.GetFontDescent());
  // Whole rows only: a height of 205 with rows of 20 gives 10, and the last 5 stay blank.
  const std::int32_t count = m_listRect.height / m_rowHeight;
  IndexPosition at = FirstAtOrAfter(Current().top);
  for (std::int32_t i = 0; i < count && !at.IsSentinel(); ++i) {
    Row row;
    row.position = at;
    row.rect = Rect{m_listRect.x, m_listRect.y + i * m_rowHeight, m_listRect.width, m_rowHeight};
    ReadRow(row, surface, m_listRect.width);
    m_rows.push_back(std::move(row));
    at = Step(at, true);
  }
  m_emptyResult = false;
  // No rows can also mean no room or a top past the last match, so the query is asked from its
  // beginning before the result is called empty.
  if (m_query && m_rows.empty()) {
    m_emptyResult = FirstAtOrAfter(IndexPosition::None()).IsSentinel();
  }
}

// With page set, only the sign of rows counts and the distance is a page of shown rows; otherwise
// the top moves by that many entries. False means that there is no list to scroll.
bool WordSearchView::ScrollRows(std::int32_t rows, bool page) {
  if (!HasTable() || m_rows.empty()) {
    return false;
  }
  LevelState& level = Current();
  IndexPosition top = m_rows.front().position;
  // The next page begins after the last shown row. If nothing follows, the page and its selection
  // stay as they are, and the scroll still counts as handled.
  if (page && rows > 0) {
    top = Step(m_rows.back().position, true);
    if (top.IsSentinel()) {
      return true;
    }
    level.selected = -1;
  } else {
    // A page back is as many entries as rows are shown now.
    const std::int32_t steps = page ? static_cast<std::int32_t>(m_rows.size()) : std::abs(rows);
    std::int32_t moved = 0;
    // The walk ends early at either end of the list; moved holds the steps really made, which the
    // selection needs below.
    for (; moved < steps; ++moved) {
      const IndexPosition next = Step(top, rows > 0);
      if (next.IsSentinel()) {
        break;
      }
      top = next;
    }
    if (page) {
      level.selected = -1;
    } else if (level.selected >= 0) {
      const std::int32_t last = static_cast<std::int32_t>(m_rows.size()) - 1;
      // The selection stays on its entry while that is in view. Scrolled 3 forward, row 5 becomes
      // 2, but row 1 stops at 0; backwards it stops at the last row.
      level.selected = rows > 0 ? std::max(0, level.selected - moved) : std::min(last, level.selected + moved);
    }
  }
  // Set before Reposition, which lays the rows out from this top.
  level.top = top;
  Reposition();
  return true;
}

bool WordSearchView::DoCommand(std::uint32_t command, std::uint32_t /*argument*/) {
  using namespace WordSearchAction;
  switch (command) {
    case kPageForward: return ScrollRows(1, true);
    case kPageBack: return ScrollRows(-1, true);
    case kRowForward: return ScrollRows(1, false);
    case kRowBack: return ScrollRows(-1, false);
    case kThreeForward: return ScrollRows(3, false);
    case kThreeBack: return ScrollRows(-3, false);
    case kLargerTextCommand:
    case kSmallerTextCommand:
      return m_owner.StepTextSize(command == kLargerTextCommand ? 1 : -1);
    case kEnter: return GoBackOneLevel();
    case kFullScreen: return false;
    default: return false;
  }
}

// Back one level, or back in the navigation history from the first.
bool WordSearchView::GoBackOneLevel() {
  m_emptyResult = false;
  // Without a query there are two tables, and level 2 goes back to 1 unless m_levelTwoMode is set;
  // then, as from a first level, the history is used.
  if (!m_query && m_level == 2 && !m_levelTwoMode) {
    SelectLevel(1);
  } else if (m_query && m_level > 0) {
    SelectLevel(m_level - 1);
  } else {
    return m_owner.GoBackInReading();
  }
  if (m_searchBox != nullptr) {
    m_searchBox->SetText(Current().typed);
  }
  // SelectLevel has run, so the header and the box are rebuilt for the level gone back to, and
  // only then are the rows laid out under them.
  BuildHeader();
  Reposition();
  return true;
}

std::int32_t WordSearchView::RowAt(const Point& point, bool& inStrip) const {
  inStrip = false;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].rect.ContainsPoint(point)) {
      const Row& row = m_rows[i];
      // Only a clipped row has a strip: in a row 300 wide it begins at 286.
      inStrip = !row.fits && point.x >= row.rect.x + row.rect.width - (kStripImageWidth + kStripPadding);
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void WordSearchView::DrawInverted(const Rect& rect) {
  if (m_surface == nullptr || rect.IsEmpty()) {
    return;
  }
  // The raster operation stays with the surface, so the old one is put back for the drawing that
  // follows.
  const std::uint32_t old = m_surface->SetRasterOp(1);
  m_surface->SetBackColor(m_background);
  m_surface->SetForeColor(m_background);
  m_surface->DrawRect(rect, true);
  (void)m_surface->SetRasterOp(old);
}

bool WordSearchView::OnPointerDown(const Point& point) {
  // The press is swallowed here and acted on at release, which goes back.
  if (m_emptyResult) {
    return true;
  }
  m_pressedRow = -1;
  m_pressedStrip = false;
  // A press on the header or beside the search box does nothing.
  if (point.y < m_listRect.y) {
    return true;
  }
  bool inStrip = false;
  const std::int32_t row = RowAt(point, inStrip);
  // Below the last row, the left half of the view pages back and the right half forward.
  if (row < 0) {
    return DoCommand(point.x < m_viewRect.x + m_viewRect.width / 2 ? WordSearchAction::kPageBack
                                                                    : WordSearchAction::kPageForward,
                     0);
  }
  if (inStrip) {
    m_pressedRow = row;
    m_pressedStrip = true;
  } else if (m_rows[static_cast<std::size_t>(row)].openable) {
    // A heading is never marked as pressed, so its release does nothing. The strip is checked
    // first and works on a clipped heading too.
    m_pressedRow = row;
  }
  Repaint();
  return true;
}

bool WordSearchView::OnPointerMove(bool /*buttonDown*/, const Point& point) {
  if (m_pressedRow < 0) {
    return false;
  }
  bool inStrip = false;
  // Leaving the row, or crossing between its text and its strip, gives up the press for good;
  // coming back does not restore it.
  if (RowAt(point, inStrip) != m_pressedRow || inStrip != m_pressedStrip) {
    m_pressedRow = -1;
    m_pressedStrip = false;
    Repaint();
  }
  return true;
}

bool WordSearchView::OnPointerUp(const Point& point) {
  if (m_emptyResult) {
    return GoBackOneLevel();
  }
  // The press is copied and cleared before anything is opened, because opening an entry can
  // replace this page, and the members must not be touched afterwards.
  const std::int32_t row = m_pressedRow;
  const bool strip = m_pressedStrip;
  m_pressedRow = -1;
  m_pressedStrip = false;
  bool inStrip = false;
  // The release must be on the same row and the same part of it as the press.
  if (row < 0 || RowAt(point, inStrip) != row || inStrip != strip) {
    return true;
  }
  if (strip) {
    ShowRowText(row, point);
  } else {
    (void)OpenEntry(row);
  }
  return true;
}

void WordSearchView::ShowRowText(std::int32_t row, const Point& point) {
  if (row >= 0 && static_cast<std::size_t>(row) < m_rows.size()) {
    m_services->ShowRowText(m_rows[static_cast<std::size_t>(row)].text, point, m_viewRect.width);
  }
}

void WordSearchView::PaintEmptyResult(DrawingSurface& surface) {
  StringSlice message;
  StringSlice back;
  (void)AppStrings::LoadSlice(kNoMatchText, message);
  (void)AppStrings::LoadSlice(kBackText, back);
  surface.SetFont(m_rowFont);
  surface.SetTextColor(RgbColor());
  Rect line{m_listRect.x, m_listRect.y, m_listRect.width, m_rowHeight};
  surface.DrawTextInRect(message.Data(), message.Length(), line, 1);
  line.y = m_listRect.y + m_listRect.height / 3;
  surface.DrawTextInRect(back.Data(), back.Length(), line, 1);
}

void WordSearchView::PaintRows(DrawingSurface& surface) {
  const RgbColor navy = Colour(0, 0, 128);
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const Row& row = m_rows[i];
    FontDescriptor font = m_rowFont;
    font.style = static_cast<std::uint8_t>(row.style & kFontStyleBits);
    // An openable row is underlined unless the option forbids it; a heading also needs its own bit
    // in the style.
    const bool underline = (m_options & WordSearchOption::kNoUnderline) == 0 &&
                           (!row.heading || (row.style & kUnderlinedHeading) != 0);
    if (underline) {
      font.style |= FontDescriptor::kUnderline;
    }
    surface.SetFont(font);
    surface.SetTextColor(row.heading ? RgbColor() : navy);
    std::int32_t room = row.rect.width - row.indent;
    std::uint32_t length = row.text.Length();
    if (!row.fits) {
      // In a row 300 wide with indent 24, the text keeps 276 - 14 = 262, and FitText cuts the
      // drawn length to that; the row's text itself stays whole for ShowRowText.
      room = std::max(0, room - (kStripImageWidth + kStripPadding));
      length = surface.FitText(row.text.Data(), length, room);
      // In the same row the mark starts at 300 - 8 - 3 = 289. Its two lines meet 4 further right
      // at mid-height and make an arrowhead.
      const std::int32_t stripX = row.rect.x + row.rect.width - kStripImageWidth - kStripPadding / 2;
      const std::int32_t middle = row.rect.y + row.rect.height / 2;
      surface.SetForeColor(navy);
      surface.DrawLine(Point{stripX, middle - 3}, Point{stripX + kStripImageWidth / 2, middle});
      surface.DrawLine(Point{stripX + kStripImageWidth / 2, middle}, Point{stripX, middle + 3});
    }
    surface.DrawText(row.text.Data(), length, Point{row.rect.x + row.indent, row.rect.y});
  }
  if (m_pressedRow >= 0 && static_cast<std::size_t>(m_pressedRow) < m_rows.size()) {
    Rect pressed = m_rows[static_cast<std::size_t>(m_pressedRow)].rect;
    if (m_pressedStrip) {
      // A copy of the row's rectangle is narrowed to the strip RowAt tests, so the marked part is
      // the part that answers.
      pressed.x += pressed.width - (kStripImageWidth + kStripPadding);
      pressed.width = kStripImageWidth + kStripPadding;
    }
    DrawInverted(pressed);
  }
  const std::int32_t selected = Current().selected;
  // A row that is both pressed and selected is passed to DrawInverted once, for the press.
  if (selected >= 0 && static_cast<std::size_t>(selected) < m_rows.size() && selected != m_pressedRow) {
    DrawInverted(m_rows[static_cast<std::size_t>(selected)].rect);
  }
}

void WordSearchView::Draw(const Rect* /*dirty*/) {
  if (m_surface == nullptr || m_viewRect.IsEmpty() || !m_visible) {
    return;
  }
  DrawingSurface& surface = *m_surface;
  surface.SetBackColor(m_background);
  surface.SetForeColor(m_background);
  surface.DrawRect(m_viewRect, true);
  if (m_emptyResult) {
    // The box is a window apart from this drawing and would stay above the message; BuildHeader
    // makes it again on the way back.
    m_searchBox.reset();
    PaintEmptyResult(surface);
    return;
  }
  if (!m_header.IsEmpty()) {
    m_header.Draw(surface);
  }
  // The box is a window of its own, which paints itself.
  if (m_searchBox != nullptr && m_header.IsEmpty()) {
    StringSlice label;
    (void)AppStrings::LoadSlice(5060, label);
    surface.SetFont(m_rowFont);
    surface.SetTextColor(RgbColor());
    // Drawn in the room that BuildHeader left at the box's side, 5 from the edge like kBoxGap, and
    // level with the box.
    surface.DrawText(label.Data(), label.Length(), Point{m_viewRect.x + 5, m_searchBox->GetRect().y});
  }
  PaintRows(surface);
  if (m_hintShown) {
    m_pane.Draw(surface);
  }
}

}  // namespace nubrio
