#pragma once

// Small rules the library's dialogs share: the name proposed for a new
// reading list, and the rating a tap on a row of five stars gives.

#include <optional>
#include <string>
#include <vector>

namespace nubrio {

// "My Reading list" (string 5421), or that text followed directly by 1,
// 2, ... : the first that taken does not hold.
[[nodiscard]] std::u16string ProposedReadingListName(const std::vector<std::u16string>& taken);

// A tap at x on stars of width each from left: from one width left of the
// first star to its left edge 0, on star k (from 1) k; elsewhere nothing.
[[nodiscard]] std::optional<int> RatingAtTap(int x, int left, int width);

}  // namespace nubrio
