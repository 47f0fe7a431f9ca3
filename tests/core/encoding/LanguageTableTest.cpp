/*
 * Checks language lookup in both directions, from numeric id to tag and from tag to id, and then
 * the interface language and the search for a localized file. The lookups are plain calls compared
 * with literal values. The other two tests need state set up first: the LC_ALL variable of the
 * process in one, a temporary device root holding three help files in the other.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/encoding/LanguageTable.h"
#include "tests/core/text/TextTestUtil.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// The name comes back as a pointer and a length, so the string is built from both and needs no
// terminator. A null pointer becomes the text (none), so a miss is compared like any other result.
std::u16string NameOf(uint32_t lcid) {
  size_t length = 99;
  const char16_t* name = LanguageTable::FindNameByLcid(lcid, length);
  return name == nullptr ? u"(none)" : std::u16string(name, length);
}

TEST(LanguageTable, FindsTheFirstMatchingRow) {
  EXPECT_EQ(NameOf(0x0409), u"en-us");
  EXPECT_EQ(NameOf(0x0809), u"en-gb");
  // The low ten bits hold the language and the bits above them the sublanguage: 0x4009 is 16 *
  // 0x400 + 9, where 0x0809 is 2 * 0x400 + 9.
  EXPECT_EQ(NameOf(0x4009), u"(none)");  // sublanguage 16: not retried
  EXPECT_EQ(NameOf(0x0018), u"ro-mo");
  EXPECT_EQ(NameOf(0x040C), u"fr");
  EXPECT_EQ(NameOf(0x000C), u"fr");      // a bare language tries its default sublanguage
  EXPECT_EQ(NameOf(0x0416), u"pt-br");
  EXPECT_EQ(NameOf(0x0407), u"de");
  EXPECT_EQ(NameOf(0x0413), u"nl");
  EXPECT_EQ(NameOf(0x0436), u"af");      // a default sublanguage tries the bare language
  EXPECT_EQ(NameOf(0), u"neutral");
  // The id found has sublanguage 2 (2 * 0x400 + 0x2C), so a tag does not always lead to its
  // language's default sublanguage.
  EXPECT_EQ(LanguageTable::FindLcidByName(u"az", 2), 0x082C);
  EXPECT_EQ(LanguageTable::FindLcidByName(u"en-us", 5), 0x0409);
  EXPECT_EQ(LanguageTable::FindLcidByName(u"en-us", 2), 0x0009);  // only the first two characters
  EXPECT_EQ(LanguageTable::FindLcidByName(u"EN", 2), 0);          // tags are compared exactly
  EXPECT_EQ(LanguageTable::FindLcidByName(nullptr, 2), 0);
  // Tags as documents write them: any case, the same length.
  EXPECT_EQ(LanguageTable::FindLcidIgnoringCase(u"EN-US", 5), 0x0409);
  EXPECT_EQ(LanguageTable::FindLcidIgnoringCase(u"Fr", 2), 0x040C);
  EXPECT_EQ(LanguageTable::FindLcidIgnoringCase(u"zh-TW", 5), 0x0404);
  EXPECT_EQ(LanguageTable::FindLcidIgnoringCase(u"EN-US", 2), 0x0009);
  // A tag must match over the whole given length: fr is neither found by a longer text that starts
  // with it nor by its first letter.
  EXPECT_EQ(LanguageTable::FindLcidIgnoringCase(u"fra", 3), 0);
  EXPECT_EQ(LanguageTable::FindLcidIgnoringCase(u"f", 1), 0);
  EXPECT_EQ(LanguageTable::FindLcidIgnoringCase(nullptr, 2), 0);
}

TEST(LanguageTable, InterfaceLanguageFollowsTheSystem) {
  const char* old = std::getenv("LC_ALL");
  // Copied, because the setenv calls below may invalidate the pointer that getenv returned.
  std::string saved = old != nullptr ? old : "";
  setenv("LC_ALL", "fr_FR.UTF-8", 1);
  EXPECT_EQ(GetUiLanguage(), kUiLanguageFrench);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // A system language without its own interface gives English. The answer changes within one
  // process, so it must not be cached from the call above.
  EXPECT_EQ(GetUiLanguage(), kUiLanguageEnglish);
  EXPECT_FALSE(IsCjkUiLanguage());
  // LC_ALL belongs to the whole process and would leak into later tests. A variable that was unset
  // is unset again, not left empty.
  old != nullptr ? setenv("LC_ALL", saved.c_str(), 1) : unsetenv("LC_ALL");
  EXPECT_EQ(GetStringResource(999999), nullptr);
}

TEST(LanguageTable, FindsLocalizedFilesByTag) {
  test::TempDeviceRoot root;
  test::WriteFileText(root / "help_en.htm", "x");
  test::WriteFileText(root / "help_fr.htm", "x");
  test::WriteFileText(root / "help_neutral.htm", "x");
  const TextString pattern(u"\\help_%.htm");
  const TextString placeholder(u"%");
  struct Case {
    uint32_t language;
    uint32_t sublanguage;
    bool found;
    const char16_t* path;
  };
  const Case cases[] = {
      {9, 1, true, u"\\help_en.htm"},       // en-us missing, then en
      {12, 0, true, u"\\help_fr.htm"},
      {0x16, 2, false, u""},  // pt, then pt-br (twice): all missing
      {0x7F, 0, true, u"\\help_neutral.htm"},
  };
  for (const Case& c : cases) {
    TextString out;
    EXPECT_EQ(FindLocalizedFile(pattern, placeholder, c.language, c.sublanguage, out), c.found) << c.language;
    // For a miss only the return value counts; nothing is required of the output path.
    if (c.found) {
      EXPECT_EQ(test::ViewWide(out), c.path);
    }
  }
}

}  // namespace
}  // namespace nubrio
