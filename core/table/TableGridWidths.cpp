// Column sizes: each column's minimum and maximum from the cells that end in
// it, the widths shared out within the table's width, and the cells' x and
// width.
#include <algorithm>

#include "core/table/TableGrid.h"

namespace nubrio {
namespace {

std::int32_t Clamp(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, TableGrid::kMaxSize));
}

std::uint32_t Automatic(std::int64_t value) { return static_cast<std::uint32_t>(Clamp(value)) | IntArray::kContentFlag; }

// Sum of the values of entries [from, to).
std::int64_t SumRange(const IntArray& values, std::uint32_t from, std::uint32_t to) {
  std::int64_t sum = 0;
  for (std::uint32_t i = from; i < to; ++i) {
    sum += values.Value(i);
  }
  return sum;
}

}  // namespace

// A cell ending in column k: its minimum and maximum, less what the other
// columns it spans hold; a minimum they cannot hold is shared among them
// (the automatic ones when there are any) and column k keeps the rest.
void TableGrid::SizeColumnFromCell(std::uint32_t k, const TableGridCell& cell, std::int32_t room, std::int32_t base) {
  const bool automatic = (cell.widthSpec & TableGridCell::kAutomatic) != 0;
  std::int64_t w = ResolveCellSize(cell.widthSpec, cell.PaddingX(), base, room);
  std::int64_t m = w;
  if (automatic) {
    m = std::int64_t{std::max(0, cell.minimumWidth)} + cell.PaddingX();
    w = std::max(w, m);
  }
  const std::uint32_t first = cell.column;
  if (first < k) {
    w -= SumRange(m_maximums, first, k);
    m -= SumRange(m_minimums, first, k);
    const std::int64_t excess = m - m_minimums.Value(k);
    if (excess > 0) {
      std::uint32_t automaticCount = 0;
      for (std::uint32_t c = first; c < k; ++c) {
        automaticCount += m_maximums.IsFlagged(c) ? 1 : 0;
      }
      const std::uint32_t sharers = automaticCount != 0 ? automaticCount : k - first + 1;
      const std::int64_t share = excess / sharers;
      std::int64_t handed = 0;
      for (std::uint32_t c = first; c < k; ++c) {
        if (automaticCount != 0 && !m_maximums.IsFlagged(c)) {
          continue;
        }
        const std::int64_t raised = m_minimums.Value(c) + share;
        m_minimums.At(c) = static_cast<std::uint32_t>(Clamp(raised));
        if (m_maximums.Value(c) < raised) {
          m_maximums.At(c) = static_cast<std::uint32_t>(Clamp(raised)) | (m_maximums.Get(c) & IntArray::kContentFlag);
        }
        handed += share;
      }
      m -= handed;
    }
  }
  m_minimums.At(k) = static_cast<std::uint32_t>(Clamp(std::max<std::int64_t>(m_minimums.Value(k), m)));
  const bool maximumAutomatic = m_maximums.IsFlagged(k);
  if (automatic) {
    if (maximumAutomatic) {
      m_maximums.At(k) = Automatic(std::max<std::int64_t>(m_maximums.Value(k), w));
    }
  } else if (maximumAutomatic) {
    m_maximums.At(k) = static_cast<std::uint32_t>(Clamp(w));
  } else {
    m_maximums.At(k) = static_cast<std::uint32_t>(Clamp(std::max<std::int64_t>(m_maximums.Value(k), w)));
  }
}

// Columns are taken left to right, each from the cells that end in it, so
// that a spanning cell finds the columns before it sized. A column in which
// no cell ends keeps no width of its own.
bool TableGrid::ComputeColumnSizes(std::int32_t room, std::int32_t base) {
  if (!m_minimums.Fill(m_columnCount, 0) || !m_maximums.Fill(m_columnCount, IntArray::kContentFlag)) {
    return false;
  }
  for (std::uint32_t k = 0; k < m_columnCount; ++k) {
    for (std::uint32_t i = 0; i < m_cells.Count(); ++i) {
      const TableGridCell& cell = m_cells.Get(i);
      if (cell.column + cell.columnSpan - 1 == k) {
        SizeColumnFromCell(k, cell, room, base);
      }
    }
    if (m_maximums.Value(k) < m_minimums.Value(k)) {
      m_maximums.At(k) = m_minimums.Get(k) | (m_maximums.Get(k) & IntArray::kContentFlag);
    }
  }
  return true;
}

