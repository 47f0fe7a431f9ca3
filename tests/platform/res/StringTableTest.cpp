#include "platform/res/StringTable.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The string table is generated from resources/strings.txt and checked in;
// regenerating it must give the same file, so an edit of either alone is
// caught here.
TEST(StringTable, MatchesItsSource) {
  if (!test::HostProgramExists("python3")) {
    GTEST_SKIP() << "python3 is missing";
  }
  test::TempDir dir;
  const std::string command = "python3 '" + test::SourcePath("tools/gen/gen_string_table.py").string() +
                              "' --out '" + (dir / "StringTable.inc").string() + "'";
  ASSERT_EQ(test::RunCommand(command).exitCode, 0);
  EXPECT_EQ(test::ReadFileBytes(dir / "StringTable.inc"),
            test::ReadFileBytes(test::SourcePath("platform/res/generated/StringTable.inc")));
}

TEST(StringTable, LoadsEnglishAndFrenchTexts) {
  const platform::WCHAR* english = platform::LoadStringW(nullptr, 5035);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(std::u16string(english), u"File not found");
  const platform::WCHAR* french = platform::LoadStringW(nullptr, 6025);
  ASSERT_NE(french, nullptr);
  EXPECT_EQ(std::u16string(french), u"Fichier endommag\u00E9");
  EXPECT_EQ(platform::LoadStringW(nullptr, 4999), nullptr);
}

}  // namespace
}  // namespace nubrio
