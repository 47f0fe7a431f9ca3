#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "core/stream/ByteOrder.h"
#include "platform/backend/PngFile.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/fixtures/gen/VirtualDisplay.h"
#include "tests/fixtures/gen/WindowManagerRun.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// The options sheet opened and turned to its button page.
const std::string kButtonPage = "action 6\nkey ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\n";
// On the button page: the "Next" row selected, then F4 (App2) pressed.
constexpr const char* kNextOnF4 = "key End\nkey Up\nkey Up\nkey Up\nkey Up\nprint dialog\nkey F4\n";

platform::XrgbImage ReadShot(const fs::path& path) {
  platform::XrgbImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(path.string(), image, error)) << path << ": " << error;
  return image;
}

// The colour a shot shows at a point, and how many of its pixels show it.
std::uint32_t ColourAt(const platform::XrgbImage& image, int x, int y) {
  return x < image.width && y < image.height
             ? image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(x)] &
                   0xFFFFFFu
             : 0xFFFFFFFFu;
}

std::ptrdiff_t CountOf(const platform::XrgbImage& image, std::uint32_t colour) {
  return std::count_if(image.pixels.begin(), image.pixels.end(),
                       [colour](std::uint32_t pixel) { return (pixel & 0xFFFFFFu) == colour; });
}

// The font page's preview box, some 230 by 40 pixels, less its sample text.
constexpr std::ptrdiff_t kPreviewPixels = 4000;
// The middle of the colour page's background button, whose swatch shows
// the colour chosen.
constexpr int kBackgroundX = 200;
constexpr int kBackgroundY = 75;

// The background colour chosen, as the button's swatch shows it (not the
// white it starts with), shown by the font page's preview.
void ExpectPreviewShowsTheChosenBackground(const fs::path& colours, const fs::path& fonts) {
  const std::uint32_t chosen = ColourAt(ReadShot(colours), kBackgroundX, kBackgroundY);
  ASSERT_NE(chosen, 0xFFFFFFu) << "no colour was chosen";
  EXPECT_GT(CountOf(ReadShot(fonts), chosen), kPreviewPixels) << std::hex << chosen;
}

// The reader program run headless on long.txt with an events file.
class OptionsProgramTest : public ::testing::Test {
 protected:
  OptionsProgramTest() : root(folder.Path() / "R") { test::WriteShellFixtures(root / "books"); }

  // `screen` a --size value, or empty for the default screen.
  std::string Run(const std::string& events, const std::string& screen = "") {
    test::WriteFileText(folder / "events", events);
    std::vector<std::string> arguments{"--headless", "--root", root.string(), "--font", "test", "--events",
                                       (folder / "events").string(), (root / "books" / "long.txt").string()};
    if (!screen.empty()) {
      arguments.insert(arguments.begin() + 1, {"--size", screen});
    }
    const test::ProgramResult result = test::RunProgram(arguments, folder.Path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
  }

  // The configuration header's bytes as the file on disk holds them.
  std::vector<uint8_t> ConfigHeader() const {
    const std::vector<uint8_t> bytes = test::ReadFileBytes(root / "Windows" / "VRP_global_configuration.vrp");
    if (bytes.size() < 86) {
      return {};
    }
    const size_t start = ReadBigEndian32(bytes.data() + 78);
    if (start + 8 > bytes.size()) {
      return {};
    }
    const size_t length = ReadBigEndian32(bytes.data() + start + 4);
    return {bytes.begin() + static_cast<std::ptrdiff_t>(start + 8),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), start + 8 + length))};
  }

  // The pages of the "print state" lines, in order.
  static std::vector<int> Pages(const std::string& output) {
    std::vector<int> pages;
    for (std::size_t at = output.find(" page="); at != std::string::npos; at = output.find(" page=", at + 1)) {
      pages.push_back(std::stoi(output.substr(at + 6)));
    }
    return pages;
  }

  static bool Holds(const std::string& output, const std::string& line) {
    return output.find(line + "\n") != std::string::npos;
  }

  test::TempDir folder;
  fs::path root;
};

TEST_F(OptionsProgramTest, SheetWalkedByKeysKeepsItsChoicesInTheConfigurationFile) {
  const std::string output = Run(
      "action 6\nprint dialog\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Tab\nkey Down\n"
      "key ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\nkey Tab\nkey Down\nkey Down\nkey Down\nkey Down\nprint dialog\n"
      "key Enter\nclose\n");
  for (const char* line :
       {"dialog 111 focus=1110", "1111 static \"Default selection action\"", "1110 combo \"Ask\" sel=0",
        "1037 static \"At startup, open:\"", "1038 combo \"Last book\" sel=0",
        "1034 check \"Clicking on page turns pages\" check=0", "1036 static \"Dictionary:\"",
        "1002 combo \"--- Auto ---\" sel=0", "dialog 113 focus=1052", "1049 combo \"Medium\" sel=3",
        "1052 combo \"Double\" sel=4", "1053 check \"Full justify text\" check=1"}) {
    EXPECT_TRUE(Holds(output, line)) << line << "\n" << output;
  }
  const std::vector<uint8_t> header = ConfigHeader();
  ASSERT_GE(header.size(), 284u);
  EXPECT_EQ(header[31], 1);                                // the library at start-up
  EXPECT_EQ(ReadBigEndian32(header.data() + 276), 4u);     // double line spacing
  EXPECT_EQ(ReadBigEndian32(header.data() + 280), 7u);     // copy the selection
}

