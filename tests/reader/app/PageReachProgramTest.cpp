// The reader run as a person runs it: pages of a book of nested lists,
// tables and styles turned to with Page Down look the same when the
// reader returns to them at its next start, and when a position opens
// them (as a link or Find does).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/backend/PngFile.h"
#include "tests/fixtures/gen/StructuredFixture.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

constexpr int kTurns = 4;

class PageReachProgramTest : public ::testing::Test {
 protected:
  PageReachProgramTest() {
    root = folder.Path() / "R";
    fs::create_directories(root / "books");
    test::WriteFileText(root / "books" / "lists.html", test::StructuredHtml());
  }

  // Runs the reader on the events; the page starts that "print state"
  // lines name, in order.
  std::vector<long> Run(const std::string& events, const std::string& file) {
    test::WriteFileText(folder / "run.events", events);
    std::vector<std::string> arguments = {"--headless", "--root",   root.string(),
                                          "--font",     "test",     "--events",
                                          (folder / "run.events").string()};
    if (!file.empty()) {
      arguments.push_back(file);
    }
    const test::ProgramResult run = test::RunProgram(arguments, folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    output = run.output;
    static const std::regex kStart(R"(state url=\S+ kind=1 page=-?\d+ start=(\d+) )");
    std::vector<long> starts;
    for (std::sregex_iterator at(run.output.begin(), run.output.end(), kStart), end; at != end; ++at) {
      starts.push_back(std::stol((*at)[1]));
    }
    return starts;
  }

  std::string Shot(int index) const { return (folder / ("page" + std::to_string(index) + ".png")).string(); }

  test::TempDir folder;
  fs::path root;
  // What the last run printed.
  std::string output;
};

std::vector<std::uint32_t> Pixels(const std::string& path) {
  platform::XrgbImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(path, image, error)) << error;
  for (std::uint32_t& pixel : image.pixels) {
    pixel &= 0xFFFFFF;
  }
  return image.pixels;
}

// The pixels with the position bar's page number blanked, where "print
// posbar" in the run's output placed it: a page gone to shows its number as
// an estimate.
std::vector<std::uint32_t> PixelsBesideNumber(const std::string& path, const std::string& output) {
  platform::XrgbImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(path, image, error)) << error;
  static const std::regex kBar(R"(posbar shown=1 rect=(\d+),(\d+),(\d+),(\d+) \S+ field=(\d+))");
  std::smatch bar;
  EXPECT_TRUE(std::regex_search(output, bar, kBar)) << output;
  if (!bar.empty()) {
    const int right = std::stoi(bar[1]) + std::stoi(bar[3]);
    const int top = std::stoi(bar[2]);
    for (int y = top; y < top + std::stoi(bar[4]); ++y) {
      for (int x = right - std::stoi(bar[5]); x < right; ++x) {
        image.pixels[static_cast<std::size_t>(y * image.width + x)] = 0;
      }
    }
  }
  for (std::uint32_t& pixel : image.pixels) {
    pixel &= 0xFFFFFF;
  }
  return image.pixels;
}

TEST_F(PageReachProgramTest, ATurnedToPageLooksTheSameRestoredOrOpenedAtItsStart) {
  std::string turns;
  for (int i = 1; i <= kTurns; ++i) {
    turns += "key PgDn\nprint state\nshot " + Shot(i) + "\n";
  }
  const std::vector<long> starts = Run(turns, (root / "books" / "lists.html").string());
  ASSERT_EQ(starts.size(), static_cast<std::size_t>(kTurns));
  // The next start returns to the last page turned to.
  const std::string again = (folder / "again.png").string();
  EXPECT_EQ(Run("print state\nshot " + again + "\n", ""), std::vector<long>{starts.back()});
  EXPECT_TRUE(Pixels(again) == Pixels(Shot(kTurns))) << "restored at the next start";
  for (int i = 1; i <= kTurns; ++i) {
    const std::string opened = (folder / ("opened" + std::to_string(i) + ".png")).string();
    const std::string file = (root / "books" / "lists.html").string() + "##-pos" + std::to_string(starts[i - 1]);
    EXPECT_EQ(Run("print state\nshot " + opened + "\nprint posbar\n", file), std::vector<long>{starts[i - 1]}) << i;
    EXPECT_TRUE(PixelsBesideNumber(opened, output) == PixelsBesideNumber(Shot(i), output))
        << "page " << i + 1 << " opened at its start";
  }
}

}  // namespace
}  // namespace nubrio
