#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The generated keyword trees and lexer tables are checked in; this keeps
// them in step with their definition files.
TEST(GeneratedTables, MatchTheirDefinitions) {
  if (!test::HostProgramExists("python3")) {
    GTEST_SKIP() << "python3 is not installed";
  }
  std::string definitions;
  const std::filesystem::path root = test::SourcePath("");
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::end(it); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with(".") || name == "build")) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    if (extension == ".kw" || extension == ".lex") {
      definitions += " '" + it->path().string() + "'";
    }
  }
  ASSERT_FALSE(definitions.empty());
  test::CommandResult result = test::RunCommand("PYTHONDONTWRITEBYTECODE=1 python3 '" +
                                                test::SourcePath("tools/gen/tables.py").string() +
                                                "' --check" + definitions + " 2>&1");
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(GeneratedTables, GeneratorsRefuseBadDefinitions) {
  if (!test::HostProgramExists("python3")) {
    GTEST_SKIP() << "python3 is not installed";
  }
  test::CommandResult result =
      test::RunCommand("PYTHONDONTWRITEBYTECODE=1 python3 '" +
                       test::SourcePath("tools/gen/test_tables.py").string() + "' 2>&1");
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace
}  // namespace nubrio
