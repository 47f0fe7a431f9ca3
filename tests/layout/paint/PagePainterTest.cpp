#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/flow/AnnotationTracker.h"
#include "layout/flow/LineItemWalker.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/ClickArea.h"
#include "layout/paint/PagePainter.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/PngFile.h"
#include "tests/layout/support/PagedText.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

// Annotations held in memory, in the file's order: each with its flags,
// range and style.
class MemoryAnnotations final : public AnnotationFile {
 public:
  struct Entry {
    std::uint32_t flags;
    std::uint32_t start;
    std::uint32_t end;
    std::uint32_t style;
  };
  explicit MemoryAnnotations(std::vector<Entry> entries) : m_entries(std::move(entries)) {}
  ~MemoryAnnotations() override = default;
  void Clear() { m_entries.clear(); }

  [[nodiscard]] std::uint32_t FindBookmark(std::uint32_t position, std::uint32_t limit, BookmarkKey& key) override {
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
      const Entry& entry = m_entries[i];
      if ((entry.start >= position || entry.end > position) && entry.start < limit) {
        key.id = i;
        key.upper = limit;
        return i;
      }
    }
    key.id = kNotFound;
    return kNotFound;
  }
  [[nodiscard]] std::uint32_t FindNextBookmark(BookmarkKey& key) override {
    const std::uint32_t next = key.id + 1;
    key.id = next < m_entries.size() && m_entries[next].start < key.upper ? next : kNotFound;
    return key.id;
  }
  [[nodiscard]] std::uint32_t GetBookmarkFlags(std::uint32_t id) override {
    return id < m_entries.size() ? m_entries[id].flags : 0;
  }
  [[nodiscard]] StoreStatus GetBookmarkFields(std::uint32_t id, BookmarkFields& fields) override {
    if (id >= m_entries.size()) {
      return StoreStatus::kFailed;
    }
    fields = BookmarkFields{m_entries[id].start, m_entries[id].end, 0, 0, m_entries[id].style};
    return StoreStatus::kDone;
  }
  [[nodiscard]] std::uint32_t GetBookmarkWordAt40(std::uint32_t /*id*/) override { return kNotFound; }
  [[nodiscard]] StoreStatus GetBookmarkDataAt28(std::uint32_t id, std::u16string& text) override {
    text = id < m_entries.size() && m_entries[id].flags == kAnnotationNote ? u"say \"hi\"" : u"";
    return StoreStatus::kDone;
  }

 private:
  std::vector<Entry> m_entries;
};

// The screen after painting the current page, against a PNG of the source
// tree (written instead with --rebaseline).
void ExpectScreenMatches(PagedText& text, const std::string& name) {
  ASSERT_TRUE(text.GetPaginator().PaintCurrentPage());
  std::vector<std::uint32_t> pixels;
  std::string error;
  ASSERT_TRUE(text.GetSurface().Backend().CaptureScreen(pixels, error)) << error;
  const int width = text.GetPaginator().Geometry().GetPageRect().width;
  const int height = text.GetPaginator().Geometry().GetPageRect().height;
  const std::string relative = "tests/layout/golden/png/" + name + ".png";
  if (IsRebaselining()) {
    ASSERT_TRUE(platform::WritePng(SourcePath(relative).string(), width, height, pixels.data(), error)) << error;
    return;
  }
  platform::XrgbImage golden;
  ASSERT_TRUE(platform::ReadPngFile(SourcePath(relative).string(), golden, error)) << error;
  ASSERT_EQ(golden.width, width);
  ASSERT_EQ(golden.height, height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_EQ(golden.pixels[i] & 0xFFFFFF, pixels[i] & 0xFFFFFF)
        << name << ": pixel " << i % static_cast<std::size_t>(width) << "," << i / static_cast<std::size_t>(width);
  }
}

PagedText& Shown(PagedText& text) {
  (void)text.GetSurface().Surface().SetVisible(true);
  (void)text.GetSurface().Backend().RunUntilIdle();
  return text;
}

