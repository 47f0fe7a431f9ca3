#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/PngFile.h"
#include "tests/fixtures/gen/NovelFixture.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// Both ends are included and no separator follows the last row. Numbers below 10 get a zero, which
// keeps rows at 6 characters up to 99; the page offsets in the tests depend on it.
std::string Rows(int from, int to, const char* separator) {
  std::string text;
  for (int i = from; i <= to; ++i) {
    text += (i < 10 ? "row 0" : "row ") + std::to_string(i);
    if (i != to) {
      text += separator;
    }
  }
  return text;
}

// The files of the commands' examples: 50 rows of 6 characters, rows with
// a heading among them, a sentence that wraps, a link.
struct Examples {
  Examples() {
    test::WriteFileText(root / "rows.txt", Rows(1, 50, "\n"));
    test::WriteFileText(root / "h1.html", "<html><body>" + Rows(1, 24, "<br>") + "<br>row 25<h1>Part</h1>" +
                                              Rows(26, 60, "<br>") + "</body></html>");
    test::WriteFileText(root / "wrap.txt", "the quick brown fox jumps over the lazy dog and keeps running far away");
    test::WriteFileText(root / "link.html",
                        "<html><body>see <a href=\"chap2.html\">chapter two</a> now</body></html>");
  }
  [[nodiscard]] std::string Path(const char* name) const { return (root / name).string(); }

  // Members are constructed before the constructor's body runs, so the folder is there when the
  // files are written.
  test::TempDeviceRoot root;
};

TEST(PageCommands, PaginatePrintsEveryPageForwardAndBack) {
  Examples files;
  ToolResult rows = RunTool({"paginate", files.Path("rows.txt"), "--page", "240x320", "--font", "test:16"});
  EXPECT_EQ(rows.exitCode, 0) << rows.err;
  // A row is 6 characters and a line feed, so 20 rows make 140. The end is 349, not 350, because
  // no line feed follows row 50.
  EXPECT_EQ(rows.out,
            "page 1 start 0 end 140 lines 20\n"
            "page 2 start 140 end 280 lines 20\n"
            "page 3 start 280 end 349 lines 10\n");
  // A row with its <br> takes 10 characters, so page 1 runs from 12 to 212. Page 2 stops after
  // five rows at 258, where the heading begins, and the heading opens page 3 with 18 rows below
  // it. Going back must give the same limits as going forward.
  EXPECT_EQ(RunTool({"paginate", files.Path("h1.html"), "--page", "240x320", "--font", "test:16", "--back"}).out,
            "page 1 start 12 end 212 lines 20\n"
            "page 2 start 212 end 258 lines 5\n"
            "page 3 start 258 end 451 lines 19\n"
            "page 4 start 451 end 631 lines 17\n"
            "page 3 start 258 end 451 lines 19\n"
            "page 2 start 212 end 258 lines 5\n"
            "page 1 start 12 end 212 lines 20\n");
  // The first two lines have exactly 30 characters; the space that ends them takes no width, so
  // free is 0. "far away" is 64 wide and leaves 176.
  EXPECT_EQ(RunTool({"paginate", files.Path("wrap.txt"), "--page", "240x320", "--font", "test:16", "--lines"}).out,
            "page 1 start 0 end 70 lines 3\n"
            "line y=0 h=16 base=13 free=0 gaps=6 \"the quick brown fox jumps over \"\n"
            "line y=16 h=16 base=13 free=0 gaps=6 \"the lazy dog and keeps running \"\n"
            "line y=32 h=16 base=13 free=176 gaps=2 \"far away\"\n");
  // Margins narrow the lines to 20 characters of 8 pixels; the free width
  // counts the space that ends a line.
  const std::string narrow = RunTool({"paginate", files.Path("wrap.txt"), "--page", "240x320", "--font", "test:16",
                                      "--margins", "40,16,40,0", "--lines"})
                                 .out;
  // Keeps the output up to its second line feed: the page and its first line, which starts at y=16
  // because of the top margin.
  EXPECT_EQ(narrow.substr(0, narrow.find('\n', narrow.find('\n') + 1) + 1),
            "page 1 start 0 end 70 lines 4\n"
            "line y=16 h=16 base=13 free=8 gaps=4 \"the quick brown fox \"\n");
  EXPECT_EQ(RunTool({"paginate", files.Path("rows.txt"), "--font", "test:16"}).exitCode, 2);
  EXPECT_EQ(RunTool({"paginate", files.Path("rows.txt"), "--page", "240", "--font", "test:16"}).exitCode, 2);
  EXPECT_EQ(RunTool({"paginate", files.Path("none.txt"), "--page", "240x320", "--font", "test:16"}).exitCode, 1);
}

