/*
 * Checks drawing through a surface by painting inside an update and reading pixels back
 * afterwards, along with window messages, size classes and decoded pictures. Update opens an
 * update, hands the surface to a lambda and closes it again, so measurements are checked inside
 * the lambda and pixels after the call. The text tests at the end share a font database copied
 * under a temporary device root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <TestPaths.h>

#include "gui/image/PictureSource.h"
#include "gui/surface/DibBitmap.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Lines.h"
#include "platform/gdi/ScreenMetrics.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageLoop.h"
#include "tests/fixtures/gen/PictureFixtures.h"
#include "tests/gui/SurfaceFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

using test::kBlue;
using test::kGreen;
using test::kRed;
using test::kWhite;

// Draws between BeginUpdate and EndUpdate on the fixture's surface.
template <class Paint>
void Update(test::SurfaceFixture& fixture, Paint paint) {
  DrawingSurface* surface = fixture.surface->BeginUpdate(false);
  // ASSERT leaves only this helper, not the test that called it.
  ASSERT_NE(surface, nullptr);
  // An ASSERT that fails inside the lambda returns from the lambda alone, so EndUpdate still runs
  // and the update is not left open.
  paint(*surface);
  fixture.surface->EndUpdate();
}

TEST(DrawingSurface, AKeepPendingUpdateAtTheOutermostLevelDoesNotFlushTheScroller) {
  test::SurfaceFixture fixture;
  test::FakeAutoScroller scroller;
  fixture.surface->AttachScroller(&scroller);
  fixture.surface->BeginUpdate(true);
  fixture.surface->EndUpdate();
  EXPECT_EQ(scroller.flushes, 0);
  // Now the keep-pending update is nested. Its end closes only the inner level, so the count stays
  // 0 until the outer update, begun with false, ends and flushes once.
  fixture.surface->BeginUpdate(false);
  fixture.surface->BeginUpdate(true);
  fixture.surface->EndUpdate();
  EXPECT_EQ(scroller.flushes, 0);
  fixture.surface->EndUpdate();
  EXPECT_EQ(scroller.flushes, 1);
  EXPECT_EQ(fixture.surface->GetCurrentDc(), nullptr);
  // The scroller is declared after the fixture and so destroyed before it; detaching keeps the
  // surface from pointing at a dead object.
  fixture.surface->AttachScroller(nullptr);
}

TEST(DrawingSurface, FontSizesFollowTheScreenDensity) {
  // The size does not grow in proportion to the density: 131 dpi still gives 10, while 192 dpi,
  // twice 96, gives 20.
  for (auto [screenDpi, expected] : {std::pair{96, 10}, std::pair{131, 10}, std::pair{192, 20}}) {
    // Plain copies, because lambdas could not capture structured bindings before C++20.
    const int dpi = screenDpi;
    const int height = expected;
    test::SurfaceFixture fixture(dpi);
    Update(fixture, [&](DrawingSurface& surface) {
      surface.SelectFontSizeFace(10, 1);
      EXPECT_EQ(surface.GetFontAscent() + surface.GetFontDescent(), height) << dpi << " dpi";
    });
  }
}

TEST(DrawingSurface, OutlinesLinesAndMultiLineText) {
  test::SurfaceFixture fixture;
  Update(fixture, [](DrawingSurface& surface) {
    surface.SetBackColor(RgbColor{kWhite});
    surface.SetForeColor(RgbColor{RgbColor::kNone});
    surface.DrawRect(Rect{0, 0, 240, 320}, true);
    surface.SetForeColor(RgbColor{kBlue});
    // An outline of one by one must colour a single pixel, so the neighbours to the right and
    // below are checked for white.
    surface.DrawRect(Rect{10, 10, 1, 1}, false);
    // The end point belongs to the line: (30, 10) is checked below, which GDI's own LineTo would
    // leave out.
    surface.DrawLine(Point{20, 10}, Point{30, 10});
  });
  EXPECT_EQ(fixture.Pixel(10, 10), kBlue);
  EXPECT_EQ(fixture.Pixel(11, 10), kWhite);
  EXPECT_EQ(fixture.Pixel(10, 11), kWhite);
  EXPECT_EQ(fixture.Pixel(30, 10), kBlue);
  // A CR or LF right after another belongs to the same break.
  for (const char16_t* text : {u"a\r\nb", u"a\n\nb", u"a\rb"}) {
    // Each text starts on a freshly whitened area, or ink from the one before could satisfy the
    // checks.
    Update(fixture, [&](DrawingSurface& surface) {
      surface.SetBackColor(RgbColor{kWhite});
      surface.SetForeColor(RgbColor{RgbColor::kNone});
      surface.DrawRect(Rect{0, 100, 100, 100}, true);
      surface.SelectFontSizeFace(10, 1);
      surface.SetBackColor(RgbColor{RgbColor::kNone});
      surface.SetTextColor(RgbColor{kRed});
      surface.DrawMultilineText(text, static_cast<std::uint32_t>(std::char_traits<char16_t>::length(text)),
                                Point{0, 100});
    });
    // Lines are 10 pixels high from y = 100, so the second covers rows 110 to 119 and a third
    // would start at 120. Ink at 115 and none at 125 shows that "b" stands on the second line,
    // after one break.
    EXPECT_EQ(fixture.Pixel(2, 115), kRed);
    EXPECT_EQ(fixture.Pixel(2, 125), kWhite);
  }
}

TEST(DrawingSurface, PointerMessagesTheTreeIgnoresAnswerOne) {
  test::SurfaceFixture fixture;
  platform::HWND window = fixture.surface->GetWindowHandle();
  // The tree has no views yet, so nothing takes the press.
  EXPECT_EQ(platform::SendMessageW(window, platform::WM_LBUTTONDOWN, 0, platform::MAKELPARAM(5, 5)), 1);
  // The point (5, 5) lies inside this view's box, and the same message now answers 0.
  test::FillView view(Rect{0, 0, 10, 10}, RgbColor{kRed});
  ASSERT_TRUE(view.SetParent(fixture.surface.get()));
  EXPECT_EQ(platform::SendMessageW(window, platform::WM_LBUTTONDOWN, 0, platform::MAKELPARAM(5, 5)), 0);
  // The view is destroyed before the fixture, so it leaves the tree while both still exist.
  view.Detach();
}

TEST(DrawingSurface, ScreenSizeClasses) {
  // The metrics are shared by the whole process, so they are kept here and put back at the end.
  // The loop uses EXPECT, which lets a mismatch still reach that last line.
  platform::ScreenMetrics saved = platform::GetScreenMetrics();
  // Turning the screen does not change its class: 480 by 640 and 640 by 480 both give 2.
  for (auto [width, height, expected] : {std::tuple{480, 640, 2}, std::tuple{640, 480, 2}, std::tuple{320, 240, 1},
                                         std::tuple{240, 200, 0}}) {
    platform::SetScreenMetrics(platform::ScreenMetrics{width, height, 96, 16});
    EXPECT_EQ(DrawingSurface::GetScreenSizeClass(), expected) << width << "x" << height;
  }
  platform::SetScreenMetrics(saved);
}

// The page image is a DIB of the screen's depth: 32 bits by default, 16
// on a 5-6-5 screen.
TEST(DrawingSurface, RotatedBlitsTurnTheSourceAsAsked) {
  for (const int depth : {32, 16}) {
    SCOPED_TRACE(depth);
    test::SurfaceFixture fixture(96, 240, 320, depth);
    Update(fixture, [&](DrawingSurface& surface) {
      GdiBitmapDc source;
      ASSERT_TRUE(surface.CreateDeviceDibHolder(source, Size{2, 3}));
      platform::BITMAP info{};
      ASSERT_NE(platform::GetObjectW(source.bitmap, sizeof info, &info), 0);
      EXPECT_EQ(info.bmBitsPixel, depth);
      // Source: top-left red, bottom-right blue, white elsewhere.
      platform::HDC dc = source.dc;
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
          platform::SetPixel(dc, x, y, x == 0 && y == 0 ? kRed : x == 1 && y == 2 ? kBlue : kWhite);
        }
      }
      // A quarter turn swaps the sides, so the source of 2 by 3 fills 3 by 2. Turning right moves
      // source (x, y) to (2 - y, x): red goes from (0, 0) to (2, 0) and blue from (1, 2) to (0,
      // 1). Turning left moves it to (y, 1 - x), and the half turn, which keeps 2 by 3, to (1 - x,
      // 2 - y).
      surface.BlitRotated(source, Point{}, Rect{0, 0, 3, 2}, 1);   // right: red top right
      surface.BlitRotated(source, Point{}, Rect{10, 0, 3, 2}, 2);  // left: red bottom left
      surface.BlitRotated(source, Point{}, Rect{20, 0, 2, 3}, 3);  // half: red bottom right
      source.Free();
    });
    EXPECT_EQ(fixture.Pixel(2, 0), kRed);
    EXPECT_EQ(fixture.Pixel(0, 1), kBlue);
    EXPECT_EQ(fixture.Pixel(10, 1), kRed);
    EXPECT_EQ(fixture.Pixel(12, 0), kBlue);
    EXPECT_EQ(fixture.Pixel(21, 2), kRed);
    EXPECT_EQ(fixture.Pixel(20, 0), kBlue);
  }
}

// Builds a picture of 4 by 2 pixels whose rows alternate in opposite phase: red, blue, red, blue
// above blue, red, blue, red. The argument is the palette index to treat as transparent, so 1
// makes the blue pixels see-through.
std::vector<uint8_t> TwoColourGif(std::optional<uint8_t> transparent) {
  test::GifFixture gif;
  gif.width = 4;
  gif.height = 2;
  gif.palette = {255, 0, 0, 0, 0, 255};  // red, blue
  // GIF allows no code size below 2, even for two colours.
  gif.codeSize = 2;
  gif.indices = {0, 1, 0, 1, 1, 0, 1, 0};
  gif.transparent = transparent;
  return gif.Build();
}

TEST(DrawingSurface, PicturesDrawScaledAndTheirTransparentColourTakesTheBackColour) {
  test::SurfaceFixture fixture;
  std::vector<uint8_t> opaque = TwoColourGif(std::nullopt);
  std::vector<uint8_t> keyed = TwoColourGif(1);
  Update(fixture, [&](DrawingSurface& surface) {
    Rect all{0, 0, 240, 320};
    // Drawn at twice the size, each source pixel covers 2 by 2: (2, 0) comes from source (1, 0),
    // blue, and (7, 3) from source (3, 1), red.
    EXPECT_TRUE(surface.DrawGifPicture(Rect{0, 0, 8, 4}, all, opaque.data(), static_cast<uint32_t>(opaque.size())));
    surface.SetBackColor(RgbColor{kGreen});
    EXPECT_TRUE(surface.DrawGifPicture(Rect{20, 0, 4, 2}, all, keyed.data(), static_cast<uint32_t>(keyed.size())));
    // Only the first 20 bytes are offered, so the picture is cut short and the call must report
    // failure.
    EXPECT_FALSE(surface.DrawGifPicture(Rect{40, 0, 4, 2}, all, keyed.data(), 20));
  });
  EXPECT_EQ(fixture.Pixel(0, 0), kRed);
  EXPECT_EQ(fixture.Pixel(2, 0), kBlue);
  EXPECT_EQ(fixture.Pixel(7, 3), kRed);
  EXPECT_EQ(fixture.Pixel(20, 0), kRed);
  EXPECT_EQ(fixture.Pixel(21, 0), kGreen);
}

// Serves a picture from bytes it holds itself and counts Map and Unmap, so that a test can see
// whether each mapping was given back.
class MemoryPicture final : public PictureSource {
 public:
  explicit MemoryPicture(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  bool Map(const std::uint8_t*& data, std::uint32_t& size) override {
    data = m_bytes.data();
    size = static_cast<std::uint32_t>(m_bytes.size());
    ++maps;
    return true;
  }
  void Unmap(const std::uint8_t* /*data*/, std::uint32_t /*size*/) override { ++unmaps; }
  // Nothing to free: the tests keep these objects on the stack.
  void Release() override {}
  int maps = 0;
  int unmaps = 0;

 private:
  std::vector<uint8_t> m_bytes;
};

