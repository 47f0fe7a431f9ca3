// The document view's annotation half in-process: links between places
// (only a source, within a book, across books into "Beta Book", a target
// refused), the next and previous annotation wrapping round the book, and
// a declined deletion of a sketch page.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "book/document/DocumentManager.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/palm/WriteBackWorker.h"
#include "core/text/TextString.h"
#include "layout/flow/Paginator.h"
#include "platform/ctl/MessageBox.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/sketch/SketchOverlay.h"
#include "reader/view/PageContent.h"
#include "reader/view/PendingLink.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/fixtures/gen/SideFileFixtures.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

constexpr std::uint32_t kNone = AnnotationFile::kNotFound;

StringSlice Text(std::u16string_view text) { return StringSlice(text); }

// Selects the words between two points of the page.
bool Select(ReaderView& view, const Point& from, const Point& to) {
  // Without page content or a paginator there is nothing to select in, and the answer is false, as
  // it is when either point is refused.
  Paginator* paginator = view.GetPageContent() != nullptr ? view.GetPageContent()->GetPagePaginator() : nullptr;
  return paginator != nullptr && paginator->Selection().SetSelectionPoint(from, true, false) &&
         paginator->Selection().SetSelectionPoint(to, false, false);
}

// Each test gets its own reader and device root, with the books written anew, so annotations made
// by one test cannot reach another.
class AnnotationLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteShellFixtures(run.Root() / "books");
    test::WriteLinkBooks(run.Root() / "books");
  }

  // Opens the book with an empty script and runs the check on the live view before the window
  // closes. An ASSERT in the check leaves only the check; the reader still closes in good order.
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

// The library's two addresses differ in their query and are still one place, while two bookmark
// addresses with different anchors are not. For books the path counts too: long.txt and one.txt,
// both without an anchor, differ.
TEST(SamePlace, TheLibraryAndTheBookmarksCompareByAnchorOnly) {
  struct Case {
    std::u16string_view a, anchorA, b, anchorB;
    bool same;
  };
  const Case cases[] = {
      {u"oeb:library", u"", u"oeb:library?cat=2", u"", true},
      {u"oeb:bookmarks", u"#x", u"oeb:bookmarks", u"#y", false},
      {u"\\books\\long.txt", u"##-pos5", u"\\books\\long.txt", u"##-pos5", true},
      {u"\\books\\long.txt", u"##-pos5", u"\\books\\long.txt", u"", false},
      {u"\\books\\long.txt", u"", u"\\books\\one.txt", u"", false},
  };
  for (const Case& c : cases) {
    ParsedUrl a;
    ParsedUrl b;
    ASSERT_TRUE(a.Parse(Text(c.a), false) && b.Parse(Text(c.b), false));
    // The anchor is set after parsing, as Parse was given the address without it.
    a.SetAnchor(Text(c.anchorA));
    b.SetAnchor(Text(c.anchorB));
    EXPECT_EQ(SamePlace(a, b), c.same) << std::string(c.a.begin(), c.a.end());
  }
}

TEST_F(AnnotationLinkTest, ALinkNeedsBothEndsAndJoinsPlacesOfOneBook) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& /*frame*/) {
    std::uint32_t index = 0;
    // Only a source: nothing is made.
    ASSERT_TRUE(Select(view, Point{30, 40}, Point{60, 60}));
    view.Annotations().MarkSelectionAsLinkSource();
    EXPECT_TRUE(view.Annotations().HasLinkSource());
    // The source is marked but no target is, so this fails and index, which was 0, becomes kNone.
    EXPECT_FALSE(view.Annotations().CompleteLink(false, index));
    EXPECT_EQ(index, kNone);
    ASSERT_TRUE(view.Navigation().GoToPage(3));
    view.Annotations().MarkLinkTarget();
    // Passing true also brings the view back to the source: it was on page 3 and is on page 1
    // afterwards.
    ASSERT_TRUE(view.Annotations().CompleteLink(true, index));
    EXPECT_EQ(test::ShownPageNumber(view), 1);
    AnnotationFile& file = *view.Session().GetAnnotationFile();
    EXPECT_EQ(file.GetBookmarkFlags(index), 32u);
    // The source's record holds the index of its target's record, which is how the two are
    // followed and deleted together.
    const std::uint32_t target = file.GetBookmarkWordAt40(index);
    EXPECT_EQ(file.GetBookmarkFlags(target), 0x4000u);
    std::u16string url;
    // Within one book the source has no address to give; the record index is enough.
    EXPECT_NE(file.GetBookmarkTarget(index, url), StoreStatus::kDone);
    // The link target is refused alone; showing the source goes there.
    EXPECT_FALSE(view.Annotations().DeleteWithLink(target));
    EXPECT_TRUE(view.Annotations().Show(index));
    EXPECT_EQ(test::ShownPageNumber(view), 3);
    // Deleting the source takes its target along.
    EXPECT_TRUE(view.Annotations().DeleteWithLink(index));
    BookmarkFields fields;
    // Reading the target's fields fails once its record is gone.
    EXPECT_NE(file.GetBookmarkFields(target, fields), StoreStatus::kDone);
  });
}

