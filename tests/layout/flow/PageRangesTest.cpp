// A book whose stored tree flags a range: pages are turned up to it and
// within it, never across its ends; a book without such entries turns
// everywhere.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "book/decode/BookReader.h"
#include "core/files/OpenFlags.h"
#include "layout/dump/PageDump.h"
#include "layout/flow/Paginator.h"
#include "tests/fixtures/gen/BookLookupFixture.h"
#include "tests/layout/support/PagedText.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

// Writes the generated book under a temporary root and opens it from there. The result is kept in
// a flag because gtest's ASSERT macros cannot be used in a constructor, so each test asserts
// Opened() first. The reader is declared after the root and is therefore destroyed before it.
class FlaggedBook {
 public:
  FlaggedBook() {
    test::BuildFlaggedRangeBook().WriteTo(m_root / "book.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    auto database = PalmDatabase::Open(u"\\book.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                                       DatabaseCreator{}, DatabaseType{}, &error);
    m_opened = m_reader.Open(std::move(database), 1252, 65002) == BookError::kNone;
  }
  [[nodiscard]] bool Opened() const { return m_opened; }
  [[nodiscard]] BookReader& Reader() { return m_reader; }

 private:
  test::TempDeviceRoot m_root;
  BookReader m_reader;
  bool m_opened = false;
};

TEST(PageRanges, TheBookTellsItsFlaggedEntries) {
  FlaggedBook book;
  ASSERT_TRUE(book.Opened());
  // Ranges are half-open: 899 still belongs to the entry before the flagged one and 900 to the
  // flagged one, while 1349 is its last position and 1350 begins the next entry, which runs to the
  // end of the text.
  struct Case {
    std::uint32_t position;
    bool flagged;
    std::array<std::uint32_t, 2> range;
  };
  const std::uint32_t length = book.Reader().GetTextLength();
  for (const Case& c : {Case{0, false, {0, test::kFlaggedRangeStart}}, Case{899, false, {0, test::kFlaggedRangeStart}},
                        Case{900, true, {test::kFlaggedRangeStart, test::kFlaggedRangeEnd}},
                        Case{1349, true, {test::kFlaggedRangeStart, test::kFlaggedRangeEnd}},
                        Case{1350, false, {test::kFlaggedRangeEnd, length}}}) {
    // Starts as the opposite of the expected value, so the check fails if the call leaves it
    // unwritten.
    bool flagged = !c.flagged;
    std::array<std::uint32_t, 2> range{};
    ASSERT_TRUE(book.Reader().GetRangeEntryAt(c.position, flagged, range)) << c.position;
    EXPECT_EQ(flagged, c.flagged) << c.position;
    EXPECT_EQ(range, c.range) << c.position;
  }
}

// Turns as the reader does, the shown page laid out before each turn;
// the number of turns made.
std::uint32_t TurnWhilePossible(Paginator& paginator, std::int32_t code) {
  std::uint32_t turns = 0;
  // The order matters: the page is laid out first, then CanMove is asked, and Move runs only if
  // that allows it. A Move that fails ends the loop as well and is not counted.
  while (paginator.LayOutCurrentPage() != nullptr && paginator.CanMove(code) &&
         paginator.Move(paginator.GetPageStartPosition(), code)) {
    ++turns;
  }
  return turns;
}

TEST(PageRanges, MovesStopAtTheEndsOfAFlaggedRange) {
  FlaggedBook book;
  ASSERT_TRUE(book.Opened());
  test::PageSetup setup;
  // The text comes from the book's reader, hence the empty string below. The setup holds only a
  // pointer, so the book is declared first and outlives the paged text.
  setup.stream = &book.Reader();
  test::PagedText paged("", test::ReaderKind::kPlain, setup);
  Paginator& paginator = paged.GetPaginator();
  ASSERT_TRUE(paged.IsLaidOut());
  struct Case {
    std::uint32_t a;
    std::uint32_t b;
    bool fits;
  };
  const std::uint32_t start = test::kFlaggedRangeStart;
  const std::uint32_t end = test::kFlaggedRangeEnd;
  // Both positions count as inside the range asked about: 0 to 899 fits, but 700 to 900 does not,
  // as 900 is already flagged. The pair 910 and 890 shows that an end is noticed in either order.
  for (const Case& c : {Case{0, start - 1, true}, Case{start - 200, start, false}, Case{start, end - 1, true},
                        Case{start + 10, start - 10, false}, Case{end - 100, end, false},
                        Case{end, end + 200, true}}) {
    EXPECT_EQ(paginator.RangeFitsOnPage(c.a, c.b), c.fits) << c.a << "-" << c.b;
  }

  // Turning forward from the first page stops before the flagged range.
  EXPECT_GT(TurnWhilePossible(paginator, 2), 0u);
  EXPECT_LT(paginator.GetPageStartPosition(), start);
  // The last page reached may itself run over the start of the range; what is barred is turning on
  // from it.
  EXPECT_GE(paginator.GetCurrentPageEnd(), start);
  // Inside it, pages turn up to its end and back to its start.
  ASSERT_TRUE(paginator.GoToSourcePosition(start));
  EXPECT_GT(TurnWhilePossible(paginator, 2), 0u);
  EXPECT_LT(paginator.GetPageStartPosition(), end);
  EXPECT_GT(TurnWhilePossible(paginator, -2), 0u);
  EXPECT_GE(paginator.GetPageStartPosition(), start);
  // After it, pages turn back to its end and no further.
  ASSERT_TRUE(paginator.GoToSourcePosition(end));
  // The page starts exactly at the range's end, so even one turn back would enter the flagged
  // range.
  EXPECT_EQ(TurnWhilePossible(paginator, -2), 0u);
  EXPECT_EQ(paginator.GetPageStartPosition(), end);
}

