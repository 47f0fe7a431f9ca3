/*
 * Builds flows of layout items from small HTML strings and checks them, mostly against golden text
 * dumps. One helper sets up a paginator with a test-face surface and fake pictures, then returns
 * the dump together with a log of the pictures asked for. The golden cases read the dump and the
 * picture test reads the log. Two tests call the flow builder directly with their own context, and
 * the last one checks a horizontal rule without a paginator.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/keywords/MarkupName.h"
#include "layout/dump/FlowDump.h"
#include "layout/flow/AnchorMarker.h"
#include "layout/flow/HorizontalRule.h"
#include "layout/flow/PageFlow.h"
#include "layout/flow/Paginator.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/style/OpenTagStack.h"
#include "tests/layout/support/MemoryReader.h"
#include "tests/support/GoldenFile.h"

namespace nubrio::test {
namespace {

// A picture of a fixed natural size that draws nothing.
class FakePicture : public InlineDrawable {
 public:
  FakePicture(Size size, bool keepsAspect) : m_size(size), m_keepsAspect(keepsAspect) {}
  [[nodiscard]] bool Draw(DrawingSurface& /*surface*/, const Rect& /*rect*/, const Rect* /*clip*/) override {
    return true;
  }
  [[nodiscard]] bool GetNaturalSize(Size& size, bool& widthKnown, bool& keepsAspect) override {
    size = m_size;
    widthKnown = true;
    keepsAspect = m_keepsAspect;
    return true;
  }

 private:
  Size m_size;
  bool m_keepsAspect;
};

// Pictures by URL are 100 by 50 and keep their aspect; records are 10 by 20
// and do not; "missing" is no picture.
class FakePictures : public PictureOpener {
 public:
  [[nodiscard]] InlineDrawable* OpenByUrl(const StringSlice& url) override {
    // The request is logged before the answer is chosen, so "missing" is logged too. UTF-16 units
    // are narrowed to char one by one, which keeps only ASCII URLs readable.
    opened.append("url:").append(url.View().begin(), url.View().end()).append(" ");
    return url.View() == u"missing" ? nullptr : new FakePicture({100, 50}, true);
  }
  [[nodiscard]] InlineDrawable* OpenRecord(std::uint32_t index) override {
    opened.append("record:").append(std::to_string(index)).append(" ");
    return new FakePicture({10, 20}, false);
  }
  std::string opened;
};

class Anchors : public AnchorMarkerOwner {
 public:
  void OnAnchorDrawn(const StringSlice& /*name*/) override {}
};

struct Flow {
  std::string dump;
  std::string opened;
};

// The paginator is given pointers to the other objects, so it is declared after them and destroyed
// before them. The measurer, the owners and the page size are set before the reader is attached,
// and the dump comes last.
Flow FlowOf(const char* html, Rect page = {0, 0, 320, 480}) {
  MemoryReader source(html, ReaderKind::kMarkup);
  MeasuringSurface surface(MeasuringSurface::Faces::kTest);
  FakePictures pictures;
  Anchors anchors;
  Paginator paginator;
  paginator.SetMeasurer(&surface.Measurer());
  paginator.GetFlowBuilder().SetPictureOpener(&pictures);
  paginator.GetFlowBuilder().SetAnchorOwner(&anchors);
  paginator.SetPageRect(page);
  paginator.AttachReader(&source.Reader());
  std::ostringstream out;
  // A fatal ASSERT returns without a value, which gtest allows only in void functions, so a failed
  // dump is reported here and the caller still gets what was written.
  EXPECT_TRUE(DumpFlow(paginator, out)) << html;
  return {out.str(), pictures.opened};
}

struct FlowCase {
  // Names both the golden file and the test, so it must be unique and hold only ASCII letters,
  // digits and underscores, as gtest requires.
  const char* name;
  const char* html;
};

// Checked against tests/layout/golden/flow/NAME.txt (test face, size 16).
const FlowCase kCases[] = {
    {"inline_styles", "<html><body>a <b>bc</b><br>d</body></html>"},
    {"blocks", "<html><body><h1>Title</h1><p align=center>one <i>two</i><blockquote>q</blockquote>"
               "<center>c</center><div bgcolor=#ffffff border=2>d</div></body></html>"},
    {"lists", "<html><body><ol><li>a<li>b</ol><ul><li>c</ul><dl><dt>t<dd>d</dl></body></html>"},
    {"table", "<html><body><table border=1 bgcolor=#204060 width=80% cellpadding=3><tr valign=top>"
              "<td colspan=0 rowspan=2>a<th width=20>b</table>after</body></html>"},
    // A table inside a cell closes the cell and its row; the rows after
    // it stand in the outer table, and the dump's tree shows them there.
    {"nested_tables", "<html><body><table><tr><td>a<table><tr><td>b<td>c</table>d<td>e</table>f</body></html>"},
    {"cjk_and_non_joiner", "<html><body>x\xe4\xb8\xad y&zwnj;z</body></html>"},
    {"rules_and_pictures",
     "<html><body><hr color=red width=50%><img src=a.gif width=200><img src=b.gif height=25 align=right>"
     "<img src=BMP1 hspace=4 vspace=0 border=0 align=absmiddle><img recindex=7 lorecindex=3 descent=2>"
     "<img src=missing></body></html>"},
    {"skipped_elements",
     "<html><head><title>t</title><meta name=x><style>p {}</style></head><body><script>var a = '<b>';</script>"
     "<dc:title>dt</dc:title><dc:language>en</dc:language><form><input type=text><select><option>o</select>"
     "</form><map><area></map>x</body></html>"},
    {"links_and_anchors", "<html><body><a href=x.html>l</a> <a name=n logas=anchor>m</a> <a filepos=0000012>f</a>"
                          "<vrp:section bgcolor=red>s</vrp:section></body></html>"},
    {"fonts", "<html><body><font size=1>s<font size=+2>m</font></font><tt>t</tt><sub>2</sub><big>b</big>"
              "</body></html>"},
    // Each space is as wide as a space of the font it stands in, though a
    // page measures it once for each font it meets.
    {"spaces_in_their_fonts", "<html><body>a b <font size=7>c d <b>e f</b> g</font> h i</body></html>"},
    // Q has no style rule: its language is its text's alone, not what follows.
    {"language_of_an_element", "<html><body>a <q lang=fr>b</q> c <span lang=de>d</span> e</body></html>"},
};

