/*
 * Converts between stored settings and combo entries by small tables, and by arithmetic for
 * margins. Entries are clamped to the valid range before use, and a setting that no table holds
 * falls back to entry 0. The selection tables are parallel, so one entry picks both its action and
 * its setting.
 */
#include "library/options/OptionChoices.h"

#include <algorithm>
#include <iterator>

namespace nubrio::OptionChoices {

namespace {

constexpr std::uint32_t kLineSpacings[kLineSpacingEntries] = {0, 1, 2, 3, 4, 6, 8};
constexpr std::uint32_t kSelectionSettings[kSelectionEntries] = {0, 1, 2, 3, 4, 7, 9};
constexpr std::uint32_t kSelectionActions[kSelectionEntries] = {56, 57, 59, 58, 60, 63, 65};
constexpr std::uint32_t kOrientationActions[] = {75, 78, 77, 76};

int ClampEntry(int entry, int count) { return std::clamp(entry, 0, count - 1); }

}  // namespace

// With a default of 30 the limits are 10, 20, 30, 40 and 50: a margin of 10 is entry 1, 11 is
// entry 2 and 51 is entry 6.
int MarginEntryOf(std::int64_t defaultMargin, std::int64_t margin) {
  if (margin <= 0) {
    return 0;
  }
  for (int thirds = 1; thirds <= 5; ++thirds) {
    if (margin <= thirds * defaultMargin / 3) {
      return thirds;
    }
  }
  return 6;
}

std::int64_t MarginOfEntry(std::int64_t defaultMargin, int entry) {
  const int thirds = ClampEntry(entry, kMarginEntries);
  // With a default of 30, entry 5 gives 50 and entry 6 jumps to 60, which MarginEntryOf maps back
  // to 6.
  return thirds == 6 ? 2 * defaultMargin : thirds * defaultMargin / 3;
}

// A value of 6 is entry 5; 5 is not in the table and gives entry 0.
int LineSpacingEntryOf(std::uint32_t quarters) {
  const auto* found = std::find(std::begin(kLineSpacings), std::end(kLineSpacings), quarters);
  return found != std::end(kLineSpacings) ? static_cast<int>(found - std::begin(kLineSpacings)) : 0;
}

std::uint32_t LineSpacingOfEntry(int entry) { return kLineSpacings[ClampEntry(entry, kLineSpacingEntries)]; }

int SelectionEntryOf(std::uint32_t setting) {
  const auto* found = std::find(std::begin(kSelectionSettings), std::end(kSelectionSettings), setting);
  return found != std::end(kSelectionSettings) ? static_cast<int>(found - std::begin(kSelectionSettings)) : 0;
}

std::uint32_t SelectionActionOfEntry(int entry) { return kSelectionActions[ClampEntry(entry, kSelectionEntries)]; }

std::uint32_t SelectionSettingOfEntry(int entry) {
  return kSelectionSettings[ClampEntry(entry, kSelectionEntries)];
}

std::uint32_t OrientationActionOfEntry(int entry) {
  return kOrientationActions[ClampEntry(entry, static_cast<int>(std::size(kOrientationActions)))];
}

}  // namespace nubrio::OptionChoices
