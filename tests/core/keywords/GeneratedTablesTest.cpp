#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The generated keyword trees and lexer tables are checked in; this keeps
// them in step with their definition files, run as the README shows it (the
// generator finds every definition of the tree).
TEST(GeneratedTables, MatchTheirDefinitions) {
  if (!test::HostProgramExists("python3")) {
    GTEST_SKIP() << "python3 is not installed";
  }
  test::CommandResult result = test::RunCommand("PYTHONDONTWRITEBYTECODE=1 python3 '" +
                                                test::SourcePath("tools/gen/tables.py").string() + "' --check 2>&1");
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
