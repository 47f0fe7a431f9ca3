// mkdict --text: the book's text is a paragraph per key in index order, and
// each key's entry points at its paragraph and at the paragraph's text.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/TempDeviceRoot.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

TEST(MkdictText, EachEntryPointsAtItsParagraphAndItsText) {
  test::TempDeviceRoot root;
  // The stream is a temporary, closed at the end of this statement, so the word list is complete
  // on disk before mkdict reads it. The lines are unsorted on purpose of the order check: "abbey"
  // comes first here and last in the book.
  std::ofstream(root / "W", std::ios::binary) << "abbey\nab\tnoun\ta short one\nab<c\n";
  const std::string book = (root / "d.pdb").string();
  ASSERT_EQ(RunTool({"mkdict", "--text", book, (root / "W").string()}).exitCode, 0);
  const ToolResult text = RunTool({"text", "--raw", book});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.out,
            "<html><body><p>ab: a short one</p><p>ab&lt;c</p><p>abbey</p></body></html>");

  const ToolResult dump = RunTool({"index-dump", book});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  // Captures the key, the paragraph's offset (1=) and the offset and length of its text (6=).
  // After the 12 characters of <html><body>, "ab" should have 12 and 15,15, "ab<c" 34 and 37,7,
  // and "abbey" 48 and 51,5. The escape &lt; counts as four characters.
  static const std::regex kEntry(R"(^\d+ \d+:\d+ (\S+) .*1=\[(\d+)\] 6=\[(\d+),(\d+)\]$)");
  std::istringstream lines(dump.out);
  std::string line;
  std::vector<std::string> inner;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (!std::regex_match(line, match, kEntry)) {
      continue;
    }
    EXPECT_EQ(text.out.substr(std::stoul(match[2]), 3), "<p>") << line;
    inner.push_back(text.out.substr(std::stoul(match[3]), std::stoul(match[4])));
  }
  // Comparing the whole list also fails when no dump line matched the pattern, which the loop
  // alone would let pass.
  EXPECT_EQ(inner, (std::vector<std::string>{"ab: a short one", "ab&lt;c", "abbey"}));

  // The naming table gives "words" its table id, the index's first record.
  std::string id = dump.out.substr(dump.out.find("first=") + 6);
  id = id.substr(0, id.find(' '));
  std::string naming;
  // Tries the nine records after the index's first one and stops at the first table that names
  // itself naming.
  for (int record = std::stoi(id) + 1; record < std::stoi(id) + 10 && naming.empty(); ++record) {
    const ToolResult table = RunTool({"index-dump", book, "tableid=" + std::to_string(record)});
    if (table.out.find("name=naming") != std::string::npos) {
      naming = table.out;
    }
  }
  static const std::regex kWords(R"(\d+ \d+:\d+ words (.*))");
  std::smatch words;
  ASSERT_TRUE(std::regex_search(naming, words, kWords)) << naming;
  // The added spaces let the tag match at either end of the line, while the space before 1= keeps
  // a longer tag number such as 11= from matching.
  EXPECT_NE((" " + words[1].str() + " ").find(" 1=[" + id + "] "), std::string::npos) << words[0];
}

}  // namespace
}  // namespace nubrio::tool
