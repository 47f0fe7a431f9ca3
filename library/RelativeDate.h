#pragma once

// How long ago a book was last read, as the library list says it: "Today",
// "Yesterday", "3 days ago", "1 month ago", "13 months ago".

#include <cstdint>
#include <string>

namespace nubrio {

// String ids.
inline constexpr uint32_t kTodayText = 5237;
inline constexpr uint32_t kYesterdayText = 5238;
inline constexpr uint32_t kMonthsAgoText = 5239;
inline constexpr uint32_t kOneMonthAgoText = 5240;
inline constexpr uint32_t kDaysAgoText = 5241;

// then and now in seconds since 1970 (UTC). A time after now has no text.
// The difference is counted as a calendar span from 1601-01-01: whole
// years, whole months, days.
[[nodiscard]] std::u16string RelativeDateText(uint32_t then, uint32_t now);

}  // namespace nubrio
