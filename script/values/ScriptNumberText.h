#pragma once

// Numbers as the script language writes them: at most 15 significant
// digits, fixed notation from 1e-6 up to below 1e22, "Infinity" and "NaN".
// 0.1 gives 0.1, 1/3 gives 0.333333333333333, 1e21 a 1 and 21 zeros, 1e22
// gives 1e22 and 1.5e-7 gives 1.5e-7.

#include <cstdint>

namespace nubrio {

// Long enough for every text FormatScriptNumber writes.
inline constexpr std::uint32_t kScriptNumberTextSize = 32;

// Writes the text of x and returns its length.
[[nodiscard]] std::uint32_t FormatScriptNumber(double x, char16_t (&text)[kScriptNumberTextSize]);

}  // namespace nubrio
