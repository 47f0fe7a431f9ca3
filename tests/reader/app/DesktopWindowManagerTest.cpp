// The reader's desktop window under a window manager, which frames it with
// a border and a title bar as a user's desktop does: where the window
// comes back at each start, and the title the manager shows.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/fixtures/gen/ChildProcess.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/fixtures/gen/VirtualDisplay.h"
#include "tests/fixtures/gen/WindowManagerRun.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// The rest of the script of a reader that the test ends with a signal.
constexpr const char* kWaitsForTheEnd = "wait 900000\n";

struct WindowLine {
  int left = -1;
  int top = -1;
  int frameTop = -1;
  std::string title;
  // Where the X server has the window's client area, as xwininfo tells it.
  int serverTop = -1;
};

bool ParseWindow(const std::string& line, WindowLine& window) {
  static const std::regex kWindow(R"re(window at=(-?\d+),(-?\d+) size=\d+x\d+ frame=(\d+),(\d+) title="(.*)")re");
  std::smatch match;
  if (!std::regex_match(line, match, kWindow)) {
    return false;
  }
  window = WindowLine{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[4]), match[5]};
  return true;
}

class DesktopWindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if !NUBRIO_HAVE_SDL2
    GTEST_SKIP() << "this build has no desktop window";
#endif
    for (const char* program : {"Xvfb", "openbox", "xwininfo"}) {
      if (!test::HostProgramExists(program)) {
        GTEST_SKIP() << program << " is not installed";
      }
    }
    display = std::make_unique<test::VirtualDisplay>(1280, 1024, 96);
    ASSERT_TRUE(display->IsReady()) << display->Error();
    manager = std::make_unique<test::WindowManagerRun>(display->Variable(), folder.Path());
    ASSERT_TRUE(manager->IsReady());
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
    test::WriteFileText(folder / "window.events", std::string("print window\n") + kWaitsForTheEnd);
  }

  void TearDown() override {
    manager.reset();
    display.reset();
  }

  // A start of the reader on the book, which tells where its window is;
  // the X server is asked for the window of the book's name and where it
  // stands; the reader is closed by the signal the desktop sends when the
  // user closes it.
  WindowLine StartAndClose(std::string& serversAnswer) {
    test::ProgramRun run({"--sdl", "--root", root.string(), "--font", "test", "--events",
                          (folder / "window.events").string(), (root / "books" / "long.txt").string()},
                         folder.Path(), true, {display->Variable()});
    std::string line;
    WindowLine window;
    EXPECT_TRUE(run.ReadLine(line));
    EXPECT_TRUE(ParseWindow(line, window)) << line;
    test::ChildProcess xwininfo({"xwininfo", "-name", window.title}, folder.Path(),
                                test::ChildEnvironment{{}, {display->Variable()}});
    EXPECT_EQ(xwininfo.Finish(serversAnswer), 0) << serversAnswer;
    static const std::regex kTop(R"(Absolute upper-left Y: +(-?\d+))");
    std::smatch top;
    if (std::regex_search(serversAnswer, top, kTop)) {
      window.serverTop = std::stoi(top[1]);
    }
    EXPECT_TRUE(run.Signal(SIGTERM));
    std::string rest;
    EXPECT_EQ(run.Finish(rest), 0) << rest;
    return window;
  }

  test::TempDir folder;
  fs::path root;
  std::unique_ptr<test::VirtualDisplay> display;
  std::unique_ptr<test::WindowManagerRun> manager;
};

// Three starts and closes without a move leave the window where the first
// put it: the manager's frame is kept out of the place saved, so the
// window does not come down by its title bar each time. The manager shows
// the open book's name.
TEST_F(DesktopWindowManagerTest, TheWindowComesBackWhereItWasAndItsTitleNamesTheBook) {
  std::vector<WindowLine> starts;
  for (int i = 0; i < 3; ++i) {
    std::string answer;
    starts.push_back(StartAndClose(answer));
    EXPECT_NE(answer.find(" \"long.txt - Nubrio Reader\"\n"), std::string::npos) << answer;
  }
  // The manager framed the window: there was a title bar to creep by.
  EXPECT_GT(starts[0].frameTop, 0);
  for (const WindowLine& start : starts) {
    EXPECT_EQ(start.left, starts[0].left);
    EXPECT_EQ(start.top, starts[0].top);
    EXPECT_EQ(start.serverTop, starts[0].top);
  }
}

}  // namespace
}  // namespace nubrio
