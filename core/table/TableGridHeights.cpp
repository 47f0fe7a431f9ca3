// Row sizes: each row's height from the cells that end in it, the number of
// rows that fit an available height when the table may be cut, and the
// cells' y and height.
#include <algorithm>

#include "core/table/TableGrid.h"

namespace nubrio {
namespace {

std::int32_t Clamp(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, TableGrid::kMaxSize));
}

}  // namespace

// A cell asks its last row for its content plus padding, or its given
// height when that is more, less what the rows above it that it spans
// hold. Row heights are final once their row is passed, so those rows are
// summed as they go.
bool TableGrid::ComputeRowHeights(std::int32_t available, std::int32_t base) {
  IntArray tops;
  if (!m_rowHeights.Fill(m_rowCount, 0) || !tops.Fill(m_rowCount + 1, 0)) {
    return false;
  }
  // Cells by the row they end in: a count per row, then the cells listed.
  IntArray endCounts;
  IntArray order;
  if (!endCounts.Fill(m_rowCount + 1, 0) || !order.Fill(m_cells.Count(), 0)) {
    return false;
  }
  for (std::uint32_t i = 0; i < m_cells.Count(); ++i) {
    const TableGridCell& cell = m_cells.Get(i);
    const std::uint32_t last = std::min(cell.row + cell.rowSpan, m_rowCount) - 1;
    endCounts.At(last + 1) = endCounts.Get(last + 1) + 1;
  }
  for (std::uint32_t r = 0; r < m_rowCount; ++r) {
    endCounts.At(r + 1) = endCounts.Get(r + 1) + endCounts.Get(r);
  }
  IntArray filled;
  if (!filled.CopyFrom(endCounts)) {
    return false;
  }
  for (std::uint32_t i = 0; i < m_cells.Count(); ++i) {
    const TableGridCell& cell = m_cells.Get(i);
    const std::uint32_t last = std::min(cell.row + cell.rowSpan, m_rowCount) - 1;
    order.At(filled.Get(last)) = i;
    filled.At(last) = filled.Get(last) + 1;
  }
  std::int64_t top = 0;
  for (std::uint32_t r = 0; r < m_rowCount; ++r) {
    tops.At(r) = static_cast<std::uint32_t>(Clamp(top));
    std::int64_t height = 0;
    bool fromContent = false;
    for (std::uint32_t n = endCounts.Get(r); n < endCounts.Get(r + 1); ++n) {
      const TableGridCell& cell = m_cells.Get(order.Get(n));
      std::uint32_t spec = cell.heightSpec;
      if ((spec & TableGridCell::kAutomatic) != 0 && cell.rowSpan == 1) {
        spec = m_rows.Get(r).heightSpec;
      }
      const std::int64_t content = std::int64_t{std::max(0, cell.contentHeight)} + cell.PaddingY();
      const std::int64_t given = ResolveCellSize(spec, cell.PaddingY(), base, available);
      const std::int64_t above = top - tops.Value(cell.row);
      const std::int64_t request = std::max(content, given) - above;
      if (request > height || (request == height && content >= given)) {
        height = request;
        fromContent = content >= given;
      }
    }
    m_rowHeights.At(r) = static_cast<std::uint32_t>(Clamp(height)) | (fromContent ? IntArray::kContentFlag : 0);
    top += m_rowHeights.Value(r);
  }
  return true;
}

// Rows are summed with their gaps; once a row the table may be cut before
// has been passed and the sum runs over the available height, the rows
// before that cut fit.
std::uint32_t TableGrid::FindFittingRows(std::int32_t available, const IntArray* breakRows) const {
  if (breakRows == nullptr) {
    return m_rowCount;
  }
  std::int64_t sum = m_rowGaps.Value(0);
  std::uint32_t next = 0;
  std::uint32_t lastBreak = kNone;
  for (std::uint32_t r = 0; r < m_rowCount; ++r) {
    while (next < breakRows->Count() && breakRows->Get(next) <= r) {
      lastBreak = breakRows->Get(next++);
    }
    sum += m_rowHeights.Value(r) + m_rowGaps.Value(r + 1);
    if (sum > available && lastBreak != kNone) {
      return lastBreak;
    }
  }
  return m_rowCount;
}

void TableGrid::ShareExtraHeight(std::int32_t extra) {
  std::uint32_t sharers = 0;
  for (std::uint32_t r = 0; r < m_rowCount; ++r) {
    sharers += m_rowHeights.IsFlagged(r) ? 1 : 0;
  }
  if (sharers == 0 || extra <= 0) {
    return;
  }
  const std::int32_t share = extra / static_cast<std::int32_t>(sharers);
  for (std::uint32_t r = 0; r < m_rowCount; ++r) {
    if (m_rowHeights.IsFlagged(r)) {
      m_rowHeights.At(r) = static_cast<std::uint32_t>(Clamp(std::int64_t{m_rowHeights.Value(r)} + share)) |
                           IntArray::kContentFlag;
    }
  }
}

bool TableGrid::LayoutHeight(std::int32_t& height, std::uint32_t& fitting, std::int32_t base,
                             const IntArray* breakRows) {
  const std::int32_t available = std::max(0, height);
  if (!CollectGaps(false, m_rowGaps) || !ComputeRowHeights(available, base)) {
    return false;
  }
  fitting = FindFittingRows(available, breakRows);
  if (fitting > m_ownRows && breakRows != nullptr && breakRows->Count() != 0 && fitting != m_rowCount) {
    fitting = breakRows->Get(breakRows->Count() - 1);
  }
  const std::int64_t used = m_rowHeights.Sum() + m_rowGaps.Sum();
  if (fitting == m_rowCount && (m_heightSpec & TableGridCell::kAutomatic) == 0) {
    const std::int64_t wanted = ResolveCellSize(m_heightSpec, 0, base, available);
    if (wanted > used) {
      ShareExtraHeight(Clamp(wanted - used));
    }
  }
  IntArray& starts = m_rowStarts;
  if (!starts.Fill(m_rowCount + 1, 0)) {
    return false;
  }
  std::int64_t at = m_rowGaps.Value(0);
  for (std::uint32_t r = 0; r < m_rowCount; ++r) {
    starts.At(r) = static_cast<std::uint32_t>(Clamp(at));
    at += m_rowHeights.Value(r) + m_rowGaps.Value(r + 1);
  }
  starts.At(m_rowCount) = static_cast<std::uint32_t>(Clamp(at));
  for (std::uint32_t i = 0; i < m_cells.Count(); ++i) {
    TableGridCell& cell = m_cells.At(i);
    const std::uint32_t last = std::min(cell.row + cell.rowSpan, m_rowCount) - 1;
    cell.y = starts.Value(cell.row);
    cell.height = Clamp(std::int64_t{starts.Value(last)} + m_rowHeights.Value(last) - cell.y);
  }
  height = fitting == 0 ? 0 : starts.Value(fitting);
  return true;
}

}  // namespace nubrio
