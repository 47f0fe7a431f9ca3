#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/backend/PngFile.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
  }

  void WriteEvents(const std::string& name, const std::string& text) { test::WriteFileText(folder / name, text); }

  test::TempDir folder;
  fs::path root;
};

TEST_F(ProgramTest, BadOptionsAreUsageErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--size", "10x10"}, {"--font", "dejavu"}, {"--colour"}, {"a.txt", "b.txt"},
        {"--events", "no-such-events-file"}}) {
    test::ProgramResult result = test::RunProgram(args, folder.Path());
    EXPECT_EQ(result.exitCode, 2) << args[0];
    EXPECT_EQ(result.output, "") << args[0];
  }
}

// Without a display and without events the first page is the run's
// result, written in the calling folder.
TEST_F(ProgramTest, AHeadlessRunWritesTheFirstPage) {
  test::ProgramResult result = test::RunProgram({"--headless", "--root", root.string()}, folder.Path());
  EXPECT_EQ(result.exitCode, 0);
  fs::path png = fs::weakly_canonical(folder.Path()) / "nubrio-page1.png";
  EXPECT_EQ(result.output, "page 1 written to " + png.string() + "\n");
  platform::XrgbImage image;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(png.string(), image, error)) << error;
  EXPECT_EQ(image.width, 240);
  EXPECT_EQ(image.height, 320);
}

TEST_F(ProgramTest, QuitWithNoInstanceStartsNothing) {
  test::ProgramResult result = test::RunProgram({"--headless", "--root", root.string(), "/quit"}, folder.Path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_FALSE(fs::exists(folder / "nubrio-page1.png"));
  EXPECT_FALSE(fs::exists(root / "Windows"));
}

// A desktop window of the headless screen's size shows what the headless
// screen shows.
TEST_F(ProgramTest, UnderAVirtualDisplayTheWindowShowsTheHeadlessPage) {
#if !NUBRIO_HAVE_SDL2
  GTEST_SKIP() << "this build has no desktop window";
#endif
  if (!test::HostProgramExists("xvfb-run")) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  fs::path headless = folder / "headless.png";
  fs::path desktop = folder / "desktop.png";
  WriteEvents("headless.events", "shot " + headless.string() + "\n");
  WriteEvents("desktop.events", "shot " + desktop.string() + "\n");
  test::ProgramResult first = test::RunProgram(
      {"--headless", "--root", root.string(), "--font", "test", "--events", (folder / "headless.events").string()},
      folder.Path());
  ASSERT_EQ(first.exitCode, 0);
  std::string command = "xvfb-run -a '" + test::ProgramPath().string() + "' --sdl --root '" + root.string() +
                        "' --size 240x320 --font test --events '" + (folder / "desktop.events").string() + "'";
  ASSERT_EQ(test::RunCommand(command).exitCode, 0);
  platform::XrgbImage expected;
  platform::XrgbImage shown;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(headless.string(), expected, error)) << error;
  ASSERT_TRUE(platform::ReadPngFile(desktop.string(), shown, error)) << error;
  EXPECT_EQ(shown.width, 240);
  EXPECT_EQ(shown.height, 320);
  EXPECT_TRUE(shown.pixels == expected.pixels);
}

}  // namespace
}  // namespace nubrio
