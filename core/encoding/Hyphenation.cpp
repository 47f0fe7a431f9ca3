/*
 * Answers hyphenation questions for a language id. The id is turned into its language tag, the
 * platform is asked for that tag's pattern set, and the answer is remembered, so the table scan
 * and the platform query happen once per id. Both public methods go through this one lookup.
 */
#include "core/encoding/Hyphenation.h"

#include <map>
#include <string>

#include "core/encoding/LanguageTable.h"
#include "platform/text/HyphenPatterns.h"

namespace nubrio {
namespace {

// The set of each language asked for, null for one without; kept for the
// life of the process, as the sets themselves are.
const platform::HyphenPatterns* PatternsOf(std::uint16_t language) {
  if (language == 0) {
    return nullptr;
  }
  static auto* known = new std::map<std::uint16_t, const platform::HyphenPatterns*>();
  const auto found = known->find(language);
  if (found != known->end()) {
    return found->second;
  }
  std::size_t length = 0;
  const char16_t* tag = LanguageTable::FindNameByLcid(language, length);
  std::string ascii;
  for (std::size_t i = 0; tag != nullptr && i < length; ++i) {
    ascii += static_cast<char>(tag[i] < 0x80 ? tag[i] : '?');
  }
  // A null tag leaves ascii empty, so null is recorded without asking the platform.
  const platform::HyphenPatterns* patterns = ascii.empty() ? nullptr : platform::HyphenPatterns::ForLanguage(ascii);
  (*known)[language] = patterns;
  return patterns;
}

}  // namespace

bool Hyphenation::HasPatterns(std::uint16_t language) { return PatternsOf(language) != nullptr; }

bool Hyphenation::FindBreaks(std::uint16_t language, std::u16string_view lowerWord,
                             std::vector<std::uint8_t>& breakAfter) {
  const platform::HyphenPatterns* patterns = PatternsOf(language);
  if (patterns == nullptr) {
    // One zero per character, so breakAfter can still be indexed by position.
    breakAfter.assign(lowerWord.size(), 0);
    return false;
  }
  return patterns->FindBreaks(lowerWord, breakAfter);
}

}  // namespace nubrio
