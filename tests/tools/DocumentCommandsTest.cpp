/*
 * Writes books and text files into a temporary folder, runs the open, resource and info commands
 * on them, and compares the printed lines with what the fixtures hold. The books come from the
 * in-memory builder, the txt2pdbdoc program and the fixture generator. Failed opens are told apart
 * by the message number that --report adds. The French test starts the built program as its own
 * process, since the language is given in the environment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/FixtureBooks.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// A start that reads the same in code page 1252 and UTF-8.
std::string BookText() {
  return "<html><body><p>Call me Ishmael. Some years ago, never mind how long precisely, having little or no "
         "money in my purse</p></body></html>";
}

TEST(DocumentCommands, OpensBooksSharedAndNamesTheirResources) {
  test::TempDeviceRoot root;  // the tool points the device root elsewhere; this restores it
  // The known sentence comes first and is longer than the 80 characters that open prints, so the
  // expected line does not reach into the generated sample text.
  const std::string text = BookText() + test::SampleBookHtml(9000);
  test::BookFixture fixture = test::BuildBook(test::Bytes(text), {.compression = test::FixtureCompression::kLz77});
  fixture.database.WriteTo(root / "book.prc");
  const std::string book = (root / "book.prc").string();

  ToolResult open = RunTool({"open", book, book});
  EXPECT_EQ(open.exitCode, 0);
  // Naming one path twice yields one shared document: same=1, with a reference for each of the two
  // opens.
  EXPECT_EQ(open.out, "kind=book title=Fixture Book same=1 refs=2\ntext=" + text.substr(0, 80) + "\n");

  EXPECT_EQ(RunTool({"--report", "open", (root / "missing.prc").string()}).out, "null msg=5035\n");
  EXPECT_EQ(RunTool({"open", (root / "missing.prc").string()}).out, "null\n");
  // This file exists but is too short to be a book, so it reports 5025 where the missing one
  // reports 5035.
  test::WriteFileBytes(root / "short.prc", std::vector<uint8_t>(77, 1));
  ToolResult corrupt = RunTool({"--report", "open", (root / "short.prc").string()});
  EXPECT_EQ(corrupt.exitCode, 1);
  EXPECT_EQ(corrupt.out, "null msg=5025\n");

  ToolResult record = RunTool({"resource", book + "$2"});
  EXPECT_EQ(record.exitCode, 0);
  EXPECT_EQ(record.out, "size=" + std::to_string(fixture.database.records[2].data.size()) + " record=2 type=33\n");
  EXPECT_EQ(RunTool({"resource", book + "$table=words"}).out, "null\n");
  // A folder may have a '#' or '$' in its name: the anchor follows the file.
  std::filesystem::create_directory(root / "c#$x");
  // Cutting the path at its first '#' or '$' would lose the file name. The same database is
  // written here, so the output must equal that of the plain path.
  fixture.database.WriteTo(root / "c#$x" / "book.prc");
  EXPECT_EQ(RunTool({"resource", (root / "c#$x" / "book.prc").string() + "$2"}).out, record.out);

  ToolResult info = RunTool({"info", book});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_NE(info.out.find("\nkind=book title=Fixture Book\ntext=<html><body><p>Call me Ishmael."), std::string::npos)
      << info.out;
}

TEST(DocumentCommands, ShowsBooksWrittenByAnIndependentTool) {
  if (!test::HostProgramExists("txt2pdbdoc")) {
    GTEST_SKIP() << "txt2pdbdoc is not installed";
  }
  test::TempDeviceRoot root;
  test::WriteFileText(root / "source.txt", "It was a bright cold day in April,\nand the clocks were striking thirteen.\n");
  for (const char* flags : {"", "-c"}) {
    const std::string command = std::string("txt2pdbdoc ") + flags + " 'April Book' '" +
                                (root / "source.txt").string() + "' '" + (root / "april.pdb").string() +
                                "' >/dev/null 2>&1";
    // Both passes write the same april.pdb, so a failed conversion has to end the test here;
    // otherwise the second pass could check the first one's book.
    ASSERT_EQ(std::system(command.c_str()), 0);
    ToolResult info = RunTool({"info", (root / "april.pdb").string()});
    EXPECT_EQ(info.exitCode, 0);
    // Line breaks of the source show as spaces, the last one too, hence the space after
    // "thirteen."
    EXPECT_NE(info.out.find("\nkind=book title=April Book\n"
                            "text=It was a bright cold day in April, and the clocks were striking thirteen. \n"),
              std::string::npos)
        << flags << info.out;
  }
  ToolResult text = RunTool({"info", (root / "source.txt").string()});
  EXPECT_NE(text.out.find("\nkind=text title=source.txt\ntext=It was a bright"), std::string::npos) << text.out;
}

// What ./run.sh prints for each book the fixture generator writes.
TEST(DocumentCommands, ShowsEveryFixtureBook) {
  test::TempDeviceRoot root;
  for (const test::FixtureBookFile& book : test::WriteFixtureBooks(root.Path())) {
    ToolResult info = RunTool({"info", (root / book.name).string()});
    EXPECT_EQ(info.exitCode, 0) << book.name;
    // A book with an odd record size still gives exit code 0, but its title line also carries
    // msg=5041.
    const std::string shown = "\nkind=book title=" + book.title + (book.oddRecordSize ? " msg=5041" : "") + "\ntext=";
    EXPECT_NE(info.out.find(shown + book.textStart), std::string::npos) << book.name << "\n" << info.out;
  }
}

// The messages of a French system are the French texts, 1000 further on.
TEST(DocumentCommands, ReportsFrenchMessageIdsOnAFrenchSystem) {
  test::TempDeviceRoot root;
  const std::string missing = "'" + (root / "missing.prc").string() + "'";
  for (const auto& [language, expected] : {std::pair{"fr_FR.UTF-8", "null msg=6035\n"}, {"C.UTF-8", "null msg=5035\n"}}) {
    // LC_ALL would override LANG if the caller had set it, so it is cleared for the child process.
    test::CommandResult run =
        test::RunCommand(std::string("LANG=") + language + " LC_ALL= tools/nubrio-tool --report open " + missing);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, expected) << language;
  }
}

}  // namespace
}  // namespace nubrio::tool