TEST_F(OptionsProgramTest, SheetReopensOnThePageLastShown) {
  const std::string output = Run("action 6\nkey ctrl+Tab\nkey ctrl+Tab\nkey Escape\naction 6\nprint dialog\n"
                                 "key Escape\nclose\n");
  EXPECT_TRUE(Holds(output, "dialog 112 focus=1065")) << output;
}

// The soft-key bit starts set; cleared, it asks nothing; set again, No
// leaves it clear and Yes keeps it and restarts the program.
TEST_F(OptionsProgramTest, SoftKeyQuestionOnlyWhenTheBoxIsNewlyChecked) {
  const std::string toolbarPage = "action 6\nkey ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\n";
  const std::string output = Run(toolbarPage + "key Tab\nkey Space\nkey Enter\nprint shell\n" +  //
                                 "action 6\nkey Tab\nkey Space\nanswer no\nkey Enter\nprint shell\n" +
                                 "action 6\nkey Tab\nkey Space\nanswer yes\nkey Enter\nprint shell\nclose\n");
  const std::string question =
      "message \"Confirmation\" \"The Nubrio Reader needs to restart to apply your changes.\\n\\nAre you sure you "
      "want to use the Windows 2005 soft keys ?\" -> ";
  const size_t no = output.find(question + "no");
  const size_t yes = output.find(question + "yes");
  ASSERT_NE(no, std::string::npos) << output;
  ASSERT_NE(yes, std::string::npos) << output;
  EXPECT_EQ(output.find(question), no);  // not asked when the box was cleared
  const size_t restart = output.find("params=\"/restart\"");
  EXPECT_NE(restart, std::string::npos) << output;
  EXPECT_GT(restart, yes);
  const std::vector<uint8_t> header = ConfigHeader();
  ASSERT_GE(header.size(), 100u);
  EXPECT_NE(ReadBigEndian32(header.data() + 96) & 0x200000u, 0u);
}

TEST_F(OptionsProgramTest, FindBarKeepsTheFocusAndTurnsToFirstAfterAMiss) {
  const std::string output = Run("action 4\nchar Line 550\nkey Enter\nprint state\nkey Enter\nprint dialog\nclose\n");
  EXPECT_NE(output.find("start=4833 end="), std::string::npos) << output;
  EXPECT_TRUE(Holds(output, "message \"Search results\" \"Search string was not found\" -> ok")) << output;
  EXPECT_TRUE(Holds(output, "40177 button \"Find first\"")) << output;
  EXPECT_TRUE(Holds(output, "1078 combo \"First\" sel=0")) << output;
}

// The reader actions the options pages request do the work themselves: the
// selection actions store their choice (not in the codes' order), and the
// orientation chosen on the display page turns the screen.
TEST_F(OptionsProgramTest, SelectionAndOrientationActionsTakeEffect) {
  constexpr uint32_t kChoiceOfAction[] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9};
  for (uint32_t action = 56; action <= 65; ++action) {
    (void)Run("action " + std::to_string(action) + "\nclose\n");
    const std::vector<uint8_t> header = ConfigHeader();
    ASSERT_GE(header.size(), 284u);
    EXPECT_EQ(ReadBigEndian32(header.data() + 280), kChoiceOfAction[action - 56]) << action;
  }
  const std::string output = Run("action 6\nkey ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\nkey Tab\nkey Tab\nkey Down\n"
                                 "key Enter\nprint scroll\nclose\n");
  EXPECT_NE(output.find(" orientation=1 "), std::string::npos) << output;
}

// A hardware key turns the page once "Next" or "Prev." is assigned to it,
// by the tool (keys 0 and 2: App1 and App3, which F5 stands for on a
// desktop) or on the options' button page (a key pressed there while the
// row is selected: App2, F4).
TEST_F(OptionsProgramTest, AssignedHardwareKeysTurnThePage) {
  (void)Run("close\n");
  const fs::path tool = fs::path(NUBRIO_BINARY_DIR) / "tools" / "nubrio-tool";
  const test::CommandResult set =
      test::RunCommand("'" + tool.string() + "' settings '" +
                       (root / "Windows" / "VRP_global_configuration.vrp").string() + "' key0=128 key2=256");
  ASSERT_EQ(set.exitCode, 0) << set.output;
  EXPECT_EQ(Pages(Run("key App1\nprint state\nkey App1\nprint state\nkey F5\nprint state\nkey F4\nprint state\n"
                      "close\n")),
            (std::vector<int>{2, 3, 2, 2}));

  const std::string output =
      Run(kButtonPage + kNextOnF4 + "key Enter\nprint state\nkey F4\nprint state\nkey F4\nprint state\nclose\n");
  EXPECT_TRUE(Holds(output, "1094 list \"Next\" sel=12")) << output;
  const std::vector<int> pages = Pages(output);
  ASSERT_EQ(pages.size(), 3u) << output;
  EXPECT_EQ(pages[1], pages[0] + 1);
  EXPECT_EQ(pages[2], pages[0] + 2);
}

