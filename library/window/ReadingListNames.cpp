/*
 * Picks a free name for a new reading list and turns a tap on a star row into a rating. Both are
 * plain calculations on their arguments, apart from the base name, which is loaded from the string
 * resources.
 */
#include "library/window/ReadingListNames.h"

#include <algorithm>

#include "gui/dialog/TextHelpers.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kNewListText = 5421;
constexpr int kStarCount = 5;

}  // namespace

std::u16string ProposedReadingListName(const std::vector<std::u16string>& taken) {
  const std::u16string base = LoadText(kNewListText);
  auto isTaken = [&taken](const std::u16string& name) {
    return std::find(taken.begin(), taken.end(), name) != taken.end();
  };
  std::u16string name = base;
  // The search ends because taken is finite. With the base name and the base name plus 1 taken,
  // the result is the base name plus 2; gaps are filled first. The comparison is exact, case
  // included.
  for (unsigned number = 1; isTaken(name); ++number) {
    name = base;
    for (char c : std::to_string(number)) {
      name += static_cast<char16_t>(c);
    }
  }
  return name;
}

std::optional<int> RatingAtTap(int x, int left, int width) {
  if (width <= 0 || x < left - width || x >= left + kStarCount * width) {
    return std::nullopt;
  }
  // Left of the first star is no star at all.
  if (x < left) {
    return 0;
  }
  // With left 100 and width 20, x = 145 gives 45 / 20 + 1 = 3; 80 to 99 gives 0, 199 gives 5, and
  // 79 or 200 gives nothing.
  return (x - left) / width + 1;
}

}  // namespace nubrio