bool TableGrid::Distribute(std::int32_t total, const IntArray& minimums, const IntArray& maximums,
                           IntArray& widths) {
  const std::uint32_t n = minimums.Count();
  if (!widths.Fill(n, 0)) {
    return false;
  }
  if (n == 0) {
    return true;
  }
  if (total == minimums.Sum()) {
    for (std::uint32_t c = 0; c < n; ++c) {
      widths.At(c) = static_cast<std::uint32_t>(minimums.Value(c));
    }
    return true;
  }
  std::int64_t fixedSum = 0;
  std::int64_t automaticMaximums = 0;
  std::int64_t automaticMinimums = 0;
  std::uint32_t automaticCount = 0;
  for (std::uint32_t c = 0; c < n; ++c) {
    if (maximums.IsFlagged(c)) {
      automaticMaximums += maximums.Value(c);
      automaticMinimums += minimums.Value(c);
      ++automaticCount;
      widths.At(c) = static_cast<std::uint32_t>(minimums.Value(c));
    } else {
      fixedSum += maximums.Value(c);
      widths.At(c) = static_cast<std::uint32_t>(maximums.Value(c));
    }
  }
  if (fixedSum + automaticMinimums > total) {
    // Spanning cells can leave fixed columns wider than the table allows:
    // every column then gets its minimum and a part of what is left in
    // proportion to how far its maximum lies above it.
    const std::int64_t extra = std::max<std::int64_t>(0, total - minimums.Sum());
    std::int64_t spread = 0;
    for (std::uint32_t c = 0; c < n; ++c) {
      spread += std::max(0, maximums.Value(c) - minimums.Value(c));
    }
    for (std::uint32_t c = 0; c < n; ++c) {
      const std::int64_t above = std::max(0, maximums.Value(c) - minimums.Value(c));
      widths.At(c) = static_cast<std::uint32_t>(Clamp(minimums.Value(c) + (spread > 0 ? above * extra / spread : 0)));
    }
  } else if (automaticMaximums > 0) {
    const std::int64_t room = total - automaticMinimums - fixedSum;
    std::int64_t rest = room;
    std::int64_t othersMaximums = 0;
    for (std::uint32_t c = 0; c < n; ++c) {
      if (!maximums.IsFlagged(c)) {
        continue;
      }
      const std::int64_t max = maximums.Value(c);
      if (minimums.Value(c) + max * room / automaticMaximums >= max) {
        widths.At(c) = static_cast<std::uint32_t>(max);
        rest -= max - minimums.Value(c);
      } else {
        othersMaximums += max;
      }
    }
    for (std::uint32_t c = 0; c < n && othersMaximums > 0; ++c) {
      const std::int64_t max = maximums.Value(c);
      if (maximums.IsFlagged(c) && widths.Value(c) != max) {
        widths.At(c) = static_cast<std::uint32_t>(Clamp(minimums.Value(c) + max * std::max<std::int64_t>(rest, 0) /
                                                                                 othersMaximums));
      }
    }
  }
  // What is left goes to the automatic columns, or to all when none is; the
  // last of them takes the remainder, so the widths add up.
  const std::int64_t leftover = total - widths.Sum();
  const std::uint32_t sharers = automaticCount != 0 ? automaticCount : n;
  const std::int64_t share = automaticCount != 0 || leftover > n ? leftover / sharers : 0;
  std::uint32_t last = n - 1;
  for (std::uint32_t c = 0; c < n; ++c) {
    if (automaticCount == 0 || maximums.IsFlagged(c)) {
      widths.At(c) = static_cast<std::uint32_t>(Clamp(widths.Value(c) + share));
      last = c;
    }
  }
  widths.At(last) = static_cast<std::uint32_t>(Clamp(widths.Value(last) + total - widths.Sum()));
  return true;
}

bool TableGrid::LayoutWidth(std::int32_t& width, std::int32_t base) {
  const std::int32_t available = std::max(0, width);
  if (!CollectGaps(true, m_columnGaps)) {
    return false;
  }
  const std::int64_t gaps = m_columnGaps.Sum();
  const std::int32_t room = Clamp(available - gaps);
  if (!ComputeColumnSizes(room, base)) {
    return false;
  }
  const bool automatic = (m_widthSpec & TableGridCell::kAutomatic) != 0;
  const std::int64_t wanted = automatic ? available : ResolveCellSize(m_widthSpec, 0, base, available);
  const std::int64_t totalMinimum = m_minimums.Sum() + gaps;
  const std::int64_t totalMaximum = m_maximums.Sum() + gaps;
  std::int64_t chosen = 0;
  if (totalMaximum > wanted) {
    chosen = std::max(wanted, totalMinimum);
  } else {
    chosen = automatic ? totalMaximum : wanted;
  }
  chosen = std::min<std::int64_t>(chosen, kMaxSize);
  m_minimumWidth = Clamp(totalMinimum);
  if (!Distribute(Clamp(chosen - gaps), m_minimums, m_maximums, m_columnWidths)) {
    return false;
  }
  // start[0] = gap[0]; end[i] = start[i] + size[i]; start[i + 1] = end[i] + gap[i + 1].
  IntArray starts;
  if (!starts.Fill(m_columnCount + 1, 0)) {
    return false;
  }
  std::int64_t at = m_columnGaps.Value(0);
  for (std::uint32_t c = 0; c < m_columnCount; ++c) {
    starts.At(c) = static_cast<std::uint32_t>(Clamp(at));
    at += m_columnWidths.Value(c) + m_columnGaps.Value(c + 1);
  }
  for (std::uint32_t i = 0; i < m_cells.Count(); ++i) {
    TableGridCell& cell = m_cells.At(i);
    const std::uint32_t last = cell.column + cell.columnSpan - 1;
    cell.x = starts.Value(cell.column);
    cell.width = Clamp(std::int64_t{starts.Value(last)} + m_columnWidths.Value(last) - cell.x);
  }
  width = Clamp(chosen);
  return true;
}

}  // namespace nubrio
