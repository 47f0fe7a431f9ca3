// A link with target="_blank" opens a reading window of its own over the
// top left quarter of the screen; the window behind it keeps its page
// drawn where the new one leaves it seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/PngFile.h"
#include "reader/app/Application.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

bool IsDark(std::uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
}

// The pixels of the screen's right half above the soft keys, where the new
// window does not reach.
std::vector<std::uint32_t> RightHalf(const fs::path& shot) {
  platform::XrgbImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(shot.string(), image, error)) << error;
  std::vector<std::uint32_t> half;
  for (int y = 0; y < image.height * 3 / 4; ++y) {
    for (int x = image.width / 2 + 10; x < image.width; ++x) {
      half.push_back(image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                  static_cast<std::size_t>(x)]);
    }
  }
  return half;
}

TEST(BlankTargetWindow, TheWindowBehindKeepsItsPageDrawn) {
  test::ReaderRun run;
  fs::create_directories(run.Root() / "books");
  std::string page = "<html><body><p><a href=\"one.html\" target=\"_blank\">Open</a> the other page.</p>";
  for (int line = 0; line < 40; ++line) {
    page += "<p>Line " + std::to_string(line) + " of words that fill the page here.</p>";
  }
  test::WriteFileText(run.Root() / "books" / "page.html", page + "</body></html>");
  test::WriteFileText(run.Root() / "books" / "one.html", "<html><body><p>The other page.</p></body></html>");
  test::TempDir shots;
  const fs::path before = shots.Path() / "before.png";
  const fs::path after = shots.Path() / "after.png";
  // "Open" is the page's first word.
  ASSERT_EQ(run.Run({(run.Root() / "books" / "page.html").string()},
                    "shot " + before.string() + "\ntap 20 17\nprint state\nshot " + after.string() + "\n",
                    [](Application& application) {
                      EXPECT_EQ(application.GetDocumentWindow()->GetCore().GetWindows().size(), 2u);
                    }),
            RunResult::kLoopEnded);
  const std::vector<std::uint32_t> shown = RightHalf(before);
  EXPECT_GT(std::count_if(shown.begin(), shown.end(), IsDark), 100);
  EXPECT_TRUE(RightHalf(after) == shown);
}

}  // namespace
}  // namespace nubrio
