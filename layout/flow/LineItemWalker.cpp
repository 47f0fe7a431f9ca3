/*
 * Turns a line record and the items behind it into x positions and widths. The constructor settles
 * the alignment and the starting x; each call of Next then reports the item at the cursor and
 * moves the running x past it. The count of spaces and the carried remainder also live from call
 * to call, so a walker goes through its line once, front to back. PlaceObjectInLine keeps no state
 * and works out an object's vertical place from the metrics stored in the line record.
 */
#include "layout/flow/LineItemWalker.h"

#include "layout/style/StyleRecord.h"

namespace nubrio {
namespace {

constexpr auto kLeft = static_cast<std::uint8_t>(Alignment::kLeft);
constexpr auto kRight = static_cast<std::uint8_t>(Alignment::kRight);
constexpr auto kCenter = static_cast<std::uint8_t>(Alignment::kCenter);
constexpr auto kJustify = static_cast<std::uint8_t>(Alignment::kJustify);
constexpr auto kPoetry = static_cast<std::uint8_t>(Alignment::kPoetry);

}  // namespace

LineItemWalker::LineItemWalker(const PageFlow& flow, const FlowCursor& line, std::uint8_t defaultAlignment)
    : m_flow(flow),
      m_line(static_cast<const LineRecord*>(flow.RecordAt(FlowKind::kLine, line.records[3]))),
      m_cursor(line) {
  // Next stops at a line record, so the cursor has to be moved off this line's own record first.
  m_cursor.Advance();
  std::uint8_t alignment = m_line->block.alignment != 0 ? m_line->block.alignment : defaultAlignment;
  // The last line of a justified paragraph keeps its measured spaces.
  if (alignment == kJustify && (m_line->flags & kLineNotClosedByBreak) == 0) {
    alignment = kLeft;
  }
  // Poetry is settled to left or right here, so the tests below and in Next never meet it.
  if (alignment == kPoetry) {
    if (GetListMark() == ListMark::kBullet) {
      alignment = kLeft;
    } else {
      alignment = kRight;
      m_marksMargin = true;
    }
  }
  m_alignment = alignment;
  m_x = m_line->x;
  // A line with no positive free width keeps its own x, so an overfull line is not pushed left of
  // its start.
  if (alignment == kRight && m_line->freeWidth > 0) {
    m_x += m_line->freeWidth;
  } else if (alignment == kCenter && m_line->freeWidth > 0) {
    m_x += m_line->freeWidth / 2;
  }
  // Both the number of spaces that share the free width and the index of the one that gets none:
  // with 4 gaps it is 3, so spaces 0 to 2 can widen and space 3 takes no room.
  m_divisor = m_line->gaps > 0 ? static_cast<std::uint32_t>(m_line->gaps - 1) : 0;
}

bool LineItemWalker::Next(LineItem& item) {
  while (!m_cursor.AtEnd()) {
    const FlowKind kind = m_cursor.Kind();
    item.at = m_cursor;
    item.kind = kind;
    item.x = m_x;
    item.width = 0;
    switch (kind) {
      case FlowKind::kBlockStyle:
      case FlowKind::kOwnerValue:
        m_cursor.Advance();
        continue;
      case FlowKind::kLine:
      case FlowKind::kTable:
      case FlowKind::kRow:
      case FlowKind::kCell:
        return false;
      case FlowKind::kBreak: {
        const auto* record = static_cast<const BreakRecord*>(m_flow.RecordAt(kind, m_cursor.records[2]));
        // Returning without advancing leaves the cursor on the stop, where the caller can find it
        // through Cursor().
        if (record->subtype == BreakSubtype::kStopFive || record->subtype == BreakSubtype::kStopSix) {
          return false;
        }
        if (record->subtype == BreakSubtype::kSpace) {
          const std::uint32_t index = m_spaceIndex++;
          if (index == m_divisor) {
            // The space that ends the line takes no room.
            m_cursor.Advance();
            return true;
          }
          std::int32_t width = record->value;
          // Only a positive free width is shared out: a negative one would
          // wrap in unsigned arithmetic.
          if (m_alignment == kJustify && m_divisor != 0 && m_line->freeWidth > 0) {
            // The division's remainder is carried to the next space, so the shares add up to the
            // whole free width. With 10 free and 3 spaces the shares are 3, 3 and 4, while the
            // carry goes 1, 2, 0.
            const std::int64_t free = m_line->freeWidth;
            const std::int64_t share = (free + m_carried) / m_divisor;
            m_carried += free - share * m_divisor;
            width += static_cast<std::int32_t>(share);
          }
          item.width = width;
        } else if (record->subtype == BreakSubtype::kHyphen) {
          item.width = record->value;
        }
        break;
      }
      case FlowKind::kTextRun:
        item.width = m_flow.GetTextRun(m_cursor.records[7]).width;
        break;
      case FlowKind::kTextStyle:
        break;
      case FlowKind::kInlineObject: {
        const InlineObjectRecord& object = m_flow.GetInlineObject(m_cursor.records[9]);
        // The margin counts on both sides, but the reported rectangle leaves it out: at x 100 with
        // margin 5 and width 40 the object stands at 105 and the next item at 150. Returning here
        // skips the shared step below, which would add the width again.
        item.x = m_x + object.marginX;
        item.width = object.width;
        m_x += object.width + 2 * object.marginX;
        m_cursor.Advance();
        return true;
      }
    }
    m_x += item.width;
    m_cursor.Advance();
    return true;
  }
  return false;
}

// The space above the line is skipped first, so the offsets below count from the top of the line's
// content.
Rect PlaceObjectInLine(const InlineObjectRecord& object, std::int32_t x, const LineRecord& line) {
  const std::int32_t lineTop = line.y + line.spaceAbove;
  const std::int32_t boxHeight = line.height - line.spaceAbove - line.spaceBelow;
  std::int32_t y = 0;
  switch (object.alignment) {
    case 0:
      y = lineTop + object.alignmentOffset;
      break;
    case 1: {
      const std::int32_t box = line.ascent + line.descent;
      // Centred on the text's ascent and descent; an object taller than both together starts at
      // the content's top instead.
      y = object.height <= box ? lineTop + line.top + (box - object.height) / 2 : lineTop;
      break;
    }
    case 4:
      y = lineTop + line.ascent + object.alignmentOffset;
      break;
    case 9:
      y = lineTop + (boxHeight - object.height) / 2;
      break;
    case 10:
      y = lineTop + line.bottom - object.height;
      break;
    default:
      y = lineTop + line.baseline - object.height + object.alignmentOffset;
      break;
  }
  return Rect{x, y, object.width, object.height};
}

}  // namespace nubrio
