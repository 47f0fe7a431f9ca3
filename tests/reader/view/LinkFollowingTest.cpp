#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/text/TextString.h"
#include "layout/style/LinkTarget.h"
#include "library/host/HostCommand.h"
#include "pages/list/ListPageView.h"
#include "platform/backend/Utf8.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/ShellExecute.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowPlacement.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

StringSlice Text(const char16_t* text) { return StringSlice(std::u16string_view(text)); }

std::string UrlOf(const DocumentView& view) {
  TextString path;
  if (!view.HasDocument() || !view.GetUrl().Format(path) || !path.ConvertToUtf16() ||
      path.GetWide() == nullptr) {
    return "-";
  }
  return platform::Utf16ToUtf8(std::u16string_view(path.GetWide(), path.GetViewCharCount()));
}

// A run of the reader on a book of the shell fixtures, with the probe
// seeing the main view and its frame before the window closes.
class ReaderViewTest : public ::testing::Test {
 protected:
  ReaderViewTest() {
    test::WriteShellFixtures(run.Root() / "books");
    test::WriteFileText(run.Root() / "books" / "anchors.html",
                        "<html><body><p><a href=\"#far\">to the far place</a></p>" + std::string(40, ' ') +
                            Paragraphs(40) + "<p><a name=\"far\">The far place.</a></p>" + Paragraphs(20) +
                            "</body></html>");
    (void)platform::TakeShellRequests();
  }

  static std::string Paragraphs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += "<p>Some words of a paragraph that take a line or two of the page.</p>";
    }
    return text;
  }

  void Probe(const std::string& book, const std::function<void(ReaderView&, ReaderFrame&)>& check) {
    ASSERT_EQ(run.Run({(run.Root() / "books" / book).string()}, "",
                      [&](Application& application) {
                        DocumentWindow* window = application.GetDocumentWindow();
                        check(*window->GetView(), *window->GetFrame());
                      }),
              RunResult::kLoopEnded);
  }

  test::ReaderRun run;
};

TEST(HostCommandArguments, AreReadOnlyInTheFormTheyWereGivenIn) {
  HostCommand command(50, 23);
  ASSERT_TRUE(command.AppendNumber(-5));
  ASSERT_TRUE(command.Append(Text(u"12"), false));
  ASSERT_TRUE(command.Append(Text(u"x1"), true));
  std::int32_t integer = 0;
  std::uint32_t unsignedValue = 0;
  StringSlice text;
  EXPECT_TRUE(command.GetInteger(0, integer));
  EXPECT_EQ(integer, -5);
  EXPECT_FALSE(command.GetUnsigned(0, unsignedValue));
  EXPECT_FALSE(command.GetText(0, text));
  EXPECT_FALSE(command.GetInteger(1, integer));
  EXPECT_TRUE(command.GetText(1, text));
  EXPECT_EQ(text.View(), u"12");
  EXPECT_FALSE(command.GetInteger(2, integer));
  EXPECT_FALSE(command.GetInteger(3, integer));
  StringSlice call;
  ASSERT_TRUE(command.ToScriptText(call));
  EXPECT_EQ(call.View(), u"document.goto_page(-5,'12',x1)");
}

// Each kind of link does its own thing; a kind-6 link passes its number as
// a signed number, a kind-7 link its text.
TEST_F(ReaderViewTest, LinksAreFollowedByTheirKind) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& frame) {
    RefPtr<LinkTarget> link;
    link.Adopt(new LinkTarget(LinkKind::kFilePosition, StringSlice(), 1000));
    EXPECT_TRUE(view.Links().Follow(nullptr, link.Get(), nullptr, nullptr));
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    ASSERT_TRUE(test::ShownPageRange(view, start, end));
    EXPECT_LE(start, 1000u);
    EXPECT_GT(end, 1000u);

    // document.goto_page_relative(-5): one page back.
    const std::int32_t page = test::ShownPageNumber(view);
    link->kind = LinkKind::kPairWithNumber;
    link->values[0] = 23;
    link->values[1] = 51;
    link->number = static_cast<std::uint32_t>(-5);
    EXPECT_TRUE(view.Links().Follow(nullptr, link.Get(), nullptr, nullptr));
    EXPECT_EQ(test::ShownPageNumber(view), page - 1);

    // window.dial('0123'): the shell is asked to run it and runs nothing.
    link->kind = LinkKind::kPairWithText;
    link->values[0] = 25;
    link->values[1] = 76;
    link->text = Text(u"0123");
    EXPECT_FALSE(view.Links().Follow(nullptr, link.Get(), nullptr, nullptr));
    std::vector<platform::ShellRequest> requests = platform::TakeShellRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, platform::kRunVerb);
    EXPECT_EQ(requests[0].parameters, u"0123");
    EXPECT_FALSE(requests[0].accepted);

    // A dictionary link adds to a word list, and no word list is shown; an
    // entry link of a dictionary that does not open shows nothing.
    link->kind = LinkKind::kKey;
    link->text = Text(u"key`Title");
    EXPECT_FALSE(view.Links().Follow(nullptr, link.Get(), nullptr, nullptr));
    link->kind = static_cast<LinkKind>(8);
    EXPECT_FALSE(view.Links().Follow(nullptr, link.Get(), nullptr, nullptr));
    EXPECT_FALSE(view.Links().Follow(nullptr, nullptr, nullptr, nullptr));
    (void)frame;
  });
}

