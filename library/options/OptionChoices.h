#pragma once

// How the options pages show a setting as a drop-down entry and store an
// entry back: margins, line spacing, the default selection action and the
// orientation.

#include <cstdint>

namespace nubrio::OptionChoices {

inline constexpr int kMarginEntries = 7;
inline constexpr int kLineSpacingEntries = 7;
inline constexpr int kSelectionEntries = 7;

// The margin entry of a horizontal margin m under the default margin M:
// "None" up to 0, then each third of M one entry more, "Extra large" past
// five thirds.
[[nodiscard]] int MarginEntryOf(std::int64_t defaultMargin, std::int64_t margin);
// The horizontal margin an entry stores (the vertical one is half of it).
[[nodiscard]] std::int64_t MarginOfEntry(std::int64_t defaultMargin, int entry);

// Line spacing is kept in extra quarter lines; a value no entry stores
// shows "Single".
[[nodiscard]] int LineSpacingEntryOf(std::uint32_t quarters);
[[nodiscard]] std::uint32_t LineSpacingOfEntry(int entry);

// The default-selection-action setting's entry, the reader action that an
// entry runs and the setting value that action stores.
[[nodiscard]] int SelectionEntryOf(std::uint32_t setting);
[[nodiscard]] std::uint32_t SelectionActionOfEntry(int entry);
[[nodiscard]] std::uint32_t SelectionSettingOfEntry(int entry);

// The reader action that turns the screen to an orientation entry
// (normal, 90° right, 90° left, 180°).
[[nodiscard]] std::uint32_t OrientationActionOfEntry(int entry);

}  // namespace nubrio::OptionChoices
