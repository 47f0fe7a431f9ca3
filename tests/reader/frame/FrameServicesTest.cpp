// The reader frame's own windows as page scripts and reader actions reach
// them: the text pop-ups of "display_tip" and "alert", the notice of
// "flash_message" that closes after its time, the find bar's "Find next",
// the book's properties sheet, the vocabulary text dialog and the voice
// commands' answers without a speech plug-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/HostCommand.h"
#include "reader/view/ReaderView.h"
#include "script/names/ScriptNameCode.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

class FrameServicesTest : public ::testing::Test {
 protected:
  FrameServicesTest() { test::WriteShellFixtures(run.Root() / "books"); }

  std::string Events(const std::string& events, std::function<void(Application&)> probe = {}) {
    EXPECT_EQ(run.Run({(run.Root() / "books" / "long.txt").string()}, events, std::move(probe)),
              RunResult::kLoopEnded);
    return run.TakeOutput();
  }

  test::ReaderRun run;
};

TEST_F(FrameServicesTest, TipsAndAlertsOpenAPaneAndAFlashClosesAfterItsTime) {
  const std::string out = Events(
      "host window display_tip t:Tip n:1\nprint popups\n"
      "host window alert t:Careful\nprint popups\n"
      "host window flash_message t:Saved\nprint popups\nwait 900\nprint popups\nwait 200\nprint popups\n"
      "print state\n");
  EXPECT_EQ(test::LinesStartingWith(out, "popup "),
            (std::vector<std::string>{"popup pane", "popup pane", "popup notice \"Saved\"",
                                      "popup notice \"Saved\""}))
      << out;
  EXPECT_EQ(test::LinesStartingWith(out, "run "), (std::vector<std::string>{"run 0 \"Tip\"", "run 0 \"Careful\""}));
}

// A tap on the page while the notice shows still turns the page: the
// notice takes no pointer.
TEST_F(FrameServicesTest, ANoticeLeavesThePageToTheUser) {
  const std::string out = Events("print state\nhost window flash_message t:Saved\ntap 235 160\nprint state\n");
  const std::vector<std::string> states = test::LinesStartingWith(out, "state ");
  ASSERT_EQ(states.size(), 2u) << out;
  EXPECT_NE(states[0], states[1]);
}

TEST_F(FrameServicesTest, VoiceCommandsAnswerFalseWithoutASpeechPlugin) {
  bool said = true;
  bool read = true;
  (void)Events("", [&](Application& application) {
    ReaderView* view = application.GetDocumentWindow()->GetView();
    HostCommand say(static_cast<std::uint32_t>(ScriptNameCode::say), static_cast<std::uint32_t>(ScriptNameCode::voice));
    ASSERT_TRUE(say.Append(StringSlice(std::u16string_view(u"Hello")), false));
    said = view->RunHostCommand(say, nullptr, nullptr);
    HostCommand readAloud(static_cast<std::uint32_t>(ScriptNameCode::read),
                          static_cast<std::uint32_t>(ScriptNameCode::voice));
    read = view->RunHostCommand(readAloud, nullptr, nullptr);
  });
  EXPECT_FALSE(said);
  EXPECT_FALSE(read);
}

TEST_F(FrameServicesTest, TheVocabularyDialogReplacesTheTextOnlyWhenAccepted) {
  struct Case {
    const char* answer;
    bool accepted;
    std::u16string text;
  };
  for (const Case& c : {Case{"answer text kitten\n", true, u"kitten"}, Case{"answer text cancel\n", false, u"cat"}}) {
    bool accepted = !c.accepted;
    std::u16string text;
    (void)Events(c.answer, [&](Application& application) {
      StringSlice word(std::u16string_view(u"cat"));
      accepted = application.GetDocumentWindow()->GetFrame()->EditBookmarkText(word, 0);
      text = std::u16string(word.View());
    });
    EXPECT_EQ(accepted, c.accepted) << c.answer;
    EXPECT_EQ(text, c.text) << c.answer;
  }
}

}  // namespace
}  // namespace nubrio
