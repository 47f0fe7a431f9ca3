// The book's guide: the table of contents and its fallbacks (the start,
// else the first page), the start, entry N of the named places, and a
// random entry of an index that has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/host/HostCommand.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "script/names/ScriptNameCode.h"
#include "tests/database/query/QueryBook.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kFar = 3000;
// The object code of commands addressed to the open document.
constexpr std::uint32_t kDocumentObject = 23;

std::string Book(const std::string& guide) {
  std::string text = "<html><head><guide>" + guide + "</guide></head><body>";
  for (int i = 0; i < 80; ++i) {
    text += "<p>Some words of a paragraph that take a line or two of the page.</p>";
  }
  return text + "</body></html>";
}

class GuideTest : public ::testing::Test {
 protected:
  GuideTest() {
    const std::filesystem::path books = run.Root() / "books";
    std::filesystem::create_directories(books);
    const std::string far = std::to_string(kFar);
    test::WriteFileText(books / "toc.html", Book("<reference type=\"toc\" filepos=\"" + far + "\"/>"));
    test::WriteFileText(books / "start.html", Book("<reference type=\"start\" filepos=\"" + far + "\"/>"));
    test::WriteFileText(books / "none.html", Book(""));
    test::BuildQueryDictionary({}, test::DictionaryBookOptions{}).WriteTo(books / "empty.pdb");
  }

  void Probe(const std::string& book, const std::function<void(ReaderView&)>& check) {
    ASSERT_EQ(run.Run({(run.Root() / "books" / book).string()}, "",
                      [&](Application& application) { check(*application.GetDocumentWindow()->GetView()); }),
              RunResult::kLoopEnded);
  }

  static bool ShowsFar(ReaderView& view) {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    return test::ShownPageRange(view, start, end) && start <= kFar && kFar < end;
  }

  test::ReaderRun run;
};

TEST_F(GuideTest, ContentsFallBackToTheStartThenToTheFirstPage) {
  Probe("toc.html", [](ReaderView& view) {
    ASSERT_FALSE(ShowsFar(view));
    EXPECT_TRUE(view.Navigation().GoToTableOfContents());
    EXPECT_TRUE(ShowsFar(view));
    EXPECT_FALSE(view.Navigation().GoToStart());
  });
  Probe("start.html", [](ReaderView& view) {
    EXPECT_TRUE(view.Navigation().GoToTableOfContents());
    EXPECT_TRUE(ShowsFar(view));
    ASSERT_TRUE(view.Navigation().GoToPage(1));
    EXPECT_TRUE(view.Navigation().GoToStartEntry());
    EXPECT_TRUE(ShowsFar(view));
  });
  Probe("none.html", [](ReaderView& view) {
    ASSERT_TRUE(view.Navigation().GoToPage(3));
    EXPECT_TRUE(view.Navigation().GoToTableOfContents());
    EXPECT_EQ(test::ShownPageNumber(view), 1);
    EXPECT_FALSE(view.Navigation().GoToStart());
  });
}

// The request that opens a book at its contents shows the text at the
// guide's "toc" place; without one the page stays where the book opened.
TEST_F(GuideTest, TheContentsRequestShowsTheGuidesTocPlace) {
  const std::uint32_t gotoToc = static_cast<std::uint32_t>(ScriptNameCode::goto_toc);
  for (const char* book : {"toc.html", "none.html"}) {
    Probe(book, [&](ReaderView& view) {
      bool changed = false;
      bool relayout = true;
      ASSERT_TRUE(view.Contents().ShowRequest(HostCommand(gotoToc, kDocumentObject), false, changed, relayout,
                                              false));
      EXPECT_EQ(ShowsFar(view), std::string(book) == "toc.html") << book;
    });
  }
}

TEST_F(GuideTest, EntryNumbersNameThePlacesInOrder) {
  Probe("toc.html", [](ReaderView& view) {
    EXPECT_TRUE(view.Navigation().GoToEntryNumber(0));
    EXPECT_TRUE(ShowsFar(view));
    ASSERT_TRUE(view.Navigation().GoToPage(1));
    EXPECT_FALSE(view.Navigation().GoToEntryNumber(1));
    EXPECT_EQ(test::ShownPageNumber(view), 1);
  });
}

// Without entries there is none to draw: the page stays.
TEST_F(GuideTest, ARandomEntryOfNoEntriesLeavesThePage) {
  Probe("empty.pdb", [](ReaderView& view) {
    const std::int32_t page = test::ShownPageNumber(view);
    EXPECT_FALSE(view.Navigation().GoToRandomEntry(nullptr));
    const StringSlice table{std::u16string_view(u"nothing")};
    EXPECT_FALSE(view.Navigation().GoToRandomEntry(&table));
    EXPECT_EQ(test::ShownPageNumber(view), page);
  });
  Probe("none.html", [](ReaderView& view) { EXPECT_FALSE(view.Navigation().GoToRandomEntry(nullptr)); });
}

}  // namespace
}  // namespace nubrio
