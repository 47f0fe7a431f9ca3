/*
 * Draws one laid-out page by walking its flow of records once. Records between lines change the
 * running style, the open tables and the colour underneath; each line is painted in two passes,
 * backgrounds and then text. The text pass notes where inline objects belong, and they are drawn
 * after the walk, followed by leftover marks and the bookmark corner. The helpers share the
 * surface's font and colours, the current ascent and the table stack, so whoever changes them for
 * one item has to set them again for the next.
 */
#include "layout/paint/PagePainter.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

#include "book/sidefile/AnnotationFile.h"
#include "core/text/StringSlice.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/Theme.h"
#include "layout/flow/DisplaySettings.h"
#include "layout/flow/PageGeometry.h"
#include "layout/flow/SurfaceStyles.h"
#include "layout/paint/PaintSite.h"

namespace nubrio {
namespace {

// This string, the margin marker and the number's ending are passed with a written length of 2, so
// a change of length here needs a change at those calls too.
constexpr char16_t kBullet[] = u"\u2022 ";
constexpr char16_t kMarginMarker[] = u"[ ";
constexpr std::uint32_t kCornerWidthMetric = 10;
constexpr std::uint32_t kCornerHeightMetric = 11;
// Serves as both width and height when the site has no theme.
constexpr std::int32_t kDefaultCorner = 10;

constexpr char16_t kNumberEnd[] = u". ";

RgbColor Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  RgbColor colour;
  colour.Set(red, green, blue);
  return colour;
}

}  // namespace

PagePainter::PagePainter(PaintSite& site, DrawingSurface& surface, PageSlot& slot)
    : m_site(site), m_surface(surface), m_slot(slot) {
  // The page's own background goes before the display setting. The cell colour starts out the
  // same, so text outside tables has a colour to fall back on.
  m_pageColor = slot.background.IsNone() ? site.GetDisplaySettings().pageColor : slot.background;
  m_cellColour = m_pageColor;
}

void PagePainter::ClearPage(DrawingSurface& surface, const Rect& page, RgbColor colour) {
  // Both colours are set alike so that the filled rectangle comes out in one colour, edge
  // included.
  surface.SetBackColor(colour);
  surface.SetForeColor(colour);
  surface.DrawRect(page, true);
}

// False means the places could not be allocated or the surface was aborted during the walk; the
// slot is then not marked as painted by this call.
bool PagePainter::Paint() {
  m_nextMark = 0;
  // PaintText writes places by record number, so both arrays must have an entry for each record
  // before the walk begins.
  if (!ResetPlaces(m_objectPlaces, m_slot.flow.RecordCount(FlowKind::kInlineObject)) ||
      !ResetPlaces(m_runPlaces, m_slot.flow.RecordCount(FlowKind::kTextRun))) {
    return false;
  }
  ClearPage(m_surface, m_site.Geometry().GetPageRect(), m_pageColor);
  // Only a page that holds annotations is followed along them, afresh at
  // each paint: what the page showed before is no guide to what it holds
  // now.
  m_tracker.reset();
  AnnotationFile* file = m_site.GetAnnotationFile();
  BookmarkKey key;
  if (file != nullptr && file->FindBookmark(m_slot.start, m_slot.end, key) != AnnotationFile::kNotFound) {
    // If this allocation fails the page is still painted, only without its annotation styles.
    m_tracker.reset(new (std::nothrow) AnnotationTracker());
    if (m_tracker) {
      const std::uint32_t* words = m_site.GetDisplaySettings().markWords;
      m_tracker->Init(file, words[0], words[1], words[2]);
      (void)m_tracker->Update(m_slot.start, false);
    }
  }
  // The style in force at the cursor. It outlives each line, since a change holds until the next
  // one.
  TextStyle style = m_slot.baseText;
  FlowCursor at;
  at.Init(m_slot.flow, true);
  while (!at.AtEnd()) {
    if (m_surface.IsAborted()) {
      // Clip states pushed for open tables have to be popped on this way out as well.
      EndTables(0);
      return false;
    }
    switch (at.Kind()) {
      case FlowKind::kLine:
        // Must come before PaintText, which draws over these fills and moves the style on to the
        // line's end. This pass only reads the style and follows the line's changes by itself.
        PaintBackgrounds(at, style);
        at = PaintText(at, style);
        // PaintText has returned a cursor beyond the line's items, so a further Advance would skip
        // a record.
        continue;
      case FlowKind::kTextStyle:
        style = m_slot.flow.GetStyleChange(at.records[8]);
        break;
      case FlowKind::kTable:
        BeginTable(*static_cast<const TableRecord*>(m_slot.flow.RecordAt(FlowKind::kTable, at.records[4])));
        break;
      case FlowKind::kCell:
        PaintCell(*static_cast<const CellRecord*>(m_slot.flow.RecordAt(FlowKind::kCell, at.records[6])));
        break;
      case FlowKind::kBreak: {
        const auto* record = static_cast<const BreakRecord*>(m_slot.flow.RecordAt(FlowKind::kBreak, at.records[2]));
        // Leaves the innermost table only: at depth 2 this unwinds to 1. The depth is unsigned, so
        // the test for 0 keeps the subtraction from wrapping.
        if (record->subtype == BreakSubtype::kRegionEnd && m_tableDepth > 0) {
          EndTables(m_tableDepth - 1);
        }
        break;
      }
      default:
        break;
    }
    at.Advance();
  }
  // Closes tables still open at the page's end, so that what follows is not cut to a table's
  // window.
  EndTables(0);
  m_site.DrawTableControls(m_slot);
  DrawObjects();
  DrawMarksBefore(PlacedMark::kAtEnd);
  DrawBookmarkCorner();
  m_slot.painted = true;
  return true;
}

