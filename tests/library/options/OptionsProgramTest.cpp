#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "core/stream/ByteOrder.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// The reader program run headless on long.txt with an events file.
class OptionsProgramTest : public ::testing::Test {
 protected:
  OptionsProgramTest() : root(folder.Path() / "R") { test::WriteShellFixtures(root / "books"); }

  std::string Run(const std::string& events) {
    test::WriteFileText(folder / "events", events);
    const test::ProgramResult result =
        test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--events",
                          (folder / "events").string(), (root / "books" / "long.txt").string()},
                         folder.Path());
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

  const std::string buttonPage = "action 6\nkey ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\nkey ctrl+Tab\n";
  const std::string output = Run(buttonPage + "key End\nkey Up\nkey Up\nkey Up\nkey Up\nprint dialog\nkey F4\n"
                                 "key Enter\nprint state\nkey F4\nprint state\nkey F4\nprint state\nclose\n");
  EXPECT_TRUE(Holds(output, "1094 list \"Next\" sel=12")) << output;
  const std::vector<int> pages = Pages(output);
  ASSERT_EQ(pages.size(), 3u) << output;
  EXPECT_EQ(pages[1], pages[0] + 1);
  EXPECT_EQ(pages[2], pages[0] + 2);
}

}  // namespace
}  // namespace nubrio
