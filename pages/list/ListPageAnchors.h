#pragma once

// The anchors of the list pages, after the "$": "vrpwordlist", optionally
// followed by "&" and the list's primary language in decimal, and
// "vrpsearchhistory". Both are recognised by their first characters, case
// and all.

#include <cstdint>
#include <string_view>

#include "core/text/StringSlice.h"

namespace nubrio {

inline constexpr std::u16string_view kWordListAnchorName = u"vrpwordlist";
inline constexpr std::u16string_view kSearchHistoryAnchorName = u"vrpsearchhistory";

[[nodiscard]] bool IsWordListAnchorName(std::u16string_view name);
[[nodiscard]] bool IsSearchHistoryAnchorName(std::u16string_view name);
// The language a word list anchor names; -1 when it names none.
[[nodiscard]] std::int64_t ParseWordListLanguage(const StringSlice& name);
// "vrpwordlist&" and the language; false when memory runs out.
[[nodiscard]] bool WriteWordListAnchorName(std::uint32_t language, StringSlice& anchor);

}  // namespace nubrio