RgbColor PagePainter::BackgroundOf(const TextStyle& style) const { return style.background; }

// The nearest colour wins: the text's own background, then its block's, then that of the cell,
// table or page around it.
RgbColor PagePainter::ColourUnder(const TextStyle& style, const LineRecord& line) const {
  if (const RgbColor own = BackgroundOf(style); !own.IsNone()) {
    return own;
  }
  return !line.block.background.IsNone() ? line.block.background : m_cellColour;
}

// A table shown through a window paints inside it only.
void PagePainter::BeginTable(const TableRecord& table) {
  // Deeper tables are counted but have no slot in the arrays, so they neither clip nor change the
  // colour. EndTables makes the same test on the way out.
  if (m_tableDepth < kMaxClippedDepth) {
    // Remembers whether a state was really pushed, so that EndTables pops exactly as many as were
    // pushed.
    m_clipped[m_tableDepth] = !table.window.IsEmpty() && m_surface.PushState();
    if (m_clipped[m_tableDepth]) {
      m_surface.IntersectClip(table.window);
    }
    m_outerColour[m_tableDepth] = m_cellColour;
    // A table without a background takes on the colour around it, and its cells inherit that in
    // turn.
    m_tableColour[m_tableDepth] = table.box.background.IsNone() ? m_cellColour : table.box.background;
    m_cellColour = m_tableColour[m_tableDepth];
  }
  ++m_tableDepth;
  if (!table.box.background.IsNone() && table.box.background != m_pageColor) {
    m_surface.SetForeColor(table.box.background);
    m_surface.SetBackColor(table.box.background);
    // The clip is already in place, so a fill as wide as the content still ends at the window.
    m_surface.DrawRect(Rect{table.rect.x, table.rect.y, table.contentWidth, table.rect.height}, true);
  }
}

// Unwinds from the innermost table outwards until depth tables are left, as the surface's states
// are popped in the reverse order of pushing. Does nothing when no more than depth are open.
void PagePainter::EndTables(std::uint32_t depth) {
  while (m_tableDepth > depth) {
    --m_tableDepth;
    if (m_tableDepth < kMaxClippedDepth) {
      m_cellColour = m_outerColour[m_tableDepth];
      if (m_clipped[m_tableDepth]) {
        m_surface.PopState();
      }
    }
  }
}

