#pragma once

// What the tests and the fuzz targets hold of a laid-out page's tables:
// every cell of a table lies inside the table's content.

namespace nubrio {

class PageFlow;

// False when a cell of some table of the flow reaches outside the table's
// content (seen through its window when the page clips it).
[[nodiscard]] bool CellsLieInsideTheirTables(const PageFlow& flow);

}  // namespace nubrio
