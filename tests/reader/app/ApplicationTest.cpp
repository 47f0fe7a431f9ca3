#include <gtest/gtest.h>

#include "book/sidefile/GlobalConfigFile.h"
#include "core/text/TextString.h"
#include "platform/win/Win.h"
#include "reader/app/Application.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/SampleBooks.h"
#include "reader/app/StartRequest.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

std::u16string StartText(const std::string& argument) { return StartRequest::ForArgument(argument).text; }

TEST(StartRequest, AQuotedLineLosesItsFirstAndLastCharacters) {
  EXPECT_EQ(StartText("\"\\books\\a b.txt\""), u"\\books\\a b.txt");
  EXPECT_EQ(StartText("\"\\books\\a.txt"), u"\\books\\a.tx");
  EXPECT_EQ(StartText("\""), u"");
  EXPECT_EQ(StartText("oeb:library"), u"oeb:library");
}

TEST(Application, AFreshRootGetsTheSampleBooksAsItsLastDocument) {
  test::ReaderRun run;
  EXPECT_EQ(run.Run({}, "print state\n"), RunResult::kLoopEnded);
  for (const SampleBook& book : GetSampleBooks()) {
    std::filesystem::path file = run.Root() / "eBooks" / std::filesystem::path(std::u16string(book.name));
    EXPECT_EQ(test::ReadFileBytes(file), std::vector<std::uint8_t>(book.bytes.begin(), book.bytes.end()));
  }
  GlobalConfigFile config;
  ASSERT_EQ(config.Open(TextString(u"\\Windows\\VRP_global_configuration.vrp"), true), 0);
  std::u16string url;
  ASSERT_EQ(config.GetCurrentBookUrl(url), StoreStatus::kDone);
  EXPECT_EQ(url, kWelcomeBookPath);
  // The run detached its view: the next start may restore.
  EXPECT_FALSE(config.GetFlag(ConfigWord::kReaderViewMarker, true));
}

// A second Application on the same device finds the first's window: with
// no document it only brings it forward, with "/quit" it closes it and
// starts nothing, with a document it closes it and takes over.
TEST(Application, OneInstanceRunsPerDevice) {
  test::ReaderRun run;
  auto* first = new Application();
  ASSERT_TRUE(first->Initialize(true).IsOk());
  StringSlice title(std::u16string_view(u"Nubrio Reader"));
  ASSERT_TRUE(first->Create(nullptr, &title, true, false, nullptr));
  (void)first->Show(nullptr, true, false);
  platform::HWND firstWindow = first->GetWindow();
  platform::SetForegroundWindow(nullptr);

  EXPECT_EQ(run.Run({}, ""), RunResult::kOtherInstanceShown);
  EXPECT_TRUE(platform::IsWindow(firstWindow));
  EXPECT_EQ(platform::GetForegroundWindow(), firstWindow);

  EXPECT_EQ(run.Run({"/QUIT"}, ""), RunResult::kQuit);
  EXPECT_FALSE(platform::IsWindow(firstWindow));
  EXPECT_EQ(Application::Current(), nullptr);
  // Without a running instance it starts nothing as well.
  EXPECT_EQ(run.Run({"/quit"}, ""), RunResult::kQuit);
  EXPECT_EQ(platform::FindWindowW(MainWindow::kClassName, nullptr), nullptr);
}

TEST(Application, TheControllersActionsReachTheScrollerTheLibraryAndTheWindow) {
  test::ReaderRun run;
  std::uint32_t orientation = 0;
  bool scrolling = false;
  std::uint32_t bar = 0;
  bool closePosted = false;
  EXPECT_EQ(run.Run({"/restart"}, "", [&](Application& application) {
              ReaderFrame& frame = *application.GetDocumentWindow()->GetFrame();
              frame.ExecuteAction(74);
              frame.ExecuteAction(82);
              frame.ExecuteAction(130);
              orientation = application.GetDocumentWindow()->GetScroller().GetOrientation();
              scrolling = application.GetDocumentWindow()->GetScroller().IsScrolling();
              frame.ExecuteAction(0);
              bar = frame.GetVisibleBar();
              frame.ExecuteAction(10);
              platform::MSG msg;
              closePosted = platform::PeekMessageW(&msg, application.GetWindow(), platform::WM_CLOSE,
                                                   platform::WM_CLOSE, platform::PM_NOREMOVE) != 0;
            }),
            RunResult::kLoopEnded);
  // 74 turned the screen from 0 to 2 and 82 started the scroll (the
  // library, laid out without the book's position bar, stops it).
  EXPECT_EQ(orientation, 2u);
  EXPECT_TRUE(scrolling);
  EXPECT_EQ(bar, ReaderFrame::kLibraryBar);
  EXPECT_TRUE(closePosted);
}

// The document manager tells why the file did not open; the view does not
// say it again.
TEST(Application, ADocumentThatCannotBeOpenedIsReportedOnceAndTheLibraryShows) {
  test::ReaderRun run;
  EXPECT_EQ(run.Run({"\\books\\missing.txt"}, "print state\n"), RunResult::kLoopEnded);
  EXPECT_EQ(run.TakeOutput(),
            "message \"\" \"File not found\" -> ok\n"
            "state url=- kind=0 page=-1 start=-1 end=-1 history=0/0 bar=1 posbar=0 title=\"Nubrio Reader\"\n");
}

// A tapped link replaces the page that holds it while the tap is still
// being handled; the other file shows, one place in the history.
TEST(Application, ATappedLinkOpensTheFileItNames) {
  test::ReaderRun run;
  const std::filesystem::path books = run.Root() / "books";
  std::filesystem::create_directories(books);
  test::WriteFileText(books / "a.html", "<html><body><a href=\"b.html\">onward</a><br>rest</body></html>");
  test::WriteFileText(books / "b.html", "<html><body>Arrived.</body></html>");
  EXPECT_EQ(run.Run({(books / "a.html").string()}, "tap 30 10\nprint state\n"), RunResult::kLoopEnded);
  std::vector<std::string> states = run.TakeStates();
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].rfind("state url=\\books\\b.html kind=1 page=1 ", 0), 0u) << states[0];
  EXPECT_NE(states[0].find(" history=1/1 "), std::string::npos) << states[0];
}

}  // namespace
}  // namespace nubrio
