/*
 * Lays out short texts into pages and compares the dumped lines with golden files. Each case
 * carries its text and the page settings that provoke one behaviour of line breaking, such as a
 * narrow page or a large font. The test copies those settings into a page setup, adds an opener
 * that supplies the same picture for any request, and lets the paged text do the layout before
 * dumping it.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/image/InlineDrawable.h"
#include "layout/flow/Paginator.h"
#include "tests/layout/support/PagedText.h"
#include "tests/support/GoldenFile.h"

namespace nubrio::test {
namespace {

// Pictures 100 by 50 that keep their aspect, whatever they are called.
class WidePicture : public InlineDrawable {
 public:
  [[nodiscard]] bool Draw(DrawingSurface& /*surface*/, const Rect& /*rect*/, const Rect* /*clip*/) override {
    return true;
  }
  [[nodiscard]] bool GetNaturalSize(Size& size, bool& widthKnown, bool& keepsAspect) override {
    size = Size{100, 50};
    widthKnown = true;
    keepsAspect = true;
    return true;
  }
};

// Never returns null, so a case can name any file and still get a picture. At 100 wide it does not
// fit the 80 wide page of the shrinking case.
class WidePictures : public PictureOpener {
 public:
  [[nodiscard]] InlineDrawable* OpenByUrl(const StringSlice& /*url*/) override { return new WidePicture(); }
  [[nodiscard]] InlineDrawable* OpenRecord(std::uint32_t /*index*/) override { return new WidePicture(); }
};

// Cases fill the fields by position and leave the rest at their defaults. A new field therefore
// belongs at the end, or values in existing cases would land in the wrong one.
struct LineCase {
  const char* name;
  const char* text;
  // False feeds the text to the plain reader, where tags would not be read as mark-up.
  bool markup = true;
  int width = 240;
  int height = 320;
  int fontSize = 16;
  // Applied to both sides. A margin of 116 on a page 240 wide leaves 240 - 2 * 116 = 8 for the
  // text, too narrow for a character at size 32.
  int sideMargin = 0;
  int lineSpacing = 0;
};

// Checked against tests/layout/golden/lines/NAME.txt: every page with its
// lines, at the test face.
const LineCase kCases[] = {
    {"spaces_and_blank_lines", "<html><body>  two  spaces   here <br> <br><br>after blank</body></html>"},
    {"heading_and_rule_start_pages", "<html><body><h1>Title</h1>text<hr>after the rule</body></html>"},
    // The rule's page takes the heading after it: no page holds the rule
    // alone.
    {"rule_and_heading_share_a_page", "<html><body>text<hr><div><h1>Chapter</h1></div>after</body></html>"},
    {"word_longer_than_the_line", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
    {"dash_and_syllables",
     "<html><body>aaaaaaaa well-known compound, extraordinarily understandable reading</body></html>", true, 120},
    {"one_syllable_words_move_whole", "<html><body>aaaa bbbbb strengths</body></html>", true, 120},
    {"cjk_between_characters",
     "<html><body>\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87"
     "\xe4\xb8\xad\xe6\x96\x87\xe3\x80\x82</body></html>",
     true, 64},
    {"closing_mark_stays_with_its_word", "<html><body>aaa bbb \xc2\xab ccc \xc2\xbb</body></html>", true, 104},
    {"justified_and_centred",
     "<html><body><p align=justify>Justified text widens the spaces of every line but the last one of "
     "it.</p><p align=center>centred</p><p align=right>right</p></body></html>"},
    {"lists_and_indents",
     "<html><body><ul><li>first item that wraps onto a second line<li>second</ul><blockquote>quoted text "
     "indented by one em on each line</blockquote></body></html>"},
    {"pictures_shrink_to_fit",
     "<html><body>a<img src=a.gif>b<img src=b.gif width=300><img src=c.gif height=10></body></html>", true, 80},
    {"character_wider_than_the_band", "ab", false, 240, 320, 32, 116},
    {"line_spacing", "one two three four five six seven eight nine ten", false, 120, 320, 16, 0, 2},
};

class LineBuilderGolden : public testing::TestWithParam<LineCase> {};

TEST_P(LineBuilderGolden, PagesMatchTheirDump) {
  const LineCase& item = GetParam();
  WidePictures pictures;
  PageSetup setup;
  setup.width = item.width;
  setup.height = item.height;
  setup.fontSize = item.fontSize;
  setup.margins[0] = setup.margins[2] = item.sideMargin;
  setup.lineSpacing = item.lineSpacing;
  // The setup only points at the opener, so the opener is declared before the paged text and
  // outlives it.
  setup.pictures = &pictures;
  PagedText text(item.text, item.markup ? ReaderKind::kMarkup : ReaderKind::kPlain, setup);
  // Fatal, so that a failed layout is not reported as a golden mismatch.
  ASSERT_TRUE(text.IsLaidOut());
  const GoldenResult golden =
      CompareWithGolden(text.Pages(true, false), std::string("tests/layout/golden/lines/") + item.name + ".txt");
  EXPECT_TRUE(golden.matches) << golden.message;
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBuilderGolden, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace nubrio::test
