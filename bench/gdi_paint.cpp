// Drawing speed: a full repaint of a page-sized window of text (the target
// is under 2 ms, so that a page turn never waits on drawing), one line of
// text with a warm glyph cache, and a full-screen 5-6-5 to XRGB blit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/backend/HeadlessBackend.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace {

using namespace nubrio::platform;

// Times GDI drawing along two paths. The page repaint goes through a registered window class and
// its WM_PAINT handler, while the text line and the blit draw straight into the off-screen bitmap
// of a Page. A window procedure takes no extra arguments, so the handler reads its font from
// g_font, which must be set before the window is first painted.
constexpr int kWidth = 480;
constexpr int kHeight = 640;
constexpr int kLines = 40;
const std::u16string kLine = u"It was the best of times, it was the worst of times, it was";

HFONT PageFont() {
  LOGFONTW logFont;
  // A negative height asks for a character height of 12 pixels; a positive one would mean the cell
  // height, leading included.
  logFont.lfHeight = -12;
  std::u16string face = u"DejaVu Sans";
  std::copy(face.begin(), face.end(), logFont.lfFaceName);
  return CreateFontIndirectW(&logFont);
}

HFONT g_font = nullptr;

LRESULT PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  PAINTSTRUCT paint;
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
  HDC dc = BeginPaint(window, &paint);
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ old = SelectObject(dc, g_font);
  SetBkMode(dc, TRANSPARENT);
  for (int line = 0; line < kLines; ++line) {
    ExtTextOutW(dc, 8, 4 + line * (kHeight - 8) / kLines, 0, nullptr, kLine.data(),
                static_cast<UINT>(kLine.size()), nullptr);
  }
  SelectObject(dc, old);
  EndPaint(window, &paint);
  return 0;
}

void BM_FullRepaintOfAPage(benchmark::State& state) {
  HeadlessBackend backend(BackendOptions{kWidth, kHeight, 96, 16});
  g_font = PageFont();
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &PageProcedure;
  windowClass.lpszClassName = u"page";
  (void)RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, u"page", u"", WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                                nullptr);
  // Settles the creation messages and the first paint before timing starts.
  backend.RunUntilIdle();
  for (auto _ : state) {
    InvalidateRect(window, nullptr, FALSE);
    // UpdateWindow paints before it returns, so the whole repaint falls inside the timed pass.
    UpdateWindow(window);
  }
  DeleteObject(g_font);
}
BENCHMARK(BM_FullRepaintOfAPage)->Unit(benchmark::kMicrosecond);

// The initialisers depend on the order of declaration: context, bitmap, selection. The destructor
// undoes them backwards, because a bitmap can't be deleted while selected.
struct Page {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  ~Page() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

void BM_TextLineWithWarmGlyphs(benchmark::State& state) {
  Page page;
  HFONT font = PageFont();
  SelectObject(page.dc, font);
  SetBkMode(page.dc, TRANSPARENT);
  // This untimed draw fills the glyph cache.
  ExtTextOutW(page.dc, 0, 0, 0, nullptr, kLine.data(), static_cast<UINT>(kLine.size()), nullptr);
  for (auto _ : state) {
    ExtTextOutW(page.dc, 8, 100, 0, nullptr, kLine.data(), static_cast<UINT>(kLine.size()), nullptr);
  }
  SelectObject(page.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}
BENCHMARK(BM_TextLineWithWarmGlyphs)->Unit(benchmark::kMicrosecond);

void BM_Blit565ToScreenFormat(benchmark::State& state) {
  Page page;
  BITMAPINFO info{};
  info.bmiHeader.biWidth = kWidth;
  // A negative height makes the rows run from the top down.
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = BI_BITFIELDS;
  DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(info.bmiColors, masks, sizeof masks);
  HDC source = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(source, dib);
  // Rows of 960 bytes need no padding to a multiple of four, so this covers the bitmap exactly.
  // Each pixel is 0x5A5A: red 11, green 18, blue 26.
  std::memset(bits, 0x5A, static_cast<size_t>(kWidth) * kHeight * 2);
  for (auto _ : state) {
    BitBlt(page.dc, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY);
  }
  SelectObject(source, old);
  DeleteObject(dib);
  DeleteDC(source);
}
BENCHMARK(BM_Blit565ToScreenFormat)->Unit(benchmark::kMicrosecond);

}  // namespace