// A cell's background, then its frame, each side as wide as the frame
// asks.
void PagePainter::PaintCell(const CellRecord& cell) {
  const Rect& rect = cell.rect;
  if (rect.IsEmpty()) {
    return;
  }
  const RgbColor background = cell.box.background;
  const std::uint32_t table = std::min(m_tableDepth, kMaxClippedDepth);
  // Falls back on the table's colour and not on m_cellColour, which still holds the previous
  // cell's. Tables nested beyond the limit use the last colour kept.
  m_cellColour = !background.IsNone() ? background : table > 0 ? m_tableColour[table - 1] : m_pageColor;
  if (!background.IsNone() && background != m_pageColor) {
    m_surface.SetForeColor(background);
    m_surface.SetBackColor(background);
    m_surface.DrawRect(rect, true);
  }
  // A frame without a colour of its own is black.
  const RgbColor frame = cell.box.frame.GetColor().IsNone() ? Colour(0, 0, 0) : cell.box.frame.GetColor();
  m_surface.SetForeColor(frame);
  m_surface.SetBackColor(frame);
  // Each side is held to the cell's size: a frame of 5 in a cell 3 wide is drawn 3 wide. The order
  // is left, top, right, bottom.
  const std::int32_t left = std::min(cell.frame[0], rect.width);
  const std::int32_t top = std::min(cell.frame[1], rect.height);
  const std::int32_t right = std::min(cell.frame[2], rect.width);
  const std::int32_t bottom = std::min(cell.frame[3], rect.height);
  // The sides overlap at the corners, which does not show, as all four have one colour. A side of
  // width 0 is empty and skipped below.
  const Rect sides[4] = {Rect{rect.x, rect.y, left, rect.height}, Rect{rect.x, rect.y, rect.width, top},
                         Rect{rect.x + rect.width - right, rect.y, right, rect.height},
                         Rect{rect.x, rect.y + rect.height - bottom, rect.width, bottom}};
  for (const Rect& side : sides) {
    if (!side.IsEmpty()) {
      m_surface.DrawRect(side, true);
    }
  }
}

// Callers need not check first: an unset colour, the page's own colour or an empty span draws
// nothing. Otherwise the surface's colours are left at the fill's.
void PagePainter::FillSpan(RgbColor colour, std::int32_t left, std::int32_t right, const LineRecord& line) {
  if (colour.IsNone() || colour == m_pageColor || right <= left || line.height <= 0) {
    return;
  }
  m_surface.SetForeColor(colour);
  m_surface.SetBackColor(colour);
  m_surface.DrawRect(Rect{left, line.y, right - left, line.height}, true);
}

// Pass 0: the block's background over the line, then the text backgrounds
// in spans of one colour.
void PagePainter::PaintBackgrounds(const FlowCursor& lineCursor, const TextStyle& style) {
  LineItemWalker walker(m_slot.flow, lineCursor, m_site.GetDisplaySettings().defaultAlignment);
  const LineRecord& line = walker.Line();
  // The band starts before the indent: with x at 40 and a left edge of 30 it starts at 10 and runs
  // for the full width.
  const std::int32_t bandLeft = line.x - line.leftEdge;
  FillSpan(line.block.background, bandLeft, bandLeft + line.fullWidth, line);
  RgbColor spanColour = BackgroundOf(style);
  std::int32_t spanStart = walker.X();
  LineItem item;
  while (walker.Next(item)) {
    if (item.kind != FlowKind::kTextStyle) {
      continue;
    }
    const RgbColor colour = BackgroundOf(m_slot.flow.GetStyleChange(item.at.records[8]));
    // Changes that keep the background, such as one of font only, do not end the span, so
    // neighbouring runs of one colour are filled in one piece.
    if (colour != spanColour) {
      FillSpan(spanColour, spanStart, item.x, line);
      spanStart = item.x;
      spanColour = colour;
    }
  }
  // A span is filled only when the colour changes, so the last one is still open here.
  FillSpan(spanColour, spanStart, walker.X(), line);
}

// Leaves one zero point per record; false when an append fails for want of room.
bool PagePainter::ResetPlaces(TypedPagedArray<Point>& places, std::uint32_t count) {
  places.FreePages();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (places.Append(Point{0, 0}) == PagedArray::kNoIndex) {
      return false;
    }
  }
  return true;
}

// The place the last Paint gave the run. A run number out of range, or a run not reached, gives
// the zero point.
Point PagePainter::RunPlace(std::uint32_t run) const {
  return run < m_runPlaces.Count() ? m_runPlaces.Get(run) : Point{0, 0};
}

void PagePainter::ApplyStyle(const TextStyle& style) {
  m_surface.SetFont(m_site.Styles().StyleFont(style));
  m_site.Styles().SelectStyleColor(style.color);
  // The ascent belongs to the font just set. A caller that keeps a text top has to work it out
  // again after each call.
  m_ascent = m_surface.GetFontAscent();
}

