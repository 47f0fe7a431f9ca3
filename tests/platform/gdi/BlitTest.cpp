/*
 * Checks DIB sections, blits, scrolling and icons by writing pixels in one form and reading them
 * back in another. Dib wraps a section with a context of its own and gives direct access to its
 * memory, while Canvas serves as the white screen to draw on. The section tests go through the
 * formats and both row orders, and the blit tests check where each pixel ends up, including those
 * that must stay unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/platform/gdi/Canvas.h"

namespace nubrio::platform {
namespace {

using test::Canvas;

// A DIB section selected into its own context.
struct Dib {
  // A refused section leaves bitmap null and the context empty, so tests of valid formats assert
  // on bitmap before they touch the bytes.
  Dib(int bits, int height, DWORD compression = BI_RGB, std::vector<RGBQUAD> colors = {}, int width = 4) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = compression;
    // The three masks, red, green and blue, take the place of the first three colour entries.
    // Colours passed along with BI_BITFIELDS would overwrite them in the loop below.
    if (compression == BI_BITFIELDS) {
      DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      std::memcpy(info.bmiColors, masks, sizeof masks);
    }
    for (size_t i = 0; i < colors.size(); ++i) {
      info.bmiColors[i] = colors[i];
    }
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap != nullptr) {
      old = SelectObject(dc, bitmap);
    }
  }
  // The bitmap leaves the context before it is deleted, and the context goes last. A test that
  // takes the bitmap over sets the field to null, and then only the context is deleted here.
  ~Dib() {
    if (bitmap != nullptr) {
      SelectObject(dc, old);
      DeleteObject(bitmap);
    }
    DeleteDC(dc);
  }
  [[nodiscard]] uint8_t* Bytes() const { return static_cast<uint8_t*>(bits_); }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  // Points into the section's own memory, so it is valid only as long as the bitmap.
  void* bits_ = nullptr;
};

// RGBQUAD holds blue, green, red and a spare byte, the reverse of the order of arguments in RGB.
constexpr RGBQUAD kBlue{255, 0, 0, 0};
constexpr RGBQUAD kRed{0, 0, 255, 0};

// The colour table of an indexed section: blue, then red. Other formats
// take none (their first entries hold masks).
std::vector<RGBQUAD> BlueAndRedFor(int bits) {
  return bits <= 8 ? std::vector<RGBQUAD>{kBlue, kRed} : std::vector<RGBQUAD>{};
}

// Each format stores the first pixel of its first memory row in its own
// way; the first memory row is the bottom row for a positive height.
TEST(DibSections, EveryFormatBlitsToTheScreenFormat) {
  struct Case {
    int bits;
    DWORD compression;
    std::vector<uint8_t> firstBytes;
    COLORREF expected;
  };
  // In the indexed formats the leftmost pixel sits in the highest bits, so 0x80, 0x40 and 0x10 all
  // give it index 1, red. Sixteen-bit pixels have their low byte first: 0x00, 0x7C is 0x7C00, the
  // top five of fifteen bits. The 24- and 32-bit pixels start with blue.
  const Case cases[] = {
      {1, BI_RGB, {0x80}, RGB(255, 0, 0)},
      {2, BI_RGB, {0x40}, RGB(255, 0, 0)},
      {4, BI_RGB, {0x10}, RGB(255, 0, 0)},
      {8, BI_RGB, {0x01}, RGB(255, 0, 0)},
      {16, BI_RGB, {0x00, 0x7C}, RGB(255, 0, 0)},        // 5-5-5
      {16, BI_BITFIELDS, {0x00, 0xF8}, RGB(255, 0, 0)},  // 5-6-5
      {16, BI_BITFIELDS, {0x1F, 0x00}, RGB(0, 0, 255)},
      {24, BI_RGB, {0x00, 0x00, 0xFF}, RGB(255, 0, 0)},
      {32, BI_RGB, {0xFF, 0x00, 0x00, 0x00}, RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    for (int height : {2, -2}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits, height " << height);
      Dib dib(c.bits, height, c.compression, BlueAndRedFor(c.bits));
      ASSERT_NE(dib.bitmap, nullptr);
      std::memcpy(dib.Bytes(), c.firstBytes.data(), c.firstBytes.size());
      Canvas screen(4, 2);
      ASSERT_TRUE(BitBlt(screen.Dc(), 0, 0, 4, 2, dib.dc, 0, 0, SRCCOPY));
      int row = height > 0 ? 1 : 0;
      EXPECT_EQ(screen.At(0, row), c.expected);
      // The other row was never written and counts on the section starting out as zeros: index 0,
      // blue, in a table, and black elsewhere.
      COLORREF other = c.bits <= 8 ? RGB(0, 0, 255) : RGB(0, 0, 0);
      EXPECT_EQ(screen.At(0, 1 - row), other);
    }
  }
}

// Drawing into a section of each format changes just the pixels drawn,
// in the row where the orientation keeps them.
TEST(DibSections, EveryFormatTakesDrawing) {
  struct Case {
    int bits;
    DWORD compression;
  };
  const Case cases[] = {{1, BI_RGB},  {2, BI_RGB},  {4, BI_RGB},  {8, BI_RGB}, {16, BI_RGB},
                        {16, BI_BITFIELDS}, {24, BI_RGB}, {32, BI_RGB}};
  for (const Case& c : cases) {
    for (int height : {2, -2}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits, height " << height);
      Dib dib(c.bits, height, c.compression, BlueAndRedFor(c.bits));
      ASSERT_NE(dib.bitmap, nullptr);
      RECT all{0, 0, 4, 2};
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      FillRect(dib.dc, &all, blue);
      DeleteObject(blue);
      // Pure red and blue are exact in each of these formats, so the stored colour comes back
      // without rounding.
      EXPECT_EQ(SetPixel(dib.dc, 1, 0, RGB(255, 0, 0)), RGB(255, 0, 0));
      EXPECT_EQ(SetPixel(dib.dc, 2, 1, RGB(255, 0, 0)), RGB(255, 0, 0));
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
          bool red = (x == 1 && y == 0) || (x == 2 && y == 1);
          EXPECT_EQ(GetPixel(dib.dc, x, y), red ? RGB(255, 0, 0) : RGB(0, 0, 255)) << x << ',' << y;
        }
      }
      // The byte holding pixel 1 differs between the rows only when the top
      // row is where the orientation says.
      int stride = (4 * c.bits + 31) / 32 * 4;
      // Below 8 bits this is byte 0, which holds pixels 1 and 2 together at 1 and 2 bits. At 16
      // bits it is byte 2, the low byte of pixel 1: 0x00 for red, 0x1F for blue.
      size_t byteOfPixel1 = static_cast<size_t>(c.bits) / 8;
      const uint8_t* topRow = dib.Bytes() + (height > 0 ? stride : 0);
      const uint8_t* bottomRow = dib.Bytes() + (height > 0 ? 0 : stride);
      EXPECT_NE(topRow[byteOfPixel1], bottomRow[byteOfPixel1]);
    }
  }
}

TEST(DibSections, UnsupportedHeadersAreRefused) {
  struct Case {
    const char* what;
    LONG width;
    LONG height;
    WORD bits;
    DWORD compression;
    WORD planes;
    // 40 is the size of a plain BITMAPINFOHEADER; only the last case asks for more.
    DWORD headerSize = 40;
  };
  // The memory case would need 32000 * 32000 * 4 = 4,096,000,000 bytes, more than a signed 32-bit
  // size can hold. INT32_MIN has no positive counterpart in 32 bits, so its sign cannot simply be
  // dropped to get a row count.
  const Case cases[] = {
      {"zero width", 0, 1, 8, BI_RGB, 1},       {"zero height", 1, 0, 8, BI_RGB, 1},
      {"12 bits", 1, 1, 12, BI_RGB, 1},         {"compressed", 1, 1, 8, 1, 1},
      {"two planes", 1, 1, 8, BI_RGB, 2},       {"too wide", 40000, 1, 8, BI_RGB, 1},
      {"too much memory", 32000, -32000, 32, BI_RGB, 1}, {"fields at 8 bits", 1, 1, 8, BI_BITFIELDS, 1},
      {"lowest height", 1, INT32_MIN, 8, BI_RGB, 1},
      {"larger header", 1, 1, 8, BI_RGB, 1, 124},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biBitCount = c.bits;
    info.bmiHeader.biCompression = c.compression;
    info.bmiHeader.biPlanes = c.planes;
    info.bmiHeader.biSize = c.headerSize;
    // Starts as something other than null, so that the null afterwards shows the refusal cleared
    // it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
  }
}

TEST(DibSections, ColourTablesChangeAfterCreation) {
  Dib dib(8, -1, BI_RGB, {kBlue});
  // The pixel gets index 3 while only entry 0 has a colour. The entry set later must show through
  // without the pixel being written again.
  dib.Bytes()[0] = 3;
  RGBQUAD green{0, 255, 0, 0};
  EXPECT_EQ(SetDIBColorTable(dib.dc, 3, 1, &green), 1u);
  EXPECT_EQ(SetDIBColorTable(dib.dc, 255, 4, &green), 1u);  // only up to the table's end
  EXPECT_EQ(GetPixel(dib.dc, 0, 0), RGB(0, 255, 0));
}

TEST(DibSections, DrawingIntoAnIndexedSectionPicksTheNearestColour) {
  Dib dib(4, -1, BI_RGB, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{250, 250, 250, 0}});
  EXPECT_EQ(SetPixel(dib.dc, 0, 0, RGB(240, 240, 240)), RGB(250, 250, 250));
  // Pixel 0 is the high half of the byte. 240 lies 10 away from entry 1 and 240 away from entry 0,
  // so index 1 is stored.
  EXPECT_EQ(dib.Bytes()[0] >> 4, 1);
}

TEST(Blits, StretchPicksTheNearestPixelAndMirrors) {
  Dib dib(32, -1, BI_RGB, {}, 2);
  // A 32-bit pixel reads 0xRRGGBB as a number, whereas a COLORREF has red in its lowest byte.
  uint32_t pixels[2] = {0x000000, 0xFF0000};  // black, red
  std::memcpy(dib.Bytes(), pixels, sizeof pixels);
  Canvas screen(4, 2);
  // Each source pixel becomes two wide: columns 0 and 1 are black, 2 and 3 red.
  ASSERT_TRUE(StretchBlt(screen.Dc(), 0, 0, 4, 2, dib.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(screen.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(screen.At(2, 0), RGB(255, 0, 0));
  // A negative width runs leftwards from column 3, so the first source pixel, black, lands there
  // and red ends at column 0.
  ASSERT_TRUE(StretchBlt(screen.Dc(), 3, 0, -4, 1, dib.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(screen.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(screen.At(3, 0), RGB(0, 0, 0));
  EXPECT_FALSE(BitBlt(screen.Dc(), 0, 0, 1, 1, dib.dc, 0, 0, 0x00EE0086));  // no other operation
}

TEST(Blits, TransparentImageLeavesTheKeyColourOut) {
  Dib dib(16, -1, BI_BITFIELDS, {}, 2);
  // The full five bits of red and blue widen to 255 each, so the key matches exactly although it
  // is given as a 24-bit colour.
  uint16_t pixels[2] = {0xF81F, 0x07E0};  // magenta, green
  std::memcpy(dib.Bytes(), pixels, sizeof pixels);
  Canvas screen(4, 1);
  ASSERT_TRUE(TransparentImage(screen.Dc(), 0, 0, 4, 1, dib.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(screen.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(screen.At(2, 0), RGB(0, 255, 0));
}

TEST(Blits, BlitsOutsideTheSourceCopyOnlyWhatExists) {
  Canvas source(2, 2);
  RECT all{0, 0, 2, 2};
  FillRect(source.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  Canvas screen(4, 4);
  // Target pixel (x, y) reads source (x - 1, y - 1), which exists only for x and y of 1 and 2. The
  // rest of the screen stays white.
  ASSERT_TRUE(BitBlt(screen.Dc(), 0, 0, 4, 4, source.Dc(), -1, -1, SRCCOPY));
  EXPECT_EQ(screen.Rows(), (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
}

TEST(Blits, ScrollMovesPixelsAndReportsTheUncoveredPart) {
  Canvas canvas(4, 4);
  SetPixel(canvas.Dc(), 1, 1, RGB(0, 0, 0));
  RECT area{0, 0, 4, 4};
  RECT update{};
  // The pixel goes from (1, 1) to (1, 3), and rows 0 and 1 have nothing moved into them, hence an
  // update from 0 to 2.
  ASSERT_TRUE(ScrollDC(canvas.Dc(), 0, 2, &area, &area, nullptr, &update));
  EXPECT_EQ(canvas.At(1, 3), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 0));  // the old pixels stay until repainted
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.bottom, 2);
  EXPECT_EQ(update.right, 4);
  ASSERT_TRUE(ScrollDC(canvas.Dc(), -1, 0, &area, &area, nullptr, &update));
  EXPECT_EQ(canvas.At(0, 3), RGB(0, 0, 0));
  EXPECT_EQ(update.left, 3);
}

// Every pixel of the scrolled area comes from where it was, whichever way
// the overlap runs and whatever the depth (a 5-6-5 buffer rounds the
// colours once, when they are set); the pixels outside it stay.
TEST(Blits, ScrollsEveryWayOverTheirOwnPixels) {
  // Leaves a border of one pixel all round the 7 by 6 bitmap, where a scroll that runs over its
  // area would show.
  const RECT area{1, 1, 6, 5};
  for (const int bits : {32, 24, 16}) {
    for (const POINT move : {POINT{0, -1}, POINT{0, 2}, POINT{-2, 0}, POINT{1, 0}, POINT{1, 1}, POINT{-1, -2}}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(move.x) + "," + std::to_string(move.y));
      Dib dib(bits, -6, bits == 16 ? BI_BITFIELDS : BI_RGB, {}, 7);
      // Read back from the bitmap rather than computed, so the 16-bit rounding is already in the
      // expected colours.
      COLORREF before[6][7];
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
          SetPixel(dib.dc, x, y, RGB(x * 30, y * 40, (x * 7 + y * 11) & 0xFF));
          before[y][x] = GetPixel(dib.dc, x, y);
        }
      }
      ASSERT_TRUE(ScrollDC(dib.dc, move.x, move.y, &area, &area, nullptr, nullptr));
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
          // A pixel is moved when both it and its source lie in the area. For a move of -2, 0 that
          // is x from 1 to 3, read from 3 to 5; columns 4 and 5 keep their old pixels.
          const bool moved = x >= area.left + std::max<LONG>(move.x, 0) &&
                             x < area.right + std::min<LONG>(move.x, 0) &&
                             y >= area.top + std::max<LONG>(move.y, 0) && y < area.bottom + std::min<LONG>(move.y, 0);
          EXPECT_EQ(GetPixel(dib.dc, x, y), moved ? before[y - move.y][x - move.x] : before[y][x]) << x << "," << y;
        }
      }
    }
  }
}

TEST(Icons, AlphaBlendsAndTheMaskCutsOut) {
  Dib color(32, -1, BI_RGB, {}, 3);
  // The top byte is the alpha. Half is 0x80 = 128, and black over white leaves 255 - 128 = 127.
  uint32_t argb[3] = {0xFF000000, 0x80000000, 0x00000000};  // opaque, half, clear black
  std::memcpy(color.Bytes(), argb, sizeof argb);
  ICONINFO info;
  info.hbmColor = color.bitmap;
  SelectObject(color.dc, color.old);
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  Canvas screen(3, 1);
  // Width and height 0 draw the icon at its own size, 3 by 1.
  ASSERT_TRUE(DrawIconEx(screen.Dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(screen.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(screen.At(1, 0), RGB(127, 127, 127));
  EXPECT_EQ(screen.At(2, 0), RGB(255, 255, 255));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  // Keeps the destructor from selecting and deleting a bitmap that the test already took out of
  // the context and deletes itself on the next line.
  color.bitmap = nullptr;
  DeleteObject(info.hbmColor);
}

}  // namespace
}  // namespace nubrio::platform