TEST(DibBitmap, DecodesRowByRowIntoABitmapAndMakesOnlySmallerCopies) {
  test::SurfaceFixture fixture;
  DibBitmap picture(*fixture.surface);
  MemoryPicture source(TwoColourGif(std::nullopt));
  ASSERT_TRUE(picture.CreateFromGif(&source));
  // Loading again into the same object must work, and each load maps and unmaps once, hence 2 and
  // 2.
  ASSERT_TRUE(picture.CreateFromGif(&source));
  EXPECT_EQ(source.maps, 2);
  EXPECT_EQ(source.unmaps, 2);
  EXPECT_EQ(picture.GetSize(), (Size{4, 2}));
  // Column 1 is blue in the top row and red in the bottom one, so this pair would show rows stored
  // upside down.
  EXPECT_EQ(platform::GetPixel(picture.Image().dc, 1, 0), kBlue);
  EXPECT_EQ(platform::GetPixel(picture.Image().dc, 1, 1), kRed);
  // 8 is wider than the picture's 4, so no copy is made; 2 by 1 is smaller on both sides.
  EXPECT_FALSE(picture.Scaled().CreateScaled(picture.Image(), picture.GetSize(), Size{8, 2}));
  EXPECT_TRUE(picture.Scaled().CreateScaled(picture.Image(), picture.GetSize(), Size{2, 1}));
  MemoryPicture broken(std::vector<uint8_t>{'G', 'I', 'F'});
  // A failed load does not keep the earlier picture: the object is empty afterwards.
  EXPECT_FALSE(picture.CreateFromGif(&broken));
  EXPECT_TRUE(picture.IsEmpty());
}

