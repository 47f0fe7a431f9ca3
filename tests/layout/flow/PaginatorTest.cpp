#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "layout/dump/PageDump.h"
#include "layout/flow/Paginator.h"
#include "tests/layout/support/PagedText.h"

namespace nubrio::test {
namespace {

std::string Rows(int from, int to, const char* separator) {
  std::string text;
  for (int i = from; i <= to; ++i) {
    char row[8];
    std::snprintf(row, sizeof row, "row %02d", i);
    text += row;
    if (i != to) {
      text += separator;
    }
  }
  return text;
}

// At the test face 16 a cell is 8 by 16: 30 characters a line, 20 lines a
// page of 240 by 320, H1 lines 24 high.
TEST(Paginator, PagesOfLinesOfPlainText) {
  PagedText text(Rows(1, 50, "\n"), ReaderKind::kPlain);
  ASSERT_TRUE(text.IsLaidOut());
  EXPECT_EQ(text.Pages(false, true),
            "page 1 start 0 end 140 lines 20\n"
            "page 2 start 140 end 280 lines 20\n"
            "page 3 start 280 end 349 lines 10\n"
            "page 2 start 140 end 280 lines 20\n"
            "page 1 start 0 end 140 lines 20\n");
}

TEST(Paginator, AHeadingStartsAPageAndPagesTurnBackToTheSameStarts) {
  const std::string html = "<html><body>" + Rows(1, 24, "<br>") + "<br>row 25<h1>Part</h1>" + Rows(26, 60, "<br>") +
                           "</body></html>";
  ASSERT_EQ(html.size(), 631u);
  PagedText text(html, ReaderKind::kMarkup);
  EXPECT_EQ(text.Pages(false, true),
            "page 1 start 12 end 212 lines 20\n"
            "page 2 start 212 end 258 lines 5\n"
            "page 3 start 258 end 451 lines 19\n"
            "page 4 start 451 end 631 lines 17\n"
            "page 3 start 258 end 451 lines 19\n"
            "page 2 start 212 end 258 lines 5\n"
            "page 1 start 12 end 212 lines 20\n");
}

TEST(Paginator, LinesBreakBetweenWordsAndKeepTheirSpaces) {
  PagedText text("the quick brown fox jumps over the lazy dog and keeps running far away", ReaderKind::kPlain);
  EXPECT_EQ(text.Pages(true, false),
            "page 1 start 0 end 70 lines 3\n"
            "line y=0 h=16 base=13 free=0 gaps=6 \"the quick brown fox jumps over \"\n"
            "line y=16 h=16 base=13 free=0 gaps=6 \"the lazy dog and keeps running \"\n"
            "line y=32 h=16 base=13 free=176 gaps=2 \"far away\"\n");
}

TEST(Paginator, GoToPageByNumber) {
  // A tag every 10 characters from the home page's start (12), where a
  // page estimated to start there is placed exactly.
  std::string words = "<html><body>";
  for (int i = 0; i < 300; ++i) {
    words += "<b>ab</b> ";
  }
  PagedText text(words + "</body></html>", ReaderKind::kMarkup);
  Paginator& paginator = text.GetPaginator();
  for (std::uint32_t number : {0u, 1u}) {
    ASSERT_TRUE(paginator.GoToPage(number));
    EXPECT_EQ(paginator.GetCurrentPageNumber(), 1u);
    EXPECT_EQ(paginator.GetPageStartPosition(), paginator.GetHomeStart());
  }
  // With the count unknown, page n starts at the estimate: (2 x 240 / 16)
  // x (320 / 16) = 600 characters a page.
  ASSERT_TRUE(paginator.GoToPage(2));
  EXPECT_EQ(paginator.GetCurrentPageNumber(), 2u);
  EXPECT_EQ(paginator.GetPageStartPosition(), 612u);
  EXPECT_EQ(paginator.GetRelativePageStart(3), kNoPage);
  EXPECT_EQ(paginator.GetRelativePageStart(-3), kNoPage);
  // No page is known two steps ahead: the current page's end.
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  EXPECT_EQ(paginator.GetRelativePageStart(2), paginator.GetCurrentPageEnd());
  EXPECT_FALSE(paginator.GoToSourcePosition(paginator.GetSourceLength()));
  EXPECT_TRUE(paginator.GoToSourcePosition(702));
  EXPECT_EQ(paginator.GetPageStartPosition(), 702u);
  EXPECT_EQ(paginator.Numbers().GetPageOfPosition(705), paginator.GetCurrentPageNumber());
  // The last page, also by -1 while the count is not known.
  ASSERT_TRUE(paginator.GoToPage(kNoPage));
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  EXPECT_EQ(paginator.GetCurrentPageEnd(), paginator.GetSourceLength());
  EXPECT_FALSE(paginator.CanMove(2));
}

TEST(Paginator, GeometryAndEstimates) {
  PageSetup setup;
  setup.margins[0] = 10;
  setup.margins[2] = 20;
  PagedText text("word", ReaderKind::kPlain, setup);
  Paginator& paginator = text.GetPaginator();
  EXPECT_EQ(paginator.Geometry().GetColumnGap(0), 15);
  EXPECT_EQ(paginator.Geometry().GetContentRect(), (Rect{10, 0, 210, 320}));
  paginator.SetColumnCount(2);
  // Two columns with a gap of max(font size, (10 + 20) / 2) = 16.
  EXPECT_EQ(paginator.Geometry().GetColumnRect(0), (Rect{10, 0, 97, 320}));
  EXPECT_EQ(paginator.Geometry().GetColumnRect(1), (Rect{123, 0, 97, 320}));
  EXPECT_EQ(paginator.Geometry().GetColumnGap(1), 16);
  Rect column;
  EXPECT_EQ(paginator.Geometry().ColumnAt(Point{130, 5}, column), 1);
  EXPECT_EQ(paginator.Geometry().ColumnAt(Point{110, 5}, column), -1);
  EXPECT_TRUE(column.IsEmpty());
  // A font size of 0 estimates pages of size 1 rather than dividing by it.
  DisplaySettings settings;
  settings.fontSize = 0;
  paginator.SetDisplaySettings(settings);
  EXPECT_NE(paginator.Numbers().GetPageCount(), 0u);
}

TEST(Paginator, TheDocumentKeyComesFromTheText) {
  PagedText first("the same text", ReaderKind::kPlain);
  PagedText second("the same text", ReaderKind::kPlain);
  PagedText other("another text", ReaderKind::kPlain);
  const std::uint32_t key = first.GetPaginator().Identity().GetDocumentKey();
  EXPECT_EQ(key, second.GetPaginator().Identity().GetDocumentKey());
  EXPECT_NE(key, other.GetPaginator().Identity().GetDocumentKey());
  EXPECT_LT(key, 0xFFFFFFFEu);
  // A document that answers "no key" takes its text's.
  class Keyless final : public DocumentKind {
    std::uint32_t ComputeDocumentKey() override { return kNoPage; }
  } keylessKey;
  Paginator keyless;
  keyless.Identity().SetKind(&keylessKey);
  keyless.AttachReader(&first.Reader());
  ASSERT_TRUE(keyless.ApplyLayout());
  EXPECT_EQ(keyless.Identity().GetDocumentKey(), key);
  keyless.DetachReader();
}

// A long walk keeps at most eight records: the pages far behind are found
// again by laying out forward from a start within reach, and a previous
// page always leads back to the page it was turned from.
TEST(Paginator, ALongWalkBackReturnsToEveryStart) {
  std::string text;
  for (int i = 0; i < 400; ++i) {
    text += "Lorem ipsum dolor sit amet, consectetur adipiscing elit " + std::to_string(i) + ".\n";
  }
  PagedText paged(text, ReaderKind::kPlain);
  Paginator& paginator = paged.GetPaginator();
  // Until the last page is laid out, a move forward may be tried and fail.
  while (paginator.CanMove(2) && paginator.Move(paginator.GetPageStartPosition(), 2)) {
  }
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  ASSERT_EQ(paginator.GetCurrentPageEnd(), paginator.GetSourceLength());
  EXPECT_EQ(paginator.Numbers().GetPageCount(), paginator.GetCurrentPageNumber());
  while (paginator.CanMove(-2)) {
    const std::uint32_t start = paginator.GetPageStartPosition();
    ASSERT_TRUE(paginator.Move(start, -2));
    ASSERT_LT(paginator.GetPageStartPosition(), start);
    ASSERT_TRUE(paginator.Move(paginator.GetPageStartPosition(), 2));
    ASSERT_EQ(paginator.GetPageStartPosition(), start);
    ASSERT_TRUE(paginator.Move(start, -2));
  }
  EXPECT_EQ(paginator.GetPageStartPosition(), paginator.GetHomeStart());
}

}  // namespace
}  // namespace nubrio::test

