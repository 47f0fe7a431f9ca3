/*
 * Works out where a page's columns lie from the page size, the margins, the font size and the
 * column count. ComputeColumns first lets a BODY's margins replace the stored ones, then divides
 * the content rectangle that remains. ColumnAt reads the columns last computed, so a changed size,
 * margin or count shows there only after ComputeColumns has run again.
 */
#include "layout/flow/PageGeometry.h"

#include <algorithm>

#include "core/keywords/MarkupName.h"
#include "layout/markup/TagTable.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StyleLength.h"

namespace nubrio {

void PageGeometry::SetPageSize(std::int32_t width, std::int32_t height) {
  m_pageRect.width = width;
  m_pageRect.height = height;
}

void PageGeometry::SetColumnCount(std::uint32_t count) {
  // At least 1, because ComputeColumns divides by the count.
  m_columnCount = std::clamp<std::uint32_t>(count, 1, kMaxColumns);
}

void PageGeometry::SetMargins(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                              bool fixed) {
  m_marginLeft = std::max(0, left);
  m_marginTop = std::max(0, top);
  m_marginRight = std::max(0, right);
  m_marginBottom = std::max(0, bottom);
  m_marginMode = fixed ? MarginMode::kFixed : MarginMode::kInForce;
}

Rect PageGeometry::GetContentRect() const {
  Rect content = m_pageRect;
  if (m_marginMode != MarginMode::kNone) {
    content.x += m_marginLeft;
    content.y += m_marginTop;
    content.width = std::max(0, content.width - m_marginLeft - m_marginRight);
    content.height = std::max(0, content.height - m_marginTop - m_marginBottom);
  }
  return content;
}

// Gaps 0 and m_columnCount are the outer edges and get half the side margins' sum. Between columns
// the gap is at least the font size: margins of 10 and 20 with size 16 give 15 outside and 16
// inside.
std::int32_t PageGeometry::GetColumnGap(std::uint32_t column) const {
  const std::int32_t half = (m_marginLeft + m_marginRight) / 2;
  if (column == 0 || column == m_columnCount) {
    return half;
  }
  return std::max<std::int32_t>(m_settings.fontSize, half);
}

SideMargins PageGeometry::GetSideMargins() const {
  return SideMargins{m_marginLeft, m_marginRight, m_marginMode == MarginMode::kInForce};
}

std::int32_t PageGeometry::VerticalMargins() const {
  return m_marginMode != MarginMode::kNone ? m_marginTop + m_marginBottom : 0;
}

// A BODY's own margins hold unless the caller fixed them.
void PageGeometry::TakeBodyMargins(const OpenTagStack& elements) {
  const std::uint32_t body = elements.RecordFromInnermost(0);
  if (m_marginMode == MarginMode::kFixed || body == OpenTagStack::kNoRecord ||
      elements.RecordCode(body) != ToCode(MarkupName::Body)) {
    return;
  }
  struct Side {
    MarkupName name;
    std::int32_t* margin;
    std::int32_t reference;
  };
  const Side sides[] = {{MarkupName::Topmargin, &m_marginTop, m_pageRect.height},
                        {MarkupName::Bottommargin, &m_marginBottom, m_pageRect.height},
                        {MarkupName::Leftmargin, &m_marginLeft, m_pageRect.width},
                        {MarkupName::Rightmargin, &m_marginRight, m_pageRect.width}};
  for (const Side& side : sides) {
    std::uint32_t value = 0;
    if (elements.GetParsedAttribute(body, ToCode(side.name), value)) {
      *side.margin = std::max(0, StyleLength::Resolve(value, m_settings.fontSize, side.reference));
      // One attribute found is enough to put all four margins in force; sides without an attribute
      // keep their stored value.
      m_marginMode = MarginMode::kInForce;
    }
  }
}

void PageGeometry::ComputeColumns(const OpenTagStack& baseElements) {
  // Comes first because both the content rectangle and the gap depend on the margins.
  TakeBodyMargins(baseElements);
  const Rect content = GetContentRect();
  const std::int32_t gap = std::max<std::int32_t>(m_settings.fontSize, (m_marginLeft + m_marginRight) / 2);
  const auto columns = static_cast<std::int32_t>(m_columnCount);
  // A content width of 620 with three columns and a gap of 10 gives (620 - 20) / 3 = 200. Any
  // remainder stays unused at the right, and gaps wider than the content give width 0.
  const std::int32_t width = std::max(0, (content.width - (columns - 1) * gap) / columns);
  std::int32_t x = content.x;
  for (std::uint32_t i = 0; i < kMaxColumns; ++i) {
    // Columns past the count are emptied so that none remain from an earlier, larger count.
    m_columns[i] = i < m_columnCount ? Rect{x, content.y, width, content.height} : Rect{};
    x += width + gap;
  }
}

std::int32_t PageGeometry::ColumnAt(const Point& point, Rect& out) const {
  for (std::uint32_t i = 0; i < m_columnCount; ++i) {
    if (m_columns[i].ContainsPoint(point)) {
      out = m_columns[i];
      return static_cast<std::int32_t>(i);
    }
  }
  // A point in a margin or between columns belongs to no column.
  out = Rect{};
  return -1;
}

}  // namespace nubrio
