// A word selected with the mouse in the desktop window and looked up from
// the selection menu: the entry shows, painted below the word's line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/backend/PngFile.h"
#include "tests/fixtures/gen/VirtualDisplay.h"
#include "tests/reader/support/LibraryDictionary.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

bool IsInk(std::uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
}

// The dark pixels of rows [from, to) of a screen shot.
int InkInRows(const fs::path& shot, int from, int to) {
  platform::XrgbImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(shot.string(), image, error)) << error;
  int ink = 0;
  for (int y = from; y < to && y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      ink += IsInk(image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                static_cast<std::size_t>(x)])
                 ? 1
                 : 0;
    }
  }
  return ink;
}

TEST(SelectionLookupDesktop, TheEntryOfTheWordChosenFromTheMenuIsPaintedBelowIt) {
  if (const std::string why = test::WhyNoDesktopWindow(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  test::VirtualDisplay display(1024, 768, 96);
  ASSERT_TRUE(display.IsReady()) << display.Error();
  test::TempDir folder;
  const fs::path root = folder.Path() / "R";
  fs::create_directories(root / "books");
  test::WriteFileText(root / "books" / "page.html",
                      "<html><body><p>The cat sat on the mat.</p></body></html>");
  test::WriteLibraryDictionary(root, "dict.pdb", 1033, 1033, "cat\tanimal\tA small animal\n");
  const fs::path before = folder.Path() / "before.png";
  const fs::path after = folder.Path() / "after.png";
  // The second word of the first line, dragged over with the mouse; the
  // first item of its menu is "Lookup".
  test::WriteFileText(folder.Path() / "look.events", "shot " + before.string() +
                                                         "\ndown 54 17\nmove 66 17\nmove 74 17\nup 74 17\n"
                                                         "key Down\nkey Enter\nprint popups\nshot " +
                                                         after.string() + "\n");
  test::ProgramRun program(
      {"--sdl", "--root", root.string(), "--font", "test", "--events",
       (folder.Path() / "look.events").string(), (root / "books" / "page.html").string()},
      folder.Path(), true, {display.Variable()});
  std::string output;
  ASSERT_EQ(program.Finish(output), 0) << output;
  EXPECT_NE(output.find("popup pane\nrun 0 \"cat: A small animal\"\n"), std::string::npos) << output;
  // Below the first line the page is blank until the entry shows there.
  EXPECT_EQ(InkInRows(before, 26, 60), 0);
  EXPECT_GT(InkInRows(after, 26, 60), 0);
}

}  // namespace
}  // namespace nubrio