// A link inside the page to a name of the same page goes to the page that
// holds the name.
TEST_F(ReaderViewTest, ANamedAnchorIsFoundInTheDocumentsText) {
  Probe("anchors.html", [](ReaderView& view, ReaderFrame& /*frame*/) {
    std::uint32_t position = 0;
    ASSERT_TRUE(view.Navigation().FindNamedAnchor(Text(u"far"), position));
    EXPECT_FALSE(view.Navigation().FindNamedAnchor(Text(u"near"), position));
    ASSERT_TRUE(view.Navigation().GoToAnchor(Text(u"#far")));
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    ASSERT_TRUE(test::ShownPageRange(view, start, end));
    EXPECT_GT(test::ShownPageNumber(view), 1);
    EXPECT_LE(start, position);
    EXPECT_GE(end, position);
    EXPECT_FALSE(view.Navigation().GoToAnchor(Text(u"#nowhere")));
  });
}

// Scripts reach the reader through the host objects; a member of one
// object is no member of another, and "hash" is an object only under
// "location".
TEST_F(ReaderViewTest, WidgetScriptsRunTheHostCommands) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& frame) {
    StringSlice result;
    ASSERT_TRUE(
        view.OnWidgetEvent(nullptr, Text(u"document.goto_page(3); x = history.length"), nullptr, &result));
    EXPECT_EQ(test::ShownPageNumber(view), 3);
    // The event's last value is its result text.
    StringSlice last;
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"n = 6 * 7; 'page ' + n"), nullptr, &last));
    EXPECT_EQ(last.View(), u"page 42");
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"goto_page_relative(10)"), nullptr, nullptr) == false);
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"document.goto_page_relative(10)"), nullptr, nullptr));
    EXPECT_EQ(test::ShownPageNumber(view), 4);
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"document.goto_page_relative(0)"), nullptr, nullptr));
    EXPECT_EQ(test::ShownPageNumber(view), 3);
    ASSERT_TRUE(view.OnWidgetEvent(nullptr,
                                   Text(u"if (BUL_HOSPITAL + location.search == '37') document.goto_page(5)"),
                                   nullptr, &result));
    EXPECT_EQ(test::ShownPageNumber(view), 5);
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"location.hash = '##-pos4000'"), nullptr, nullptr));
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    ASSERT_TRUE(test::ShownPageRange(view, start, end));
    EXPECT_LE(start, 4000u);
    EXPECT_GT(end, 4000u);
    EXPECT_FALSE(view.OnWidgetEvent(nullptr, Text(u"history.goto_page(2)"), nullptr, nullptr));
    EXPECT_FALSE(view.OnWidgetEvent(nullptr, Text(u"hash.x = 1; location.hash.y"), nullptr, nullptr));
    // Programs a page names are recorded, not run.
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"start_external_app('wordpad.exe', 'notes.txt')"), nullptr,
                                   nullptr));
    std::vector<platform::ShellRequest> requests = platform::TakeShellRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, u"pword.exe");
    EXPECT_EQ(requests[0].parameters, u"notes.txt");
    EXPECT_FALSE(requests[0].accepted);
    (void)frame;
  });
}