// The shown page's columns: the numbers of the "line NNN" lines each holds.
std::vector<std::vector<int>> PageColumns(Paginator& paginator) {
  std::vector<std::vector<int>> columns;
  const PageSlot* slot = paginator.LayOutCurrentPage();
  if (slot == nullptr) {
    return columns;
  }
  std::ostringstream dump;
  WritePage(paginator, *slot, true, dump);
  std::istringstream lines(dump.str());
  int lastY = -1;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t text = line.find("\"line ");
    // Skips dump lines that are not text lines, and text lines that do not begin with "line ".
    if (line.rfind("line y=", 0) != 0 || text == std::string::npos) {
      continue;
    }
    const int y = std::stoi(line.substr(7));
    // The empty check is needed for the first line: its y of 0 is not below the initial -1, and
    // back() needs a column to exist.
    if (columns.empty() || y < lastY) {
      columns.emplace_back();
    }
    lastY = y;
    columns.back().push_back(std::stoi(line.substr(text + 6)));
  }
  return columns;
}

// In two columns, a page whose first column already reaches over an end
// of the flagged range leaves its second column empty.
TEST(PageRanges, APageTakesNoSecondColumnPastAnEndOfAFlaggedRange) {
  FlaggedBook book;
  ASSERT_TRUE(book.Opened());
  test::PageSetup setup;
  setup.stream = &book.Reader();
  test::PagedText paged("", test::ReaderKind::kPlain, setup);
  Paginator& paginator = paged.GetPaginator();
  paginator.SetColumnCount(2);
  ASSERT_TRUE(paginator.ApplyLayout());
  constexpr std::uint32_t kLineLength = 9;  // "line 000\n"
  std::uint32_t shortPages = 0;
  // Moves do not cross the ends of the flagged range, so each of the three stretches has to be
  // entered by its own go-to.
  for (const std::uint32_t from : {0u, test::kFlaggedRangeStart, test::kFlaggedRangeEnd}) {
    ASSERT_TRUE(paginator.GoToSourcePosition(from));
    do {
      const std::uint32_t start = paginator.GetPageStartPosition();
      const std::vector<std::vector<int>> columns = PageColumns(paginator);
      ASSERT_FALSE(columns.empty()) << start;
      const std::uint32_t firstEnd = (columns[0].back() + 1) * kLineLength;
      // A second column is allowed only if the first ended within the range it began in. A first
      // column from 810 to 990 passes over 900, so that page must have one column. The book's last
      // page is not counted as short, since it may simply have run out of text.
      if (columns.size() > 1) {
        EXPECT_TRUE(paginator.RangeFitsOnPage(start, firstEnd)) << "page at " << start;
      } else if (paginator.GetCurrentPageEnd() < paginator.GetSourceLength()) {
        ++shortPages;
      }
    } while (paginator.CanMove(2) && paginator.Move(paginator.GetPageStartPosition(), 2));
  }
  // Without this, the test would also pass if no page ever met an end of the range.
  EXPECT_GT(shortPages, 0u);
}

TEST(PageRanges, ATextWithoutEntriesFitsEverywhere) {
  std::string text;
  for (int i = 0; i < 100; ++i) {
    text += "plain line " + std::to_string(i) + "\n";
  }
  test::PagedText paged(text, test::ReaderKind::kPlain);
  Paginator& paginator = paged.GetPaginator();
  EXPECT_TRUE(paginator.RangeFitsOnPage(0, 500));
  EXPECT_TRUE(paginator.RangeFitsOnPage(500, 0));
  std::uint32_t pages = 1;
  while (paginator.CanMove(2) && paginator.Move(paginator.GetPageStartPosition(), 2)) {
    ++pages;
  }
  // The last page has only been moved to, so it is laid out before its end is asked for.
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  EXPECT_EQ(paginator.GetCurrentPageEnd(), paginator.GetSourceLength());
  EXPECT_GT(pages, 1u);
}

}  // namespace
}  // namespace nubrio