const char* const kStyles =
    "<html><body><h1>Title</h1><p bgcolor=#ffe0a0>A paragraph with its own background and <b>bold</b> and "
    "<a href=x.html>a link across the end of a line</a>.</p><p align=justify>Justified words share the free "
    "room of each line but the last one.</p><ul><li>first item<li>second item</ul><p align=center>centred</p>"
    "<hr width=50%><p>hy\xc2\xad" "phen extraordinarily</p></body></html>";

TEST(PagePainter, StylesBackgroundsListsAndRules) {
  PagedText text(kStyles, ReaderKind::kMarkup);
  ExpectScreenMatches(Shown(text), "styles");
  // The link that wraps is one area of a rectangle on each of its lines.
  const ObjectPagedArray<ClickArea>* areas = text.GetPaginator().Links().GetLinkAreas();
  ASSERT_NE(areas, nullptr);
  ASSERT_EQ(areas->Count(), 1u);
  EXPECT_EQ(areas->Get(0).CountRects(), 2u);
}

// Text is drawn over what lies under it: in a framed cell, after a table
// and in a list after one, each run's box keeps mostly the page's colour
// (a frame's colour left behind once filled every run's box with black).
TEST(PagePainter, TextInAndAfterFramedTablesIsGlyphsNotBoxes) {
  PageSetup setup;
  setup.faces = MeasuringSurface::Faces::kDejaVu;
  PagedText text(
      "<html><body><p>before</p><table border=1><tr><th>Name</th><td bgcolor=#ffe0a0>alpha</td></tr></table>"
      "<p>after the table</p><ul><li>an item</ul></body></html>",
      ReaderKind::kMarkup, setup);
  Shown(text);
  ASSERT_TRUE(text.GetPaginator().PaintCurrentPage());
  PageSlot* slot = text.GetPaginator().GetCurrentSlot();
  ASSERT_NE(slot, nullptr);
  // Painted once more by a painter of our own, which tells where it put
  // each run's text.
  ASSERT_NE(text.GetPaginator().GetSurface(), nullptr);
  PagePainter painter(text.GetPaginator(), *text.GetPaginator().GetSurface(), *slot);
  text.GetPaginator().Presenter().BeginUpdate();
  const bool painted = painter.Paint();
  text.GetPaginator().Presenter().EndUpdate();
  ASSERT_TRUE(painted);
  std::vector<std::uint32_t> pixels;
  std::string error;
  ASSERT_TRUE(text.GetSurface().Backend().CaptureScreen(pixels, error)) << error;
  const int width = text.GetPaginator().Geometry().GetPageRect().width;
  int runs = 0;
  FlowCursor at;
  for (at.Init(slot->flow, true); !at.AtEnd(); at.Advance()) {
    if (at.Kind() != FlowKind::kLine) {
      continue;
    }
    LineItemWalker walker(slot->flow, at, text.GetPaginator().GetDisplaySettings().defaultAlignment);
    LineItem item;
    while (walker.Next(item)) {
      if (item.kind != FlowKind::kTextRun) {
        continue;
      }
      const TextRunRecord& run = slot->flow.GetTextRun(item.at.records[7]);
      SCOPED_TRACE(std::string(run.text.View().begin(), run.text.View().end()));
      ++runs;
      std::uint32_t black = 0;
      std::uint32_t all = 0;
      const std::int32_t top = painter.RunPlace(item.at.records[7]).y;
      for (int y = top; y < top + walker.Line().height; ++y) {
        for (int x = item.x; x < item.x + item.width; ++x) {
          ++all;
          black += (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)] & 0xFFFFFF) == 0;
        }
      }
      ASSERT_GT(all, 0u);
      EXPECT_LT(black * 2, all);
    }
  }
  EXPECT_GE(runs, 5);
}

