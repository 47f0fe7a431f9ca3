#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/sidefile/GlobalConfigFile.h"
#include "core/text/TextString.h"
#include "library/BookItemReader.h"
#include "library/LibraryModel.h"
#include "platform/fs/FaultPoints.h"
#include "platform/win/Win.h"
#include "reader/app/Application.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/SampleBooks.h"
#include "reader/app/StartRequest.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/BookFixture.h"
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
  EXPECT_FALSE(std::filesystem::exists(run.Root() / "Windows" / "NubrioRunning.mark"));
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

// The document manager tells why the file did not open, naming it (a
// missing file, a Palm book whose header is damaged); the view does not
// say it again.
TEST(Application, ADocumentThatCannotBeOpenedIsReportedOnceAndTheLibraryShows) {
  const struct {
    const char* path;
    const char* message;
  } cases[] = {
      {"\\books\\missing.txt", "\\books\\missing.txt: File not found"},
      {"\\books\\damaged.pdb", "\\books\\damaged.pdb: File corrupted"},
  };
  for (const auto& c : cases) {
    test::ReaderRun run;
    std::filesystem::create_directories(run.Root() / "books");
    test::WriteFileBytes(run.Root() / "books" / "damaged.pdb", std::vector<uint8_t>(77, 0));
    EXPECT_EQ(run.Run({c.path}, "print state\n"), RunResult::kLoopEnded);
    EXPECT_EQ(run.TakeOutput(),
              std::string("message \"\" \"") + c.message + "\" -> ok\n" +
                  "state url=- kind=0 page=-1 start=-1 end=-1 history=0/0 bar=1 posbar=0 title=\"Nubrio Reader\"\n")
        << c.path;
  }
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

// The library lists the book the reader opened from what the reader read
// of it: on the way to the first page the book file is opened once, and
// the library's item is the one it makes when it reads the file itself.
TEST(Application, TheFirstPageOpensTheBookFileOnce) {
  const std::string text = "<html><head><title>Counted Page</title></head><body><p>Words.</p></body></html>";
  test::BookFixtureOptions dictionary;
  dictionary.title = "Counted Words";
  dictionary.databaseName = "counted";
  dictionary.inputLanguage = 0x0409;
  dictionary.outputLanguage = 0x0407;
  const struct {
    std::string name;
    std::u16string title;
  } kBooks[] = {{"counted.pdb", u"Counted Words"}, {"counted.html", u"Counted Page"}, {"counted.txt", u"counted.txt"}};
  for (const auto& book : kBooks) {
    SCOPED_TRACE(book.name);
    test::ReaderRun run;
    const std::filesystem::path file = run.Root() / "books" / book.name;
    std::filesystem::create_directories(file.parent_path());
    if (file.extension() == ".pdb") {
      test::BuildBook(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), dictionary)
          .database.WriteTo(file);
    } else {
      test::WriteFileText(file, text);
    }
    const std::u16string path = u"\\books\\" + std::u16string(book.name.begin(), book.name.end());
    unsigned opens = 0;
    std::optional<LibraryItem> listed;
    platform::CountFileOpens("/books/" + book.name);
    EXPECT_EQ(run.Run({"\\books\\" + book.name}, "print state\n",
                      [&](Application& application) {
                        opens = platform::TakeFileOpenCount();
                        LibraryModel* model = application.GetDocumentWindow()->GetFrame()->GetLibraryModel();
                        if (LibraryItem* item = model != nullptr ? model->FindItem(path) : nullptr) {
                          listed = *item;
                        }
                      }),
              RunResult::kLoopEnded);
    EXPECT_EQ(opens, 1u);
    EXPECT_NE(run.TakeOutput().find(" page=1 "), std::string::npos);
    std::unique_ptr<LibraryItem> read = BookItemReader().Read(path);
    ASSERT_TRUE(listed.has_value());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(listed->title == book.title);
    EXPECT_TRUE(listed->title == read->title);
    EXPECT_EQ(listed->typeCode, read->typeCode);
    EXPECT_EQ(listed->languages, read->languages);
    EXPECT_TRUE(listed->bookName == read->bookName);
    // A text's identity is worked out later, from the open document.
    EXPECT_TRUE(read->identity == kNoIdentity || listed->identity == read->identity);
  }
}

}  // namespace
}  // namespace nubrio
