#include "platform/res/StringTable.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The resource tables are generated from their sources and checked in;
// regenerating them must give the same files, so an edit of either alone
// is caught here, for the program's set and the tool's demo set.
TEST(StringTable, GeneratedTablesMatchTheirSources) {
  if (!test::HostProgramExists("python3")) {
    GTEST_SKIP() << "python3 is missing";
  }
  const std::string script = test::SourcePath("tools/gen/gen_resources.py").string();
  EXPECT_EQ(test::RunCommand("python3 '" + script + "' --check").exitCode, 0);
  EXPECT_EQ(test::RunCommand("python3 '" + script + "' --check --source '" +
                             test::SourcePath("tools/nubrio-tool/res").string() + "' --out '" +
                             test::SourcePath("tools/nubrio-tool/res/generated").string() + "'")
                .exitCode,
            0);
}

TEST(StringTable, LoadsEnglishAndFrenchTexts) {
  const platform::WCHAR* english = platform::LoadStringW(nullptr, 5035);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(std::u16string(english), u"File not found");
  const platform::WCHAR* french = platform::LoadStringW(nullptr, 6025);
  ASSERT_NE(french, nullptr);
  EXPECT_EQ(std::u16string(french), u"Fichier endommag\u00E9");
  EXPECT_EQ(platform::LoadStringW(nullptr, 4999), nullptr);
  EXPECT_EQ(std::u16string(platform::LoadStringW(nullptr, 5221)), u"This list is empty");
  EXPECT_EQ(std::u16string(platform::LoadStringW(nullptr, 6234)), u"cette liste est vide");
}

}  // namespace
}  // namespace nubrio
