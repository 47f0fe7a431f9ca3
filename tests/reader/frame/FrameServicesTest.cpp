// The reader frame's own windows as page scripts and reader actions reach
// them: the text pop-ups of "display_tip" and "alert", the notice of
// "flash_message" that closes after its time, the find bar's "Find next",
// the book's properties sheet, the vocabulary text dialog and the voice
// commands' answers without a speech plug-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/sidefile/GlobalConfigFile.h"
#include "gui/controls/ItemListControl.h"
#include "library/ReaderSettings.h"
#include "library/dialogs/FindInTextDialog.h"
#include "library/host/HostCommand.h"
#include "pages/list/ListPageView.h"
#include "pages/pane/ResultPopupWindow.h"
#include "reader/app/Application.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"
#include "script/names/ScriptNameCode.h"
#include "tests/fixtures/gen/BookLookupFixture.h"
#include "tests/fixtures/gen/LexiconFixture.h"
#include "tests/fixtures/gen/PictureFixtures.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

class FrameServicesTest : public ::testing::Test {
 protected:
  FrameServicesTest() { test::WriteShellFixtures(run.Root() / "books"); }

  std::string Events(const std::string& events, std::function<void(Application&)> probe = {},
                     const std::string& book = "books/long.txt") {
    EXPECT_EQ(run.Run({(run.Root() / book).string()}, events, std::move(probe)), RunResult::kLoopEnded);
    return run.TakeOutput();
  }

  test::ReaderRun run;
};

// A submitted list of interactions that cannot be checked says why and
// leaves the book shown; once a dictionary is chosen the page of the
// interactions shows, and Back returns to the book.
TEST_F(FrameServicesTest, ASubmittedListThatCannotBeCheckedLeavesTheBookAndSaysWhy) {
  test::BuildLexiconBook().WriteTo(run.Root() / "books" / "lex.pdb");
  const std::string submit =
      "host cart add t:interactions t:aspirin\nhost cart add t:interactions t:warfarin\n"
      "host cart submit t:interactions t:Checked\nprint state\n";
  const std::string book = "state url=\\books\\long.txt kind=1 page=1 ";
  const std::string first = Events(submit, [](Application& application) {
    // The options' choice, kept for the next start.
    ASSERT_EQ(application.GetCore()->GetConfigFile()->SetDictionaryPath(u"\\books\\lex.pdb"), StoreStatus::kDone);
  });
  EXPECT_EQ(test::LinesStartingWith(first, "message \"\" "),
            std::vector<std::string>{
                "message \"\" \"The interactions cannot be checked: no dictionary is chosen in the options.\" -> ok"})
      << first;
  EXPECT_NE(first.find(book), std::string::npos) << first;
  EXPECT_NE(first.find("title=\"long.txt - Nubrio Reader\""), std::string::npos) << first;

  const std::string chosen = Events(submit + "key Backspace\nprint state\n");
  const std::vector<std::string> states = test::LinesStartingWith(chosen, "state ");
  ASSERT_EQ(states.size(), 2u) << chosen;
  EXPECT_NE(states[0].find("title=\"Checked - Nubrio Reader\""), std::string::npos) << chosen;
  EXPECT_EQ(states[1].rfind(book, 0), 0u) << chosen;
}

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
    said = view->Scripts().RunHostCommand(say, nullptr);
    HostCommand readAloud(static_cast<std::uint32_t>(ScriptNameCode::read),
                          static_cast<std::uint32_t>(ScriptNameCode::voice));
    read = view->Scripts().RunHostCommand(readAloud, nullptr);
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

// "Find next" searches for the last text again from its last hit, even
// though each menu command closes the find bar first: "Line 30" at 223,
// then "Line 300" and "Line 301".
TEST_F(FrameServicesTest, FindNextStepsFromHitToHit) {
  // The bar keeps the last search for the process: start from none.
  FindInTextDialog::ForgetLastSearch();
  const std::string out =
      Events("action 113\nprint dialog\nchar Line 30\nkey Enter\nprint state\naction 113\nprint state\n"
             "action 113\nprint state\n");
  EXPECT_NE(out.find("dialog 184 focus=1069\n1069 edit \"\""), std::string::npos) << out;
  std::vector<std::string> starts;
  for (const std::string& state : test::LinesStartingWith(out, "state ")) {
    const std::size_t start = state.find(" start=");
    starts.push_back(state.substr(start + 7, state.find(' ', start + 1) - start - 7));
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"223", "2583", "2592"})) << out;
}

// "Properties..." shows the library's sheet of the open book.
TEST_F(FrameServicesTest, PropertiesShowTheOpenBooksSheet) {
  std::filesystem::create_directories(run.Root() / "eBooks");
  std::filesystem::copy_file(run.Root() / "books" / "long.txt", run.Root() / "eBooks" / "long.txt");
  const std::string out = Events("action 1\nprint dialog\nkey Escape\nprint state\n", {}, "eBooks/long.txt");
  EXPECT_NE(out.find("dialog 136 "), std::string::npos) << out;
  EXPECT_NE(out.find("1006 static \"long.txt\""), std::string::npos) << out;
  EXPECT_NE(out.find("1021 edit \"\\\\eBooks\\\\long.txt\""), std::string::npos) << out;
}

