// The soft-key bars without a window: which reading-bar buttons the
// settings' toolbar word and the bar's mode show, the bookmark button's
// text and image, and which commands each bar takes (only while shown).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "library/ReaderSettings.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/frame/CommandBar.h"
#include "reader/frame/PictureBar.h"
#include "reader/frame/ReaderController.h"
#include "reader/frame/ReadingBar.h"

namespace nubrio {
namespace {

class FakeController final : public ReaderController {
 public:
  FakeController() { SetSettings(&settings); }
  bool MessageBox(std::int32_t /*captionId*/, const StringSlice& /*text*/, MessageBoxStyle /*style*/) override {
    return false;
  }
  void Close() override { ++closes; }
  void ShowOptions() override { ++options; }

  ReaderSettings settings;
  int closes = 0;
  int options = 0;
};

class MenuControllerTest : public ::testing::Test {
 protected:
  std::string Shown(ReadingBar& bar) {
    std::ostringstream out;
    bar.PrintBar(out);
    return out.str();
  }

  platform::HeadlessBackend backend{platform::BackendOptions{}};
  FakeController controller;
};

TEST_F(MenuControllerTest, ReadingBarButtonsFollowTheToolbarWordAndTheMode) {
  struct Case {
    std::uint32_t word;
    std::uint32_t kind;
    const char* shown;
  };
  const Case cases[] = {
      {0x0020084F, 1, "bar 103 mode=1 shown=40075,40076,50024,50011,40084,40089\n"},
      // Full screen (64) belongs to the book text alone.
      {0x0020084F, 2, "bar 103 mode=2 shown=40075,40076,50024,50011,40089\n"},
      {0x0020084F, 3, "bar 103 mode=0 shown=\n"},
      {0x1FFFF, 1,
       "bar 103 mode=1 shown=40075,40093,50022,40076,40100,50024,40085,40086,40078,40168,50011,40079,50067,50066,"
       "40084,40041,40089\n"},
      {0x1FFFF, 2, "bar 103 mode=2 shown=40075,50022,40076,40100,50024,50011,50067,50066,40041,40089\n"},
      {0, 1, "bar 103 mode=1 shown=\n"},
  };
  ReadingBar bar(controller);
  ASSERT_TRUE(bar.Create());
  for (const Case& c : cases) {
    controller.settings.Options().toolbarIcons = c.word;
    bar.SetMode(c.kind);
    EXPECT_EQ(Shown(bar), c.shown) << std::hex << c.word << " kind " << c.kind;
  }
}

TEST_F(MenuControllerTest, WithoutAPageEveryActionButtonIsGreyedButTheMenuKeepsItsItems) {
  ReadingBar bar(controller);
  ASSERT_TRUE(bar.Create());
  bar.SetMode(1);
  std::ostringstream out;
  bar.PrintCommand(out, 50067);
  bar.PrintCommand(out, 40079);
  bar.PrintCommand(out, 40075);
  EXPECT_EQ(out.str(),
            "command 50067 shown=0 button=0 item=- image=197 text=\"Prev.\"\n"
            "command 40079 shown=0 button=0 item=1 image=202 text=\"Add bookmark\"\n"
            "command 40075 shown=1 button=0 item=0 image=151 text=\"Library\"\n");
}

TEST_F(MenuControllerTest, BarsTakeTheirCommandsOnlyWhileShown) {
  ReadingBar reading(controller);
  PictureBar picture(controller);
  CommandBar sketch(controller);
  ASSERT_TRUE(reading.Create() && picture.Create() && sketch.Create());
  // Hidden: nothing is taken.
  EXPECT_FALSE(reading.HandleCommand(40048));
  EXPECT_EQ(controller.closes, 0);
  reading.Show(true);
  EXPECT_TRUE(reading.HandleCommand(40048));
  EXPECT_EQ(controller.closes, 1);
  EXPECT_TRUE(reading.HandleCommand(40041));
  EXPECT_EQ(controller.options, 1);
  // No entries, no recent documents: the numbered commands are not the
  // bar's; the table of contents with at most one entry is action 24.
  EXPECT_FALSE(reading.HandleCommand(ReadingBar::kFirstEntryCommand + 2));
  EXPECT_FALSE(reading.HandleCommand(ReadingBar::kFirstRecentCommand));
  EXPECT_TRUE(reading.HandleCommand(50024));
  EXPECT_FALSE(reading.HandleCommand(40163));
  // The picture bar's soft key and OK close the picture; the sketch bar
  // takes nothing without an open page.
  EXPECT_FALSE(picture.HandleCommand(1));
  picture.Show(true);
  EXPECT_TRUE(picture.HandleCommand(1));
  EXPECT_TRUE(picture.HandleCommand(MenuController::kSoftKey));
  sketch.Show(true);
  EXPECT_FALSE(sketch.HandleCommand(CommandBar::kDone));
}

}  // namespace
}  // namespace nubrio