void PagePainter::TrackAnnotations(std::uint32_t position, const TextStyle& base, TextStyle& styled) {
  // Without a tracker, or with no annotation at this position, the run keeps its base style.
  styled = base;
  AnnotationTracker* tracker = m_tracker.get();
  if (tracker == nullptr) {
    return;
  }
  (void)tracker->Update(position, false);
  if (tracker->HasAny()) {
    tracker->StyleRun(styled, base);
  }
}

// Pass 1: bullets and margin markers, then runs, hyphens and the
// underlines of spaces; objects are placed for the object pass (in the
// painter's own places, not in the page).
FlowCursor PagePainter::PaintText(const FlowCursor& lineCursor, TextStyle& style) {
  LineItemWalker walker(m_slot.flow, lineCursor, m_site.GetDisplaySettings().defaultAlignment);
  const LineRecord& line = walker.Line();
  // A line flagged this way still has its items walked, so that runs and objects get their places.
  const bool drawText = (line.flags & kLineNoText) == 0;
  m_surface.SetPageBackColor(line.block.background.IsNone() ? m_pageColor : line.block.background);
  ApplyStyle(style);
  // Text is drawn in boxes of the back colour: the colour under it, not
  // whatever the last frame or fill of the page set.
  m_surface.SetBackColor(ColourUnder(style, line));
  const std::int32_t lineTop = line.y + line.spaceAbove;
  // Fonts of different size share the baseline. With y 100, 4 above and a baseline of 20, an
  // ascent of 15 puts the text top at 109, and an ascent of 10 puts it at 114.
  std::int32_t textTop = lineTop + line.baseline - m_ascent;
  PaintMarkers(walker, style, textTop);
  LineItem item;
  while (walker.Next(item)) {
    switch (item.kind) {
      case FlowKind::kTextStyle:
        // The style is the caller's, so this change carries over to the lines that follow.
        style = m_slot.flow.GetStyleChange(item.at.records[8]);
        ApplyStyle(style);
        textTop = lineTop + line.baseline - m_ascent;
        break;
      case FlowKind::kTextRun: {
        const TextRunRecord& run = m_slot.flow.GetTextRun(item.at.records[7]);
        m_runPlaces.At(item.at.records[7]) = Point{item.x, textTop};
        if (!drawText) {
          break;
        }
        TextStyle styled;
        TrackAnnotations(item.at.Position(), style, styled);
        const bool annotated = m_tracker && m_tracker->HasAny();
        m_surface.SetBackColor(ColourUnder(style, line));
        if (annotated) {
          ApplyStyle(styled);
          if (!styled.background.IsNone() && styled.background != style.background) {
            FillSpan(styled.background, item.x, item.x + item.width, line);
          }
        }
        DrawMarksBefore(item.at.records[7]);
        // An empty run or line would give an empty area, so both sides are kept at 1 or more.
        const Rect area{item.x, textTop, std::max(1, item.width), std::max(1, line.height)};
        if (m_surface.OpenGlyphArea(area, 0)) {
          m_surface.DrawText(run.text.View().data(), run.text.Length(), Point{item.x, textTop});
          m_surface.CloseGlyphArea();
        }
        // The annotation's style holds for this run alone; later items rely on the font and ascent
        // of the running style.
        if (annotated) {
          ApplyStyle(style);
        }
        break;
      }
      case FlowKind::kBreak: {
        const auto* record = static_cast<const BreakRecord*>(m_slot.flow.RecordAt(item.kind, item.at.records[2]));
        // This hyphen belongs to the break and stands in no text run, so it has to be drawn here.
        if (record->subtype == BreakSubtype::kHyphen && drawText) {
          m_surface.DrawText(u"-", 1, Point{item.x, textTop});
        } else if (record->subtype == BreakSubtype::kSpace && item.width > 0) {
          m_surface.DrawUnderline(Point{item.x, textTop}, item.width);
        }
        break;
      }
      case FlowKind::kInlineObject: {
        const std::uint32_t index = item.at.records[9];
        const Rect rect = ObjectRect(m_slot.flow.InlineObjectAt(index), item.x, line);
        // Only the place is noted; DrawObjects reads it by the same index once the text is down.
        m_objectPlaces.At(index) = Point{rect.x, rect.y};
        break;
      }
      default:
        break;
    }
  }
  // Stands beyond the line's last item, which is where Paint goes on.
  return walker.Cursor();
}