// A list's bullet or number is drawn in the font of its item's text: the
// mark of an item right after a heading has ink in the margin before the
// item, as wide as the next item's mark (the test face's glyphs are all
// as wide, by the font's size).
TEST(PagePainter, ListMarksAfterAHeadingTakeTheItemsFont) {
  // A left margin gives the numbers the room they reach into.
  PageSetup setup;
  setup.margins[0] = 24;
  PagedText text(
      "<html><body><h2>Heading</h2><ul><li>one<li>two</ul><h2>Numbers</h2><ol><li>first<li>second</ol>"
      "</body></html>",
      ReaderKind::kMarkup, setup);
  ASSERT_TRUE(Shown(text).GetPaginator().PaintCurrentPage());
  std::vector<std::uint32_t> pixels;
  std::string error;
  ASSERT_TRUE(text.GetSurface().Backend().CaptureScreen(pixels, error)) << error;
  const int width = text.GetPaginator().Geometry().GetPageRect().width;
  PageSlot* slot = text.GetPaginator().GetCurrentSlot();
  ASSERT_NE(slot, nullptr);
  // The width of the ink left of each list item's first line.
  std::vector<int> marks;
  FlowCursor at;
  for (at.Init(slot->flow, true); !at.AtEnd(); at.Advance()) {
    if (at.Kind() != FlowKind::kLine) {
      continue;
    }
    const LineItemWalker walker(slot->flow, at, text.GetPaginator().GetDisplaySettings().defaultAlignment);
    const LineRecord& line = walker.Line();
    if (walker.GetListMark() == ListMark::kNone || (line.flags & kLineBlockStart) == 0) {
      continue;
    }
    int left = line.x;
    int right = 0;
    for (int y = line.y; y < line.y + line.height; ++y) {
      for (int x = 0; x < line.x; ++x) {
        if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] &
             0xFFFFFF) != 0xFFFFFF) {
          left = std::min(left, x);
          right = std::max(right, x + 1);
        }
      }
    }
    marks.push_back(std::max(0, right - left));
  }
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_GT(marks[1], 0);
  EXPECT_GT(marks[3], 0);
  EXPECT_EQ(marks[0], marks[1]) << "the bullet after the heading";
  EXPECT_EQ(marks[2], marks[3]) << "the number after the heading";
}

TEST(PagePainter, HighlightsAndTheBookmarkCorner) {
  PagedText text(kStyles, ReaderKind::kMarkup);
  MemoryAnnotations* annotations = new MemoryAnnotations({{kAnnotationBookmark, 40, 41, 0},
                                                           {kAnnotationHighlight, 60, 90, 6},
                                                           {kAnnotationNote, 120, 140, 0x23},
                                                           {kAnnotationHighlight, 200, 230, 0x80}});
  text.GetPaginator().Identity().SetAnnotationFile(annotations);
  ExpectScreenMatches(Shown(text), "annotations");
  // The note's mark takes a tap that shows its text.
  const ObjectPagedArray<ClickArea>* areas = text.GetPaginator().Links().GetLinkAreas();
  ASSERT_NE(areas, nullptr);
  ASSERT_GE(areas->Count(), 2u);
  const ClickArea& tip = areas->Get(areas->Count() - 1);
  ASSERT_TRUE(tip.target);
  EXPECT_EQ(tip.target->kind, LinkKind::kScript);
  EXPECT_EQ(std::u16string(tip.target->text.View()), u"display_tip(\"say \\\"hi\\\"\",1)");
  text.GetPaginator().Identity().SetAnnotationFile(nullptr);
  (void)annotations->Release();
}

// The screen after painting the current page again as it stands.
std::vector<std::uint32_t> Repainted(PagedText& text) {
  std::vector<std::uint32_t> pixels;
  std::string error;
  EXPECT_TRUE(text.GetPaginator().PaintCurrentPage());
  EXPECT_TRUE(text.GetSurface().Backend().CaptureScreen(pixels, error)) << error;
  return pixels;
}