namespace nubrio::test {
namespace {

std::string Paragraphs(int count) {
  std::string html = "<html><body leftmargin=16 topmargin=8>";
  for (int i = 0; i < count; ++i) {
    html += "<p>Paragraph " + std::to_string(i) + " of words that fill a line or two here.</p>";
  }
  return html + "</body></html>";
}

TEST(Paginator, APlacedPositionShowsAwayFromTheEdges) {
  PageSetup setup;
  setup.fixedMargins = false;
  PagedText text(Paragraphs(300), ReaderKind::kMarkup, setup);
  Paginator& paginator = text.GetPaginator();
  // The body's margins hold: the content starts 16 pixels in, 8 down.
  EXPECT_EQ(paginator.Geometry().GetContentRect(), (Rect{16, 8, 224, 312}));
  for (std::uint32_t position : {5000u, 12345u, 15000u}) {
    ASSERT_TRUE(paginator.PlacePositionOnPage(position)) << position;
    const PageSlot* slot = paginator.LayOutCurrentPage();
    ASSERT_NE(slot, nullptr);
    EXPECT_LE(slot->start, position);
    EXPECT_GT(slot->end, position);
    const std::uint32_t fraction = slot->GetPositionFraction(position, paginator.Geometry().GetPageRect());
    EXPECT_GE(fraction, 19u) << position;
    EXPECT_LT(fraction, 237u) << position;
  }
  ASSERT_TRUE(paginator.PlacePositionOnPage(paginator.GetHomeStart() + 3));
  EXPECT_EQ(paginator.GetCurrentPageNumber(), 1u);
  EXPECT_FALSE(paginator.PlacePositionOnPage(paginator.GetSourceLength()));
  ASSERT_TRUE(paginator.GoToNearSourcePosition(9000));
  EXPECT_EQ(paginator.GetPageStartPosition(), 9000u);
}

TEST(Paginator, FitHeightMeasuresTheCurrentPage) {
  PagedText text("<html><body>one<br>two<br>three</body></html>", ReaderKind::kMarkup);
  Paginator& paginator = text.GetPaginator();
  const Size fitted = paginator.FitHeight(Size{200, 1000});
  EXPECT_EQ(fitted, (Size{200, 48}));
  EXPECT_EQ(paginator.Geometry().GetPageRect().height, 48);
}

TEST(Paginator, InlineObjectsOfThePage) {
  PagedText text("<html><body>a<hr>b</body></html>", ReaderKind::kMarkup);
  Paginator& paginator = text.GetPaginator();
  ASSERT_TRUE(paginator.Move(paginator.GetPageStartPosition(), 2));
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  int objects = 0;
  EXPECT_TRUE(paginator.ForEachInlineObject(
      [](Paginator&, InlineDrawable&, void* context) {
        ++*static_cast<int*>(context);
        return true;
      },
      &objects));
  EXPECT_EQ(objects, 1);
}

}  // namespace
}  // namespace nubrio::test

