#pragma once

// The items of one laid-out line where the painter puts them: the line's
// alignment shifts its start, justified lines widen their spaces, objects
// stand inside their margins. The painter and the link areas walk lines
// through it, so a link's rectangle covers exactly the text drawn.

#include <cstdint>

#include "layout/flow/PageFlow.h"

namespace nubrio {

struct LineItem {
  FlowCursor at;
  FlowKind kind = FlowKind::kLine;
  std::int32_t x = 0;
  std::int32_t width = 0;
};

class LineItemWalker {
 public:
  // line stands on a line record (kind 3); alignment is the reader's
  // default for blocks that set none.
  LineItemWalker(const PageFlow& flow, const FlowCursor& line, std::uint8_t defaultAlignment);

  [[nodiscard]] const LineRecord& Line() const { return *m_line; }
  // Right alignment on a poetry line: the margin marker is drawn.
  [[nodiscard]] bool MarksMargin() const { return m_marksMargin; }
  [[nodiscard]] ListMark GetListMark() const { return m_line->block.GetListMark(); }
  [[nodiscard]] std::uint8_t Alignment() const { return m_alignment; }
  // The next item of the line; false at its end, leaving the cursor on
  // the item that ended it.
  [[nodiscard]] bool Next(LineItem& item);
  [[nodiscard]] const FlowCursor& Cursor() const { return m_cursor; }
  [[nodiscard]] std::int32_t X() const { return m_x; }

 private:
  const PageFlow& m_flow;
  const LineRecord* m_line;
  FlowCursor m_cursor;
  std::int32_t m_x = 0;
  std::uint8_t m_alignment = 1;
  bool m_marksMargin = false;
  std::uint32_t m_spaceIndex = 0;
  std::uint32_t m_divisor = 0;
  std::int64_t m_carried = 0;
};

// Where an inline object of a line stands, x given, by its vertical
// alignment.
[[nodiscard]] Rect PlaceObjectInLine(const InlineObjectRecord& object, std::int32_t x, const LineRecord& line);

}  // namespace nubrio