// A page is followed along the annotations it holds when it is painted, not
// along those it held when painted before: a highlight that ran on past the
// page's end and is then taken away is not painted again.
TEST(PagePainter, AnAnnotationTakenAwayIsNotPaintedAgain) {
  PagedText text(kStyles, ReaderKind::kMarkup);
  const std::vector<std::uint32_t> plain = Repainted(Shown(text));
  MemoryAnnotations* annotations = new MemoryAnnotations({{kAnnotationHighlight, 0, 0x7FFFFFFF, 6}});
  text.GetPaginator().Identity().SetAnnotationFile(annotations);
  EXPECT_NE(Repainted(text), plain) << "the highlight is painted";
  annotations->Clear();
  EXPECT_EQ(Repainted(text), plain) << "the highlight is gone";
  text.GetPaginator().Identity().SetAnnotationFile(nullptr);
  (void)annotations->Release();
}

TEST(PagePainter, JustifiedSpacesShareTheFreeWidth) {
  PageFlow flow;
  LineRecord line;
  line.freeWidth = 10;
  line.gaps = 4;
  line.flags = kLineNotClosedByBreak;
  line.block.alignment = static_cast<std::uint8_t>(Alignment::kJustify);
  ASSERT_TRUE(flow.AddItem(FlowKind::kLine, &line, 0, false));
  const BreakRecord space{BreakSubtype::kSpace, 8, 0};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(flow.AddItem(FlowKind::kBreak, &space, 0, false));
  }
  FlowCursor at;
  at.Init(flow, true);
  LineItemWalker walker(flow, at, 1);
  std::vector<std::int32_t> widths;
  LineItem item;
  while (walker.Next(item)) {
    widths.push_back(item.width);
  }
  // 10 pixels over 3 gaps: 3, 3 and 4; the space that ends the line none.
  EXPECT_EQ(widths, (std::vector<std::int32_t>{11, 11, 12, 0}));
  // The last line of a paragraph keeps its spaces.
  line.flags = 0;
  flow.Clear();
  ASSERT_TRUE(flow.AddItem(FlowKind::kLine, &line, 0, false));
  ASSERT_TRUE(flow.AddItem(FlowKind::kBreak, &space, 0, false));
  at.Init(flow, true);
  LineItemWalker last(flow, at, 1);
  ASSERT_TRUE(last.Next(item));
  EXPECT_EQ(item.width, 8);
  // A negative free width is not shared out.
  line.flags = kLineNotClosedByBreak;
  line.freeWidth = -5;
  line.gaps = 3;
  flow.Clear();
  ASSERT_TRUE(flow.AddItem(FlowKind::kLine, &line, 0, false));
  ASSERT_TRUE(flow.AddItem(FlowKind::kBreak, &space, 0, false));
  at.Init(flow, true);
  LineItemWalker negative(flow, at, 1);
  ASSERT_TRUE(negative.Next(item));
  EXPECT_EQ(item.width, 8);
}

TEST(PagePainter, TheTrackerFollowsAnnotationsAlongPositions) {
  MemoryAnnotations* file = new MemoryAnnotations({{kAnnotationHighlight, 10, 20, 2},
                                                    {kAnnotationNote, 15, 30, 0x23},
                                                    {kAnnotationBookmark, 40, 41, 0}});
  AnnotationTracker tracker;
  tracker.Init(file, 0xFFFF00, 0, 0x21);
  EXPECT_FALSE(tracker.Update(0, false));
  EXPECT_EQ(tracker.NextChange(), 10u);
  EXPECT_FALSE(tracker.Update(9, false));
  EXPECT_TRUE(tracker.Update(10, false));
  EXPECT_TRUE(tracker.HasHighlight());
  EXPECT_FALSE(tracker.HasNote());
  EXPECT_TRUE(tracker.Update(16, true));
  EXPECT_TRUE(tracker.HasNote());
  // Each ends at its own end, the nearer first.
  EXPECT_EQ(tracker.NextChange(), 20u);
  EXPECT_TRUE(tracker.Update(20, false));
  EXPECT_FALSE(tracker.HasHighlight());
  EXPECT_TRUE(tracker.HasNote());
  TextStyle base;
  TextStyle run;
  tracker.StyleRun(run, base);
  RgbColor blue;
  blue.Set(0, 0, 255);
  EXPECT_EQ(run.color, blue);
  EXPECT_TRUE(tracker.Update(30, false));
  EXPECT_FALSE(tracker.HasAny());
  (void)file->Release();
}

