// The picture view through the nubrio program: picture files made by an
// independent tool (ImageMagick, 256 colours, so that decoded pixels are
// exact), zoomed, panned by pen and keys, and the screen compared with the
// tool's own crop of the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConvert = "/usr/bin/convert";

class PictureViewProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HostProgramExists(kConvert) || !test::HostProgramExists("compare")) {
      GTEST_SKIP() << "ImageMagick is not installed";
    }
    root = folder.Path() / "R";
    fs::create_directories(root);
    // A picture whose every part differs from its neighbours: red grows to
    // the right, green downwards, and blue stripes run diagonally.
    Convert("-size 600x400 xc: -channel R -fx i/w -channel G -fx j/h -channel B -fx '((i+2*j)%37)/37' +channel "
            "+dither -colors 256 pic.gif");
    Convert("-size 100x80 gradient:navy-orange +dither -colors 256 tiny.gif");
  }

  void Convert(const std::string& arguments) {
    const test::CommandResult run =
        test::RunCommand("cd '" + folder.Path().string() + "' && " + kConvert + " " + arguments + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << arguments << ": " << run.output;
  }

  // The absolute error count between two pictures, as ImageMagick counts.
  std::string Compare(const std::string& a, const std::string& b) {
    const test::CommandResult run = test::RunCommand("cd '" + folder.Path().string() + "' && compare -metric AE " + a +
                                                     " " + b + " null: 2>&1");
    return run.output;
  }

  test::ProgramResult Run(const std::string& size, const std::string& events, const std::string& file) {
    test::WriteFileText(folder / "run.events", events);
    return test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--size", size, "--events",
                             (folder / "run.events").string(), (folder / file).string()},
                            folder.Path());
  }

  test::TempDir folder;
  fs::path root;
};

// A picture opens at 1:1; fit, a step in and pans by the pen keep the view
// covered; back at 1:1 a pan shows exactly the tool's crop of the picture.
TEST_F(PictureViewProgramTest, ZoomsPansAndShowsTheToolsOwnPixels) {
  const std::string shot = (folder / "g.png").string();
  const test::ProgramResult run =
      Run("240x320",
          "print state\nprint picture\naction 28\nprint picture\naction 30\nprint picture\n"
          "down 100 100\nmove 80 100\nup 80 100\nprint picture\n"
          "action 29\ndown 200 200\nmove 100 150\nup 100 150\nprint picture\nshot " + shot + "\n",
          "pic.gif");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(test::LinesStartingWith(run.output, "state ").size(), 1u);
  EXPECT_NE(run.output.find(" kind=3 "), std::string::npos) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "picture "),
            (std::vector<std::string>{"picture zoom=256 shown=600x400 offset=0,0 view=240x294 mode=0",
                                      "picture zoom=102 shown=240x160 offset=0,67 view=240x294 mode=0",
                                      "picture zoom=122 shown=285x190 offset=-22,52 view=240x294 mode=0",
                                      "picture zoom=122 shown=285x190 offset=-45,52 view=240x294 mode=0",
                                      "picture zoom=256 shown=600x400 offset=-245,-100 view=240x294 mode=0"}));
  // The view is the screen above the picture bar's strip.
  Convert("pic.gif -crop 240x294+245+100 +repage crop.png");
  Convert("g.png -crop 240x294+0+0 +repage view.png");
  EXPECT_EQ(Compare("view.png", "crop.png"), "0");
}

// A small picture is centred at 1:1 on white and keys do not move it; on a
// large one the arrow keys pan by 16 pixels.
TEST_F(PictureViewProgramTest, SmallPicturesAreCentredAndKeysPanLargeOnes) {
  const test::ProgramResult tiny =
      Run("240x320", "key Down\nkey Right\nprint picture\nshot t.png\n", "tiny.gif");
  ASSERT_EQ(tiny.exitCode, 0) << tiny.output;
  EXPECT_EQ(test::LinesStartingWith(tiny.output, "picture "),
            (std::vector<std::string>{"picture zoom=256 shown=100x80 offset=70,107 view=240x294 mode=0"}));
  Convert("-size 240x294 xc:white tiny.gif -geometry +70+107 -composite centred.png");
  Convert("t.png -crop 240x294+0+0 +repage view.png");
  EXPECT_EQ(Compare("view.png", "centred.png"), "0");

  const test::ProgramResult large =
      Run("240x320", "key Down\nprint picture\nkey Right\nprint picture\nkey Up\nprint picture\n", "pic.gif");
  ASSERT_EQ(large.exitCode, 0) << large.output;
  EXPECT_EQ(test::LinesStartingWith(large.output, "picture "),
            (std::vector<std::string>{"picture zoom=256 shown=600x400 offset=0,-16 view=240x294 mode=0",
                                      "picture zoom=256 shown=600x400 offset=-16,-16 view=240x294 mode=0",
                                      "picture zoom=256 shown=600x400 offset=-16,0 view=240x294 mode=0"}));
}

// A book opened for the first time shows the cover its header names,
// fitted and centred on white: a tall one leaves white columns at both
// sides, a wide one white rows above and below. A key goes to the text.
TEST_F(PictureViewProgramTest, ABooksCoverShowsFittedOnWhiteUntilAKey) {
  test::WriteCoverBook(folder / "tall.pdb", 300, 600);
  test::WriteCoverBook(folder / "wide.pdb", 600, 300);
  struct Case {
    const char* book;
    const char* white[2];  // crops of the screen that stay white
    const char* red;       // the crop the picture covers
  } cases[] = {
      {"tall.pdb", {"40x320+0+0", "40x320+200+0"}, "160x320+40+0"},
      {"wide.pdb", {"240x100+0+0", "240x100+0+220"}, "240x120+0+100"},
  };
  Convert("-size 240x320 xc:white white.png");
  Convert("-size 240x320 xc:red red.png");
  for (const Case& c : cases) {
    const test::ProgramResult run = Run("240x320", "print state\nshot c.png\nkey Enter\nprint state\n", c.book);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
    ASSERT_EQ(states.size(), 2u) << run.output;
    EXPECT_NE(states[0].find(" kind=7 "), std::string::npos) << states[0];
    EXPECT_NE(states[1].find(" kind=1 "), std::string::npos) << states[1];
    for (const char* crop : c.white) {
      Convert(std::string("c.png -crop ") + crop + " +repage part.png");
      Convert(std::string("white.png -crop ") + crop + " +repage expected.png");
      EXPECT_EQ(Compare("part.png", "expected.png"), "0") << c.book << ' ' << crop;
    }
    Convert(std::string("c.png -crop ") + c.red + " +repage part.png");
    Convert(std::string("red.png -crop ") + c.red + " +repage expected.png");
    EXPECT_EQ(Compare("part.png", "expected.png"), "0") << c.book << ' ' << c.red;
  }
}

}  // namespace
}  // namespace nubrio
