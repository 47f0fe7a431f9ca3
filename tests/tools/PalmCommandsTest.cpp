/*
 * Drives pdb-dump, pdb-copy and title through RunTool on files in a temporary folder of each
 * test's own. The dump is the measure of a copy: it prints the header fields and the record table
 * but not the file's name, so the dumps of a database and its copy can be compared as they are.
 * Failures are made on purpose, by a fault point in the file layer, by damaged databases and by a
 * FIFO, and the error text is compared along with what is left in the folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/fs/FaultPoints.h"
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
  // A Palm database has a 78-byte header and 8 bytes for each record entry: 78 + 2 * 8 = 94, and a
  // 2-byte gap puts record 0 at 96. Its 3 bytes put record 1 at 99.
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

// A copy is written, synced and renamed once; until then nothing exists at
// its name, and a full disk says so and leaves nothing behind.
TEST(PalmCommands, CopyWritesOnceAndSaysWhyItFailed) {
  test::TempDir dir;
  test::StandardPalmDatabase("two").WriteTo(dir / "two.pdb");
  const std::string from = (dir / "two.pdb").string();
  const std::string to = (dir / "copy.pdb").string();
  // The first write from here on fails. The 0 afterwards must come before the next run of the
  // tool, or the fault would still be set for the copy that has to succeed.
  platform::FailNthFileWrite(1);
  ToolResult full = RunTool({"pdb-copy", from, to});
  platform::FailNthFileWrite(0);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err,
            "nubrio-tool: copying " + from + " to " + to + " failed: no space left on the device\n");
  // The one entry left is two.pdb: neither the copy nor a temporary file remains.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  platform::StartFilePointTrace();
  EXPECT_EQ(RunTool({"pdb-copy", from, to}).exitCode, 0);
  // The first sync comes before the rename, so that the new name never stands for data that is not
  // yet written out. The whole database goes out in a single write.
  EXPECT_EQ(platform::TakeFilePointTrace(), "write sync rename sync");
}

// Malformed databases and files that are no regular file end at once with
// an error, whichever command reads them.
TEST(PalmCommands, MalformedAndSpecialFilesAreRefused) {
  test::TempDir dir;
  test::PalmDatabaseFixture inHeader = test::StandardPalmDatabase("two");
  // Puts the offset of the first record at 40, inside the 78-byte header, where no record can
  // begin.
  inHeader.offsetOverrides = {40};
  inHeader.WriteTo(dir / "header.pdb");
  // Long enough to hold a header, so it is the contents and not a short read that must be refused.
  test::WriteFileBytes(dir / "zeros.pdb", std::vector<uint8_t>(100'000, 0));
  // Opening a FIFO to read waits for a writer, and none ever comes here: a command that did not
  // look at the file's type first would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const std::string copy = (dir / "copy.pdb").string();
  for (const char* name : {"header.pdb", "zeros.pdb"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir / name).string();
    EXPECT_EQ(RunTool({"pdb-dump", path}).err,
              "nubrio-tool: cannot open " + path + " as a Palm database (error 10)\n");
    EXPECT_EQ(RunTool({"pdb-copy", path, copy}).err, "nubrio-tool: cannot open " + path + " (error 10)\n");
    EXPECT_EQ(RunTool({"title", path}).exitCode, 1);
  }
  const std::string fifo = (dir / "fifo").string();
  EXPECT_EQ(RunTool({"pdb-dump", fifo}).err,
            "nubrio-tool: cannot open " + fifo + " as a Palm database (error 14: not a regular file)\n");
  EXPECT_EQ(RunTool({"pdb-copy", fifo, copy}).err,
            "nubrio-tool: cannot open " + fifo + " (error 14: not a regular file)\n");
  EXPECT_EQ(RunTool({"title", fifo}).exitCode, 1);
  // None of the refused copies above may have created its target.
  EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST(PalmCommands, TitleOfAnIndependentlyWrittenDocument) {
  if (!test::HostProgramExists("txt2pdbdoc")) {
    GTEST_SKIP() << "txt2pdbdoc is not installed";
  }
  test::TempDir dir;
  test::WriteFileText(dir / "book.txt", "It was a dark and stormy night.\n");
  // The shell gets the title and the paths in single quotes, so none of them may contain one.
  std::string command =
      "txt2pdbdoc 'A Dark Night' '" + (dir / "book.txt").string() + "' '" + (dir / "book.pdb").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ToolResult title = RunTool({"title", (dir / "book.pdb").string()});
  EXPECT_EQ(title.exitCode, 0);
  EXPECT_EQ(title.out, "A Dark Night\n");
  // No 2-byte gap after the entries, and every record's attributes 0x40.
  ToolResult dump = RunTool({"pdb-dump", (dir / "book.pdb").string()});
  // Without the gap the first record begins right after the entries, at 78 + 2 * 8 = 94. The dump
  // prints attributes in decimal, so 0x40 shows as 64.
  EXPECT_NE(dump.out.find("type=TEXt creator=REAd count=2\n0 off=94 "), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("attr=64"), std::string::npos);
  // The plain text the book was made from is no database, and title must say so by its exit code.
  EXPECT_EQ(RunTool({"title", (dir / "book.txt").string()}).exitCode, 1);
}

}  // namespace
}  // namespace nubrio::tool
