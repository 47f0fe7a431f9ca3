/*
 * Tests commands that work on a library folder, plus the cart writer and the relative reading
 * times. The library tests share a fixture that builds a sample library on a device root and on a
 * storage card, and registers that card with the platform layer for the length of a test. Scans
 * are checked through the printed cache state, the item list and the number of books read. The
 * cart test checks the file's bytes and, where xmllint is installed, has it parsed independently.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/fs/DevicePath.h"
#include "tests/fixtures/gen/LibraryFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// Gives an empty vector when the file cannot be opened, so callers check the size or content and
// not an error.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LibraryCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = m_dir.Path() / "R";
    m_card = m_dir.Path() / "C";
    std::filesystem::create_directories(m_root);
    test::WriteSampleLibrary(m_root, m_card);
    // The card list is shared state outside the fixture, so the old one is kept here for TearDown
    // to put back; otherwise later tests would see a card that belongs to this one.
    m_previousCards = platform::GetStorageCards();
    platform::SetStorageCards({m_card});
  }
  void TearDown() override { platform::SetStorageCards(m_previousCards); }

  ToolResult List() { return RunTool({"--root", m_root.string(), "library", "list"}); }
  [[nodiscard]] std::filesystem::path CacheFile() const { return m_root / "Windows" / "NubrioCache.vrp"; }

  test::TempDir m_dir;
  std::filesystem::path m_root;
  std::filesystem::path m_card;
  std::vector<std::filesystem::path> m_previousCards;
};

// Items of the root come first with place=0, then those of the card with place=1, shown under
// \Storage Card. The .pdb book has a title of its own; the others are listed under their file
// names.
constexpr const char* kFourItems =
    "\\eBooks\\a.txt type=701 lang=65535 place=0 title=\"a.txt\"\n"
    "\\eBooks\\sub\\b.html type=702 lang=65535 place=0 title=\"b.html\"\n"
    "\\Storage Card\\eBooks\\t.pdb type=3 lang=65535 place=1 title=\"zebra book\"\n"
    "\\Storage Card\\Palm\\Launcher\\l.txt type=701 lang=65535 place=1 title=\"l.txt\"\n";

// The first run scans and writes the cache; the second starts from it and
// opens only the file it could not cache; a cache cut in half is rejected
// whole, the library scanned again and the cache written anew.
TEST_F(LibraryCommands, ListScansThenStartsFromTheCache) {
  ToolResult first = List();
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, std::string("cache: none\n") + kFourItems + "books read 2\n");

  ToolResult second = List();
  EXPECT_EQ(second.out, std::string("cache: 4 items\n") + kFourItems + "books read 1\n");

  std::vector<uint8_t> bytes = ReadBytes(CacheFile());
  // The bytes were read just for their number. Without an error code argument resize_file throws
  // when the cache is missing, so a cache that was not written also ends the test here.
  std::filesystem::resize_file(CacheFile(), bytes.size() / 2);
  ToolResult third = List();
  EXPECT_EQ(third.out, std::string("cache: rejected\n") + kFourItems + "books read 2\n");

  // Shows that the third run replaced the damaged cache: four items are taken from it again and
  // one book is read, as in the second run.
  EXPECT_EQ(List().out, std::string("cache: 4 items\n") + kFourItems + "books read 1\n");
}

TEST_F(LibraryCommands, DictsOrdersDirectMatchesFirst) {
  auto write = [this](const char* name, uint32_t input, uint32_t output) {
    test::BuildLanguageBook(name, name, input, output).WriteTo(m_root / "eBooks" / (std::string(name) + ".prc"));
  };
  write("en-de", 9, 7);
  write("en-en", 9, 9);
  write("en-fr", 9, 12);
  write("fr-en", 12, 9);
  // Language ids and book languages meet in the low byte: 0x409 gives 9 and 0x40C gives 12. So
  // en-fr, which matches both sides, leads; en-en and en-de match the input alone, and fr-en is
  // left out.
  ToolResult any = RunTool({"--root", m_root.string(), "library", "dicts", "0x409", "0", "0x40C", "45"});
  EXPECT_EQ(any.out,
            "\\eBooks\\en-fr.prc in=9 out=12\n\\eBooks\\en-en.prc in=9 out=9\n\\eBooks\\en-de.prc in=9 out=7\n");
  // The same query with 46 drops en-en, whose two languages are equal.
  ToolResult bilingual = RunTool({"--root", m_root.string(), "library", "dicts", "0x409", "0", "0x40C", "46"});
  EXPECT_EQ(bilingual.out, "\\eBooks\\en-fr.prc in=9 out=12\n\\eBooks\\en-de.prc in=9 out=7\n");
  // With 47 the result is the reverse: just the book whose input and output are both 9.
  ToolResult same = RunTool({"--root", m_root.string(), "library", "dicts", "0", "0", "9", "47"});
  EXPECT_EQ(same.out, "\\eBooks\\en-en.prc in=9 out=9\n");
  // With no input language given, fr-en leads because its output is the requested 9. The books
  // that have 9 as their input follow.
  ToolResult anySource = RunTool({"--root", m_root.string(), "library", "dicts", "0", "0", "9", "46"});
  EXPECT_EQ(anySource.out, "\\eBooks\\fr-en.prc in=12 out=9\n\\eBooks\\en-de.prc in=9 out=7\n"
                           "\\eBooks\\en-fr.prc in=9 out=12\n");
}

TEST(CartCommand, WritesEscapedXmlThatPeersParse) {
  test::TempDir dir;
  std::filesystem::path file = dir.Path() / "c.xml";
  // The last two items share the text "x<y". The second of them is reported as "add 0" and makes
  // no new entry, but its id is put on the existing one, so the file ends with two items.
  ToolResult run = RunTool({"cart", file.string(), "My \"cart\"", "--id", "7", "A & B", "x<y", "--id", "q\"1", "x<y"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "add 1\nadd 1\nadd 0\n");
  std::u16string expected =
      u"\uFEFF<?xml version=\"1.0\" ?>\r\n<cart name=\"My &quot;cart&quot;\">\r\n<item id=\"7\">A &amp; B</item>\r\n"
      u"<item id=\"q&quot;1\">x&lt;y</item>\r\n</cart>";
  std::vector<uint8_t> bytes = ReadBytes(file);
  // The text is 133 UTF-16 units with its byte order mark, at two bytes each. The assertion also
  // guarantees the even size that the pairing below relies on.
  ASSERT_EQ(bytes.size(), 266u);
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Low byte first: the leading FF FE becomes U+FEFF, the mark that the expected text starts
    // with.
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  EXPECT_EQ(text, expected);
  // The independent parse is optional; without xmllint the byte comparison above stands alone.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    std::string quoted = "'" + file.string() + "'";
    EXPECT_EQ(std::system(("xmllint --noout " + quoted).c_str()), 0);
    std::string out = (dir.Path() / "id.txt").string();
    // The single quotes keep the shell from reading the brackets and parentheses. XPath counts
    // from 1, so item[2] is the entry whose id holds a quotation mark.
    ASSERT_EQ(std::system(("xmllint --xpath 'string(/cart/item[2]/@id)' " + quoted + " > '" + out + "'").c_str()), 0);
    std::vector<uint8_t> id = ReadBytes(out);
    std::string value(id.begin(), id.end());
    // Some versions end what they print with a line feed.
    if (!value.empty() && value.back() == '\n') {
      value.pop_back();
    }
    EXPECT_EQ(value, "q\"1");
  }
}

TEST(LastReadCommand, RelativeTexts) {
  struct Case {
    const char* then;
    const char* now;
    const char* text;
  };
  // Times are in seconds and a month counts as 30 whole days: 34560000 is 400 days, thus 13
  // months, and 3888000 is 45 days, thus 1. A year of 365 days gives 12 months. A reading time
  // later than now gives an empty line.
  const Case cases[] = {
      {"0", "34560000", "13 months ago\n"}, {"0", "3888000", "1 month ago\n"},  {"5", "4", "\n"},
      {"100", "100", "Today\n"},            {"0", "86400", "Yesterday\n"},       {"0", "864000", "10 days ago\n"},
      {"0", "31536000", "12 months ago\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunTool({"lastread", c.then, c.now}).out, c.text) << c.then << " " << c.now;
  }
}

}  // namespace
}  // namespace nubrio::tool
