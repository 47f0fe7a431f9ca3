#pragma once

// Page flows as text, one item a line:
//   POS text "TEXT"   POS break SUBTYPE VALUE   POS style size=STEP flags=0xHH face=F
// and a line for each other kind (block, background, line, table, row,
// cell, object).

#include <cstdint>
#include <ostream>

namespace nubrio {

class ItemSource;
class PageFlow;
class Paginator;

// The line of item index of a flow (without the end of line).
void WriteFlowItem(const PageFlow& flow, std::uint32_t index, std::ostream& out);

// Reads the paginator's reader to its end, every item through the flow
// builder, and writes the flow's items as they come. False when the flow
// builder fails.
bool DumpFlow(Paginator& paginator, std::ostream& out);

}  // namespace nubrio
