/*
 * Checks the fixed version and platform texts, then the lookup of language names by LCID.
 */
#include "core/system/ProgramVersion.h"

#include <gtest/gtest.h>

#include "core/encoding/LanguageName.h"

namespace nubrio {
namespace {

TEST(ProgramVersion, ReadsAsTheAboutSheetShowsIt) {
  TextString text;
  GetVersionText(text);
  EXPECT_TRUE(text.EqualsWide(u"5.2 build 563(WinCE)"));
  GetPlatformName(text);
  EXPECT_TRUE(text.EqualsWide(u"WinCE"));
}

TEST(LanguageName, FallsBackToTheDefaultSublanguageOrNeutral) {
  // The low ten bits pick the language and the bits above them the sublanguage: 0x0C0C is language
  // 0x0C with sublanguage 3, fr-ca, while 0x1C0C has sublanguage 7 and falls to neutral.
  const struct {
    uint32_t lcid;
    const char16_t* name;
  } cases[] = {
      {0x040C, u"fr"}, {0x0C0C, u"fr-ca"}, {0x1C0C, u"neutral"}, {0x000C, u"fr"}, {0x0009, u"en"},
      {0x007F, u"neutral"}, {0xFFFF, u"neutral"},
  };
  for (const auto& c : cases) {
    TextString name;
    GetLanguageName(c.lcid, name);
    EXPECT_TRUE(name.EqualsWide(c.name)) << std::hex << c.lcid;
  }
}

}  // namespace
}  // namespace nubrio
