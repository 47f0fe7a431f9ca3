/*
 * Fills a box's unset values from the part around it, table to row and row to cell, then turns the
 * merged cell box into clamped per-side sizes.
 */
#include "layout/table/TableBox.h"

#include <algorithm>

#include "layout/style/StyleLength.h"

namespace nubrio {
namespace {

// A padding, frame or gap wider than this is taken as this wide.
constexpr std::int32_t kMaxInset = 4095;
constexpr std::uint32_t kUnsetAlignment = 8;

std::int32_t ResolveInset(std::uint32_t length, std::int32_t fontSize, std::int32_t reference) {
  // The step flag is masked off before resolving; a negative result becomes 0.
  const std::uint32_t value = length & ~StyleLength::kStep;
  return std::clamp(StyleLength::Resolve(value, fontSize, reference), 0, kMaxInset);
}

}  // namespace

// Width and height are not inherited, so a cell keeps its own.
void InheritTableBox(TableBoxRecord& target, const TableBoxRecord& source) {
  if (target.background.IsNone()) {
    target.background = source.background;
  }
  target.frame.MergeFrom(source.frame, 0xF);
  if (target.verticalAlignment == kUnsetAlignment) {
    target.verticalAlignment = source.verticalAlignment;
  }
  target.spacing[0].InheritUnset(source.spacing[0]);
  target.spacing[1].InheritUnset(source.spacing[1]);
}

CellInsets ComputeCellInsets(TableBoxRecord& box, std::uint32_t cellPadding, std::int32_t fontSize,
                             std::int32_t reference) {
  // Changes the caller's box, and must precede the loop, which reads this padding.
  box.spacing[0].ReplaceRelative(cellPadding);
  CellInsets insets;
  for (std::uint32_t side = 0; side < 4; ++side) {
    insets.frame[side] = std::clamp(static_cast<std::int32_t>(box.frame.GetSide(side).length), 0, kMaxInset);
    // Needs the frame set just above: padding 5 and frame 2 give 7.
    insets.side[side] = ResolveInset(box.spacing[0].GetSide(side).length, fontSize, reference) + insets.frame[side];
    // Gaps are stored times 16: 3 becomes 48, at most 65520.
    insets.gap[side] = ResolveInset(box.spacing[1].GetSide(side).length, fontSize, reference) << 4;
  }
  return insets;
}

}  // namespace nubrio
