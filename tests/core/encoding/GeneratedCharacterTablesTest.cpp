#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The character tables under core/encoding/generated/ are checked in; running the
// generator again over the installed Unicode data must give the same files,
// so a hand edit or a changed rule without regenerating is caught here.
TEST(GeneratedCharacterTables, MatchTheGenerator) {
  const std::filesystem::path unicodeData = "/usr/share/unicode/UnicodeData.txt";
  if (!test::HostProgramExists("python3") || !std::filesystem::exists(unicodeData)) {
    GTEST_SKIP() << "python3 or the unicode-data package is missing";
  }
  test::TempDir dir;
  const std::string command = "python3 '" + test::SourcePath("tools/gen/gen_char_tables.py").string() +
                              "' --out '" + dir.Path().string() + "' >/dev/null";
  ASSERT_EQ(test::RunCommand(command).exitCode, 0);
  const std::filesystem::path checkedIn = test::SourcePath("core/encoding/generated");
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::filesystem::path name = entry.path().filename();
    EXPECT_EQ(test::ReadFileBytes(entry.path()), test::ReadFileBytes(checkedIn / name)) << name;
    ++compared;
  }
  EXPECT_EQ(compared, 5);
}

}  // namespace
}  // namespace nubrio
