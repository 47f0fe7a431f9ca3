// Words broken at a line's end by their text's language: its hyphenation
// patterns where the system has them, the syllable rule where it has
// none; headings keep a word whole unless it cannot fit a line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "layout/LayoutHandlers.h"
#include "tests/layout/support/PagedText.h"

namespace nubrio::test {
namespace {

// The texts of the first page's lines, joined by '|'.
std::string LineTexts(const std::string& pages) {
  std::istringstream in(pages);
  std::string line;
  std::string out;
  while (std::getline(in, line)) {
    if (line.rfind("page ", 0) == 0 && !out.empty()) {
      break;
    }
    const std::size_t open = line.find('"');
    if (line.rfind("line ", 0) == 0 && open != std::string::npos) {
      out += (out.empty() ? "" : "|") + line.substr(open + 1, line.size() - open - 2);
    }
  }
  return out;
}

class HyphenationLines : public ::testing::Test {
 protected:
  // The head's language is read through the layout's mark-up reader.
  void SetUp() override { InstallLayoutHandlers(); }
};

TEST_F(HyphenationLines, WordsBreakByTheLanguageOfTheirText) {
  struct Case {
    const char* what;
    const char* html;
    int width;
    const char* lines;
  };
  const Case cases[] = {
      {"the document's language",
       "<html lang=de><body>aa Benutzeroberfl\xc3\xa4" "che aaaaa Kurzanleitung</body></html>", 120,
       "aa Benutzer-|oberfl\xc3\xa4" "che |aaaaa Kurzan-|leitung"},
      {"the head's language",
       "<html><head><dc:language>fr</dc:language></head><body>aaaaaa d\xc3\xa9marrage</body></html>", 112,
       "aaaaaa d\xc3\xa9mar-|rage"},
      {"an element's language", "<html lang=de><body><p lang=en-us>aaaaa september</p></body></html>", 96,
       "aaaaa sep-|tember"},
      // English patterns do not break so short a word; the syllable rule
      // serves a language without patterns, and text of no language.
      {"English", "<html lang=en-us><body>aaaaaaaaa guidebook</body></html>", 120, "aaaaaaaaa |guidebook"},
      {"a language without patterns", "<html lang=eu><body>aaaaaaaaa guidebook</body></html>", 120,
       "aaaaaaaaa gui-|debook"},
      {"no language", "<html><body>aaaaaaaaa guidebook</body></html>", 120, "aaaaaaaaa gui-|debook"},
      {"body text breaks a word that does not fit the line's rest",
       "<html lang=en-us><body><p>aa hyphenation</p></body></html>", 104, "aa hyphen-|ation"},
      {"a heading keeps a word that fits a line whole",
       "<html lang=en-us><body><h6>aa hyphenation</h6></body></html>", 104, "aa |hyphenation"},
      {"a heading breaks a word longer than a line",
       "<html lang=de><body><h6>Benutzeroberfl\xc3\xa4" "che</h6></body></html>", 96,
       "Benutzer-|oberfl\xc3\xa4" "che"},
  };
  for (const Case& c : cases) {
    PageSetup setup;
    setup.width = c.width;
    PagedText text(c.html, ReaderKind::kMarkup, setup);
    ASSERT_TRUE(text.IsLaidOut()) << c.what;
    EXPECT_EQ(LineTexts(text.Pages(true, false)), c.lines) << c.what;
  }
}

}  // namespace
}  // namespace nubrio::test
