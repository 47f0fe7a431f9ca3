#pragma once

// Page flows as text, one item a line, with the parts of a table indented
// under it (rows under the table, cells under their row, a cell's items
// under the cell):
//   POS text "TEXT"
//   POS break KIND soft|hard|width=N [block-end]
//   POS style size=STEP font=plain|bold+italic+... face=F [lang=0xLLLL]
//   POS block align=NAME lists=LOW,HIGH number=N [start+border+...]
//       [left=L] [first=L] [right=L] [before=L] [after=L]
// and a line for each other kind (background, line, table, row, cell,
// object). Flags are named and joined by '+'; lengths read as pixels, "em",
// percentages or "auto"; colours as #RRGGBB or "none"; zero lengths and
// empty flags are left out.

#include <cstdint>
#include <ostream>
#include <vector>

namespace nubrio {

class PageFlow;
class Paginator;

// Writes the items of a flow as lines of the tree; the nesting carries
// from one flow to the next, so that a flow read in parts reads as one.
class FlowDumpWriter {
 public:
  explicit FlowDumpWriter(std::ostream& out) : m_out(out) {}

  // The line of item index of the flow, with its end of line.
  void Write(const PageFlow& flow, std::uint32_t index);

 private:
  // What the open levels of the tree are.
  enum class Level : std::uint8_t { kTable, kRow, kCell };
  // Closes the innermost levels while they are of the kind.
  void CloseWhile(Level level);
  [[nodiscard]] bool Inside(Level level) const;
  void WriteBreak(const PageFlow& flow, std::uint32_t record, std::uint32_t position);
  void BeginLine(std::uint32_t position);

  std::ostream& m_out;
  std::vector<Level> m_levels;
};

// Reads the paginator's reader to its end, every item through the flow
// builder, and writes the flow's items as they come. False when the flow
// builder fails.
bool DumpFlow(Paginator& paginator, std::ostream& out);

}  // namespace nubrio
