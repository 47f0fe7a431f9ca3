#pragma once

// Characters a line may not be broken after (opening brackets and quotes)
// or before (closing marks and punctuation), for Latin and CJK text.

namespace nubrio {

[[nodiscard]] bool NoBreakAfter(char16_t c);
[[nodiscard]] bool NoBreakBefore(char16_t c);

}  // namespace nubrio