// A note's mark that gave way to the next is drawn as the next one's text
// is, the last one once the objects are down (the marks were found with the
// page's layout).
void PagePainter::DrawMarksBefore(std::uint32_t run) {
  // Marks are taken strictly in list order, and the first one meant for another run stops the
  // loop. The list therefore has to follow the order of the runs. Paint sets the index back to 0.
  while (m_nextMark < m_slot.marks.Count() && m_slot.marks.Get(m_nextMark).beforeRun == run) {
    m_slot.marks.Get(m_nextMark++).span.Draw(m_surface);
  }
}

// The style the line's first text is drawn in: the one in force when the
// line begins, changed by the style items that come before that text.
TextStyle PagePainter::FirstTextStyle(LineItemWalker walker, const TextStyle& style) const {
  // The walker comes by value, so looking ahead here leaves the caller's at the start of the line.
  TextStyle first = style;
  LineItem item;
  while (walker.Next(item) && item.kind != FlowKind::kTextRun && item.kind != FlowKind::kInlineObject) {
    if (item.kind == FlowKind::kTextStyle) {
      first = m_slot.flow.GetStyleChange(item.at.records[8]);
    }
  }
  return first;
}

void PagePainter::PaintMarkers(const LineItemWalker& walker, const TextStyle& style, std::int32_t textTop) {
  const LineRecord& line = walker.Line();
  Size size;
  if (walker.MarksMargin()) {
    // The marker ends where the text begins and may use the left edge plus the line's free width:
    // at 12 wide it fits an edge of 8 with 6 free. If it does not fit it is left out.
    if (m_surface.MeasureText(kMarginMarker, 2, size) && size.width <= line.leftEdge + line.freeWidth) {
      m_surface.DrawText(kMarginMarker, 2, Point{walker.X() - size.width, textTop});
    }
    return;
  }
  // A list item's bullet or number stands on its first line only, in the
  // left margin, in the font of the item's text (a line that starts a list
  // right after a heading still holds the change from the heading's font).
  const ListMark mark = walker.GetListMark();
  if (mark == ListMark::kNone || (line.flags & kLineBlockStart) == 0) {
    return;
  }
  const TextStyle markStyle = FirstTextStyle(walker, style);
  const bool restyled = !markStyle.SameAs(style);
  if (restyled) {
    ApplyStyle(markStyle);
    // The mark's font has its own ascent, so the top is worked out again to keep mark and text on
    // one baseline. Only this local copy changes.
    textTop = line.y + line.spaceAbove + line.baseline - m_ascent;
  }
  PaintListMark(line, mark, textTop);
  if (restyled) {
    // The walk over the line's items still expects the font and ascent of the style it began with.
    ApplyStyle(style);
  }
}

void PagePainter::PaintListMark(const LineRecord& line, ListMark mark, std::int32_t textTop) {
  Size size;
  // An ordered list's item shows its number as "12. ".
  StringSlice text;
  // If an append fails, made is false and no mark is drawn, not half of one.
  const bool made = mark == ListMark::kBullet ? text.AppendChars(kBullet, 2)
                                              : text.AppendUnsigned(line.block.listNumber, 10) &&
                                                    text.AppendChars(kNumberEnd, 2);
  const std::u16string_view units = text.View();
  const auto length = static_cast<std::uint32_t>(units.size());
  // A number, wider than a bullet, may reach out of the item's indent into
  // the room before its column.
  const std::int32_t room = line.leftEdge + (mark == ListMark::kNumber ? RoomBeforeColumn(line.x - line.leftEdge) : 0);
  if (made && m_surface.MeasureText(units.data(), length, size) && size.width <= room) {
    // Set against the text's start, so that numbers of different length end in line.
    m_surface.DrawText(units.data(), length, Point{line.x - size.width, textTop});
  }
}

