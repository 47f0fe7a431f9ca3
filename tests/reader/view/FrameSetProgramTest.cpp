// Frame sets through the nubrio program: a page that declares frames shows
// them side by side or stacked as their sizes say, each a document view of
// its own; a link with a target opens in that frame; actions 88 and 90 and
// the link keys move the focus between frames; Back and Forward cross
// frames; the place saved on close reopens the same frames; and hostile
// frame sets end bounded, with nothing opened outside the device root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/Utf8.h"
#include "reader/app/Application.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/FrameSetFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// toc.html's links stand one a paragraph, 24 pixels apart in the test face:
// Two, One, Top, Up, New, Here.
std::string TapLink(int n) { return "tap 28 " + std::to_string(14 + 24 * n) + "\n"; }

const std::string kToc = "frame 0 path=0 name=\"toc\" rect=0,0,84,282 url=\\books\\toc.html page=1 ";
const std::string kMain = "frame 1 path=1 name=\"main\" rect=84,0,156,282 url=\\books\\";

class FrameSetProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder.Path() / "R";
    (void)test::WriteFrameSetFiles(root / "books");
  }

  // The frames and state lines the run printed.
  std::vector<std::string> Run(const std::string& events, const std::string& file = "frames.html") {
    test::WriteFileText(folder / "run.events", events);
    std::vector<std::string> arguments = {"--headless", "--root", root.string(), "--font", "test", "--events",
                                          (folder / "run.events").string()};
    if (!file.empty()) {
      arguments.push_back((root / "books" / file).string());
    }
    const test::ProgramResult run = test::RunProgram(arguments, folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Nothing a frame set names may ask the user anything.
    EXPECT_EQ(run.output.find("message "), std::string::npos) << run.output;
    return test::LinesStartingWith(run.output, {"frame", "state ", "shell "});
  }

  test::TempDir folder;
  fs::path root;
};