// The generated database copied under the device root.
class BuiltInText : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(NUBRIO_BINARY_DIR "/tools/xelotype.prc", root / "fonts.prc");
    fixture.faces.Set(2, u"\\fonts.prc", true);
  }
  // Declared before the surface fixture, so the device root exists first and is removed last.
  test::TempDeviceRoot root;
  test::SurfaceFixture fixture;
};

TEST_F(BuiltInText, RunsAreStagedMeasuredFittedAndBlitted) {
  Update(fixture, [&](DrawingSurface& surface) {
    surface.SelectFontSizeFace(13, 2);
    Size size;
    ASSERT_TRUE(surface.MeasureText(u"Hamburg", 7, size));
    EXPECT_EQ(size, (Size{57, 14}));
    EXPECT_EQ(surface.GetFontAscent(), 11);
    EXPECT_EQ(surface.GetFontDescent(), 3);
    // As many characters as fit, by the renderer's own widths.
    std::uint32_t fit = surface.FitText(u"Hamburg", 7, 30);
    // The bounds keep fit + 1 within the seven characters and make sure that the text really had
    // to be cut.
    ASSERT_GT(fit, 0u);
    ASSERT_LT(fit, 7u);
    Size part;
    ASSERT_TRUE(surface.MeasureText(u"Hamburg", fit, part));
    EXPECT_LE(part.width, 30);
    ASSERT_TRUE(surface.MeasureText(u"Hamburg", fit + 1, part));
    EXPECT_GT(part.width, 30);
    ASSERT_TRUE(surface.OpenGlyphArea(Rect{10, 10, 100, 14}, 0));
    surface.DrawText(u"H", 1, Point{10, 10});
    surface.CloseGlyphArea();
  });
  // The left stem of the H is grey level 12 of the font's palette; the area
  // around it stays white.
  EXPECT_EQ(fixture.Pixel(11, 14), 0x333333u);
  EXPECT_EQ(fixture.Pixel(60, 15), kWhite);
}

