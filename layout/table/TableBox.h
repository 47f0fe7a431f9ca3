#pragma once

// What a table part takes from the part around it, and the sizes a cell's
// padding and frame give it.

#include <cstdint>

#include "layout/flow/FlowRecords.h"

namespace nubrio {

// Sides in the order of a FourSided value.
inline constexpr std::uint32_t kSideLeft = 0;
inline constexpr std::uint32_t kSideTop = 1;
inline constexpr std::uint32_t kSideRight = 2;
inline constexpr std::uint32_t kSideBottom = 3;

// The background, frame, vertical alignment and spacing that target leaves
// unset come from source: rows take the table's, cells their row's.
void InheritTableBox(TableBoxRecord& target, const TableBoxRecord& source);

// A cell's insets: padding (its first spacing value, else the table's cell
// padding) plus the frame's width, per side, in pixels.
struct CellInsets {
  std::int32_t side[4] = {0, 0, 0, 0};
  std::int32_t gap[4] = {0, 0, 0, 0};
  std::int32_t frame[4] = {0, 0, 0, 0};
};
[[nodiscard]] CellInsets ComputeCellInsets(TableBoxRecord& box, std::uint32_t cellPadding, std::int32_t fontSize,
                                           std::int32_t reference);

}  // namespace nubrio