TEST(PagePainter, MarkColoursAndSpans) {
  RgbColor red;
  red.Set(255, 0, 0);
  EXPECT_EQ(MarkColour(0), red);
  EXPECT_EQ(MarkColour(1), red);
  RgbColor yellow;
  yellow.Set(255, 255, 0);
  EXPECT_EQ(MarkColour(6), yellow);
  MarkSpan a{Rect{0, 0, 10, 4}, 7, MarkSpan::kUnderline};
  MarkSpan b{Rect{0, 4, 10, 4}, 7, MarkSpan::kUnderline};
  EXPECT_TRUE(MarkSpan::MergeOrSwap(a, b));
  EXPECT_EQ(a.rect, (Rect{0, 0, 10, 8}));
  MarkSpan c{Rect{20, 0, 5, 4}, 8, 0};
  EXPECT_FALSE(MarkSpan::MergeOrSwap(a, c));
  EXPECT_EQ(a.key, 8u);
}

// A note's tip area is made with the page's layout: asked for before any
// painting, it stands over the note's last mark, and the painter then draws
// that mark at the same rectangle.
TEST(PagePainter, TheTipAreaOfANoteStandsOverItsMarkBeforePainting) {
  struct Case {
    const char* name;
    std::uint32_t style;
    bool underline;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {"underlined mark", 0x23, true, 0x0000FF},
      {"framed mark", 0x01, false, 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagedText text(kStyles, ReaderKind::kMarkup);
    MemoryAnnotations* annotations = new MemoryAnnotations({{kAnnotationNote, 120, 140, c.style}});
    Paginator& paginator = text.GetPaginator();
    paginator.Identity().SetAnnotationFile(annotations);
    ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
    const ObjectPagedArray<ClickArea>* areas = paginator.Links().GetLinkAreas();
    ASSERT_NE(areas, nullptr);
    ASSERT_GE(areas->Count(), 2u);
    const ClickArea& tip = areas->Get(areas->Count() - 1);
    ASSERT_TRUE(tip.target);
    EXPECT_EQ(std::u16string(tip.target->text.View()), u"display_tip(\"say \\\"hi\\\"\",1)");
    ASSERT_EQ(tip.CountRects(), 1u);
    const Rect rect = tip.RectAt(0);
    ASSERT_FALSE(rect.IsEmpty());

    ASSERT_TRUE(Shown(text).GetPaginator().PaintCurrentPage());
    EXPECT_EQ(paginator.Links().GetLinkAreas()->Count(), areas->Count()) << "painting makes no areas of its own";
    std::vector<std::uint32_t> pixels;
    std::string error;
    ASSERT_TRUE(text.GetSurface().Backend().CaptureScreen(pixels, error)) << error;
    const auto pixel = [&](std::int32_t x, std::int32_t y) {
      return pixels[static_cast<std::size_t>(y) *
                        static_cast<std::size_t>(paginator.Geometry().GetPageRect().width) +
                    static_cast<std::size_t>(x)] &
             0xFFFFFF;
    };
    const std::int32_t right = rect.x + rect.width - 1;
    const std::int32_t bottom = rect.y + rect.height - 1;
    EXPECT_EQ(pixel(rect.x, bottom), c.colour);
    EXPECT_EQ(pixel(right, bottom), c.colour);
    if (!c.underline) {
      EXPECT_EQ(pixel(rect.x, rect.y), c.colour);
      EXPECT_EQ(pixel(right, rect.y), c.colour);
    }
    paginator.Identity().SetAnnotationFile(nullptr);
    (void)annotations->Release();
  }
}

}  // namespace
}  // namespace nubrio::test
