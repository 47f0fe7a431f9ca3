// Break places by the languages' hyphenation patterns. The patterns of
// English, German and French come with the build's packages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoding/Hyphenation.h"

namespace nubrio {
namespace {

constexpr std::uint16_t kEnglish = 0x0409;
constexpr std::uint16_t kGerman = 0x0407;
constexpr std::uint16_t kFrench = 0x040C;

// The word with a '-' at each break place.
std::u16string Hyphenated(std::uint16_t language, std::u16string_view word, bool& found) {
  std::vector<std::uint8_t> breaks;
  found = Hyphenation::FindBreaks(language, word, breaks);
  std::u16string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    out += word[i];
    if (i < breaks.size() && breaks[i] != 0) {
      out += u'-';
    }
  }
  return out;
}

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

// One table, so that the German patterns, which take seconds to read, are
// read once. A word the patterns cannot serve gives no break and says so:
// the caller then has its own rules.
TEST(Hyphenation, WordsBreakWhereTheirLanguagesPatternsSay) {
  struct Case {
    std::uint16_t language;
    std::u16string_view word;
    std::u16string_view expected;
    bool found;
  };
  const Case cases[] = {
      // Too short to break, however the syllables fall.
      {kEnglish, u"guide", u"guide", true},
      {kEnglish, u"september", u"sep-tem-ber", true},
      {kEnglish, u"hyphenation", u"hy-phen-ation", true},
      // Three letters at least stay after an English hyphen.
      {kEnglish, u"reader", u"reader", true},
      {kGerman, u"kurzanleitung", u"kurz-an-lei-tung", true},
      {kGerman, u"benutzeroberfl\u00e4che", u"be-nut-zer-ober-fl\u00e4-che", true},
      {kGerman, u"schemata", u"sche-ma-ta", true},
      {kFrench, u"d\u00e9marrage", u"d\u00e9-mar-rage", true},
      {kFrench, u"biblioth\u00e8que", u"bi-blio-th\u00e8que", true},
      // No language, and Basque, which has a tag but no hyphen package of
      // the system.
      {0, u"september", u"september", false},
      {0x042D, u"september", u"september", false},
      // Greek letters have no place in the German patterns' code page.
      {kGerman, u"\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7", u"\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7", false},
      {kEnglish, u"", u"", false},
      // A control character ends a word for the library: none is passed.
      {kEnglish, std::u16string_view(u"sep\0tember", 10), std::u16string_view(u"sep\0tember", 10), false},
      {kEnglish, u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
       u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", false},
  };
  for (const Case& c : cases) {
    bool found = !c.found;
    EXPECT_EQ(Narrow(Hyphenated(c.language, c.word, found)), Narrow(c.expected)) << Narrow(c.word);
    EXPECT_EQ(found, c.found) << Narrow(c.word);
    EXPECT_EQ(Hyphenation::HasPatterns(c.language), c.language != 0 && c.language != 0x042D) << c.language;
  }
}

}  // namespace
}  // namespace nubrio