// A configuration made without the reader (here by the tool) holds no
// buttons and comes to a folder whose device lists none: they are seeded
// at the start all the same, so a key assigned on the button page turns
// the page.
TEST_F(OptionsProgramTest, KeysAreAssignedWhereTheConfigurationCameWithoutButtons) {
  const fs::path tool = fs::path(NUBRIO_BINARY_DIR) / "tools" / "nubrio-tool";
  fs::create_directories(root / "Windows");
  const fs::path config = root / "Windows" / "VRP_global_configuration.vrp";
  const test::CommandResult set =
      test::RunCommand("'" + tool.string() + "' settings '" + config.string() + "' key1=65535");
  ASSERT_EQ(set.exitCode, 0) << set.output;
  const std::vector<int> pages =
      Pages(Run(kButtonPage + kNextOnF4 + "key Enter\nprint state\nkey F4\nprint state\nclose\n"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1], pages[0] + 1);
}

// Closed on its button page, the sheet opens on it again whole, with its
// tabs: the same screen as when the page was first turned to (on a screen
// where a sheet made at the address of a menu bar gone before was once
// taken for that bar and sized to nothing). Its keys go to its list, not
// to the book behind it.
TEST_F(OptionsProgramTest, SheetReopenedOnTheButtonPageShowsItWhole) {
  const std::string output = Run("print state\n" + kButtonPage + "shot first.png\nkey Escape\naction 6\n" +
                                     "shot again.png\nkey Down\nkey PgDn\nkey Space\nprint dialog\nkey Escape\n" +
                                     "print state\nclose\n",
                                 "690x921");
  EXPECT_TRUE(ReadShot(folder / "again.png").pixels == ReadShot(folder / "first.png").pixels)
      << "the reopened sheet differs from the page first shown";
  const std::vector<int> pages = Pages(output);
  ASSERT_EQ(pages.size(), 2u) << output;
  EXPECT_EQ(pages[1], pages[0]);
  // Down, then a page of rows.
  EXPECT_TRUE(Holds(output, "1094 list \"Add bookmark\" sel=10")) << output;
}

// The font page's preview shows the colours chosen on the colour page
// before that page is opened: a background picked from the colour grid,
// accepted, then the sheet opened again on the font page.
TEST_F(OptionsProgramTest, FontPreviewShowsTheChosenColoursBeforeTheColourPageOpens) {
  // The background button, then a cell of its grid, which opens below it.
  (void)Run("action 6\nkey ctrl+Tab\nkey ctrl+Tab\ntap 200 75\ntap 160 96\nshot colours.png\n"
            "key shift+ctrl+Tab\nkey Enter\naction 6\nshot fonts.png\nkey Escape\nclose\n");
  ExpectPreviewShowsTheChosenBackground(folder / "colours.png", folder / "fonts.png");
}

// The same in the desktop window under a window manager: the sheet closed
// on its button page shows it again as first shown, and the font page's
// preview a background chosen in an earlier opening.
TEST_F(OptionsProgramTest, DesktopSheetReopensWholeAndItsPreviewShowsTheChosenColours) {
  if (const std::string why = test::WhyNoManagedDesktopWindow(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  test::VirtualDisplay display(1280, 1024, 96);
  ASSERT_TRUE(display.IsReady()) << display.Error();
  test::WindowManagerRun manager(display.Variable(), folder.Path());
  ASSERT_TRUE(manager.IsReady());
  // Back on the button page, four pages on are the colours; the grid opens
  // below the background button, on the window's left.
  test::WriteFileText(folder / "events",
                      kButtonPage + "shot first.png\nkey Escape\naction 6\nshot again.png\nkey ctrl+Tab\n" +
                          "key ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\ntap 200 75\ntap 225 97\nshot colours.png\n" +
                          "key shift+ctrl+Tab\nkey Enter\naction 6\nshot fonts.png\nkey Escape\nclose\n");
  test::ProgramRun run({"--sdl", "--root", root.string(), "--font", "test", "--events", (folder / "events").string(),
                        (root / "books" / "long.txt").string()},
                       folder.Path(), true, {display.Variable()});
  std::string output;
  ASSERT_EQ(run.Finish(output), 0) << output;
  EXPECT_TRUE(ReadShot(folder / "again.png").pixels == ReadShot(folder / "first.png").pixels)
      << "the reopened sheet differs from the page first shown";
  ExpectPreviewShowsTheChosenBackground(folder / "colours.png", folder / "fonts.png");
}

}  // namespace
}  // namespace nubrio
