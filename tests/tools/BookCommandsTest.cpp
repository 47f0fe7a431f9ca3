/*
 * Builds small book databases and text files in a temporary device root, runs the text and
 * book-info commands on them and compares the output with the source they were made from. The text
 * command prints UTF-8, so Latin1Sample supplies both the bytes to store and the text to expect
 * back. One test takes its books from txt2pdbdoc instead of the project's own builder, and is
 * skipped where that program is not installed.
 */
#include <gtest/gtest.h>

#include "tests/fixtures/gen/BookFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// Windows-1252 text of the sample, with the characters it cannot hold
// replaced, and the same text in UTF-8.
std::pair<std::string, std::string> Latin1Sample(size_t length) {
  std::string utf8 = test::SampleBookHtml(length, 12);
  std::string latin;
  std::string back;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // The unsigned cast is needed because a plain char may be negative, and bytes from 0x80 up
    // would then pass the ASCII test.
    auto c = static_cast<uint8_t>(utf8[i]);
    if (c < 0x80) {
      latin += static_cast<char>(c);
      back += static_cast<char>(c);
    } else if (c == 0xC3) {
      // The lead byte 0xC3 covers U+00C0 to U+00FF, where the single-byte code is the second byte
      // plus 0x40: C3 A9 becomes E9. The index has moved on to that second byte, so the copy below
      // starts one back.
      latin += static_cast<char>(static_cast<uint8_t>(utf8[++i]) + 0x40);
      back += utf8.substr(i - 1, 2);
    } else if (c >= 0xC0) {
      // A longer or other sequence turns into one dash in both strings, and its continuation bytes
      // are skipped, so the two stay equal character by character.
      latin += '-';
      back += '-';
      while (i + 1 < utf8.size() && (static_cast<uint8_t>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return {latin, back};
}

TEST(BookCommands, TextOfGeneratedBooksEqualsTheirSource) {
  auto [latin, latinAsUtf8] = Latin1Sample(20000);
  std::string utf8 = test::SampleBookHtml(20000, 13);
  // The first entry leaves the code page at the builder's default, 1252, and so takes the
  // single-byte source. The other two hold UTF-8, and between them the entries vary compression
  // and trailing flags.
  const test::BookFixtureOptions books[] = {
      {.compression = test::FixtureCompression::kLz77, .trailingFlags = 6},
      {.codePage = 65001, .trailingFlags = 3},
      {.codePage = 65001, .compression = test::FixtureCompression::kHuffman},
  };
  for (const test::BookFixtureOptions& options : books) {
    test::TempDeviceRoot root;
    bool isLatin = options.codePage == 1252;
    const std::string& source = isLatin ? latin : utf8;
    test::BuildBook(std::vector<uint8_t>(source.begin(), source.end()), options)
        .database.WriteTo(root / "book.pdb");
    ToolResult text = RunTool({"text", (root / "book.pdb").string()});
    EXPECT_EQ(text.exitCode, 0) << options.codePage;
    EXPECT_EQ(text.out, isLatin ? latinAsUtf8 : utf8) << options.codePage;
  }
}

TEST(BookCommands, BookInfoPrintsTheHeader) {
  test::TempDeviceRoot root;
  test::BuildBook(
      test::Bytes("<p>short</p>"),
      {.compression = test::FixtureCompression::kLz77, .title = "Tiny", .exth = {{100, test::Bytes("Ann")}}})
      .database.WriteTo(root / "book.pdb");
  ToolResult info = RunTool({"book-info", (root / "book.pdb").string()});
  EXPECT_EQ(info.exitCode, 0);
  // Looks for single lines, so further output does not matter. The 12 bytes of text fit into one
  // record of 4096, hence records=1.
  for (const char* line : {"version=6\n", "compression=lz77\n", "records=1\n", "record-size=4096\n",
                           "code-page=1252\n", "title=Tiny\n", "exth 100 = \"Ann\"\n"}) {
    EXPECT_NE(info.out.find(line), std::string::npos) << line << " in\n" << info.out;
  }
  EXPECT_EQ(RunTool({"book-info", (root / "missing.pdb").string()}).exitCode, 1);
}

// A record size the reader does not support opens the book after a
// warning, as the document manager does; other errors still refuse it.
TEST(BookCommands, OddRecordSizesOpenAfterAWarning) {
  test::TempDeviceRoot root;
  std::string utf8 = test::SampleBookHtml(3000, 15);
  test::BuildBook(std::vector<uint8_t>(utf8.begin(), utf8.end()), {.codePage = 65001, .recordSize = 100})
      .database.WriteTo(root / "odd.pdb");
  // The message's text is in the interface language.
  const std::string warning = "(message 5041)\n";
  ToolResult text = RunTool({"text", (root / "odd.pdb").string()});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_EQ(text.out, utf8);
  // The warning goes to the error stream with exit code 0, so the text on standard output still
  // equals the source exactly.
  EXPECT_TRUE(text.err.starts_with("nubrio-tool: warning: ")) << text.err;
  EXPECT_NE(text.err.find(warning), std::string::npos) << text.err;
  ToolResult info = RunTool({"book-info", (root / "odd.pdb").string()});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_NE(info.out.find("record-size=100\n"), std::string::npos) << info.out;
  EXPECT_NE(info.err.find(warning), std::string::npos) << info.err;

  // Version 8 is an error rather than a warning: the command fails and prints no text.
  test::BuildBook(test::Bytes("<p>new</p>"), {.version = 8}).database.WriteTo(root / "newer.pdb");
  ToolResult newer = RunTool({"text", (root / "newer.pdb").string()});
  EXPECT_EQ(newer.exitCode, 1);
  EXPECT_TRUE(newer.out.empty());
}

// Text and HTML files stream like books.
TEST(BookCommands, TextOfTextFiles) {
  test::TempDeviceRoot root;
  std::string utf8 = test::SampleBookHtml(9000, 14);
  // The byte order mark is put in front of the file but is missing from the expected output, so
  // the command has to strip it.
  test::WriteFileText(root / "page.html", "\xEF\xBB\xBF" + utf8);
  // The file is not valid UTF-8, so E9 is read as a single-byte é and printed as C3 A9. The
  // upper-case extension must be recognised too.
  test::WriteFileText(root / "notes.TXT", "caf\xE9\n");
  EXPECT_EQ(RunTool({"text", (root / "page.html").string()}).out, utf8);
  EXPECT_EQ(RunTool({"text", (root / "notes.TXT").string()}).out, "caf\xC3\xA9\n");
  // Raw text is refused for a plain text file.
  EXPECT_EQ(RunTool({"text", "--raw", (root / "notes.TXT").string()}).exitCode, 1);
}

TEST(BookCommands, RawTextOfAnIndependentlyWrittenBook) {
  if (!test::HostProgramExists("txt2pdbdoc")) GTEST_SKIP() << "txt2pdbdoc is not installed";
  test::TempDeviceRoot root;
  // Only the single-byte half is needed, since --raw is compared with the stored bytes before any
  // conversion to UTF-8.
  std::string source = Latin1Sample(30000).first;
  test::WriteFileText(root / "source.txt", source);
  // Compressed with its LZ77 writer, and stored as it is (-c).
  for (auto [flags, compression] : {std::pair{"", "compression=lz77\n"}, std::pair{"-c", "compression=none\n"}}) {
    std::string command = std::string("txt2pdbdoc ") + flags + " Sample '" + (root / "source.txt").string() + "' '" +
                          (root / "book.pdb").string() + "' >/dev/null 2>&1";
    // Both rounds write the same book.pdb, so a failed run must stop the test before the book of
    // the round before is read again.
    ASSERT_EQ(std::system(command.c_str()), 0);
    ToolResult raw = RunTool({"text", "--raw", (root / "book.pdb").string()});
    EXPECT_EQ(raw.exitCode, 0) << flags;
    EXPECT_EQ(raw.out, source) << flags;
    EXPECT_NE(RunTool({"book-info", (root / "book.pdb").string()}).out.find(compression), std::string::npos) << flags;
  }
}

}  // namespace
}  // namespace nubrio::tool
