#pragma once

// Where a word of a language may take a hyphen, by the language's
// hyphenation patterns where the system has a set for it.

#include <cstdint>
#include <string_view>
#include <vector>

namespace nubrio {

class Hyphenation {
 public:
  // Whether a pattern set serves the language (a Windows language id; 0,
  // no language, has none).
  [[nodiscard]] static bool HasPatterns(std::uint16_t language);
  // breakAfter[i] is 1 where a hyphen may follow character i of the
  // lower-case word. False, with no breaks, when the language has no
  // pattern set or its set cannot spell the word.
  [[nodiscard]] static bool FindBreaks(std::uint16_t language, std::u16string_view lowerWord,
                                       std::vector<std::uint8_t>& breakAfter);
};

}  // namespace nubrio
