#pragma once

// A language's hyphenation patterns, read by libhyphen from the pattern
// files the system's hyphen packages install. Each set is loaded once, on
// first use, and kept for the life of the process; a language without a
// file is remembered as such, so the folder is searched once per tag.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace nubrio::platform {

// The library's patterns with what reading them needs.
struct LoadedPatterns;

class HyphenPatterns {
 public:
  // Where the hyphen packages put their pattern files.
  static constexpr const char* kPatternFolder = "/usr/share/hyphen/";
  // Longer words are left to the caller's other rules.
  static constexpr std::size_t kMaxWordLength = 64;

  // The set of a language tag such as "de-de", "en-us" or "fr" (any case,
  // '-' or '_'): hyph_de_DE.dic, else hyph_de.dic. Null when there is none
  // or it cannot be read. Call on one thread only.
  [[nodiscard]] static const HyphenPatterns* ForLanguage(std::string_view tag);

  ~HyphenPatterns();
  HyphenPatterns(const HyphenPatterns&) = delete;
  HyphenPatterns& operator=(const HyphenPatterns&) = delete;

  // The places of a lower-case word after which it may be broken:
  // breakAfter[i] is 1 when a hyphen may follow character i. Breaks keep
  // at least the set's minimum of characters (two at the least) on each
  // side. False, with no breaks, for a word the set cannot spell (a
  // character outside its code page, a surrogate) or one too long.
  [[nodiscard]] bool FindBreaks(std::u16string_view lowerWord, std::vector<std::uint8_t>& breakAfter) const;

 private:
  explicit HyphenPatterns(std::unique_ptr<LoadedPatterns> patterns);
  // The word in the set's code page, one byte a character unless the set
  // is in UTF-8; false when it cannot be spelled there.
  [[nodiscard]] bool Encode(std::u16string_view word, std::vector<char>& bytes) const;

  std::unique_ptr<LoadedPatterns> m_patterns;
};

}  // namespace nubrio::platform