TEST_F(AnnotationLinkTest, ALinkIntoAnotherBookNamesItAndLivesInTheSourceBook) {
  Probe("alpha.pdb", [](ReaderView& view, ReaderFrame& /*frame*/) {
    ASSERT_TRUE(Select(view, Point{20, 20}, Point{60, 40}));
    view.Annotations().MarkSelectionAsLinkSource();
    // The view moves on to the other book with the link half made; the marked source must outlast
    // the change.
    ASSERT_TRUE(view.Navigate(Text(u"\\books\\beta.pdb"), true));
    ASSERT_TRUE(view.Navigation().GoToPage(2));
    view.Annotations().MarkLinkTarget();
    std::uint32_t index = 0;
    // Passing false leaves Beta open, which the last check relies on: the session's file is then
    // Beta's.
    ASSERT_TRUE(view.Annotations().CompleteLink(false, index));
    // Alpha's file, which the reader keeps, is on disk once what waits for
    // the disk has been written.
    view.GetDocumentManager()->WriteOwed();
    WriteBackWorker::Shared().WaitFor(u"\\books\\alpha.vrp");
    RefPtr<AnnotationFile> alpha;
    alpha.Adopt(new AnnotationFile);
    // A second AnnotationFile, opened from disk, so that the checks see what was written and not
    // what the reader holds in memory.
    ASSERT_EQ(alpha->Open(TextString(u"\\books\\alpha.pdb"), true), 0);
    std::u16string url;
    ASSERT_EQ(alpha->GetBookmarkTarget(index, url), StoreStatus::kDone);
    // The other book is named by its title, not by its path.
    EXPECT_EQ(url, u"oeb:redirect?title=Beta Book");
    EXPECT_EQ(alpha->GetBookmarkFlags(alpha->GetBookmarkWordAt40(index)), 0x4000u);
    // Beta's own file holds none of it.
    BookmarkKey key;
    // The range covers every position, so finding nothing means that Beta's file has no bookmark
    // at all.
    EXPECT_EQ(view.Session().GetAnnotationFile()->FindBookmark(0, 0xFFFFFFFF, key), kNone);
  });
}

TEST_F(AnnotationLinkTest, NextAndPreviousWrapRoundTheBook) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& /*frame*/) {
    std::uint32_t starts[3] = {};
    for (int i = 0; i < 3; ++i) {
      // The notes go on pages 2, 5 and 8.
      ASSERT_TRUE(view.Navigation().GoToPage(2 + 3 * i));
      std::uint32_t end = 0;
      ASSERT_TRUE(test::ShownPageRange(view, starts[i], end));
      ASSERT_TRUE(view.Annotations().AddNoteAtSelection(Text(u"mark")));
    }
    ASSERT_TRUE(view.Navigation().GoToPage(3));
    // The start of the shown page, or 0 when no page content is shown; compared with the starts
    // noted above, it tells which note was reached.
    const auto pageStart = [&view] {
      std::uint32_t start = 0;
      std::uint32_t end = 0;
      (void)test::ShownPageRange(view, start, end);
      return start;
    };
    // From page 3 the next notes are on pages 5 and 8, then round the end to page 2; going back
    // from there wraps to page 8.
    EXPECT_TRUE(view.Navigation().GoToNextAnnotation());
    EXPECT_EQ(pageStart(), starts[1]);
    EXPECT_TRUE(view.Navigation().GoToNextAnnotation());
    EXPECT_EQ(pageStart(), starts[2]);
    EXPECT_TRUE(view.Navigation().GoToNextAnnotation());
    EXPECT_EQ(pageStart(), starts[0]);
    EXPECT_TRUE(view.Navigation().GoToPreviousAnnotation());
    EXPECT_EQ(pageStart(), starts[2]);
  });
}

TEST_F(AnnotationLinkTest, ADeclinedDeletionKeepsTheSketchPageOpen) {
  Probe("long.txt", [](ReaderView& view, ReaderFrame& frame) {
    ASSERT_TRUE(view.Sketches().Add());
    SketchOverlay* overlay = view.Sketches().GetOverlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->IsActive());
    // Noted while the page is open, because the overlay is closed by the time the record is
    // checked.
    const std::uint32_t record = overlay->GetOpenRecord();
    // The answer must be queued before DeletePage, which asks while it runs. Each call uses up one
    // answer, so the second needs its own.
    platform::QueueMessageBoxAnswer(platform::BoxAnswer::kCancel);
    EXPECT_FALSE(overlay->DeletePage());
    EXPECT_TRUE(overlay->IsActive());
    platform::QueueMessageBoxAnswer(platform::BoxAnswer::kOk);
    EXPECT_TRUE(overlay->DeletePage());
    EXPECT_FALSE(overlay->IsActive());
    // A deleted record reads as flags 0.
    EXPECT_EQ(view.Session().GetAnnotationFile()->GetBookmarkFlags(record), 0u);
    (void)frame;
  });
}

}  // namespace
}  // namespace nubrio
