/*
 * Builds small font databases, writes them as files under a temporary device root and checks how
 * the renderer picks a size, measures, clips and draws. A drawing test loads a face, selects a
 * size, sets a pixel buffer as target and then draws a run and looks at single pixels. The last
 * test loads the generated database instead and compares its glyphs with those FreeType renders.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>
#include <TestPaths.h>

#include "core/palm/PalmDatabase.h"
#include "gui/surface/GlyphRenderer.h"
#include "tests/fixtures/gen/FontDatabaseFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/fontgen/FontDatabaseWriter.h"

namespace nubrio {
namespace {

using test::FontDatabaseFixture;
using test::FontSizeFixture;
using test::SolidGlyph;

class GlyphRendering : public ::testing::Test {
 protected:
  // Loads the fixture as a database file under the device root.
  bool Load(const FontDatabaseFixture& font) {
    // The file name is the same each time, so a test that loads several databases replaces the one
    // before.
    font.Database().WriteTo(root / "font.prc");
    return renderer.LoadFace(u"\\font.prc");
  }
  // A 40 x 20 buffer of 8-bit pixels.
  void Target() {
    // Zeroed pixels let a test read 0 as "not drawn". The renderer is given the vector's own
    // storage, so the vector must not be resized while it is the target.
    pixels.assign(40 * 20, 0);
    renderer.SetTarget(pixels.data(), 40, 20, 8, false);
  }
  [[nodiscard]] uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * 40 + x]; }

  test::TempDeviceRoot root;
  GlyphRenderer renderer;
  std::vector<uint8_t> pixels;
};

FontSizeFixture Entry(uint8_t size, bool bold, bool italic) {
  FontSizeFixture entry;
  entry.pixelSize = size;
  entry.bold = bold;
  entry.italic = italic;
  return entry;
}

// Size is decided before style. For a bold 14, a regular 12 beats a bold 16, which is too large;
// only between two entries of 12 does the bold flag decide. When each entry is above the request,
// as 14 is for 13, selection fails.
TEST_F(GlyphRendering, TheLargestSizeNotAboveTheRequestWinsAndStyleBreaksTies) {
  struct Case {
    std::vector<FontSizeFixture> entries;
    int size;
    bool bold;
    int chosen;  // index of the entry, -1 for none
  } cases[] = {
      {{Entry(10, false, false), Entry(12, false, false), Entry(14, false, false)}, 13, false, 1},
      {{Entry(14, false, false)}, 13, false, -1},
      {{Entry(12, false, false), Entry(12, true, false)}, 12, true, 1},
      {{Entry(12, false, false), Entry(14, true, false)}, 14, true, 1},
      {{Entry(12, false, false), Entry(16, true, false)}, 14, true, 0},
      {{Entry(12, true, true), Entry(12, false, false)}, 12, false, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    FontDatabaseFixture font;
    font.sizes = cases[i].entries;
    for (size_t k = 0; k < font.sizes.size(); ++k) {
      // SelectSize answers only yes or no, so each entry gets a line height that names it: entry 1
      // has 21, and LineHeight then tells which one was chosen.
      font.sizes[k].lineHeight = static_cast<uint8_t>(20 + k);
    }
    font.glyphs = {SolidGlyph(2, 2, 1, 3)};
    ASSERT_TRUE(Load(font));
    // A null name leaves the candidates unlimited by name.
    bool selected = renderer.SelectSize(nullptr, cases[i].size, cases[i].bold, false, 8);
    EXPECT_EQ(selected, cases[i].chosen >= 0) << "case " << i;
    if (selected) {
      EXPECT_EQ(renderer.LineHeight(), 20 + cases[i].chosen) << "case " << i;
    }
  }
}

TEST_F(GlyphRendering, ANameLimitsTheCandidates) {
  FontDatabaseFixture font;
  font.sizes = {Entry(12, false, false), Entry(10, false, false)};
  // Entry 0 matches size 12 exactly but has the wrong name, so the search for "Test" must settle
  // for the 10 with line height 15.
  font.sizes[0].name = "Other";
  font.sizes[1].lineHeight = 15;
  font.glyphs = {SolidGlyph(1, 1, 1, 1)};
  ASSERT_TRUE(Load(font));
  ASSERT_TRUE(renderer.SelectSize("Test", 12, false, false, 8));
  EXPECT_EQ(renderer.LineHeight(), 15);
  EXPECT_FALSE(renderer.SelectSize("Nothing", 12, false, false, 8));
}

TEST_F(GlyphRendering, RunsClipGlyphsAtTheEdgesAndSkipCharactersTheyLack) {
  FontDatabaseFixture font;
  font.sizes = {Entry(10, false, false)};
  FontSizeFixture& entry = font.sizes[0];
  entry.lineHeight = 10;
  entry.ascent = 8;
  font.firstCode = 0x41;
  // "A" is 4 by 4 pixels of level 5 and advances 6; "B" is 2 by 3 pixels of level 9.
  font.glyphs = {SolidGlyph(4, 4, 5, 6), SolidGlyph(2, 3, 9, 3)};
  font.glyphs[1].yOffset = -2;  // reaches above the line's top
  ASSERT_TRUE(Load(font));
  ASSERT_TRUE(renderer.SelectSize(nullptr, 10, false, false, 8));
  Target();
  // Leaves columns 0 to 37 and rows 2 to 19 open to drawing.
  renderer.SetClip(0, 38, 2, 20);
  // "@" lies before the first code: it neither draws nor advances. U+0141
  // is looked up by its low byte, as "A".
  renderer.DrawRun(36, 2, u"@\u0141", 2, false);
  // "A" starts at column 36 because "@" took no room; it would reach column 39 but is cut from 38
  // on.
  EXPECT_EQ(At(36, 2), 5);
  EXPECT_EQ(At(37, 5), 5);
  EXPECT_EQ(At(38, 2), 0);  // cut at the clip
  EXPECT_EQ(renderer.Measure(u"@A", 2).Total(), 6);
  // The rows above the clip's top are cut, the rest drawn.
  renderer.DrawRun(0, 3, u"B", 1, false);
  // "B" starts two rows above the line's top of 3, at row 1, which the clip cuts; row 2 is the
  // first one drawn.
  EXPECT_EQ(At(0, 1), 0);
  EXPECT_EQ(At(0, 2), 9);
  // A run whose top lies outside the clip draws nothing.
  renderer.DrawRun(10, 1, u"A", 1, false);
  // Row 4 is inside the clip and "A" would cover it, so a 0 here shows that the whole run was
  // dropped and not just its upper row.
  EXPECT_EQ(At(10, 4), 0);
  // Two advances of 6 fill the 12 exactly; a third would need 18.
  EXPECT_EQ(renderer.FitCount(u"AAAA", 4, 12), 2u);
  renderer.DrawUnderline(0, 3, 0);
  // The underline lies two rows below the ascent, 8 + 2 = 10, and covers columns 0 to 2.
  EXPECT_EQ(At(2, 10), GlyphRenderer::kUnderlineIndex);
  EXPECT_EQ(At(3, 10), 0);
}

TEST_F(GlyphRendering, BrokenDatabasesAndGlyphsAreRefusedOrSkipped) {
  FontDatabaseFixture good;
  good.sizes = {Entry(10, false, false)};
  good.glyphs = {SolidGlyph(2, 2, 3, 3), SolidGlyph(2, 2, 4, 3)};
  FontDatabaseFixture notFont = good;
  notFont.headerTag = "XXXX";
  // A wrong header tag or entry count is found while loading. The wrong glyph tag and the missing
  // record further down let the load succeed and fail only when the size is selected.
  EXPECT_FALSE(Load(notFont));
  FontDatabaseFixture tooManyEntries = good;
  tooManyEntries.entryCountOverride = 40;
  EXPECT_FALSE(Load(tooManyEntries));
  FontDatabaseFixture notGlyphs = good;
  notGlyphs.glyphTag = "GLYX";
  ASSERT_TRUE(Load(notGlyphs));
  EXPECT_FALSE(renderer.SelectSize(nullptr, 10, false, false, 8));
  FontDatabaseFixture missingRecord = good;
  missingRecord.sizes[0].record = 9;
  ASSERT_TRUE(Load(missingRecord));
  EXPECT_FALSE(renderer.SelectSize(nullptr, 10, false, false, 8));
  // More glyphs claimed than the record holds, and pixels past its end:
  // the table is cut to what fits and the bad glyph skipped.
  FontDatabaseFixture lying = good;
  lying.glyphCountOverride = 5000;
  lying.glyphs[0].offsetOverride = 0xFFFFFFF0;
  ASSERT_TRUE(Load(lying));
  ASSERT_TRUE(renderer.SelectSize(nullptr, 10, false, false, 8));
  Target();
  renderer.DrawRun(0, 0, u"ABZ", 3, false);
  // "A" is the bad glyph and neither draws nor advances, so "B" with level 4 lands at column 0.
  // "Z" adds nothing either, which leaves a total of 3.
  EXPECT_EQ(At(0, 0), 4);
  EXPECT_EQ(renderer.Measure(u"ABZ", 3).Total(), 3);
  // A failed load also gives up the face loaded before: drawing must then be harmless and
  // measuring gives 0.
  EXPECT_FALSE(renderer.LoadFace(u"\\missing.prc"));
  renderer.DrawRun(0, 0, u"A", 1, true);
  EXPECT_EQ(renderer.Measure(u"A", 1).Total(), 0);
}

TEST_F(GlyphRendering, SixteenBitTargetsTakeThePalettesColours) {
  FontDatabaseFixture font;
  font.sizes = {Entry(10, false, false)};
  font.sizes[0].ascent = 2;
  font.glyphs = {SolidGlyph(1, 1, 15, 2)};
  ASSERT_TRUE(Load(font));
  ASSERT_TRUE(renderer.SelectSize(nullptr, 10, false, false, 8));
  // Ten pixels of two bytes in each of 8 rows. The 0xFF filling shows which bytes were written,
  // since black writes 0.
  std::vector<uint8_t> wide(10 * 2 * 8, 0xFF);
  // The row length is given in bytes, 20 for ten pixels.
  renderer.SetTarget(wide.data(), 20, 8, 16, false);
  renderer.DrawRun(0, 0, u"A", 1, true);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(wide[1], 0);
  EXPECT_EQ(wide[2], 0xFF);
  // The underline is the palette's last entry (black), not white.
  EXPECT_EQ(wide[4 * 20], 0);
  // The glyph is one pixel wide but advances two, and the underline follows the advance into the
  // second pixel. Its row is the ascent of 2 plus 2.
  EXPECT_EQ(wide[4 * 20 + 2], 0);
}

// The generated database against FreeType itself: every pixel of a run is
// FreeType's coverage quantised to 16 levels, where the run's glyphs do not
// overlap.
TEST_F(GlyphRendering, GeneratedRunsEqualFreeTypesQuantisedGlyphs) {
  std::filesystem::copy_file(NUBRIO_BINARY_DIR "/tools/xelotype.prc", root / "gen.prc");
  ASSERT_TRUE(renderer.LoadFace(u"\\gen.prc"));
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (int size : {10, 16, 24}) {
    for (bool bold : {false, true}) {
      ASSERT_TRUE(renderer.SelectSize(nullptr, size, bold, false, 8));
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Face(library, fontgen::FaceFile(fontgen::FontFamily::kSans, bold, false).c_str(), 0, &face), 0);
      // A width of 0 tells FreeType to use the height for both.
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
      // The same four characters twice: FreeType looks them up by Unicode value, the renderer by
      // single-byte code. Both strings have the same length, so index i means the same character
      // in each.
      const std::u16string text = u"Wg\u00e9\u20ac";
      const std::u16string bytes = u"Wg\u00e9\u0080";  // the euro sign is 0x80 in Windows-1252
      // The 8 spare columns leave room for ink that reaches past the advance.
      const int width = renderer.Measure(bytes.data(), 4).Total() + 8;
      const int height = renderer.LineHeight();
      std::vector<uint8_t> ours(static_cast<size_t>(width) * height, 0);
      renderer.SetTarget(ours.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8, false);
      // Glyphs apart, so that none overlaps its neighbour.
      std::vector<uint8_t> theirs(ours.size(), 0);
      int pen = 0;
      for (size_t i = 0; i < text.size(); ++i) {
        // Both buffers are cleared for each character and the pen stays at 0, so one glyph at a
        // time is compared.
        std::fill(ours.begin(), ours.end(), 0);
        std::fill(theirs.begin(), theirs.end(), 0);
        renderer.DrawRun(pen, 0, &bytes[i], 1, false);
        ASSERT_EQ(FT_Load_Char(face, text[i], FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL), 0);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
          for (unsigned x = 0; x < bitmap.width; ++x) {
            int tx = pen + face->glyph->bitmap_left + static_cast<int>(x);
            // FreeType's bitmap_top counts upward from the baseline, which lies Ascent rows below
            // the line's top. With an ascent of 12 and a top of 9 the bitmap starts at row 3.
            int ty = renderer.Ascent() - face->glyph->bitmap_top + static_cast<int>(row);
            // Ink outside the buffer, such as a glyph reaching left of the pen, is left out of the
            // expected picture.
            if (tx >= 0 && tx < width && ty >= 0 && ty < height) {
              theirs[static_cast<size_t>(ty) * width + tx] =
                  fontgen::QuantiseCoverage(bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + x]);
            }
          }
        }
        EXPECT_EQ(ours, theirs) << "size " << size << " bold " << bold << " character " << i;
      }
      FT_Done_Face(face);
    }
  }
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace nubrio
