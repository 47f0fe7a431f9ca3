/*
 * Packs flow items into lines and puts a line record in front of the items of each. LayOutLines
 * repeats BuildLine until the region is full, handing tables to TableLayout; BuildLine sets up the
 * state with InitLine, feeds items through StepItem until one closes the line, then drops, rejects
 * or writes it. Items are fetched when the cursor runs off the end of the flow. The current styles
 * live in the page and the vertical position, insets and metrics in the region, so both carry over
 * from line to line.
 */
#include "layout/flow/LineBuilder.h"

#include <algorithm>

#include "layout/flow/HorizontalRule.h"
#include "layout/flow/TextMeasurer.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/StyleLength.h"
#include "layout/table/TableLayout.h"

namespace nubrio {
namespace {

// Pixels added to both side insets while the page is marked as framed.
constexpr std::int32_t kFrameInset = 2;

// How an inline object's alignment code sits on the line.
LineItemMode ModeOf(std::uint32_t alignment) {
  switch (alignment) {
    case 0:
      return LineItemMode::kTop;
    case 1:
      return LineItemMode::kExplicit;
    case 4:
      return LineItemMode::kModeFour;
    case 9:
      return LineItemMode::kCentred;
    case 10:
      return LineItemMode::kBottom;
    default:
      return LineItemMode::kBaseline;
  }
}

// The product is formed in 64 bits, so large sizes do not overflow before the division, which cuts
// toward zero: 300 scaled by 200/400 gives 150. A denominator of zero or less leaves the value as
// it is.
std::int32_t Scale(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
  if (denominator <= 0) {
    return value;
  }
  return static_cast<std::int32_t>(std::int64_t{value} * numerator / denominator);
}

}  // namespace

void RegionMetrics::Init(const Rect& region) {
  rect = region;
  position.Init();
  position.SetArea(region.x, region.y, region.width, region.height);
  insets = LineInsets{};
  line = LineMetrics{};
}

// The page's context must already have its flow, which is dereferenced here.
LineBuilder::LineBuilder(LineLayoutSite& site, PageLayout& page, RegionMetrics& region)
    : m_site(site), m_page(page), m_region(region), m_flow(*page.context.flow) {}

// Returns false only when a step fails; a full region, a cut table and a line that does not fit
// all end with true. With singleLine set, the loop goes on until a line has moved the position
// down, so a line dropped in favour of a table does not count.
bool LineBuilder::LayOutLines(FlowCursor& cursor, bool singleLine) {
  while (m_region.position.Remaining() >= 1) {
    if (!cursor.AtEnd() && cursor.Kind() == FlowKind::kTable) {
      TableLayout table(m_site, m_page, m_region);
      if (!table.Run(cursor)) {
        return false;
      }
      if (m_page.tableCut) {
        break;
      }
      continue;
    }
    const std::int32_t before = m_region.position.Y();
    bool continues = true;
    bool fits = false;
    if (!BuildLine(cursor, continues, fits)) {
      return false;
    }
    if (!fits || (singleLine && m_region.position.Y() != before)) {
      break;
    }
  }
  return true;
}

// Fetching can leave another font selected, in which case the font of the current text style is
// selected again before anything more is measured.
bool LineBuilder::Fetch() {
  m_page.context.reselectFont = false;
  const bool ok = m_site.GetFlowBuilder().FetchItems(m_page.context);
  // The flow builder measures spaces in the fonts it meets.
  if (m_page.context.reselectFont) {
    m_site.Styles().SelectStyleFont(m_page.text);
  }
  return ok;
}

std::int32_t LineBuilder::ResolveLength(std::uint32_t length) const {
  return StyleLength::Resolve(length, m_fontSize, m_region.rect.height);
}

// Needs m_fullWidth and m_fontSize to be current, since the margins are resolved against them. The
// frame is added after that, on top of the resolved margins.
void LineBuilder::ApplyMargins(bool firstLine) {
  m_region.insets.Resolve(m_page.block.lengths, firstLine, m_fullWidth, m_fontSize);
  const std::int32_t frame = m_page.framed ? kFrameInset : 0;
  m_region.insets.SetInsets(m_region.insets.Left() + frame, m_region.insets.Right() + frame);
  (void)m_region.insets.Refresh(m_region.position);
}

// Called late, through m_fontPending: of two text styles in a row only the second font adds its
// ascent and descent to the line.
void LineBuilder::SetFontMetrics() {
  TextMeasurer* measurer = m_site.Styles().GetMeasurer();
  if (measurer != nullptr) {
    m_region.line.AddText(measurer->GetFontAscent(), measurer->GetFontDescent());
  }
  m_fontPending = false;
}

void LineBuilder::InitLine() {
  m_ringCount = 0;
  m_ringNext = 0;
  m_fullWidth = m_region.position.Width();
  m_site.Styles().SelectStyleFont(m_page.text);
  m_fontSize = m_site.Styles().StyleFontSize(m_page.text);
  m_region.line.Reset();
  m_region.line.SetSpacingFactor(m_site.GetDisplaySettings().lineSpacing);
  ApplyMargins(false);
  m_available = m_region.insets.Available();
  m_remaining = m_available;
  m_lastSpace = 0;
  m_spaces = 0;
  m_wordWidth = 0;
  // A line starts as if a space had just been read, so TakeBreak discards spaces at its beginning.
  m_wordState = kAfterSpace;
  m_hasContent = false;
  m_fontPending = true;
  m_closedByBreak = false;
  m_regionEnd = false;
  m_pageContinues = true;
  m_hardBlank = false;
  m_tableFollows = false;
  m_lineFlags = 0;
  m_wordLast = u' ';
}

// Works on a copy of the cursor and moves the caller's only when the line is settled. A result of
// true with lineFits false means the line was built but has no room here; the caller's cursor then
// still stands at its start.
bool LineBuilder::BuildLine(FlowCursor& caller, bool& pageContinues, bool& lineFits) {
  pageContinues = true;
  lineFits = false;
  m_cursor = caller;
  // A line record already at the cursor, such as one left by an attempt that did not fit, is used
  // again instead of inserting a second.
  if (m_cursor.AtEnd() || m_cursor.Kind() != FlowKind::kLine) {
    std::uint32_t position = m_cursor.Position();
    if (m_cursor.AtEnd()) {
      (void)m_site.GetReader()->GetPosition(position);
    }
    const LineRecord blank;
    if (!m_flow.InsertItem(FlowKind::kLine, m_cursor, &blank, position, false)) {
      return false;
    }
  }
  m_lineCursor = m_cursor;
  m_cursor.Advance();
  m_firstLine = !m_region.placedLine;
  // Kept for a line that turns out not to fit, as the items read below change all three.
  const TextStyle textBefore = m_page.text;
  const BlockStyle blockBefore = m_page.block;
  const bool framedBefore = m_page.framed;
  InitLine();
  bool closed = false;
  while (!closed) {
    if (!StepItem(closed)) {
      return false;
    }
  }
  if (m_tableFollows) {
    // The table layout takes over at the table.
    DropLine();
    caller = m_cursor;
    lineFits = true;
    return true;
  }
  if (m_regionEnd && !m_hasContent && !m_hardBlank) {
    // Nothing is left for a line before the region's end.
    DropLine();
    caller = m_cursor;
    lineFits = true;
    m_region.position.SetFull();
    return true;
  }
  // Comes before the record is looked up and written, because it fetches and removes items and may
  // add to the line flags.
  if (m_closedByBreak && !CollapseAfterLineEnd()) {
    return false;
  }
  auto* line = static_cast<LineRecord*>(m_flow.MutableRecordAt(FlowKind::kLine, m_lineCursor.records[3]));
  // Tested before a blank line is marked as having text below, so that the flag still tells the
  // painter there is nothing to draw.
  if ((m_region.line.Flags() & LineMetrics::kHasText) == 0) {
    m_lineFlags |= kLineNoText;
  }
  if ((m_hardBlank && !m_hasContent) || ((m_region.line.Flags() & LineMetrics::kHasBlankText) != 0 && !m_regionEnd)) {
    // A blank line keeps the height of a line of text, so it shows; so
    // does a line of kept blanks that ends before the region does, or a
    // text of blanks would never fill a page.
    m_region.line.MarkHasText();
  }
  if ((m_region.line.Flags() & LineMetrics::kComputed) == 0) {
    m_region.line.Compute();
  }
  // The first line of a region is taken whatever its height, or a line taller than the region
  // would never be placed. With 30 pixels left, a line of 50 is accepted as the first and refused
  // as a later one.
  lineFits = m_firstLine || m_region.line.Height() <= m_region.position.Remaining();
  pageContinues = m_pageContinues;
  if (!lineFits) {
    // The same items will be read again from the caller's cursor, so they must meet the styles
    // they met this time.
    m_page.text = textBefore;
    m_page.block = blockBefore;
    m_page.framed = framedBefore;
    return true;
  }
  caller = m_cursor;
  WriteLine(*line, pageContinues);
  m_page.placedLine = true;
  m_region.placedLine = true;
  ++m_page.lineCount;
  if (pageContinues) {
    m_page.framed = false;
  }
  if (m_regionEnd) {
    m_region.position.SetFull();
  }
  return true;
}

// Takes, removes or fetches at most one step's worth of items, or closes the line. Returns false
// on failure only.
bool LineBuilder::StepItem(bool& closed) {
  if (m_cursor.AtEnd()) {
    return Fetch();
  }
  const FlowKind kind = m_cursor.Kind();
  const BreakRecord* breakRecord = nullptr;
  if (kind == FlowKind::kBreak) {
    breakRecord = static_cast<const BreakRecord*>(m_flow.RecordAt(kind, m_cursor.records[2]));
  }
  // A break or an object ends the word being gathered. Hyphens do not, nor do text runs and style
  // changes, so a word can run across them. If finishing the word closes the line, the item that
  // ended it is not taken in this step.
  if (m_wordState == kInWord &&
      ((breakRecord != nullptr && breakRecord->subtype != BreakSubtype::kHyphen) || kind == FlowKind::kInlineObject)) {
    if (!FinishWord(closed)) {
      return false;
    }
    if (closed) {
      return true;
    }
  }
  switch (kind) {
    case FlowKind::kBlockStyle:
      TakeBlockStyle(*static_cast<const BlockStyle*>(m_flow.RecordAt(kind, m_cursor.records[0])));
      m_cursor.Advance();
      return true;
    case FlowKind::kOwnerValue: {
      const auto* value = static_cast<const OwnerValueRecord*>(m_flow.RecordAt(kind, m_cursor.records[1]));
      if (value->start != 0) {
        m_page.background = value->color;
      }
      m_cursor.Advance();
      return true;
    }
    case FlowKind::kBreak:
      return TakeBreak(*breakRecord, closed);
    case FlowKind::kTable:
      // A line that holds something ends before the table; an empty one
      // gives way to it.
      closed = true;
      m_tableFollows = !m_hasContent;
      return true;
    case FlowKind::kLine:
    case FlowKind::kRow:
    case FlowKind::kCell:
      // Stale line records, and table parts outside any table.
      m_flow.RemoveItem(m_cursor);
      // No advance is needed, as removal brings the next item under the cursor.
      return true;
    case FlowKind::kTextRun:
      return TakeTextRun(closed);
    case FlowKind::kTextStyle:
      TakeTextStyle(m_flow.GetStyleChange(m_cursor.records[8]));
      m_cursor.Advance();
      return true;
    case FlowKind::kInlineObject:
      return TakeInlineObject(closed);
  }
  return true;
}

void LineBuilder::TakeBlockStyle(const BlockStyle& block) {
  m_page.block = block;
  const bool blockStart = (block.flags & kBlockStart) != 0;
  if ((block.flags & kBlockBorder) != 0) {
    m_page.framed = true;
  }
  // Only a style that starts a block asks for first-line margins; others change the margins in the
  // middle of it.
  ApplyMargins(blockStart);
  if (blockStart) {
    m_lineFlags |= kLineBlockStart;
    m_region.line.AddSpace(std::max(0, ResolveLength(block.lengths[kBlockHeight])), 0);
    if ((block.flags & (kBlockBorder | kBlockOwnBackground)) == (kBlockBorder | kBlockOwnBackground)) {
      m_lineFlags |= kLineFirstOfBlock;
    }
  }
  // What the line holds already stays taken.
  const std::int32_t taken = m_available - m_remaining;
  // With 500 available and 380 remaining, 120 is taken; if the new margins leave 460, then 340
  // remains. The taken width has to be worked out before m_available changes.
  m_available = m_region.insets.Available();
  m_remaining = m_available - taken;
}

void LineBuilder::TakeTextStyle(const TextStyle& style) {
  m_page.text = style;
  m_site.Styles().SelectStyleFont(style);
  m_fontSize = m_site.Styles().StyleFontSize(style);
  m_fontPending = true;
}

// A rule (an HR) is a page break of its own and draws its line at the top
// of the page it begins: a heading that follows it, with its own soft
// break, starts on that page rather than leaving it with nothing but the
// line.
bool LineBuilder::HoldsContentBefore() const {
  FlowCursor at;
  at.Init(m_flow, true);
  const std::uint32_t content = FlowCursor::CountContentItems(at, m_cursor);
  std::uint32_t rules = 0;
  // The walk can stop once the rules equal the content count, since the answer is then settled. A
  // lone rule gives 1 > 1, false; a rule and a heading give 2 > 1, true.
  for (; rules < content && at.item < m_cursor.item && !at.AtEnd(); at.Advance()) {
    if (at.Kind() == FlowKind::kInlineObject &&
        dynamic_cast<const HorizontalRule*>(m_flow.GetInlineObject(at.records[9]).object.Get()) != nullptr) {
      ++rules;
    }
  }
  return content > rules;
}

bool LineBuilder::TakeBreak(const BreakRecord& record, bool& closed) {
  if (m_fontPending) {
    SetFontMetrics();
  }
  const std::uint32_t position = m_cursor.Position();
  switch (record.subtype) {
    case BreakSubtype::kRegion: {
      // Asked before the cursor advances, because the count runs up to the cursor.
      const bool nothingBefore = !HoldsContentBefore();
      m_cursor.Advance();
      // A soft break is passed over on an empty line when the page holds nothing but rules before
      // it or has no line yet, so it cannot produce an empty page. A hard one ends the region
      // regardless.
      if (record.value == 1 && IsEmpty() && (nothingBefore || !m_page.placedLine)) {
        return true;
      }
      closed = m_closedByBreak = m_regionEnd = true;
      m_page.regionEndPosition = position;
      return true;
    }
    case BreakSubtype::kParagraph:
      m_cursor.Advance();
      m_lineFlags |= kLineParagraphEnd;
      if ((record.flags & kBreakFromChangedBlockEnd) != 0) {
        m_lineFlags |= kLineSpaceAfter;
      }
      m_region.line.AddSpace(0, std::max(0, ResolveLength(m_page.block.lengths[kSpaceAfter])));
      // A hard paragraph end closes even an empty line. A soft one on an empty line leaves its
      // space and flags and lets the line go on.
      closed = m_closedByBreak = record.value == 0 || !IsEmpty();
      return true;
    case BreakSubtype::kStopFive:
    case BreakSubtype::kStopSix:
    case BreakSubtype::kRegionEnd:
      if (m_region.cell) {
        // The end of the cell, its row or its table: left for the table.
        closed = m_closedByBreak = m_regionEnd = true;
        return true;
      }
      if (record.subtype == BreakSubtype::kRegionEnd) {
        m_flow.RemoveItem(m_cursor);
        return true;
      }
      // Stops outside any table end lines.
      [[fallthrough]];
    case BreakSubtype::kLine:
      m_cursor.Advance();
      // A hard line break on an empty line makes a visible blank line: m_hardBlank keeps BuildLine
      // from dropping it and gives it the height of text.
      if (record.subtype == BreakSubtype::kLine && record.value == 0 && IsEmpty()) {
        m_hardBlank = true;
        closed = m_closedByBreak = true;
        return true;
      }
      closed = m_closedByBreak = !IsEmpty();
      return true;
    case BreakSubtype::kHyphen:
      m_flow.RemoveItem(m_cursor);
      return true;
    case BreakSubtype::kSpace:
      if (m_wordState == kAfterSpace) {
        m_flow.RemoveItem(m_cursor);
        return true;
      }
      // The remaining width may go below zero here, since a space at the end of a line need not
      // fit. WriteLine gives the last space back: 3 left less a space of 5 is -2, and -2 + 5 is 3
      // again.
      m_remaining -= record.value;
      m_lastSpace = record.value;
      ++m_spaces;
      m_hasContent = true;
      m_wordState = kAfterSpace;
      m_cursor.Advance();
      return true;
    case BreakSubtype::kEndOfDocument:
      // The cursor stays on this item, so a later line would meet the end again.
      closed = m_closedByBreak = m_regionEnd = true;
      m_page.reachedEnd = true;
      return true;
  }
  m_cursor.Advance();
  return true;
}

bool LineBuilder::TakeInlineObject(bool& closed) {
  InlineObjectRecord& object = m_flow.InlineObjectAt(m_cursor.records[9]);
  // An object that wants no size takes no room and does not count as content.
  if (object.wantedWidth == 0 && object.wantedHeight == 0) {
    object.width = object.height = 0;
    m_cursor.Advance();
    return true;
  }
  std::int32_t width = object.wantedWidth;
  std::int32_t height = object.wantedHeight;
  std::int32_t offset = object.alignmentOffset;
  const bool aspect = (object.flags & kObjectKeepsAspect) != 0;
  if ((object.flags & kObjectSizeAnswered) != 0) {
    // Width is limited first, so the height test below sees the scaled height. An object of 800 by
    // 400 that keeps its aspect becomes 600 by 300 in a band of 600.
    const std::int32_t band = m_fullWidth - 2 * object.marginX;
    if (band < width) {
      if (aspect) {
        height = Scale(height, band, width);
        offset = Scale(offset, band, width);
      }
      width = band;
    }
    const std::int32_t available = m_region.position.Remaining() - 2 * object.marginY;
    const std::int32_t regionHeight = m_region.rect.height - 2 * object.marginY;
    // Shrinks to the height left on the first line, or when at least three quarters of the region
    // is free. With a region of 800 and no margins, 600 left shrinks the object; 590 left does
    // not, and the line is then too tall to fit and is refused.
    if (available < height && (m_firstLine || std::int64_t{available} * 4 >= std::int64_t{regionHeight} * 3)) {
      if (aspect) {
        width = Scale(width, available, height);
      }
      height = available;
    }
  }
  // The limits above can go to zero or below when the margins exceed the room, so both sides are
  // held to at least one pixel.
  width = std::max(width, 1);
  height = std::max(height, 1);
  const std::int64_t needed = std::int64_t{width} + 2 * object.marginX;
  if (m_remaining < needed) {
    // The object is not consumed and begins the next line.
    if (m_hasContent) {
      closed = true;
      return true;
    }
    // Alone on its line, the object is narrowed to what is left and closes the line. With 300
    // remaining and a margin of 1, one of 400 by 200 that keeps its aspect becomes 298 by 149.
    const std::int32_t fitted = std::max(1, m_remaining - 2 * object.marginX);
    if (aspect) {
      height = std::max(1, Scale(height, fitted, width));
    }
    width = fitted;
    m_remaining = 0;
    closed = true;
  } else {
    m_remaining -= static_cast<std::int32_t>(needed);
    m_wordState = kAfterObject;
  }
  // Only the fitted size is stored; the wanted size stays, so another layout starts from it
  // afresh.
  object.width = width;
  object.height = height;
  object.alignmentOffset = offset;
  m_region.line.AddItem(ModeOf(object.alignment), height, offset, object.marginY);
  m_hasContent = true;
  m_cursor.Advance();
  return true;
}

// Requires m_cursor to stand past the line record, as both its item index and its index of line
// records step back.
void LineBuilder::DropLine() {
  m_flow.RemoveItem(m_lineCursor);
  // The items after the line record moved down by one.
  --m_cursor.item;
  --m_cursor.records[static_cast<std::uint32_t>(FlowKind::kLine)];
}

// After a line closed by a break: the styles and paragraph ends that follow
// it belong to its end. The last paragraph end marks the line; of the
// styles only the last of each kind stays, and spaces before the last
// paragraph end go.
bool LineBuilder::CollapseAfterLineEnd() {
  FlowCursor scan = m_cursor;
  // kNoPage means none seen yet.
  std::uint32_t lastBlock = kNoPage;
  std::uint32_t lastText = kNoPage;
  std::uint32_t lastParagraph = kNoPage;
  for (;;) {
    if (scan.AtEnd()) {
      const std::uint32_t before = m_flow.ItemCount();
      if (!Fetch()) {
        return false;
      }
      // A fetch may succeed without adding an item, so it is repeated until there is one to look
      // at.
      if (m_flow.ItemCount() == before) {
        continue;
      }
    }
    const FlowKind kind = scan.Kind();
    if (kind == FlowKind::kBlockStyle) {
      lastBlock = scan.item;
    } else if (kind == FlowKind::kTextStyle) {
      lastText = scan.item;
    } else if (kind == FlowKind::kBreak) {
      const auto* record = static_cast<const BreakRecord*>(m_flow.RecordAt(kind, scan.records[2]));
      if (record->subtype == BreakSubtype::kParagraph) {
        lastParagraph = scan.item;
        m_lineFlags |= kLineParagraphEnd;
        if ((record->flags & kBreakFromChangedBlockEnd) != 0) {
          m_lineFlags |= kLineSpaceAfter;
        }
      } else if (record->subtype != BreakSubtype::kSpace && record->subtype != BreakSubtype::kHyphen) {
        // Spaces and hyphens are scanned over; other breaks, the end of the document among them,
        // belong to what comes next.
        break;
      }
    } else {
      break;
    }
    scan.Advance();
  }
  // Removed from the back, so the cursors in front stay valid.
  const std::uint32_t first = m_cursor.item;
  // The item the scan stopped at is left alone. Given style A, paragraph end, space, style B,
  // paragraph end, space, where both styles are text styles, what stays is B and the last space.
  // Each item is reached by walking from m_cursor, because removal needs a cursor with its record
  // indexes and not just the item number.
  for (std::uint32_t item = scan.item; item-- > first;) {
    FlowCursor at = m_cursor;
    while (at.item < item) {
      at.Advance();
    }
    const FlowKind kind = at.Kind();
    bool remove = false;
    if (kind == FlowKind::kBlockStyle) {
      remove = item < lastBlock;
    } else if (kind == FlowKind::kTextStyle) {
      remove = item < lastText;
    } else {
      const auto* record = static_cast<const BreakRecord*>(m_flow.RecordAt(kind, at.records[2]));
      remove = record->subtype == BreakSubtype::kParagraph || (lastParagraph != kNoPage && item < lastParagraph);
    }
    if (remove) {
      m_flow.RemoveItem(at);
    }
  }
  return true;
}

void LineBuilder::WriteLine(LineRecord& line, bool pageContinues) {
  // Clears what an earlier attempt may have left in a reused record.
  line = LineRecord{};
  line.block = m_page.block;
  line.x = m_region.rect.x;
  line.y = m_region.rect.y + m_region.position.Y();
  line.fullWidth = m_fullWidth;
  // In this case the line keeps only its block, place and full width, has no height and does not
  // move the position.
  if (!pageContinues) {
    return;
  }
  const LineMetrics& metrics = m_region.line;
  line.x += m_region.insets.Left();
  line.height = metrics.Height();
  line.leftEdge = m_region.insets.Left();
  line.rightEdge = m_region.insets.Right();
  line.ascent = m_region.line.TextAscent();
  line.descent = m_region.line.TextDescent();
  line.freeWidth = m_remaining + m_lastSpace;
  // A line that ends in a word or an object counts one more than its spaces: "one two three" gives
  // 3, and so does the same text with a trailing space.
  line.gaps = m_spaces + (m_wordState != kAfterSpace ? 1 : 0);
  line.baseline = metrics.Baseline();
  line.top = line.baseline - line.ascent;
  line.bottom = line.baseline + line.descent;
  line.spaceAbove = metrics.SpaceAbove();
  line.spaceBelow = metrics.SpaceBelow();
  line.flags = static_cast<std::uint8_t>(m_lineFlags | (m_closedByBreak ? 0 : kLineNotClosedByBreak));
  // Last, because line.y above was read from the position before this line is added to it.
  m_region.position.Advance(line.height);
}

}  // namespace nubrio