// From the page's left edge to the first column, half the gap to the
// column before for the others; 0 for an x where no column begins (a
// table's cell).
std::int32_t PagePainter::RoomBeforeColumn(std::int32_t x) const {
  const PageGeometry& geometry = m_site.Geometry();
  for (std::uint32_t i = 0; i < geometry.GetColumnCount(); ++i) {
    const Rect& column = geometry.GetColumnRect(i);
    // Only an exact match counts as the start of a column.
    if (column.x != x) {
      continue;
    }
    if (i == 0) {
      return std::max(0, x - geometry.GetPageRect().x);
    }
    const Rect& before = geometry.GetColumnRect(i - 1);
    // A column at 340 after one at 20 that is 300 wide has a gap of 20, so 10 is given.
    // Overlapping columns give 0, not a negative room.
    return std::max(0, (x - before.x - before.width) / 2);
  }
  return 0;
}

Rect PagePainter::ObjectRect(const InlineObjectRecord& object, std::int32_t x, const LineRecord& line) const {
  return PlaceObjectInLine(object, x, line);
}

// The object pass: pictures and other inline objects draw themselves once
// the text is down.
void PagePainter::DrawObjects() {
  const Rect& page = m_site.Geometry().GetPageRect();
  for (std::uint32_t i = 0; i < m_slot.flow.RecordCount(FlowKind::kInlineObject); ++i) {
    if (m_surface.IsAborted()) {
      return;
    }
    InlineObjectRecord& object = m_slot.flow.InlineObjectAt(i);
    // A record may carry no object, and then there is nothing to draw.
    if (!object.object) {
      continue;
    }
    const Point place = m_objectPlaces.Get(i);
    const Rect rect{place.x, place.y, object.width, object.height};
    // An empty object is passed over only once its size has been answered. Until then it is still
    // placed and asked to draw.
    if (rect.IsEmpty() && (object.flags & kObjectSizeAnswered) != 0) {
      continue;
    }
    m_surface.SetBackColor(m_pageColor);
    object.object->PlaceAt(rect);
    (void)object.object->Draw(m_surface, rect, &page);
  }
}

void PagePainter::DrawBookmarkCorner() {
  AnnotationFile* file = m_site.GetAnnotationFile();
  if (file == nullptr) {
    return;
  }
  BookmarkKey key;
  bool bookmarked = false;
  // The page's stretch may hold annotations that are not bookmarks, so the search goes on from key
  // until one has the bookmark flag, the entries run out or an entry has no flags.
  for (std::uint32_t id = file->FindBookmark(m_slot.start, m_slot.end, key); id != AnnotationFile::kNotFound;
       id = file->FindNextBookmark(key)) {
    const std::uint32_t flags = file->GetBookmarkFlags(id);
    if (flags == 0) {
      break;
    }
    if ((flags & kAnnotationBookmark) != 0) {
      bookmarked = true;
      break;
    }
  }
  if (!bookmarked) {
    return;
  }
  const Theme* theme = m_site.GetTheme();
  const std::int32_t width = theme != nullptr ? theme->GetMetric(kCornerWidthMetric) : kDefaultCorner;
  const std::int32_t height = theme != nullptr ? theme->GetMetric(kCornerHeightMetric) : kDefaultCorner;
  // A theme may give a size of 0 or less, which leaves the corner out.
  if (width <= 0 || height <= 0) {
    return;
  }
  const Rect& page = m_site.Geometry().GetPageRect();
  // The page's last column of pixels, hence the 1.
  const std::int32_t right = page.x + page.width - 1;
  m_surface.SetForeColor(Colour(148, 156, 169));
  for (std::int32_t row = 0; row < height; ++row) {
    // Rows shrink towards the bottom and end at the right edge, giving a triangle: at 10 by 10,
    // row 0 is 10 long, row 5 is 5 and row 9 is 1.
    const std::int32_t length = std::max(0, width - row * width / height);
    m_surface.DrawLine(Point{right - length, page.y + row}, Point{right, page.y + row});
  }
  // The black outline goes on after the fill, which would otherwise cover it: top edge, right
  // edge, then the slanting side.
  m_surface.SetForeColor(Colour(0, 0, 0));
  m_surface.DrawLine(Point{right - width, page.y}, Point{right, page.y});
  m_surface.DrawLine(Point{right, page.y}, Point{right, page.y + height});
  m_surface.DrawLine(Point{right - width, page.y}, Point{right, page.y + height});
}

}  // namespace nubrio