// A page's timers run on the window's timer list as its own scripts; the
// page's close cancels those still pending.
TEST_F(ReaderViewTest, PageTimersRunOnTheWindowUntilThePageCloses) {
  platform::HeadlessBackend& backend = run.Backend();
  Probe("long.txt", [&backend](ReaderView& view, ReaderFrame& /*frame*/) {
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"setTimeout(\"location.replace('one.txt')\", 50)"), nullptr,
                                   nullptr));
    EXPECT_EQ(UrlOf(view), "\\books\\long.txt");
    backend.Advance(100);
    EXPECT_EQ(UrlOf(view), "\\books\\one.txt");

    // Cleared, a timer never runs; the others stay until the page closes.
    ASSERT_TRUE(view.OnWidgetEvent(
        nullptr, Text(u"var t = setTimeout(\"location.replace('long.txt')\", 50); clearTimeout(t);"), nullptr,
        nullptr));
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"setInterval(\"location.replace('long.txt')\", 50)"), nullptr,
                                   nullptr));
    EXPECT_EQ(view.GetScriptTimers()->GetEntryCount(), 1u);
    ASSERT_TRUE(view.Navigate(Text(u"a.html"), false));
    EXPECT_EQ(view.GetScriptTimers()->GetEntryCount(), 0u);
    backend.Advance(200);
    EXPECT_EQ(UrlOf(view), "\\books\\a.html");
    EXPECT_FALSE(view.OnWidgetEvent(nullptr, Text(u"setTimeout('x')"), nullptr, nullptr))
        << "a timer takes a text and a delay";
  });
}

TEST_F(ReaderViewTest, AScriptThatDoesNotCompileIsReportedAndTheHistoryStaysAsItWas) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& /*frame*/) {
    EXPECT_FALSE(view.OnWidgetEvent(nullptr, Text(u"window.open("), nullptr, nullptr));
    // The first navigation of an event is recorded, the ones it causes are
    // not; location.replace records none.
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"location.replace('one.txt')"), nullptr, nullptr));
    EXPECT_EQ(UrlOf(view), "\\books\\one.txt");
    EXPECT_EQ(view.Navigation().History().Count(), 0u);
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"window.open('long.txt'); window.open('a.html')"), nullptr,
                                   nullptr));
    EXPECT_EQ(UrlOf(view), "\\books\\a.html");
    EXPECT_EQ(view.Navigation().History().Count(), 1u);
    ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"history.back()"), nullptr, nullptr));
    EXPECT_EQ(UrlOf(view), "\\books\\one.txt");
  });
  EXPECT_NE(run.TakeOutput().find("message \"\" \"Error while parsing script\" -> ok"), std::string::npos);
}

// A new document's scripts start over a fresh global scope, with the
// built-in objects, however many events ran on the document before.
TEST_F(ReaderViewTest, ANewDocumentsScriptsStartOverAFreshGlobalScope) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& /*frame*/) {
    const struct {
      const char* name;
      int events;  // run on the document before the next one opens
    } cases[] = {{"one event", 1}, {"several events", 3}};
    const char16_t* next = u"one.txt";
    for (const auto& c : cases) {
      for (int i = 0; i < c.events; ++i) {
        ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"kept = Math.floor(7.5)"), nullptr, nullptr)) << c.name;
      }
      StringSlice kept;
      ASSERT_TRUE(view.OnWidgetEvent(nullptr, Text(u"kept"), nullptr, &kept)) << c.name;
      EXPECT_EQ(kept.View(), u"7") << c.name;
      ASSERT_TRUE(view.Navigate(Text(next), false)) << c.name;
      StringSlice fresh;
      EXPECT_TRUE(view.OnWidgetEvent(nullptr, Text(u"Math.floor(2.5)"), nullptr, &fresh)) << c.name;
      EXPECT_EQ(fresh.View(), u"2") << c.name;
      next = u"long.txt";
    }
  });
}

