/*
 * Checks the tool's text commands: printing sizes, joining paths, converting between code pages
 * and loading text files. Input goes in as arguments, as standard input or as files in a temporary
 * folder, and the exit code is checked along with the output. Across these tests 2 stands for a
 * command line the tool cannot use and 1 for a well-formed request that fails. One test compares
 * conversions with iconv and skips without it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <TestPaths.h>

#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

TEST(TextCommands, PrintsByteSizesAndJoinsPaths) {
  // Kilobytes round up, so 1536 bytes print as 2 KB and the 4-byte file further down as 1 KB.
  // 1572864 is exactly 1.5 times 1048576, and 11529000 is about 10.995 megabytes, shown as 11 MB
  // without decimals.
  ToolResult sizes = RunTool({"bytesize", "0", "1536", "1572864", "11529000", "3221225472"});
  EXPECT_EQ(sizes.exitCode, 0);
  EXPECT_EQ(sizes.out, "0 KB\n2 KB\n1.50 MB\n11 MB\n3 GB\n");
  EXPECT_EQ(RunTool({"bytesize", "12x"}).exitCode, 2);
  EXPECT_EQ(RunTool({"bytesize"}).exitCode, 2);

  // A leading ".." removes the last folder of the first path instead of staying in the result.
  EXPECT_EQ(RunTool({"path-append", "\\a\\b", "..\\c"}).out, "\\a\\c\n");
  EXPECT_EQ(RunTool({"path-append", "\\Livres", "Caf\xC3\xA9.pdb"}).out, "\\Livres\\Caf\xC3\xA9.pdb\n");
  EXPECT_EQ(RunTool({"path-append", "\\a"}).exitCode, 2);
}

TEST(TextCommands, ConvertsStandardInput) {
  // Byte 0x80 is the euro sign in code page 1252, a value that a plain Latin-1 conversion would
  // get wrong.
  EXPECT_EQ(RunTool({"convert", "1252", "65001"}, "caf\xE9 \x80").out, "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(RunTool({"convert", "65001", "932"}, "\xE3\x81\x82").out, "\x82\xA0");
  // A character that the target code page lacks becomes a question mark, and the conversion goes
  // on.
  EXPECT_EQ(RunTool({"convert", "65001", "1252"}, "\xE4\xB8\x80").out, "?");
  // An unsupported number is a failed conversion, exit 1, while "utf8" on the next line is not a
  // number at all and counts as wrong usage, exit 2.
  EXPECT_EQ(RunTool({"convert", "65001", "65020"}, "a").exitCode, 1);
  EXPECT_EQ(RunTool({"convert", "utf8", "1252"}).exitCode, 2);
}

TEST(TextCommands, LoadsTextFilesAsTheReaderDoes) {
  test::TempDeviceRoot restored;  // loading points the device root at the file's folder
  // Little-endian UTF-16 after its mark: two whole characters, then a single byte that has no
  // partner.
  test::WriteFileBytes(restored / "wide.txt", {0xFF, 0xFE, 'H', 0, 0xE9, 0, 'X'});
  ToolResult wide = RunTool({"loadtext", (restored / "wide.txt").string()});
  EXPECT_EQ(wide.exitCode, 0);
  EXPECT_EQ(wide.out, "codepage=65002 characters=2 error=7\nH\xC3\xA9");  // odd length: last byte dropped
  test::WriteFileText(restored / "plain.txt", "abc\n");
  ToolResult info = RunTool({"info", (restored / "plain.txt").string()});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_NE(info.out.find(" size=4 (1 KB) codepage=20105 "), std::string::npos) << info.out;
  EXPECT_NE(info.out.find(" characters=4\n"), std::string::npos) << info.out;
  EXPECT_EQ(RunTool({"loadtext", (restored / "missing.txt").string()}).exitCode, 1);
  // A (sparse) file larger than a text loads whole: loadtext refuses it
  // before reading, and info reads it a chunk at a time as a document.
  test::WriteFileText(restored / "big.txt", "Big");
  // The 64-bit type matters, because 2 shifted by 30 does not fit a 32-bit int. Growing the file
  // this way writes no data, so two gigabytes cost little time or disk space.
  std::filesystem::resize_file(restored / "big.txt", uint64_t{2} << 30);
  ToolResult big = RunTool({"loadtext", (restored / "big.txt").string()});
  EXPECT_EQ(big.exitCode, 1);
  EXPECT_EQ(big.out, "codepage=-1 characters=0 error=3\n");
  EXPECT_NE(big.err.find("over the 16 MB"), std::string::npos) << big.err;
  ToolResult bigInfo = RunTool({"info", (restored / "big.txt").string()});
  EXPECT_EQ(bigInfo.exitCode, 0);
  // The character count prints as "?" here, where the small file above gets a number.
  EXPECT_NE(bigInfo.out.find(" size=2147483648 (2 GB) characters=? "), std::string::npos) << bigInfo.out;
  EXPECT_NE(bigInfo.out.find("\nkind=text title=big.txt\ntext=Big"), std::string::npos) << bigInfo.out;
}

// The same bytes as an independent converter gives, for every code page the
// books use.
TEST(TextCommands, ConvertsLikeIconv) {
  if (!test::HostProgramExists("iconv")) {
    GTEST_SKIP() << "iconv is not installed";
  }
  struct Case {
    const char* codePage;
    const char* iconvName;
    const char* sample;  // UTF-8
  };
  // Samples are UTF-8 bytes. A hex escape in C++ takes in all the hex digits that follow, so a
  // literal is split in two where the next letter is one, as before the "b" of the ISO-2022-JP
  // sample.
  const Case cases[] = {
      {"932", "CP932", "Nihongo \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE3\x81\x8B\xE3\x81\xAA \xEF\xBD\xB6\xEF\xBE\x85 \xE2\x91\xA0 ~\\"},
      {"936", "GBK", "\xE4\xB8\xAD\xE6\x96\x87 text"},
      {"949", "CP949", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 text"},
      {"950", "CP950", "\xE4\xB8\xAD\xE6\x96\x87 text"},
      {"51932", "EUC-JP", "\xE6\x97\xA5\xE6\x9C\xAC \xE3\x81\x8B\xE3\x81\xAA"},
      {"50220", "ISO-2022-JP", "a\xE6\x97\xA5\xE6\x9C\xAC" "b"},
      {"1251", "CP1251", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"20866", "KOI8-R", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"28592", "ISO-8859-2", "\xC5\x81\xC3\xB3\xC4\x87"},
      {"1252", "CP1252", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    test::WriteFileText(dir / "sample.txt", c.sample);
    const std::string folder = dir.Path().string();
    // iconv encodes the sample, then decodes its own result to make the expected UTF-8. The tool
    // must match both, first decoding and then encoding. The steps are chained with &&, and a
    // pipeline's status is that of cmp, so "same" is printed only when both comparisons agree.
    const std::string command = "cd '" + folder + "' && iconv -f UTF-8 -t " + c.iconvName +
                                " sample.txt > encoded && iconv -f " + c.iconvName +
                                " -t UTF-8 encoded > expected && '" NUBRIO_BINARY_DIR
                                "/tools/nubrio-tool' convert " + c.codePage +
                                " 65001 < encoded | cmp - expected && '" NUBRIO_BINARY_DIR
                                "/tools/nubrio-tool' convert 65001 " + c.codePage +
                                " < expected | cmp - encoded && echo same";
    test::CommandResult result = test::RunCommand(command);
    EXPECT_EQ(result.output, "same\n") << c.codePage;
  }
}

}  // namespace
}  // namespace nubrio::tool
