// The page image that the turned screen and the auto-scroller draw through
// cannot be made: the reader says so and goes on on the plain screen.
#include <gtest/gtest.h>

#include <string>

#include "library/ReaderSettings.h"
#include "platform/gdi/BitmapFaults.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/frame/ReaderScroller.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

struct AfterFailure {
  std::uint8_t orientation = 255;
  std::uint32_t savedOrientation = 255;
  bool scrolling = true;
  bool holdsImage = true;
  // The same action once memory is back.
  std::uint8_t orientationAgain = 255;
  bool scrollingAgain = false;
};

AfterFailure RunWithImageFailing(test::ReaderRun& run, std::uint32_t action) {
  test::WriteShellFixtures(run.Root() / "books");
  AfterFailure seen;
  (void)run.Run({(run.Root() / "books" / "long.txt").string()}, "wait 10\n", [&](Application& application) {
    ReaderFrame* frame = application.GetDocumentWindow()->GetFrame();
    ReaderScroller& scroller = application.GetDocumentWindow()->GetScroller();
    platform::FailNthBitmapAllocation(1);
    frame->ExecuteAction(action);
    platform::FailNthBitmapAllocation(0);
    seen.orientation = scroller.GetOrientation();
    seen.savedOrientation = frame->GetSettings()->Options().orientation;
    seen.scrolling = scroller.IsScrolling();
    seen.holdsImage = scroller.HoldsPageImages();
    frame->ExecuteAction(action);
    seen.orientationAgain = scroller.GetOrientation();
    seen.scrollingAgain = scroller.IsScrolling();
    frame->ExecuteAction(80);
  });
  return seen;
}

// A quarter turn (78) and the start of a scroll (79) both need the image.
TEST(ScrollerOutOfMemory, NoPageImageGivesNotEnoughMemoryAndThePlainScreen) {
  struct Case {
    std::uint32_t action;
    std::uint8_t orientationAgain;
    bool scrollingAgain;
  };
  for (const Case& c : {Case{78, 1, false}, Case{79, 0, true}}) {
    SCOPED_TRACE(c.action);
    test::ReaderRun run;
    const AfterFailure seen = RunWithImageFailing(run, c.action);
    EXPECT_EQ(run.TakeOutput(), "message \"\" \"Not enough memory\" -> ok\n");
    EXPECT_EQ(seen.orientation, 0);
    EXPECT_EQ(seen.savedOrientation, 0);
    EXPECT_FALSE(seen.scrolling);
    EXPECT_FALSE(seen.holdsImage);
    EXPECT_EQ(seen.orientationAgain, c.orientationAgain);
    EXPECT_EQ(seen.scrollingAgain, c.scrollingAgain);
  }
}

}  // namespace
}  // namespace nubrio
