/*
 * Checks how the name of a locale's character set turns into a Windows code page, and that GetACP
 * and CP_ACP follow the locale in force at the time of the call.
 */
#include <gtest/gtest.h>

#include "platform/text/AnsiCodePage.h"
#include "platform/text/MultiByte.h"
#include "tests/support/ScopedEnvironment.h"

namespace nubrio::platform {
namespace {

TEST(AnsiCodePage, MatchesTheLocaleCharacterSet) {
  struct Case {
    const char* codeset;
    UINT codePage;
  };
  // Names match whole and without regard to case: "utf-8" is found, while "UTF-8x", the empty name
  // and other unlisted sets fall back to 1252.
  const Case cases[] = {
      {"UTF-8", 65001},       {"utf-8", 65001},         {"ANSI_X3.4-1968", 1252}, {"ISO-8859-1", 1252},
      {"ISO-8859-15", 28605}, {"ISO-8859-2", 28592},    {"KOI8-R", 20866},        {"CP1251", 1251},
      {"EUC-JP", 51932},      {"EUC-KR", 949},          {"GB2312", 936},          {"GB18030", 54936},
      {"BIG5", 950},          {"TIS-620", 874},         {"ARMSCII-8", 1252},      {"", 1252},
      {"UTF-8x", 1252},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageOfCodeset(c.codeset), c.codePage) << c.codeset;
  }
}

TEST(AnsiCodePage, FollowsTheCharacterLocaleOfTheProcess) {
  // The same two bytes are one character in UTF-8 and two in 1252, so the count alone tells which
  // page was used.
  const char eAcute[] = "\xC3\xA9";
  WCHAR wide[4] = {};
  {
    test::ScopedCharacterLocale locale("C.UTF-8");
    EXPECT_EQ(GetACP(), 65001u);
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, eAcute, 2, wide, 4), 1);
    EXPECT_EQ(wide[0], u'\u00E9');
  }
  test::ScopedCharacterLocale locale("C");
  EXPECT_EQ(GetACP(), 1252u);
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, eAcute, 2, wide, 4), 2);
  EXPECT_EQ(wide[0], u'\u00C3');
  EXPECT_EQ(wide[1], u'\u00A9');
}

}  // namespace
}  // namespace nubrio::platform