// A picture wider than the page is shown reduced; the digit keys focus it
// and "Image mode" (action 48) shows it whole on a page of its own.
TEST_F(FrameServicesTest, TheFocusedReducedPictureOpensWhole) {
  test::GifFixture gif;
  gif.width = 400;
  gif.height = 40;
  gif.palette = test::GifRampPalette(2);
  gif.indices.assign(std::size_t{400} * 40, 1);
  const std::vector<std::uint8_t> bytes = gif.Build();
  test::WriteFileText(run.Root() / "books" / "wide.gif", std::string(bytes.begin(), bytes.end()));
  test::WriteFileText(run.Root() / "books" / "picture.html",
                      "<html><body><p>Above</p><img src=\"wide.gif\"><p>Below</p></body></html>");
  const std::string out =
      Events("action 48\nprint state\nchar 5\naction 48\nprint state\nprint picture\n", {}, "books/picture.html");
  const std::vector<std::string> states = test::LinesStartingWith(out, "state ");
  ASSERT_EQ(states.size(), 2u) << out;
  EXPECT_NE(states[0].find(" kind=1 "), std::string::npos) << "nothing focused: " << states[0];
  EXPECT_EQ(states[1].rfind("state url=\\books\\wide.gif kind=3 ", 0), 0u) << states[1];
  EXPECT_NE(out.find("picture zoom=256 shown=400x40 "), std::string::npos) << out;
}

// A page script asks for the entry of an index that the shown page's
// start belongs to: an index that holds no such entry (the page's entry
// is past its end) or no index at all gives nothing, and the command
// answers false.
TEST_F(FrameServicesTest, CurrentIndexEntryWithoutAnEntryGivesNothing) {
  test::BuildLookupBook().WriteTo(run.Root() / "books" / "lookup.pdb");
  std::vector<bool> answers;
  const std::string out = Events(
      "script alert(typeof(window.current_index_entry('anchors')) + ' ' + typeof(window.current_index_entry('none')))\n"
      "print popups\n",
      [&](Application& application) {
        ReaderView* view = application.GetDocumentWindow()->GetView();
        for (const char16_t* table : {u"anchors", u"none"}) {
          HostCommand command(static_cast<std::uint32_t>(ScriptNameCode::current_index_entry),
                              static_cast<std::uint32_t>(ScriptNameCode::window));
          ASSERT_TRUE(command.Append(StringSlice(std::u16string_view(table)), false));
          answers.push_back(view->Scripts().RunHostCommand(command, nullptr));
        }
      },
      "books/lookup.pdb");
  EXPECT_EQ(test::LinesStartingWith(out, "run "), std::vector<std::string>{"run 0 \"undefined undefined\""}) << out;
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

// A page script asks for the entry of the named index that the shown
// page's start belongs to: the record set stands on it.
TEST_F(FrameServicesTest, CurrentIndexEntryStandsOnThePagesEntry) {
  test::BuildIndexedPageBook().WriteTo(run.Root() / "books" / "fruit.prc");
  const std::string out = Events("script alert(window.current_index_entry('fruit').orth)\nprint popups\n", {}, "books/fruit.prc");
  EXPECT_EQ(test::LinesStartingWith(out, "run "), std::vector<std::string>{"run 0 \"banana\""}) << out;
}

// The list pages and the look-up panes take the reader's font: the size
// of the text's step and the face slot of the font mode.
TEST_F(FrameServicesTest, ListPagesAndPanesTakeTheReadersFont) {
  FontDescriptor list;
  FontDescriptor pane;
  (void)Events("", [&](Application& application) {
    ReaderFrame& frame = *application.GetDocumentWindow()->GetFrame();
    ReaderSettings& settings = *frame.GetSettings();
    settings.SetFontMode(1);
    ASSERT_TRUE(settings.SetFontSize(20));
    frame.ExecuteAction(102);
    ReaderView& view = *application.GetDocumentWindow()->GetView();
    ASSERT_EQ(view.GetContentKind(), ContentKind::kSearchHistory);
    list = static_cast<ListPageView&>(*view.GetCurrentContent()).GetList()->GetFont();
    frame.ShowTextPopup(StringSlice(std::u16string_view(u"Tip")), nullptr, 2);
    ASSERT_NE(frame.GetLookupWindows().GetPane(), nullptr);
    pane = frame.GetLookupWindows().GetPane()->Text().GetFont();
  });
  const FontDescriptor expected{20, 0, 4};
  EXPECT_EQ(list, expected);
  EXPECT_EQ(pane.size, expected.size);
  EXPECT_EQ(pane.face, expected.face);
}

}  // namespace
}  // namespace nubrio