// Nine places in a row leave eight; the mark keeps an entry from being
// dropped and brings the view back to it.
TEST_F(ReaderViewTest, TheHistoryKeepsEightPlacesAndItsMark) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& /*frame*/) {
    ASSERT_TRUE(view.Navigate(Text(u"one.txt"), false));
    const ParsedUrl one = view.GetUrl();
    ASSERT_TRUE(view.Navigate(Text(u"long.txt"), false));
    view.Navigation().ClearHistory();
    view.Navigation().History().MarkNext();
    for (int i = 0; i < 9; ++i) {
      ASSERT_TRUE(view.Navigate(Text(i % 2 == 0 ? u"one.txt" : u"long.txt"), false));
    }
    EXPECT_EQ(view.Navigation().History().Count(), 8u);
    EXPECT_EQ(view.Navigation().History().Index(), 8u);
    EXPECT_NE(view.Navigation().History().At(0)->origin, 0u);
    // The marked first place stays; the oldest unmarked one went.
    EXPECT_EQ(view.Navigation().History().FindDistance(one), 5);
    ParsedUrl missing = one;
    missing.SetAnchor(Text(u"##-pos1"));
    EXPECT_EQ(view.Navigation().History().FindDistance(missing), -1);
    ASSERT_TRUE(view.Navigation().ReturnToMarkedEntry());
    EXPECT_EQ(UrlOf(view), "\\books\\long.txt");
    EXPECT_EQ(view.Navigation().History().Index(), 0u);
    view.Navigation().ClearHistory();
    EXPECT_EQ(view.Navigation().History().Count(), 0u);
    EXPECT_FALSE(view.Navigation().ReturnToMarkedEntry());
  });
}

// Back to the previous document skips the places of this one; with none
// before, the library shows.
TEST_F(ReaderViewTest, BackToThePreviousDocumentSkipsThePlacesOfThisOne) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& frame) {
    ASSERT_TRUE(view.Navigate(Text(u"one.txt"), false));
    ASSERT_TRUE(view.Navigate(Text(u"long.txt##-pos100"), false));
    ASSERT_TRUE(view.Navigate(Text(u"long.txt##-pos3000"), false));
    ASSERT_TRUE(view.Navigation().GoBackToPreviousDocument());
    EXPECT_EQ(UrlOf(view), "\\books\\one.txt");
    view.Navigation().ClearHistory();
    ASSERT_TRUE(view.Navigation().GoBackToPreviousDocument());
    EXPECT_EQ(frame.GetVisibleBar(), ReaderFrame::kLibraryBar);
  });
}

// A folder's path covers the books under it, not a folder whose name only
// begins the same.
TEST_F(ReaderViewTest, ClosingAFolderClosesOnlyTheBooksBelowIt) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& frame) {
    EXPECT_FALSE(view.Navigation().CloseBookAndShowLibrary(TextString(u"\\boo"), true));
    EXPECT_EQ(UrlOf(view), "\\books\\long.txt");
    EXPECT_TRUE(view.Navigation().CloseBookAndShowLibrary(TextString(u"\\BOOKS"), true));
    EXPECT_FALSE(view.HasDocument());
    EXPECT_EQ(frame.GetVisibleBar(), ReaderFrame::kLibraryBar);
  });
}

// Commands 50000 and up stand for the actions; queued actions run in
// order once the message that queued them is done; a copy goes to the
// clipboard.
TEST_F(ReaderViewTest, TheFrameCarriesOutActionsByCommandByQueueAndOnTheClipboard) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& frame) {
    platform::LRESULT result = 0;
    EXPECT_TRUE(frame.DispatchCommand(ReaderFrame::kFirstActionCommand + 21, 0, result));
    EXPECT_EQ(test::ShownPageNumber(view), 1);
    EXPECT_FALSE(frame.DispatchCommand(ReaderFrame::kLastActionCommand + 1, 0, result));
    ASSERT_TRUE(view.Navigation().GoToPage(4));
    frame.QueueAction(67);
    frame.QueueAction(67);
    EXPECT_EQ(test::ShownPageNumber(view), 4);
    EXPECT_FALSE(frame.DrainActions(ReaderAction::kDrainMessage + 1));
    EXPECT_TRUE(frame.DrainActions(ReaderAction::kDrainMessage));
    EXPECT_EQ(test::ShownPageNumber(view), 2);
    frame.SetRememberedText(Text(u"word"), 9);
    frame.ExecuteAction(49);
    EXPECT_EQ(platform::GetClipboardText(), u"word");
    frame.CopyToClipboard(StringSlice());
    EXPECT_EQ(platform::GetClipboardText(), u"word");
  });
}