// A page list as its page count and a digest of its text (64-bit FNV-1a).
std::string ListSummary(const std::string& list) {
  std::uint64_t digest = 0xcbf29ce484222325;
  for (const char c : list) {
    // The cast matters where char is signed: a byte above 127 would otherwise be widened with its
    // sign and change the upper bits. The product wraps modulo 2^64, as the hash requires.
    digest = (digest ^ static_cast<std::uint8_t>(c)) * 0x100000001b3;
  }
  // Sixteen hex digits and the terminating null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  // Counting line feeds gives the number of pages just for lists with one line per page, so not
  // for output made with --lines or --back.
  return "pages=" + std::to_string(std::count(list.begin(), list.end(), '\n')) + " fnv1a=" + hex;
}

// The 13 MB novel the paging benchmark reads, paged at two fonts: its page
// lists (tests/tools/golden/novel_pages.txt) are those that turning from the
// first page gave before far moves and the look-ahead past a page were
// bounded, and stay so.
TEST(PageCommands, TheBenchmarksNovelKeepsItsPageLists) {
  test::TempDeviceRoot root;
  ASSERT_TRUE(test::WriteNovel(root.Path(), "big", 13u << 20));
  std::string summary;
  for (const std::string font : {"test:16", "dejavu:16"}) {
    const ToolResult run = RunTool({"paginate", (root / "big.html").string(), "--page", "240x320", "--font", font});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The digest shows that a list changed but not where; to find the page, compare the output of
    // paginate itself.
    summary += font + " " + ListSummary(run.out) + "\n";
  }
  const test::GoldenResult golden = test::CompareWithGolden(summary, "tests/tools/golden/novel_pages.txt");
  EXPECT_TRUE(golden.matches) << golden.message;
}

TEST(PageCommands, RenderWritesPagesProbesPixelsAndFollowsTappedLinks) {
  Examples files;
  const std::filesystem::path out = files.root / "out";
  // Page 3 holds rows 41 to 50, ten lines down to y=159. The probe at 3,159 hits ink in the last
  // pixel row of the text, and 3,161 is already below it.
  ToolResult render = RunTool({"render", files.Path("rows.txt"), "--page", "240x320", "--font", "test:16", "--pages",
                               "3-3", "--out", out.string(), "--probe", "3,159", "--probe", "3,161", "--probe", "7,8"});
  EXPECT_EQ(render.exitCode, 0) << render.err;
  EXPECT_EQ(render.out,
            "page 3 3,159 #000000\n"
            "page 3 3,161 #FFFFFF\n"
            "page 3 7,8 #FFFFFF\n");
  platform::XrgbImage image;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile((out / "page-3.png").string(), image, error)) << error;
  EXPECT_EQ(image.width, 240);
  EXPECT_EQ(image.height, 320);
  // Page 1 was outside the requested range, so it must not have been written.
  EXPECT_FALSE(std::filesystem::exists(out / "page-1.png"));
  // "see " takes 4 characters of 8 pixels, so the link covers x from 32 to 119 on the first line:
  // 50,8 lies on it, and 10,8 in the next case lies on "see".
  EXPECT_EQ(RunTool({"render", files.Path("link.html"), "--page", "240x320", "--font", "test:16", "--pages", "1-1",
                     "--out", out.string(), "--tap", "50,8"})
                .out,
            "link kind=1 text=\"chap2.html\"\n");
  // A tap beside the link follows nothing.
  EXPECT_EQ(RunTool({"render", files.Path("link.html"), "--page", "240x320", "--font", "test:16", "--pages", "1-1",
                     "--out", out.string(), "--tap", "10,8"})
                .out,
            "");
  EXPECT_EQ(RunTool({"render", files.Path("rows.txt"), "--page", "240x320", "--font", "test:16"}).exitCode, 2);
}

}  // namespace
}  // namespace nubrio::tool
