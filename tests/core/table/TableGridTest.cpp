/*
 * Drives the table grid through its order of calls: rows and cells go in, Finish settles the
 * columns, LayoutWidth sizes them, and LayoutHeight then stacks the rows and counts those that
 * fit. Resolve below stands in for the caller's conversion of length specs to pixels. Cells are
 * numbered in the order they were added, across rows, and the tests look them up by that index.
 * Distribute is static and is tested on its own with a table of cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/table/TableGrid.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kAuto = TableGridCell::kAutomatic;

// The two bits of 0x30000000 choose the unit and the low 28 bits hold the amount: plain pixels,
// multiples of base, or percent of reference. For example 0x20000000 | 25 against 240 gives 60.
// The percent product is taken in 64 bits so that a large reference cannot overflow before the
// division by 100.
std::int32_t Resolve(std::uint32_t length, std::int32_t base, std::int32_t reference) {
  switch (length & 0x30000000) {
    case 0:
      return static_cast<std::int32_t>(length & 0x0FFFFFFF);
    case 0x10000000:
      return static_cast<std::int32_t>(length & 0x0FFFFFFF) * base;
    case 0x20000000:
      return static_cast<std::int32_t>(std::int64_t{reference} * (length & 0x0FFFFFFF) / 100);
    default:
      return 1;
  }
}

// The content height of 16 is what the height tests count on: a row of such cells is 16 high
// unless a test sets another height.
TableGridCell Cell(std::uint32_t widthSpec, std::int32_t minimum, std::uint32_t columnSpan = 1,
                   std::uint32_t rowSpan = 1) {
  TableGridCell cell;
  cell.widthSpec = widthSpec;
  cell.minimumWidth = minimum;
  cell.columnSpan = columnSpan;
  cell.rowSpan = rowSpan;
  cell.contentHeight = 16;
  return cell;
}

// Rows of cells; a row is started before each inner list.
void Build(TableGrid& grid, const std::vector<std::vector<TableGridCell>>& rows) {
  for (const auto& row : rows) {
    ASSERT_TRUE(grid.AddRow(TableGridRow{}));
    for (const TableGridCell& cell : row) {
      ASSERT_NE(grid.AddCell(cell), TableGrid::kNone);
    }
  }
  // Columns and rows are read only after this call, and it fails for a grid without cells.
  ASSERT_TRUE(grid.Finish());
}

std::vector<std::int32_t> Columns(const TableGrid& grid) {
  std::vector<std::int32_t> widths;
  for (std::uint32_t c = 0; c < grid.ColumnCount(); ++c) {
    widths.push_back(grid.ColumnWidth(c));
  }
  return widths;
}

TEST(TableGrid, RowSpanPushesTheNextRowsCellRight) {
  TableGrid grid(&Resolve);
  Build(grid, {{Cell(kAuto, 10, 1, 2), Cell(kAuto, 10)}, {Cell(kAuto, 10)}});
  EXPECT_EQ(grid.ColumnCount(), 2u);
  // Cell 2 is the second row's only cell. Column 0 is still held by the cell spanning down from
  // row 0, so it moves to column 1.
  EXPECT_EQ(grid.Cell(2).row, 1u);
  EXPECT_EQ(grid.Cell(2).column, 1u);
}

TEST(TableGrid, SpanMeetingATakenColumnKeepsTheFreeColumns) {
  TableGrid grid(&Resolve);
  Build(grid, {{Cell(kAuto, 10), Cell(kAuto, 10, 1, 2)}, {Cell(kAuto, 10, 3)}});
  // Column 1 is held from the row above, so the wanted span of 3 is cut to the one free column
  // before it and the cell is not pushed further right.
  EXPECT_EQ(grid.Cell(2).column, 0u);
  EXPECT_EQ(grid.Cell(2).columnSpan, 1u);
}

TEST(TableGrid, HostileSpansAreHeld) {
  TableGrid grid(&Resolve);
  // No row was added first; the cell is accepted all the same. Its spans are cut as it is added,
  // before Finish sizes anything by them.
  ASSERT_NE(grid.AddCell(Cell(kAuto, 1, 1000000000, 1000000000)), TableGrid::kNone);
  EXPECT_EQ(grid.Cell(0).columnSpan, TableGrid::kMaxColumnSpan);
  EXPECT_EQ(grid.Cell(0).rowSpan, TableGrid::kMaxRowSpan);
  ASSERT_TRUE(grid.Finish());
  EXPECT_EQ(grid.ColumnCount(), TableGrid::kMaxColumnSpan);
  // Rows reached only by a span count too.
  EXPECT_EQ(grid.RowCount(), TableGrid::kMaxRowSpan);
}

TEST(TableGrid, EmptyGridDoesNotFinish) {
  TableGrid grid(&Resolve);
  ASSERT_TRUE(grid.AddRow(TableGridRow{}));
  EXPECT_FALSE(grid.Finish());
}

struct DistributeCase {
  const char* name;
  std::int32_t total;
  std::vector<std::int32_t> minimums;
  std::vector<std::int32_t> maximums;  // negative: a fixed width
  std::vector<std::int32_t> expected;
};

class GridDistribute : public testing::TestWithParam<DistributeCase> {};

TEST_P(GridDistribute, SharesTheWidth) {
  const DistributeCase& item = GetParam();
  IntArray minimums;
  IntArray maximums;
  for (std::size_t i = 0; i < item.minimums.size(); ++i) {
    ASSERT_NE(minimums.Append(static_cast<std::uint32_t>(item.minimums[i])), TableGrid::kNone);
    // A fixed width is stored bare, and an automatic maximum carries the content flag. Zero is not
    // negative, so it counts as automatic.
    const std::int32_t max = item.maximums[i];
    ASSERT_NE(maximums.Append(max < 0 ? static_cast<std::uint32_t>(-max)
                                      : static_cast<std::uint32_t>(max) | IntArray::kContentFlag),
              TableGrid::kNone);
  }
  IntArray widths;
  ASSERT_TRUE(TableGrid::Distribute(item.total, minimums, maximums, widths));
  std::vector<std::int32_t> got;
  for (std::uint32_t c = 0; c < widths.Count(); ++c) {
    got.push_back(widths.Value(c));
  }
  EXPECT_EQ(got, item.expected);
}

// Below the maximums' sum, the width left after the minimums is shared in proportion to the
// maximums. In proportional_below_maximums 240 - 64 = 176 is left, the first column gets 24 + 176
// * 120 / 304 = 93 and the last takes the rest, 147, so that rounding loses nothing. In
// both_reach_their_maximums the 108 beyond the maximums is split evenly, 54 for each column. With
// a fixed column beside an automatic one, the automatic one takes the whole surplus.
const DistributeCase kDistributeCases[] = {
    {"two_automatic_columns", 200, {0, 0}, {100, 300}, {50, 150}},
    {"fixed_and_automatic", 300, {0, 0}, {-50, 100}, {50, 250}},
    {"remainder_to_the_last_automatic", 100, {0, 0, 0}, {10, 10, 10}, {33, 33, 34}},
    {"proportional_below_maximums", 240, {24, 40}, {120, 184}, {93, 147}},
    {"both_reach_their_maximums", 200, {54, 38}, {54, 38}, {108, 92}},
    {"minimums_exactly", 92, {54, 38}, {54, 38}, {54, 38}},
    {"all_fixed_share_the_leftover", 110, {0, 0}, {-50, -50}, {55, 55}},
    {"zero_maximums_share_nothing", 30, {0, 0}, {0, 0}, {15, 15}},
};

INSTANTIATE_TEST_SUITE_P(Cases, GridDistribute, testing::ValuesIn(kDistributeCases),
                         [](const testing::TestParamInfo<DistributeCase>& info) { return info.param.name; });

TEST(TableGrid, AutomaticTableShrinksToItsColumns) {
  TableGrid grid(&Resolve);
  TableGridCell padded = Cell(kAuto | 48, 48);
  padded.padLeft = padded.padRight = 3;
  Build(grid, {{Cell(kAuto | 16, 16), Cell(kAuto | 32, 32)}, {padded, Cell(kAuto | 8, 8)}});
  // The width goes in as the room on offer and comes back as the width used.
  std::int32_t width = 240;
  ASSERT_TRUE(grid.LayoutWidth(width, 16));
  EXPECT_EQ(width, 86);
  // Padding adds to the content: 48 + 3 + 3 = 54 beats the 16 above it. The second column needs
  // 32, which makes 86 in all.
  EXPECT_EQ(Columns(grid), (std::vector<std::int32_t>{54, 32}));
  EXPECT_EQ(grid.Cell(3).x, 54);
}

TEST(TableGrid, PercentCellsResolveAgainstTheRoom) {
  TableGrid grid(&Resolve);
  grid.SetTableSpecs(200, kAuto);
  Build(grid, {{Cell(0x20000000 | 25, 0), Cell(kAuto | 10, 10)}});
  std::int32_t width = 240;
  ASSERT_TRUE(grid.LayoutWidth(width, 16));
  EXPECT_EQ(width, 200);
  // The percentage is taken of the 240 on offer, not of the table's own 200: 25 percent is 60, and
  // the other column takes the remaining 140.
  EXPECT_EQ(Columns(grid), (std::vector<std::int32_t>{60, 140}));
}

TEST(TableGrid, RowsFitUpToTheLastCutPassed) {
  TableGrid grid(&Resolve);
  std::vector<std::vector<TableGridCell>> rows(30, std::vector<TableGridCell>{Cell(kAuto | 24, 24)});
  Build(grid, rows);
  std::int32_t width = 240;
  ASSERT_TRUE(grid.LayoutWidth(width, 16));
  IntArray breaks;
  // Each entry is a row index before which the table may be cut; here that is all of them but row
  // 0.
  for (std::uint32_t r = 1; r < 30; ++r) {
    ASSERT_NE(breaks.Append(r), TableGrid::kNone);
  }
  std::int32_t height = 330;
  std::uint32_t fitting = 0;
  ASSERT_TRUE(grid.LayoutHeight(height, fitting, 16, &breaks));
  // Twenty rows of 16 take 320 and a twenty-first would need 336, more than 330. The height comes
  // back trimmed to the rows that fit.
  EXPECT_EQ(fitting, 20u);
  EXPECT_EQ(height, 320);
  EXPECT_EQ(grid.RowStart(20), 320);
}

TEST(TableGrid, FirstRowFitsEvenWhenTooTall) {
  TableGrid grid(&Resolve);
  TableGridCell tall = Cell(kAuto | 8, 8);
  tall.contentHeight = 500;
  Build(grid, {{tall}, {Cell(kAuto | 8, 8)}});
  std::int32_t width = 240;
  ASSERT_TRUE(grid.LayoutWidth(width, 16));
  IntArray breaks;
  ASSERT_NE(breaks.Append(1), TableGrid::kNone);
  std::int32_t height = 320;
  std::uint32_t fitting = 0;
  ASSERT_TRUE(grid.LayoutHeight(height, fitting, 16, &breaks));
  EXPECT_EQ(fitting, 1u);
  // The returned height may exceed the room of 320 that was passed in, so a caller cannot take it
  // as a limit.
  EXPECT_EQ(height, 500);
}

TEST(TableGrid, SpanningCellHeightIsTakenByItsLastRow) {
  TableGrid grid(&Resolve);
  TableGridCell spanning = Cell(kAuto | 8, 8, 1, 2);
  spanning.contentHeight = 100;
  Build(grid, {{spanning, Cell(kAuto | 8, 8)}, {Cell(kAuto | 8, 8)}});
  std::int32_t width = 240;
  ASSERT_TRUE(grid.LayoutWidth(width, 16));
  std::int32_t height = 1000;
  std::uint32_t fitting = 0;
  ASSERT_TRUE(grid.LayoutHeight(height, fitting, 16, nullptr));
  EXPECT_EQ(grid.RowHeight(0), 16);
  // Row 0 gets its 16 from the neighbouring cell alone. The last spanned row makes up what the
  // spanning cell still lacks, 100 - 16 = 84, which is more than its own 16.
  EXPECT_EQ(grid.RowHeight(1), 84);
  EXPECT_EQ(grid.Cell(0).height, 100);
}

}  // namespace
}  // namespace nubrio
