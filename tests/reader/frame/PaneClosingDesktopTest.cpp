// The desktop window under a window manager, as a reader uses it: a
// look-up's pane closes with Escape and with a click beside it, and the
// word list and the search history are left with Escape, each time back to
// the page exactly as it was painted before.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/PngFile.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/fixtures/gen/VirtualDisplay.h"
#include "tests/fixtures/gen/WindowManagerRun.h"
#include "tests/reader/support/LibraryDictionary.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// Only the pixel values are returned, not the width or height. A shot that can't be read fails the
// test here, but the caller still gets whatever the image holds.
std::vector<std::uint32_t> Pixels(const fs::path& shot) {
  platform::XrgbImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(shot.string(), image, error)) << error;
  return image.pixels;
}

TEST(PaneClosingDesktop, PanesAndListPagesLeaveThePageAsItWasPainted) {
  if (const std::string why = test::WhyNoManagedDesktopWindow(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  // Declared before the manager and the program, which both get its variable, so it is destroyed
  // after them.
  test::VirtualDisplay display(1280, 1024, 96);
  ASSERT_TRUE(display.IsReady()) << display.Error();
  test::TempDir folder;
  test::WindowManagerRun manager(display.Variable(), folder.Path());
  ASSERT_TRUE(manager.IsReady());
  const fs::path root = folder.Path() / "R";
  test::WriteShellFixtures(root / "books");
  test::WriteLibraryDictionary(root, "dict.pdb", 1033, 1033, "fox\tanimal\tA red animal\n");
  auto shot = [&folder](const std::string& name) { return (folder.Path() / (name + ".png")).string(); };
  const std::string page = shot("page");
  // The plain page is shot first as the yardstick for the later shots. Popups are printed three
  // times: with the pane open, after Escape and after the tap. State is printed four times: in the
  // word list, after leaving it, in the history and after leaving that.
  test::WriteFileText(folder.Path() / "run.events",
                      "shot " + page + "\nlookup-word fox 1033\nprint popups\nshot " + shot("pane") +
                          "\nkey Escape\nprint popups\nshot " + shot("escaped") +
                          "\nlookup-word fox 1033\ntap 600 800\nprint popups\nshot " + shot("clicked") +
                          "\nscript window.display_wordlist('en')\nprint state\nkey Escape\nprint state\nshot " +
                          shot("words") + "\naction 102\nprint state\nkey Escape\nprint state\nshot " +
                          shot("history") + "\n");
  test::ProgramRun program({"--sdl", "--root", root.string(), "--font", "test", "--events",
                            (folder.Path() / "run.events").string(), (root / "books" / "long.txt").string()},
                           folder.Path(), true, {display.Variable()});
  std::string output;
  ASSERT_EQ(program.Finish(output), 0) << output;
  // One pane printed: the first, before Escape closed it.
  EXPECT_EQ(test::LinesStartingWith(output, "popup "), std::vector<std::string>{"popup pane"}) << output;
  // Even indexes are the list pages, odd ones the book after Escape. The count is asserted because
  // the lines below index into it.
  const std::vector<std::string> states = test::LinesStartingWith(output, "state ");
  ASSERT_EQ(states.size(), 4u) << output;
  EXPECT_NE(states[0].find(" kind=4 "), std::string::npos) << states[0];
  EXPECT_NE(states[2].find(" kind=5 "), std::string::npos) << states[2];
  // rfind with position 0 matches only at the start of the line, and the space after kind=1 keeps
  // out a kind such as 10.
  for (std::size_t i : {1u, 3u}) {
    EXPECT_EQ(states[i].rfind("state url=\\books\\long.txt kind=1 ", 0), 0u) << states[i];
  }
  const std::vector<std::uint32_t> before = Pixels(page);
  // Without this check, a pane that never got painted would let the comparisons below pass.
  EXPECT_FALSE(Pixels(shot("pane")) == before);
  for (const char* after : {"escaped", "clicked", "words", "history"}) {
    EXPECT_TRUE(Pixels(shot(after)) == before) << after;
  }
}

}  // namespace
}  // namespace nubrio