// Named windows: "_blank" always opens a new one, a name that no window
// has opens one of that name, and tiling one window while skipping the
// unnamed does nothing.
TEST_F(ReaderViewTest, TargetsNameWindows) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& /*frame*/) {
    EXPECT_EQ(view.FindTargetFrame(Text(u"_self")), &view);
    EXPECT_EQ(view.FindTargetFrame(Text(u"")), &view);
    EXPECT_EQ(view.FindTargetFrame(Text(u"_parent")), &view);
    EXPECT_EQ(view.FindTargetFrame(Text(u"_blank")), nullptr);
    EXPECT_EQ(view.FindTargetFrame(Text(u"notes")), nullptr);
    auto* main = static_cast<DocumentWindow*>(view.GetOwner());
    ASSERT_NE(main, nullptr);
    platform::RECT before{};
    ASSERT_TRUE(platform::GetWindowRect(main->GetHolder()->GetWindow(), &before));
    view.TileWindows(true, true);
    platform::RECT after{};
    ASSERT_TRUE(platform::GetWindowRect(main->GetHolder()->GetWindow(), &after));
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    ASSERT_TRUE(view.NavigateTarget(Text(u"one.txt"), Text(u"notes"), nullptr, 1));
    DocumentView* notes = view.FindTargetFrame(Text(u"notes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_NE(notes, &view);
    EXPECT_EQ(UrlOf(*notes), "\\books\\one.txt");
    EXPECT_EQ(UrlOf(view), "\\books\\long.txt");
    auto* window = static_cast<DocumentWindow*>(static_cast<ReaderView*>(notes)->GetOwner());
    platform::SendMessageW(window->GetHolder()->GetWindow(), platform::WM_CLOSE, 0, 0);
    EXPECT_EQ(view.FindTargetFrame(Text(u"notes")), nullptr);
  });
}

// The desktop's wheel turns pages a notch at a time: towards the user
// forward, away from the user back.
TEST_F(ReaderViewTest, AWheelNotchTurnsAPage) {
  platform::HeadlessBackend& backend = run.Backend();
  Probe("long.txt", [&backend](ReaderView& view, ReaderFrame& /*frame*/) {
    ASSERT_EQ(test::ShownPageNumber(view), 1);
    backend.Wheel(120, 160, -2 * platform::WHEEL_DELTA);
    (void)backend.RunUntilIdle();
    EXPECT_EQ(test::ShownPageNumber(view), 3);
    backend.Wheel(120, 160, platform::WHEEL_DELTA);
    (void)backend.RunUntilIdle();
    EXPECT_EQ(test::ShownPageNumber(view), 2);
  });
}

// Action 102 opens the history database and shows the reading history's
// page over it, named by its anchor.
TEST_F(ReaderViewTest, TheSearchHistoryActionShowsTheHistoryPage) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& frame) {
    frame.ExecuteAction(102);
    ListPageView* page = view.Contents().GetListPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetKind(), ContentKind::kSearchHistory);
    EXPECT_EQ(platform::Utf16ToUtf8(view.Contents().GetAnchor().View()), "$vrpsearchhistory");
    EXPECT_EQ(page->DescribePage(), "page kind=5 title=\"Search history\" message=\"\"\n");
  });
}

// Another thread's action arrives as the command that stands for it.
TEST_F(ReaderViewTest, AnActionQueuedFromAnotherThreadIsPosted) {
  platform::HeadlessBackend& backend = run.Backend();
  Probe("long.txt", [&backend](ReaderView& view, ReaderFrame& frame) {
    std::thread([&frame] { frame.QueueAction(66); }).join();
    EXPECT_EQ(test::ShownPageNumber(view), 1);
    (void)backend.RunUntilIdle();
    EXPECT_EQ(test::ShownPageNumber(view), 2);
  });
}

// A book's links resolve as if the book were a folder, and a link that
// climbs past the device root stops at it.
TEST_F(ReaderViewTest, ABooksRelativeLinksResolveAsIfTheBookWereAFolder) {
  test::WriteFileText(run.Root() / "top.txt", "At the top of the device.");
  Probe("long.pdb", [](ReaderView& view, ReaderFrame& /*frame*/) {
    RefPtr<LinkTarget> link;
    link.Adopt(new LinkTarget(LinkKind::kUrl, Text(u"..\\one.txt"), 0));
    ASSERT_TRUE(view.Links().Follow(nullptr, link.Get(), nullptr, nullptr));
    EXPECT_EQ(UrlOf(view), "\\books\\one.txt");
    ASSERT_TRUE(view.Navigate(Text(u"\\books\\long.pdb"), true));
    link->text = Text(u"..\\..\\..\\..\\..\\top.txt");
    ASSERT_TRUE(view.Links().Follow(nullptr, link.Get(), nullptr, nullptr));
    EXPECT_EQ(UrlOf(view), "\\top.txt");
  });
}

}  // namespace
}  // namespace nubrio
