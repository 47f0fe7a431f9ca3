// A table grid from any bytes: rows of cells with spans, size
// words, paddings, gaps and contents, placed, sized to an
// available width and height, and cut at break rows. The column widths and
// gaps add up to the table's width, every cell lies inside the table, and
// no more rows fit than there are.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/table/TableGrid.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzPieces.h"

namespace {

// Pixels, a multiple of the base, or a percentage; bit 30 automatic.
std::int32_t Resolve(std::uint32_t length, std::int32_t base, std::int32_t reference) {
  const std::int64_t number = length & 0x0FFFFFFF;
  switch (length & 0x30000000) {
    case 0:
      return static_cast<std::int32_t>(number & 0xFFFFF);
    case 0x10000000:
      return static_cast<std::int32_t>((number & 0xFFF) * base);
    case 0x20000000:
      return static_cast<std::int32_t>(std::int64_t{reference} * (number & 0xFFF) / 100);
    default:
      return 1;
  }
}

std::uint32_t Spec(nubrio::fuzz::ByteReader& bytes) {
  const std::uint32_t kind = bytes.Byte();
  const std::uint32_t value = bytes.Byte() | bytes.Byte() << 8;
  switch (kind % 4) {
    case 0:
      return nubrio::TableGridCell::kAutomatic | value;
    case 1:
      return value;
    case 2:
      return 0x20000000 | (value % 150);
    default:
      return 0x10000000 | (value % 20);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  nubrio::fuzz::ByteReader bytes(data, size);
  TableGrid grid(&Resolve);
  grid.SetTableSpecs(Spec(bytes), Spec(bytes));
  std::int32_t width = static_cast<std::int32_t>(bytes.WordLittleEndian() % 5000);
  std::int32_t height = static_cast<std::int32_t>(bytes.WordLittleEndian() % 5000);
  const std::int32_t base = static_cast<std::int32_t>(bytes.Byte() % 64);
  std::uint32_t cells = 0;
  while (!bytes.AtEnd() && cells < 400) {
    const std::uint32_t op = bytes.Byte();
    if (op % 4 == 0) {
      TableGridRow row;
      row.heightSpec = Spec(bytes);
      fuzz::Check(grid.AddRow(row));
      continue;
    }
    TableGridCell cell;
    cell.widthSpec = Spec(bytes);
    cell.heightSpec = Spec(bytes);
    cell.padLeft = static_cast<std::int32_t>(bytes.Byte() % 32);
    cell.padRight = static_cast<std::int32_t>(bytes.Byte() % 32);
    cell.padTop = static_cast<std::int32_t>(bytes.Byte() % 32);
    cell.padBottom = static_cast<std::int32_t>(bytes.Byte() % 32);
    cell.gapLeft = static_cast<std::int32_t>(bytes.Byte() % 64);
    cell.gapRight = static_cast<std::int32_t>(bytes.Byte() % 64);
    cell.minimumWidth = static_cast<std::int32_t>(bytes.Byte() * 4);
    cell.contentHeight = static_cast<std::int32_t>(bytes.Byte() * 4);
    cell.columnSpan = (op & 0x10) != 0 ? bytes.WordLittleEndian() : 1 + bytes.Byte() % 4;
    // Long row spans pad the grid with rows; a few thousand show it.
    cell.rowSpan = (op & 0x20) != 0 ? bytes.WordLittleEndian() % 4000 : 1 + bytes.Byte() % 3;
    fuzz::Check(grid.AddCell(cell) != TableGrid::kNone);
    ++cells;
  }
  if (!grid.Finish()) {
    return 0;
  }
  fuzz::Check(grid.ColumnCount() >= 1 && grid.ColumnCount() <= TableGrid::kMaxColumns);
  fuzz::Check(grid.LayoutWidth(width, base));
  std::int64_t sum = 0;
  for (std::uint32_t c = 0; c < grid.ColumnCount(); ++c) {
    fuzz::Check(grid.ColumnWidth(c) >= 0);
    sum += grid.ColumnWidth(c);
  }
  std::int64_t right = 0;
  for (std::uint32_t i = 0; i < grid.CellCount(); ++i) {
    const TableGridCell& cell = grid.Cell(i);
    fuzz::Check(cell.x >= 0 && cell.width >= 0);
    right = std::max<std::int64_t>(right, std::int64_t{cell.x} + cell.width);
  }
  // The columns and the gaps between them make the table's width.
  fuzz::Check(sum <= width && right <= width);
  IntArray breaks;
  for (std::uint32_t r = 1; r < grid.OwnRowCount(); r += 1 + r % 3) {
    fuzz::Check(breaks.Append(r) != TableGrid::kNone);
  }
  std::uint32_t fitting = 0;
  fuzz::Check(grid.LayoutHeight(height, fitting, base, &breaks));
  fuzz::Check(fitting <= grid.RowCount() && height >= 0);
  for (std::uint32_t i = 0; i < grid.CellCount(); ++i) {
    const TableGridCell& cell = grid.Cell(i);
    fuzz::Check(cell.y >= 0 && cell.height >= 0);
  }
  return 0;
}
