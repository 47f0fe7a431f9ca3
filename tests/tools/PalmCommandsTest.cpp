#include <gtest/gtest.h>

#include "tests/fixtures/gen/PalmDatabaseFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

TEST(PalmCommands, DumpAndCopyTheTwoRecordFixture) {
  test::TempDir dir;
  test::StandardPalmDatabase("two").WriteTo(dir / "two.pdb");
  ToolResult dump = RunTool({"pdb-dump", (dir / "two.pdb").string()});
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.out,
            "name=test type=TEXt creator=REAd count=2\n"
            "0 off=96 size=3 attr=0 uid=1\n"
            "1 off=99 size=2 attr=0 uid=2\n");
  EXPECT_EQ(RunTool({"pdb-copy", (dir / "two.pdb").string(), (dir / "copy.pdb").string()}).exitCode, 0);
  EXPECT_EQ(RunTool({"pdb-dump", (dir / "copy.pdb").string()}).out, dump.out);
  // A copy onto itself reads the old file to the end before the new one
  // replaces it.
  EXPECT_EQ(RunTool({"pdb-copy", (dir / "copy.pdb").string(), (dir / "copy.pdb").string()}).exitCode, 0);
  EXPECT_EQ(RunTool({"pdb-dump", (dir / "copy.pdb").string()}).out, dump.out);
  EXPECT_EQ(RunTool({"pdb-dump", (dir / "missing.pdb").string()}).exitCode, 1);
}

TEST(PalmCommands, TitleOfAnIndependentlyWrittenDocument) {
  if (!test::HostProgramExists("txt2pdbdoc")) {
    GTEST_SKIP() << "txt2pdbdoc is not installed";
  }
  test::TempDir dir;
  test::WriteFileText(dir / "book.txt", "It was a dark and stormy night.\n");
  std::string command =
      "txt2pdbdoc 'A Dark Night' '" + (dir / "book.txt").string() + "' '" + (dir / "book.pdb").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ToolResult title = RunTool({"title", (dir / "book.pdb").string()});
  EXPECT_EQ(title.exitCode, 0);
  EXPECT_EQ(title.out, "A Dark Night\n");
  // No 2-byte gap after the entries, and every record's attributes 0x40.
  ToolResult dump = RunTool({"pdb-dump", (dir / "book.pdb").string()});
  EXPECT_NE(dump.out.find("type=TEXt creator=REAd count=2\n0 off=94 "), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("attr=64"), std::string::npos);
  EXPECT_EQ(RunTool({"title", (dir / "book.txt").string()}).exitCode, 1);
}

}  // namespace
}  // namespace nubrio::tool
