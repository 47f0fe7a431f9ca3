#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/dump/BoxIcons.h"
#include "layout/dump/TableCells.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/PageSlot.h"
#include "tests/layout/support/PagedText.h"
#include "tests/support/GoldenFile.h"

namespace nubrio::test {
namespace {

std::string Rows(int count, const char* cells) {
  std::string rows;
  for (int i = 1; i <= count; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", i);
    rows += "<tr><td>r" + std::string(number) + "</td>" + cells + "</tr>";
  }
  return rows;
}

struct TableCase {
  const char* name;
  std::string text;
  bool back = false;
  int height = 320;
};

// Checked against tests/layout/golden/tables/NAME.txt: every page with its
// lines and tables, at the test face (8 by 16 cells) on 240 by 320 pages.
const TableCase kCases[] = {
    {"centred_with_border",
     "<html><body><center><table border=1 cellpadding=2><tr><td>ab</td><td>cdef</td></tr><tr><td>ghijkl</td>"
     "<td>m</td></tr></table></center></body></html>"},
    {"fixed_width_shares_the_rest",
     "<html><body><table border=1 cellpadding=2 width=200><tr><td>ab</td><td>cdef</td></tr><tr><td>ghijkl</td>"
     "<td>m</td></tr></table></body></html>"},
    {"text_wraps_inside_cells",
     "<html><body><table cellpadding=0><tr><td>aaa bbb ccc ddd</td><td>eeeee fffff ggggg hhhhh</td></tr></table>"
     "</body></html>"},
    {"cut_at_rows_forward_and_back",
     "<html><body><table cellpadding=0>" + Rows(30, "") + "</table></body></html>", true},
    {"wider_than_the_band_scrolls",
     std::string("<html><body><table cellpadding=0>") +
         "<tr><td>abcdefghijklmnop</td><td>qrstuvwxyzabcdef</td></tr><tr><td>abcdefghijklmnop</td>"
         "<td>qrstuvwxyzabcdef</td></tr></table></body></html>"},
    {"spans_and_right_alignment",
     "<html><body><div align=right><table border=1><tr><td rowspan=2>tall</td><td>a</td></tr><tr><td>b</td></tr>"
     "<tr><td colspan=2>across both</td></tr></table></div>after</body></html>"},
    {"row_taller_than_the_page",
     "<html><body>before<table cellpadding=0><tr><td>" + std::string(60, 'x') +
         "<br>y<br>y<br>y<br>y</td></tr><tr><td>next</td></tr></table></body></html>",
     true, 48},
    {"table_inside_a_cell_closes_it",
     "<html><body><table border=1><tr><td>out<table border=1><tr><td>in1</td><td>in2</td></tr></table></td>"
     "<td>side</td></tr></table></body></html>"},
    {"styles_carry_across_the_cut",
     "<html><body><font size=5><table cellpadding=0>" + Rows(12, "<td><b>bold</b></td>") +
         "</table>tail</font></body></html>",
     false, 160},
};

class TableGolden : public testing::TestWithParam<TableCase> {};

TEST_P(TableGolden, PagesMatchTheirDump) {
  const TableCase& item = GetParam();
  BoxIconSource icons;
  PageSetup setup;
  setup.height = item.height;
  setup.icons = &icons;
  PagedText text(item.text, ReaderKind::kMarkup, setup);
  ASSERT_TRUE(text.IsLaidOut());
  const GoldenResult golden = CompareWithGolden(text.Pages(true, item.back, true),
                                                std::string("tests/layout/golden/tables/") + item.name + ".txt");
  EXPECT_TRUE(golden.matches) << golden.message;
}

INSTANTIATE_TEST_SUITE_P(Cases, TableGolden, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// No page ends inside a row span, so every cell stands inside its table's
// content on every page; the spans reach past the rows the page holds.
TEST(TableLayout, NoPageEndsInsideARowSpan) {
  struct Case {
    const char* name;
    std::string text;
    int height;
  };
  const Case cases[] = {
      {"a span over six of ten rows",
       "<html><body><table cellpadding=0><tr><td rowspan=6>tall</td><td>r01</td></tr>" + Rows(9, "") +
           "</table></body></html>",
       64},
      // A span past the table's own rows (a fuzz input, shortened).
      {"a span past the last row",
       "<html><body><table cellpadding=0><tr><th rowspan=120>a</th><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
       "<tr><td>e</td></tr></table></body></html>",
       40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageSetup setup;
    setup.height = c.height;
    PagedText text(c.text, ReaderKind::kMarkup, setup);
    ASSERT_TRUE(text.IsLaidOut());
    Paginator& paginator = text.GetPaginator();
    for (int turned = 0; turned < 20; ++turned) {
      const PageSlot* slot = paginator.LayOutCurrentPage();
      ASSERT_NE(slot, nullptr);
      EXPECT_TRUE(CellsLieInsideTheirTables(slot->flow)) << text.Pages(false, false, true);
      if (!paginator.CanMove(2) || !paginator.Move(paginator.GetPageStartPosition(), 2)) {
        break;
      }
    }
  }
}

// A cell's lines read on through a copy of the page's layout state: the
// items read after the cell still stand where the reader found them, so
// positions never go back along the page's flow.
TEST(TableLayout, ItemsAfterACellStandWhereTheyWereRead) {
  const std::string html =
      "<html><body><table cellpadding=0><tr><td>one two three four five six</td><td>seven eight</td></tr>"
      "<tr><td>nine</td><td>ten eleven twelve</td></tr></table>after the table</body></html>";
  PagedText text(html, ReaderKind::kMarkup, PageSetup{});
  ASSERT_TRUE(text.IsLaidOut());
  const PageSlot* slot = text.GetPaginator().LayOutCurrentPage();
  ASSERT_NE(slot, nullptr);
  std::uint32_t last = 0;
  FlowCursor at;
  for (at.Init(slot->flow, true); !at.AtEnd(); at.Advance()) {
    EXPECT_GE(at.Position(), last) << "item " << at.item << "\n" << text.Pages(false, false, true);
    last = std::max(last, at.Position());
  }
  EXPECT_EQ(slot->end, html.size()) << "the page holds the whole text";
}

// The rows of the first table on the current page, or -1 without one.
std::int64_t FirstTableRows(Paginator& paginator) {
  const PageSlot* slot = paginator.LayOutCurrentPage();
  if (slot == nullptr) {
    return -1;
  }
  FlowCursor at;
  for (at.Init(slot->flow, true); !at.AtEnd(); at.Advance()) {
    if (at.Kind() == FlowKind::kTable) {
      return static_cast<const TableRecord*>(slot->flow.RecordAt(FlowKind::kTable, at.records[4]))->rowCount;
    }
  }
  return -1;
}

// A row span ends at the table's last row: a hostile span makes no empty
// rows past it (tens of thousands of them, sized at every layout of the
// page), and the spanning cell still reaches the bottom of the table.
TEST(TableLayout, RowSpansEndAtTheLastRow) {
  struct Case {
    const char* name;
    std::string text;
    std::int64_t rows;
  };
  const Case cases[] = {
      {"a huge span in the first row",
       "<html><body><table><tr><td rowspan=1000000000>a</td><td>b</td></tr><tr><td>c</td></tr>"
       "<tr><td>d</td></tr></table></body></html>",
       3},
      {"a span in the last row", "<html><body><table><tr><td>a</td></tr><tr><td rowspan=70000>b</td></tr>"
       "</table></body></html>", 2},
      {"a span the document's end closes", "<html><body><table><tr><td rowspan=500>a</td><td>b</td></tr></body>"
       "</html>", 1},
      {"a span that fits", "<html><body><table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr>"
       "<tr><td>d</td></tr></table></body></html>", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagedText text(c.text, ReaderKind::kMarkup, PageSetup{});
    ASSERT_TRUE(text.IsLaidOut());
    EXPECT_EQ(FirstTableRows(text.GetPaginator()), c.rows);
    const PageSlot* slot = text.GetPaginator().LayOutCurrentPage();
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(CellsLieInsideTheirTables(slot->flow));
  }
}

// Paging through a table that fills or overflows its page always moves
// on: each page starts where the one before ended and holds something, the
// walk ends on a page marked last, and turning back finds the same starts.
TEST(TableLayout, PagesThroughAnOverfullTableChainToTheEnd) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    int height;
    int fontSize;
  };
  const Case cases[] = {
      // A border wider than the page around a cell the document's end
      // closes (a fuzz input).
      {"a border wider than the page", "<html><body><table><tr><td border=120></body></html>", 88, 48, 12},
      {"a border wider than the page, then text",
       "<html><body><table><tr><td border=120>a</td></tr></table>after</body></html>", 88, 48, 12},
      {"rows taller than the page", "<html><body><table><tr><td height=200>a</td></tr><tr><td height=200>b"
       "</td></tr></table></body></html>", 88, 48, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageSetup setup;
    setup.width = c.width;
    setup.height = c.height;
    setup.fontSize = c.fontSize;
    PagedText text(c.text, ReaderKind::kMarkup, setup);
    ASSERT_TRUE(text.IsLaidOut());
    Paginator& paginator = text.GetPaginator();
    std::vector<std::uint32_t> starts;
    const PageSlot* slot = paginator.LayOutCurrentPage();
    ASSERT_NE(slot, nullptr);
    starts.push_back(slot->start);
    while (!slot->last && starts.size() < 40) {
      const std::uint32_t end = slot->end;
      ASSERT_TRUE(paginator.CanMove(2) && paginator.Move(paginator.GetPageStartPosition(), 2));
      slot = paginator.LayOutCurrentPage();
      ASSERT_NE(slot, nullptr);
      ASSERT_EQ(slot->start, end);
      ASSERT_GT(slot->end, slot->start);
      starts.push_back(slot->start);
    }
    ASSERT_TRUE(slot->last) << "no last page in " << starts.size();
    for (std::size_t page = starts.size() - 1; page-- > 0;) {
      ASSERT_TRUE(paginator.Move(paginator.GetPageStartPosition(), -2));
      EXPECT_EQ(paginator.GetPageStartPosition(), starts[page]);
    }
  }
}

// Without icons a table the page clips has no window and no controls.
TEST(TableLayout, WithoutIconsAWideTableIsNotScrollable) {
  PageSetup setup;
  PagedText text("<html><body><table cellpadding=0><tr><td>abcdefghijklmnop</td><td>qrstuvwxyzabcdef</td></tr>"
                 "</table></body></html>",
                 ReaderKind::kMarkup, setup);
  ASSERT_TRUE(text.IsLaidOut());
  const std::string pages = text.Pages(false, false, true);
  EXPECT_NE(pages.find("table x=0 y=0 w=256"), std::string::npos) << pages;
  EXPECT_EQ(pages.find("window="), std::string::npos) << pages;
}

// Scrolling stops at either end; a second scroll the same way moves
// nothing, and with none selected every clipped table moves.
TEST(TableLayout, ScrollingStopsAtTheEnds) {
  BoxIconSource icons;
  PageSetup setup;
  setup.icons = &icons;
  PagedText text("<html><body><table cellpadding=0><tr><td>abcdefghijklmnop</td><td>qrstuvwxyzabcdef</td></tr>"
                 "</table><table cellpadding=0><tr><td>abcdefghijklmnop</td><td>qrstuvwxyzabcdef</td></tr></table>"
                 "</body></html>",
                 ReaderKind::kMarkup, setup);
  Paginator& paginator = text.GetPaginator();
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  const auto* entries = paginator.Tables().GetTableEntries();
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(entries->Count(), 2u);
  EXPECT_TRUE(paginator.Tables().ScrollTables(1000, 0, false, ClippedTables::kSelectedOrAllTables));
  EXPECT_EQ(entries->Get(0).current.x, entries->Get(0).maximum.x);
  EXPECT_EQ(entries->Get(1).current.x, entries->Get(1).maximum.x);
  EXPECT_FALSE(paginator.Tables().ScrollTables(10, 0, false, ClippedTables::kSelectedOrAllTables));
  paginator.Tables().ToggleTableSelection(entries->Get(1).position);
  EXPECT_TRUE(paginator.Tables().ScrollTables(-1000, 0, false, ClippedTables::kSelectedOrAllTables));
  EXPECT_EQ(entries->Get(0).current.x, entries->Get(0).maximum.x);
  EXPECT_EQ(entries->Get(1).current.x, 0);
  std::uint32_t position = 0;
  Point origin;
  ASSERT_TRUE(paginator.Tables().GetTableContentOrigin(entries->Get(0).position, origin));
  EXPECT_EQ(origin.x, -entries->Get(0).maximum.x);
  // The selected table's window answers a press; the other does not.
  EXPECT_FALSE(paginator.Tables().HitTestTable(Point{100, 8}, position));
  EXPECT_TRUE(paginator.Tables().HitTestTable(Point{100, 24}, position));
  EXPECT_EQ(position, entries->Get(1).position);
}

// The icon, the back arrow and the forward arrow stand beside the window
// the table is seen through, whatever the side margins: in them when they
// are wide enough, else in the room the window gave up; never over a cell.
TEST(TableLayout, ControlsStandBesideTheWindowAtAnyMargins) {
  for (const int margin : {0, 7, 18, 30}) {
    SCOPED_TRACE(margin);
    BoxIconSource icons;
    PageSetup setup;
    setup.icons = &icons;
    setup.margins[0] = setup.margins[2] = margin;
    PagedText text(
        "<html><body><table cellpadding=0><tr><td>abcdefghijklmnop</td><td>qrstuvwxyzabcdef</td></tr>"
        "</table></body></html>",
        ReaderKind::kMarkup, setup);
    Paginator& paginator = text.GetPaginator();
    PageSlot* slot = paginator.LayOutCurrentPage();
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->flow.RecordCount(FlowKind::kTable), 1u);
    const auto& table = *static_cast<const TableRecord*>(slot->flow.RecordAt(FlowKind::kTable, 0));
    ASSERT_FALSE(table.window.IsEmpty());
    Rect icon;
    Rect back;
    Rect forward;
    ASSERT_TRUE(paginator.Tables().GetTableControlRects(table.visible, icon, back, forward));
    EXPECT_LE(icon.x + icon.width, table.window.x);
    EXPECT_LE(back.x + back.width, table.window.x);
    EXPECT_GE(forward.x, table.window.x + table.window.width);
    // Within the page, and the window no narrower than it must be.
    EXPECT_GE(icon.x, 0);
    EXPECT_LE(forward.x + forward.width, setup.width);
    EXPECT_EQ(table.window.x, std::max(margin, BoxIconSource::kSide + 2));
  }
}

}  // namespace
}  // namespace nubrio::test