namespace nubrio::test {
namespace {

// Rows of 7 characters: a line at every 16 pixels starts 7 characters on.
TEST(Paginator, ScrollToLineAndAdvanceToRange) {
  PagedText text(Rows(1, 50, "\n"), ReaderKind::kPlain);
  ASSERT_TRUE(text.IsLaidOut());
  Paginator& paginator = text.GetPaginator();
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  // The line at 160 pixels is the eleventh: the page starts there.
  ASSERT_TRUE(paginator.ScrollToLine(160, 0));
  EXPECT_EQ(paginator.GetPageStartPosition(), 70u);
  // No line lies below the page's height: the next page is shown.
  ASSERT_TRUE(paginator.ScrollToLine(400, 0));
  EXPECT_EQ(paginator.GetPageStartPosition(), 210u);
  // A range ending on this page leaves it; one further on is reached.
  ASSERT_TRUE(paginator.AdvanceToRange(220, 230));
  EXPECT_EQ(paginator.GetPageStartPosition(), 210u);
  ASSERT_TRUE(paginator.AdvanceToRange(300, 310));
  const PageSlot* slot = paginator.LayOutCurrentPage();
  ASSERT_NE(slot, nullptr);
  EXPECT_LE(slot->start, 300u);
  EXPECT_GT(slot->end, 300u);
}

// Five pages of 140 characters, the last one short. The line is looked for
// on the page the code reaches from the one shown, and "no line that low"
// goes to the page after that one, also from the last page.
TEST(Paginator, ScrollToLineMeasuresFromThePageTheCodeReaches) {
  struct Case {
    std::uint32_t shownStart;
    std::int32_t lineOffset;
    std::int32_t code;
    std::uint32_t expectedStart;
  };
  const Case cases[] = {
      {420, 160, -2, 350}, {420, 400, -2, 420}, {420, 160, 0, 490},
      {560, 160, -2, 490}, {560, 400, -2, 560},
  };
  for (const Case& c : cases) {
    PagedText text(Rows(1, 99, "\n"), ReaderKind::kPlain);
    ASSERT_TRUE(text.IsLaidOut());
    Paginator& paginator = text.GetPaginator();
    // Turned to, page by page, as a reader reaches it.
    while (paginator.GetPageStartPosition() < c.shownStart) {
      ASSERT_TRUE(paginator.Move(paginator.GetPageStartPosition(), 2));
    }
    ASSERT_EQ(paginator.GetPageStartPosition(), c.shownStart);
    ASSERT_TRUE(paginator.ScrollToLine(c.lineOffset, c.code)) << c.shownStart << " " << c.code;
    EXPECT_EQ(paginator.GetPageStartPosition(), c.expectedStart)
        << c.shownStart << " " << c.lineOffset << " " << c.code;
  }
}

// A page begun at a line of the page shown starts in the styles in force
// at that line, not at the shown page's start: it is the page gone to
// there.
TEST(Paginator, APageBegunAtALineTakesTheStylesThere) {
  std::string html = "<html><body><p>small words first";
  html += "<font size=6>";
  for (int i = 0; i < 12; ++i) {
    html += " big words run over lines";
  }
  html += "</font> small words again</p></body></html>";
  const auto pageAt = [](Paginator& paginator) {
    std::ostringstream out;
    const PageSlot* slot = paginator.LayOutCurrentPage();
    if (slot != nullptr) {
      WritePage(paginator, *slot, true, out);
    }
    std::string page = out.str();
    return page.erase(0, page.find(" start "));
  };
  PagedText text(html, ReaderKind::kMarkup);
  ASSERT_TRUE(text.IsLaidOut());
  Paginator& paginator = text.GetPaginator();
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  ASSERT_TRUE(paginator.ScrollToLine(100, 0));
  const std::uint32_t start = paginator.GetPageStartPosition();
  ASSERT_GT(start, html.find("<font"));
  PagedText goneTo(html, ReaderKind::kMarkup);
  ASSERT_TRUE(goneTo.GetPaginator().GoToSourcePosition(start));
  EXPECT_EQ(pageAt(paginator), pageAt(goneTo.GetPaginator()));
}

}  // namespace
}  // namespace nubrio::test
