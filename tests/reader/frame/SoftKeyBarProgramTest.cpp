// The shown soft-key bar as the screen shows it: a strip at the bottom of
// the window with the buttons' own icons, a disabled one in grey, and
// taps on it that send the buttons' commands. The icons are read from
// their resource sources and looked for pixel by pixel in the shot.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/text/StringSlice.h"
#include "library/AppStrings.h"
#include "platform/backend/PngFile.h"
#include "platform/backend/Utf8.h"
#include "reader/frame/MenuController.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/reader/support/ResourceIcons.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
// The menu bar's height at 96 dpi.
constexpr int kStripTop = kScreenHeight - 26;

using test::FindIcon;
using test::Icon;
using test::IsGrey;
using test::Pixel;
using test::ReadIcon;

class SoftKeyBarProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
  }

  test::ProgramResult Run(const std::string& events) {
    test::WriteFileText(folder / "run.events", events);
    return test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--size", "240x320",
                             "--events", (folder / "run.events").string(), (root / "books" / "long.txt").string()},
                            folder.Path());
  }

  platform::XrgbImage Shot(const std::string& name) {
    platform::XrgbImage image;
    std::string error;
    EXPECT_TRUE(platform::ReadPngFile((folder / name).string(), image, error)) << error;
    return image;
  }

  test::TempDir folder;
  fs::path root;
};

// On the first page the reading bar shows Library (enabled) and Back
// (greyed: no place to go back to) in the strip under the page, which
// holds one line fewer than the screen less the reading position bar
// would; full screen hides the bar and gives the strip back to the page.
TEST_F(SoftKeyBarProgramTest, TheReadingBarsIconsFillTheStripUnderThePage) {
  const test::ProgramResult run = Run("print bar\nprint state\nshot bar.png\ncommand 40084\nprint bar\n"
                                      "print state\nshot full.png\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "bar "),
            (std::vector<std::string>{"bar 103 mode=1 shown=40075,40076,50024,50011,40084,40089", "bar none"}));
  const std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
  ASSERT_EQ(states.size(), 2u) << run.output;
  EXPECT_NE(states[0].find(" start=0 end=127 "), std::string::npos) << states[0];
  EXPECT_NE(states[1].find(" start=0 end=135 "), std::string::npos) << states[1];

  const Icon library = ReadIcon(151);
  const Icon back = ReadIcon(155);
  ASSERT_EQ(library.size, 16);
  ASSERT_EQ(back.size, 16);
  const platform::XrgbImage bar = Shot("bar.png");
  ASSERT_EQ(bar.width, kScreenWidth);
  ASSERT_EQ(bar.height, kScreenHeight);
  const auto libraryAt = FindIcon(bar, library, false);
  const auto backAt = FindIcon(bar, back, true);
  ASSERT_TRUE(libraryAt.has_value());
  ASSERT_TRUE(backAt.has_value());
  EXPECT_GE(libraryAt->second, kStripTop);
  EXPECT_GE(backAt->second, kStripTop);
  EXPECT_LT(libraryAt->first, backAt->first);

  const platform::XrgbImage full = Shot("full.png");
  EXPECT_FALSE(FindIcon(full, library, false).has_value());
}

// A tap on a greyed button sends nothing; one on an enabled button sends
// its command (Library shows the library); the menu opens upwards.
TEST_F(SoftKeyBarProgramTest, TapsOnTheBarSendTheButtonsCommands) {
  ASSERT_EQ(Run("shot bar.png\n").exitCode, 0);
  const platform::XrgbImage bar = Shot("bar.png");
  const auto libraryAt = FindIcon(bar, ReadIcon(151), false);
  const auto backAt = FindIcon(bar, ReadIcon(155), true);
  ASSERT_TRUE(libraryAt.has_value());
  ASSERT_TRUE(backAt.has_value());
  const std::string back = std::to_string(backAt->first + 8) + " " + std::to_string(backAt->second + 8);
  const std::string library = std::to_string(libraryAt->first + 8) + " " + std::to_string(libraryAt->second + 8);
  // "Menu" stands right of the last tool button.
  const std::string menu = std::to_string(backAt->first + 32) + " " + std::to_string(backAt->second + 8);
  const test::ProgramResult run =
      Run("down " + back + "\nup " + back + "\nprint state\nprint listwindow\ndown " + menu + "\nup " + menu +
          "\nshot menu.png\nkey Escape\ndown " + library + "\nup " + library + "\nprint listwindow\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
  ASSERT_EQ(states.size(), 1u) << run.output;
  EXPECT_NE(states[0].find(" kind=1 page=1 "), std::string::npos) << states[0];
  const std::vector<std::string> lists = test::LinesStartingWith(run.output, "list");
  ASSERT_EQ(lists.size(), 2u) << run.output;
  EXPECT_EQ(lists[0], "list none");
  EXPECT_EQ(lists[1].rfind("list 10000 ", 0), 0u) << lists[1];

  // The menu stands on the strip: the rows just above it changed.
  const platform::XrgbImage opened = Shot("menu.png");
  ASSERT_EQ(opened.height, kScreenHeight);
  int lowest = -1;
  for (int y = 0; y < kStripTop; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (Pixel(opened, x, y) != Pixel(bar, x, y)) {
        lowest = y;
      }
    }
  }
  EXPECT_EQ(lowest, kStripTop - 1);
}

// The bar's menu key reads the string table's "Menu" (French: its own).
TEST_F(SoftKeyBarProgramTest, TheMenuKeyTakesItsTextFromTheStringTable) {
  StringSlice menu;
  ASSERT_TRUE(AppStrings::LoadSlice(MenuController::kMenuText, menu));
  const test::ProgramResult run = Run("print bar 40176\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "command "),
            std::vector<std::string>{"command 40176 shown=0 button=0 item=- image=0 text=\"" +
                                     platform::Utf16ToUtf8(menu.View()) + "\""});
}

}  // namespace
}  // namespace nubrio
