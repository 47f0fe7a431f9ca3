// The languages a selected word is looked up in: the text's own, the
// book's pair for a word of the book's main language, and only those of
// the word's script.
#include <gtest/gtest.h>

#include <string_view>

#include "reader/view/WordLanguages.h"

namespace nubrio {
namespace {

// Runs a table of cases through ChooseWordLanguages, which picks one or two lookup languages from
// a word, the language of its text and the languages of the book. In the book's values the pair
// comes first and the main language last. A 0 means no language, so {kEnglish, 0} is a lookup in
// English alone, and {0, 0} leaves nothing to look the word up in.
constexpr std::uint16_t kEnglish = 1033;
constexpr std::uint16_t kFrench = 1036;
constexpr std::uint16_t kJapanese = 1041;
constexpr std::uint16_t kChinese = 2052;
constexpr std::u16string_view kCat = u"\u732B";

TEST(WordLanguages, TheTextsLanguageThePairOrTheWordsScript) {
  const struct {
    const char* what;
    // An empty word has no script that could rule a language out, so the text's language stays.
    std::u16string_view word;
    std::uint16_t textLanguage;
    BookLanguages book;
    WordLanguages expected;
  } cases[] = {
      {"an English word in an English book", u"cat", kEnglish, {0, 0, kEnglish}, {kEnglish, 0}},
      {"a French word in an English book", u"chat", kFrench, {0, 0, kEnglish}, {kFrench, 0}},
      {"a French word in an English book teaching French",
       u"chat",
       kFrench,
       {kEnglish, kFrench, kEnglish},
       {kFrench, 0}},
      {"an English word in an English book teaching French",
       u"cat",
       kEnglish,
       {kEnglish, kFrench, kEnglish},
       {kEnglish, kFrench}},
      {"a pair of one language", u"cat", kEnglish, {kEnglish, kEnglish, kEnglish}, {kEnglish, 0}},
      {"a Chinese character in an English book", kCat, kEnglish, {0, 0, kEnglish}, {0, 0}},
      {"a Chinese character in a Chinese book", kCat, kChinese, {0, 0, kChinese}, {kChinese, 0}},
      {"a Chinese character in an English book teaching Chinese",
       kCat,
       kEnglish,
       {kEnglish, kChinese, kEnglish},
       {kChinese, 0}},
      {"a Latin word in a Japanese book", u"Tokyo", kJapanese, {0, 0, kJapanese}, {0, 0}},
      {"a Latin word in a Japanese book teaching English",
       u"Tokyo",
       kJapanese,
       {kJapanese, kEnglish, kJapanese},
       {kEnglish, 0}},
      {"no word", u"", kJapanese, {0, 0, kJapanese}, {kJapanese, 0}},
  };
  for (const auto& c : cases) {
    const WordLanguages chosen = ChooseWordLanguages(c.word, c.textLanguage, c.book);
    // The order counts: the text's language comes first and its partner second. When the script
    // rules out the first, the partner moves up, as with the Chinese character in an English book,
    // which gives {kChinese, 0}.
    EXPECT_EQ(chosen.first, c.expected.first) << c.what;
    EXPECT_EQ(chosen.second, c.expected.second) << c.what;
  }
}

}  // namespace
}  // namespace nubrio