TEST_F(FrameSetProgramTest, FramesStandSideBySideOrStackedAsTheirSizesSay) {
  const struct {
    const char* file;
    std::vector<std::string> expected;
  } cases[] = {
      {"frames.html",
       {"frames count=2 focus=0 truncated=0", kToc + "area=-1", kMain + "ch1.html page=1 area=-1"}},
      // 60 pixels over the rest; below, 25% beside two shares of 2 and 1.
      {"stacked.html",
       {"frames count=4 focus=0 truncated=0",
        "frame 0 path=0 name=\"head\" rect=0,0,240,60 url=\\books\\ch2.html page=1 area=-1",
        "frame 1 path=1.0 name=\"a\" rect=0,60,60,222 url=\\books\\toc.html page=1 area=-1",
        "frame 2 path=1.1 name=\"b\" rect=60,60,120,222 url=\\books\\ch1.html page=1 area=-1",
        "frame 3 path=1.2 name=\"c\" rect=180,60,60,222 url=\\books\\ch2.html page=1 area=-1"}},
      // A book's frames show parts of the book itself.
      {"frames.pdb",
       {"frames count=2 focus=0 truncated=0",
        "frame 0 path=0 name=\"toc\" rect=0,0,84,282 url=\\books\\frames.pdb#toc page=2 area=-1",
        "frame 1 path=1 name=\"main\" rect=84,0,156,282 url=\\books\\frames.pdb#ch1 page=2 area=-1"}},
      // A frame whose page declares frames of its own shows that page.
      {"nested.html",
       {"frames count=2 focus=0 truncated=0",
        "frame 0 path=0 name=\"outer\" rect=0,0,120,282 url=\\books\\frames.html page=1 area=-1",
        "frame 1 path=1 name=\"plain\" rect=120,0,120,282 url=\\books\\ch2.html page=1 area=-1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run("print frames\n", c.file), c.expected) << c.file;
  }
}

// "Two" of the table of contents opens ch2.html in "main"; the history
// keeps the frame set's places, so Back shows ch1.html there again and
// Forward ch2.html.
TEST_F(FrameSetProgramTest, ALinkWithATargetOpensInThatFrameAndTheHistoryCrossesFrames) {
  const std::string state = "state url=\\books\\frames.html kind=1 page=1 start=0 end=148 history=";
  const std::string title = " bar=0 posbar=1 title=\"Frames - Nubrio Reader\"";
  EXPECT_EQ(Run(TapLink(0) + "print frames\nprint state\nkey Backspace\nprint frames\nprint state\n"
                             "key shift+Backspace\nprint frames\nprint state\n"),
            (std::vector<std::string>{"frames count=2 focus=1 truncated=0", kToc + "area=-1",
                                      kMain + "ch2.html page=1 area=-1", state + "1/1" + title,
                                      "frames count=2 focus=0 truncated=0", kToc + "area=-1",
                                      kMain + "ch1.html page=1 area=-1", state + "0/2" + title,
                                      "frames count=2 focus=1 truncated=0", kToc + "area=-1",
                                      kMain + "ch2.html page=1 area=-1", state + "1/2" + title}));

  const std::vector<std::string> book = Run(TapLink(0) + "print frames\nkey Backspace\nprint frames\n", "frames.pdb");
  ASSERT_EQ(book.size(), 6u);
  EXPECT_NE(book[2].find("url=\\books\\frames.pdb#ch2 "), std::string::npos) << book[2];
  EXPECT_NE(book[5].find("url=\\books\\frames.pdb#ch1 "), std::string::npos) << book[5];
}

// "_top" and "_parent" open in the reader view in place of the frames, and
// Back brings them again; a link without a target opens in its own frame.
TEST_F(FrameSetProgramTest, TopAndParentReplaceTheFramesAndNoTargetStaysInTheFrame) {
  const std::vector<std::string> back = {"frames count=2 focus=0 truncated=0", kToc + "area=-1",
                                         kMain + "ch1.html page=1 area=-1"};
  for (int link : {2, 3}) {
    std::vector<std::string> expected = {
        "frames count=0 focus=-1 truncated=0",
        "state url=\\books\\one.txt kind=1 page=1 start=0 end=10 history=1/1 bar=0 posbar=1 title=\"one.txt - Nubrio Reader\""};
    expected.insert(expected.end(), back.begin(), back.end());
    EXPECT_EQ(Run(TapLink(link) + "print frames\nprint state\nkey Backspace\nprint frames\n"), expected) << link;
  }
  EXPECT_EQ(Run(TapLink(5) + "print frames\n"),
            (std::vector<std::string>{
                "frames count=2 focus=0 truncated=0",
                "frame 0 path=0 name=\"toc\" rect=0,0,84,282 url=\\books\\ch2.html page=1 area=-1",
                kMain + "ch1.html page=1 area=-1"}));
}

// "_blank" opens a reading window of its own and leaves the frames as
// they were.
TEST_F(FrameSetProgramTest, ABlankTargetOpensANewWindow) {
  test::ReaderRun run;
  (void)test::WriteFrameSetFiles(run.Root() / "books");
  std::string newWindow;
  std::size_t windows = 0;
  ASSERT_EQ(run.Run({(run.Root() / "books" / "frames.html").string()}, TapLink(4) + "print frames\n",
                    [&](Application& application) {
                      ApplicationCore& core = application.GetDocumentWindow()->GetCore();
                      windows = core.GetWindows().size();
                      for (DocumentWindow* window : core.GetWindows()) {
                        StringSlice url;
                        if (window != application.GetDocumentWindow() &&
                            window->GetView()->Session().GetUrlText(url)) {
                          newWindow = platform::Utf16ToUtf8(url.View());
                        }
                      }
                    }),
            RunResult::kLoopEnded);
  EXPECT_EQ(windows, 2u);
  EXPECT_NE(newWindow.find("ch2.html"), std::string::npos) << newWindow;
  const std::vector<std::string> lines = test::LinesStartingWith(run.TakeOutput(), "frame");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find(" url=\\books\\ch1.html "), std::string::npos) << lines[2];
}

// Action 88 moves the focus to the next frame (round to the first after
// the last) and gives it its first link; 90 keeps it where it is. The
// link keys walk a frame's links, then go on to the next frame's.
TEST_F(FrameSetProgramTest, ActionsAndLinkKeysMoveTheFocusBetweenFrames) {
  EXPECT_EQ(Run("action 88\nprint frames\naction 90\nprint frames\naction 88\nprint frames\n"),
            (std::vector<std::string>{"frames count=2 focus=1 truncated=0", kToc + "area=-1",
                                      kMain + "ch1.html page=1 area=0", "frames count=2 focus=1 truncated=0",
                                      kToc + "area=-1", kMain + "ch1.html page=1 area=0",
                                      "frames count=2 focus=0 truncated=0", kToc + "area=0",
                                      kMain + "ch1.html page=1 area=-1"}));
  EXPECT_EQ(Run("key Tab\nkey Tab\nprint frames\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nprint frames\n"
                "key shift+Tab\nprint frames\n"),
            (std::vector<std::string>{"frames count=2 focus=0 truncated=0", kToc + "area=1",
                                      kMain + "ch1.html page=1 area=-1", "frames count=2 focus=1 truncated=0",
                                      kToc + "area=-1", kMain + "ch1.html page=1 area=0",
                                      "frames count=2 focus=0 truncated=0", kToc + "area=5",
                                      kMain + "ch1.html page=1 area=-1"}));
  // A tap gives its frame the focus.
  EXPECT_EQ(Run("tap 200 200\nprint frames\n").front(), "frames count=2 focus=1 truncated=0");
}

// Closing saves the frames' places and the focused frame; the next start,
// with no file, reopens the frame set with "main" on its second page.
TEST_F(FrameSetProgramTest, ThePlaceSavedOnCloseReopensTheSameFrames) {
  const std::vector<std::string> turned = {"frames count=2 focus=1 truncated=0", kToc + "area=-1",
                                           kMain + "ch1.html page=2 area=-1"};
  EXPECT_EQ(Run("action 88\nkey Next\nprint frames\n"), turned);
  EXPECT_EQ(Run("print frames\n", ""), turned);
}

// Nested too deep, too many frames, frames of the page itself, of missing
// files, of paths above the device root, of a web address and of a file
// URL: the frames past the caps are left out, the others stay empty, no
// message is shown and nothing is asked of the device's shell.
TEST_F(FrameSetProgramTest, HostileFrameSetsEndBoundedAndOpenNothingOutside) {
  const std::vector<std::string> deep = Run("print frames\n", "deep.html");
  ASSERT_EQ(deep.size(), 9u);
  EXPECT_EQ(deep[0], "frames count=8 focus=0 truncated=1");
  EXPECT_EQ(deep[8].rfind("frame 7 path=1.1.1.1.1.1.1.0 name=\"level8\" ", 0), 0u) << deep[8];

  const std::vector<std::string> many = Run("print frames\n", "many.html");
  ASSERT_EQ(many.size(), 17u);
  EXPECT_EQ(many[0], "frames count=16 focus=0 truncated=1");
  EXPECT_EQ(many[16].rfind("frame 15 path=15 name=\"f15\" rect=225,0,15,282 ", 0), 0u) << many[16];

  const std::vector<std::string> self = Run("print frames\nprint shell\n", "self.html");
  ASSERT_EQ(self.size(), 8u);
  for (std::size_t i = 1; i < 7; ++i) {
    EXPECT_NE(self[i].find(" url=- page=-1 "), std::string::npos) << self[i];
  }
  EXPECT_EQ(self[7], "frame 6 path=6 name=\"fine\" rect=0,240,240,42 url=\\books\\ch2.html page=1 area=-1");
}

}  // namespace
}  // namespace nubrio