class FlowBuilderGolden : public testing::TestWithParam<FlowCase> {};

TEST_P(FlowBuilderGolden, FlowMatchesItsDump) {
  const FlowCase& item = GetParam();
  const Flow flow = FlowOf(item.html);
  const GoldenResult golden =
      CompareWithGolden(flow.dump, std::string("tests/layout/golden/flow/") + item.name + ".txt");
  EXPECT_TRUE(golden.matches) << golden.message;
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowBuilderGolden, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FlowCase>& info) { return info.param.name; });

// The page size picks one of the picture's three record numbers: 200 by 320 takes 3, 320 by 480
// takes 7 and 480 by 640 takes 9. The whole log is compared, so opening a second record would fail
// as well.
TEST(FlowBuilder, PicturesByScreenClass) {
  const char* html = "<html><body><img recindex=7 lorecindex=3 hirecindex=9></body></html>";
  EXPECT_EQ(FlowOf(html, {0, 0, 200, 320}).opened, "record:3 ");
  EXPECT_EQ(FlowOf(html, {0, 0, 320, 480}).opened, "record:7 ");
  EXPECT_EQ(FlowOf(html, {0, 0, 480, 640}).opened, "record:9 ");
  EXPECT_EQ(FlowOf("<html><body><img src=x.gif></body></html>").opened, "url:x.gif ");
}

// A repeated call at the end adds another break, so two calls give two items. 27 is the length of
// the text, 6 + 6 + 1 + 7 + 7, and becomes the flow's end position.
TEST(FlowBuilder, EndOfDocumentEachTimeItIsAsked) {
  MemoryReader source("<html><body>x</body></html>", ReaderKind::kMarkup);
  Paginator paginator;
  paginator.AttachReader(&source.Reader());
  OpenTagStack styles;
  PageFlow flow;
  LayoutContext context{&styles, &flow, false};
  // The paginator is attached to this same reader, so reading it to the end here leaves the
  // builder nothing but the end to handle.
  while (source.Reader().Next() != ItemResult::kEnd) {
  }
  ASSERT_TRUE(paginator.GetFlowBuilder().BuildFlowItems(context, 27));
  ASSERT_TRUE(paginator.GetFlowBuilder().BuildFlowItems(context, 27));
  ASSERT_EQ(flow.ItemCount(), 2u);
  EXPECT_EQ(static_cast<const BreakRecord*>(flow.RecordAt(FlowKind::kBreak, 1))->subtype,
            BreakSubtype::kEndOfDocument);
  EXPECT_EQ(flow.EndPosition(), 27u);
}

TEST(FlowBuilder, SelfClosingTablePartAddsNothing) {
  MemoryReader source("<html><body>x</body></html>", ReaderKind::kMarkup);
  Paginator paginator;
  paginator.AttachReader(&source.Reader());
  OpenTagStack styles;
  PageFlow flow;
  LayoutContext context{&styles, &flow, false};
  // A self-closing cell is no error: the call reports success although the flow stays empty.
  EXPECT_TRUE(paginator.GetFlowBuilder().AddTablePart(context, 0, static_cast<std::uint32_t>(MarkupName::Td), false, true));
  EXPECT_EQ(flow.ItemCount(), 0u);
}

// With no length set, the rule takes 190 of the 200 units and leaves 5 on each side, so x runs
// from 10 + 5 to 210 - 5. It lies at half the height, rounded down: 20 + 9 / 2 = 24.
TEST(HorizontalRule, CentredLineOfItsShareOfTheWidth) {
  HorizontalRule rule;
  Point from;
  Point to;
  rule.GetLine({10, 20, 200, 9}, from, to);
  EXPECT_EQ(from, (Point{15, 24}));
  EXPECT_EQ(to, (Point{205, 24}));
  rule.SetLength(StyleLength::kPercent | 50);
  rule.GetLine({0, 0, 100, 4}, from, to);
  EXPECT_EQ(from.x, 25);
  EXPECT_EQ(to.x, 75);
  rule.SetColour(RgbColor{0x80FF40});
  EXPECT_EQ(rule.GetLightColour().value, 0x80FF40u);
  // The shadow halves each channel separately, rounding down: 80 to 40, FF to 7F, 40 to 20.
  // Shifting the whole value would give 0x407FA0, with green's low bit spilling into blue.
  EXPECT_EQ(rule.GetShadowColour().value, 0x407F20u);
}

}  // namespace
}  // namespace nubrio::test
