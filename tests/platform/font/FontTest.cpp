/*
 * Checks the platform's GDI-style text calls by drawing and measuring on small in-memory canvases.
 * MakeFont builds a font, TextCanvas selects it and later frees it, and the tests compare extents,
 * metrics and single pixels. Most exact numbers come from the face "plat-test", whose sizes follow
 * from the height by arithmetic, while the DejaVu tests mainly compare one measurement with
 * another. The DrawText tests lean on the same arithmetic to predict line breaks, alignment and
 * clipping. The last tests pass callbacks to the family enumeration and check when it stops.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/font/FaceMap.h"
#include "tests/platform/gdi/Canvas.h"

namespace nubrio::platform {
namespace {

using test::Canvas;

// The caller owns the returned font. In these tests it goes straight to a TextCanvas, which
// deletes it, so it must not be deleted elsewhere or given to two canvases.
HFONT MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE quality = DEFAULT_QUALITY,
               bool underline = false, bool strikeOut = false, bool italic = false) {
  LOGFONTW logFont;
  logFont.lfHeight = height;
  logFont.lfWeight = weight;
  logFont.lfQuality = quality;
  logFont.lfUnderline = underline ? 1 : 0;
  logFont.lfStrikeOut = strikeOut ? 1 : 0;
  logFont.lfItalic = italic ? 1 : 0;
  std::u16string name(face);
  std::copy(name.begin(), name.end(), logFont.lfFaceName);
  return CreateFontIndirectW(&logFont);
}

// A canvas with a font selected, and the font freed with it.
struct TextCanvas : Canvas {
  TextCanvas(int width, int height, HFONT font) : Canvas(width, height), font(font) {
    old = SelectObject(Dc(), font);
  }
  // The old object goes back into the DC first, because GDI does not delete a font that is still
  // selected. The base Canvas is destroyed after this body, so its DC is still usable here.
  ~TextCanvas() {
    SelectObject(Dc(), old);
    DeleteObject(font);
  }
  SIZE Extent(std::u16string_view text) const {
    SIZE size{};
    // The fit count and partial extents are null, so the limit of 0 does not matter and the size
    // covers the whole string.
    GetTextExtentExPointW(Dc(), text.data(), static_cast<int>(text.size()), 0, nullptr, nullptr, &size);
    return size;
  }
  TEXTMETRICW Metrics() const {
    TEXTMETRICW metrics;
    GetTextMetricsW(Dc(), &metrics);
    return metrics;
  }
  HFONT font;
  HGDIOBJ old = nullptr;
};

TEST(TestFace, MetricsAreComputedNumbers) {
  // A positive height asks for the cell and a negative one for the em. The test face has no
  // internal leading, so both signs must give the same numbers: 7 characters of 8 pixels make 56,
  // and 13 above plus 3 below the baseline make 16.
  for (LONG height : {16, -16}) {
    TextCanvas canvas(4, 4, MakeFont(u"plat-test", height));
    SIZE size = canvas.Extent(u"Hamburg");
    EXPECT_EQ(size.cx, 56);
    EXPECT_EQ(size.cy, 16);
    TEXTMETRICW metrics = canvas.Metrics();
    EXPECT_EQ(metrics.tmAscent, 13);
    EXPECT_EQ(metrics.tmDescent, 3);
    EXPECT_EQ(metrics.tmAveCharWidth, 8);
  }
  TextCanvas odd(4, 4, MakeFont(u"plat-test", 15));
  EXPECT_EQ(odd.Extent(u"ab").cx, 16);  // ceil(15 / 2) each
  TextCanvas standard(4, 4, MakeFont(u"plat-test", 0));
  // Height 0 selects the default height, which may be negative, while tmHeight is positive, so the
  // sign is dropped before comparing.
  EXPECT_EQ(standard.Metrics().tmHeight, DefaultFontHeight() < 0 ? -DefaultFontHeight() : DefaultFontHeight());
}

TEST(TestFace, FitCountAndPartialExtents) {
  TextCanvas canvas(4, 4, MakeFont(u"plat-test", 16));
  const char16_t* text = u"abc\U0001F600";
  INT fit = 0;
  INT extents[5] = {};
  SIZE size;
  // The text is five UTF-16 units but four characters, each 8 wide. Two of them take 16 of the 20
  // pixels and a third would need 24, so fit is 2. The size still covers the whole string, not
  // just the part that fits.
  ASSERT_TRUE(GetTextExtentExPointW(canvas.Dc(), text, 5, 20, &fit, extents, &size));
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(extents[0], 8);
  EXPECT_EQ(extents[2], 24);
  EXPECT_EQ(extents[3], 32);  // both halves of a surrogate pair end the character
  EXPECT_EQ(extents[4], 32);
  EXPECT_EQ(size.cx, 32);
}

TEST(TestFace, TheLayerOptionReplacesEveryFace) {
  SetTestFaceOverride(true);
  {
    TextCanvas canvas(4, 4, MakeFont(u"DejaVu Serif", 16, FW_BOLD));
    EXPECT_EQ(canvas.Extent(u"Hamburg").cx, 56);
  }
  // The override is a global switch, not part of a font or canvas. It has to be off again before
  // the next canvas is made, and so that later tests get their real faces.
  SetTestFaceOverride(false);
  TextCanvas canvas(4, 4, MakeFont(u"DejaVu Serif", 16, FW_BOLD));
  EXPECT_NE(canvas.Extent(u"Hamburg").cx, 56);
}

TEST(TestFace, GlyphsAreBoxesAndSpacesAreBlank) {
  // At height 10 a cell is 5 wide. The box leaves the top row and the right column of its cell
  // blank, so "A" inks columns 0 to 3 from row 1 down.
  TextCanvas canvas(10, 10, MakeFont(u"plat-test", 10, FW_NORMAL, DEFAULT_QUALITY, true));
  SetBkMode(canvas.Dc(), TRANSPARENT);
  ASSERT_TRUE(ExtTextOutW(canvas.Dc(), 0, 0, 0, nullptr, u"A ", 2, nullptr));
  std::vector<std::string> rows = canvas.Rows();
  EXPECT_EQ(rows[0], "..........");
  EXPECT_EQ(rows[1], "####......");
  EXPECT_EQ(rows[8], "####......");
  EXPECT_EQ(rows[9], "##########");  // the underline runs under the space too
}

TEST(TestFace, StrikeOutRunsThroughTheMiddleOfTheAscent) {
  TextCanvas canvas(10, 10, MakeFont(u"plat-test", 10, FW_NORMAL, DEFAULT_QUALITY, false, true));
  SetBkMode(canvas.Dc(), TRANSPARENT);
  ASSERT_TRUE(ExtTextOutW(canvas.Dc(), 0, 0, 0, nullptr, u"A ", 2, nullptr));
  std::vector<std::string> rows = canvas.Rows();
  EXPECT_EQ(rows[3], "####......");
  EXPECT_EQ(rows[4], "##########");  // ascent 8, half of it above the baseline
  EXPECT_EQ(rows[9], "####......");
  EXPECT_EQ(canvas.Metrics().tmStruckOut, 1);
}

TEST(TextOut, OpaqueModesFillTheBackground) {
  TextCanvas canvas(12, 10, MakeFont(u"plat-test", 10));
  // The background mode is left at the DC's default, which is opaque. The cell is columns 0 to 4,
  // so its blank top row and gap column 4 turn blue, while column 5 lies outside and stays white.
  SetBkColor(canvas.Dc(), RGB(0, 0, 255));
  SetTextColor(canvas.Dc(), RGB(255, 0, 0));
  ExtTextOutW(canvas.Dc(), 0, 0, 0, nullptr, u"A", 1, nullptr);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(2, 5), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(4, 5), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255));
  SetBkMode(canvas.Dc(), TRANSPARENT);
  RECT box{6, 0, 12, 3};
  // ETO_OPAQUE fills the rectangle with the background colour even in transparent mode. The box
  // inks columns 6 to 9 from row 1 down, but clipping ends it at row 2.
  ExtTextOutW(canvas.Dc(), 6, 0, ETO_OPAQUE | ETO_CLIPPED, &box, u"A", 1, nullptr);
  EXPECT_EQ(canvas.At(11, 0), RGB(0, 0, 255));  // the rectangle is filled
  EXPECT_EQ(canvas.At(7, 2), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(7, 5), RGB(255, 255, 255));  // the text is clipped to it
}

TEST(DejaVu, HeightRulesFollowTheLogFont) {
  // A positive height is the whole cell, internal leading included. A negative one is the em
  // height alone, so the cell comes out taller and subtracting the leading gives 20 again.
  TextCanvas cell(4, 4, MakeFont(u"DejaVu Sans", 20));
  EXPECT_EQ(cell.Metrics().tmHeight, 20);
  EXPECT_GT(cell.Metrics().tmInternalLeading, 0);
  TextCanvas em(4, 4, MakeFont(u"DejaVu Sans", -20));
  EXPECT_GT(em.Metrics().tmHeight, 20);
  EXPECT_EQ(em.Metrics().tmHeight - em.Metrics().tmInternalLeading, 20);
  TextCanvas unknown(4, 4, MakeFont(u"No Such Face", 20));  // falls back to sans
  EXPECT_EQ(unknown.Extent(u"Hamburg").cx, cell.Extent(u"Hamburg").cx);
}

TEST(DejaVu, BoldAndMonospacedFacesMeasureAsTheyShould) {
  TextCanvas regular(4, 4, MakeFont(u"Zuvo", 16));
  TextCanvas bold(4, 4, MakeFont(u"Zuvo", 16, 600));
  EXPECT_GT(bold.Extent(u"Hamburg").cx, regular.Extent(u"Hamburg").cx);
  // The metrics give back the weight that was asked for, 600, not the nominal FW_BOLD of 700.
  EXPECT_EQ(bold.Metrics().tmWeight, 600);
  TextCanvas mono(4, 4, MakeFont(u"Courrier New", 16));
  EXPECT_EQ(mono.Extent(u"iiii").cx, mono.Extent(u"WWWW").cx);
  // The proportional face acts as a control: it shows that "iiii" and "WWWW" do differ in width
  // when a face is not monospaced.
  EXPECT_NE(regular.Extent(u"iiii").cx, regular.Extent(u"WWWW").cx);
}

TEST(DejaVu, ItalicFontsLean) {
  // The first inked column of a row of "l", at the top and at the foot of
  // its stem.
  auto lean = [](bool italic) {
    // Without antialiasing the edge of the stem is full ink. The search below looks only for '#',
    // so grey edge pixels would shift the column it finds.
    HFONT font = MakeFont(u"DejaVu Sans", 20, FW_NORMAL, NONANTIALIASED_QUALITY, false, false, italic);
    TextCanvas canvas(20, 24, font);
    EXPECT_EQ(canvas.Metrics().tmItalic, italic ? 1 : 0);
    ExtTextOutW(canvas.Dc(), 2, 0, 0, nullptr, u"l", 1, nullptr);
    std::vector<std::string> rows = canvas.Rows();
    std::vector<size_t> firstInk;
    for (const std::string& row : rows) {
      size_t ink = row.find('#');
      if (ink != std::string::npos) {
        firstInk.push_back(ink);
      }
    }
    // Positive when the top of the stem lies to the right of its foot. With fewer than two inked
    // rows the result is 0, which the italic check rejects.
    return firstInk.size() < 2 ? 0 : static_cast<int>(firstInk.front()) - static_cast<int>(firstInk.back());
  };
  EXPECT_EQ(lean(false), 0);
  EXPECT_GT(lean(true), 1);
}

TEST(DejaVu, QualityThreeDrawsWithoutGreys) {
  auto greys = [](BYTE quality) {
    TextCanvas canvas(60, 24, MakeFont(u"DejaVu Sans", 20, FW_NORMAL, quality));
    ExtTextOutW(canvas.Dc(), 0, 0, 0, nullptr, u"Rag", 3, nullptr);
    int count = 0;
    for (const std::string& row : canvas.Rows()) {
      // Rows shows a pixel that is neither ink nor blank as '?', and these are counted as greys.
      count += static_cast<int>(std::count(row.begin(), row.end(), '?'));
    }
    return count;
  };
  EXPECT_EQ(greys(NONANTIALIASED_QUALITY), 0);
  EXPECT_GT(greys(DEFAULT_QUALITY), 0);
}

TEST(DrawText, WordBreakAlignmentAndMeasuring) {
  TextCanvas canvas(40, 40, MakeFont(u"plat-test", 10));
  RECT rect{0, 0, 30, 40};
  // "aa bb" is 25 wide and adding " cc" would make 40, over the limit of 30, so "cc" moves to a
  // second line. DT_CALCRECT shrinks the rectangle to the widest line, 25, and to two lines of 10.
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"aa bb cc", -1, &rect, DT_WORDBREAK | DT_CALCRECT), 20);
  EXPECT_EQ(rect.right, 25);
  EXPECT_EQ(rect.bottom, 20);
  RECT lines{0, 0, 30, 40};
  // "\r\n" counts as one break and the empty line between the two "\n" has full height, so there
  // are four lines.
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"a\r\nb\n\nc", -1, &lines, DT_CALCRECT), 40);
  RECT single{0, 0, 30, 30};
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"a\nb", -1, &single, DT_SINGLELINE | DT_CALCRECT), 10);
  RECT centred{0, 0, 30, 30};
  SetBkMode(canvas.Dc(), TRANSPARENT);
  // The text is 10 by 10 in a 30 by 30 rectangle, so it starts at column 10 and row 10. The result
  // runs from the top of the rectangle to the bottom of the text, hence 20 and not 10.
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"aa", 2, &centred, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 20);
  std::vector<std::string> rows = canvas.Rows();
  EXPECT_EQ(rows[15].substr(8, 12), "..####.####.");
  RECT right{0, 30, 30, 40};
  DrawTextW(canvas.Dc(), u"a", 1, &right, DT_RIGHT);
  EXPECT_EQ(canvas.Rows()[35].substr(24, 6), ".####.");
}

// A word wider than the rectangle is cut to fit it, a path between its
// folders where it can be; a rectangle of no width still measures a word a
// line. The test face's characters are 5 pixels wide.
TEST(DrawText, AWordWiderThanTheLineIsCutToFitIt) {
  struct Case {
    const char16_t* text;
    LONG width;
    int lines;
    LONG widest;
  };
  // A width of 22 holds four characters, so ten letters split 4, 4 and 2, the widest 20. A width
  // of 42 holds eight, yet "/usr/share/doc" breaks after its slashes into 5, 6 and 3 characters,
  // the widest 30.
  const Case cases[] = {
      // "\Storage" | "Card\books\" | "chapter-two." | "html"
      {u"\\Storage Card\\books\\chapter-two.html", 60, 4, 60},
      {u"abcdefghij", 22, 3, 20},
      {u"/usr/share/doc", 42, 3, 30},
      {u"ab cd", 0, 2, 10},
  };
  TextCanvas canvas(40, 40, MakeFont(u"plat-test", 10));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    RECT rect{0, 0, c.width, 400};
    EXPECT_EQ(DrawTextW(canvas.Dc(), c.text, -1, &rect, DT_WORDBREAK | DT_CALCRECT), c.lines * 10) << "case " << i;
    EXPECT_EQ(rect.right, c.widest) << "case " << i;
  }
}

TEST(DrawText, PrefixesUnderlineAndDoubleAmpersandsShowOne) {
  TextCanvas canvas(30, 10, MakeFont(u"plat-test", 10));
  SetBkMode(canvas.Dc(), TRANSPARENT);
  RECT measure{0, 0, 100, 10};
  DrawTextW(canvas.Dc(), u"&&x", -1, &measure, DT_CALCRECT);
  EXPECT_EQ(measure.right, 10);
  // The first call has already shrunk the rectangle to 10. Without DT_WORDBREAK that width is no
  // limit, so it can grow to 15 for three plain characters.
  DrawTextW(canvas.Dc(), u"&&x", -1, &measure, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(measure.right, 15);
  RECT rect{0, 0, 30, 10};
  DrawTextW(canvas.Dc(), u"a &b", -1, &rect, 0);
  std::vector<std::string> rows = canvas.Rows();
  EXPECT_EQ(rows[9].substr(0, 15), "####......#####");  // only "b" is underlined
}

TEST(DrawText, ClipsToTheRectangleUnlessAskedNotTo) {
  TextCanvas canvas(20, 10, MakeFont(u"plat-test", 10));
  RECT rect{0, 0, 7, 10};
  DrawTextW(canvas.Dc(), u"aa", -1, &rect, 0);
  EXPECT_EQ(canvas.At(8, 5), RGB(255, 255, 255));
  // The second box inks columns 5 to 8, so column 8 lies past the rectangle's right edge at 7 and
  // shows only with DT_NOCLIP.
  DrawTextW(canvas.Dc(), u"aa", -1, &rect, DT_NOCLIP);
  EXPECT_EQ(canvas.At(8, 5), RGB(0, 0, 0));
}

// The data parameter carries a pointer to the caller's set. A nonzero result asks for the next
// family, and 0 ends the run once 100 distinct names are held.
int CollectName(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD type, LPARAM data) {
  auto* names = reinterpret_cast<std::set<std::u16string>*>(data);
  names->insert(logFont->lfFaceName);
  EXPECT_GT(metrics->tmHeight, 0);
  EXPECT_EQ(type, TRUETYPE_FONTTYPE);
  return names->size() < 100 ? 1 : 0;
}

// Returning 0 ends the enumeration, so the count shows whether it really stopped after one call.
int StopAtOnce(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
  ++*reinterpret_cast<int*>(data);
  return 0;
}

TEST(FontFamilies, EnumerateTheKnownNames) {
  std::set<std::u16string> names;
  // The result is the last callback's own, or 1 when no callback ran, as for the unknown face
  // below. A given name is matched without regard to case.
  EXPECT_EQ(EnumFontFamiliesW(nullptr, nullptr, &CollectName, reinterpret_cast<LPARAM>(&names)), 1);
  EXPECT_EQ(names.count(u"DejaVu Sans"), 1u);
  EXPECT_EQ(names.count(u"Zuvo"), 1u);
  EXPECT_EQ(names.count(u"Tahoma"), 1u);  // what the options dialog falls back to
  EXPECT_EQ(names.count(u"plat-test"), 0u);
  int calls = 0;
  EXPECT_EQ(EnumFontFamiliesW(nullptr, u"dejavu serif", &StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
  calls = 0;
  EXPECT_EQ(EnumFontFamiliesW(nullptr, u"No Such Face", &StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 1);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace nubrio::platform