TEST_F(BuiltInText, AReusedStagingBufferKeepsTheMarginAtBothSides) {
  Update(fixture, [&](DrawingSurface& surface) {
    surface.SelectFontSizeFace(12, 2);
    ASSERT_TRUE(surface.OpenGlyphArea(Rect{0, 50, 100, 14}, 0));
    surface.CloseGlyphArea();
    // Two columns wider than before: text at its right edge must show.
    ASSERT_TRUE(surface.OpenGlyphArea(Rect{0, 50, 106, 14}, 0));
    // Column 103 lies beyond the first area's width of 100, so this glyph shows only if the second
    // area's full 106 columns are used.
    surface.DrawText(u"l", 1, Point{103, 50});
    surface.CloseGlyphArea();
  });
  bool inked = false;
  // Looks for ink of any shade in the last three columns over the area's 14 rows; the exact shape
  // does not matter.
  for (int x = 103; x < 106; ++x) {
    for (int y = 50; y < 64; ++y) {
      inked = inked || fixture.Pixel(x, y) != kWhite;
    }
  }
  EXPECT_TRUE(inked);
}

TEST_F(BuiltInText, AFaceThatCannotLoadFallsBackToThePlatformFace) {
  fixture.faces.Set(3, u"\\missing.prc", true);
  Update(fixture, [&](DrawingSurface& surface) {
    surface.SelectFontSizeFace(10, 3);
    EXPECT_EQ(surface.GetFontAscent() + surface.GetFontDescent(), 10);
    // The font reports the face in use, 1, and not the 3 that was asked for.
    EXPECT_EQ(surface.GetFont().face, 1);
  });
}

}  // namespace
}  // namespace nubrio
