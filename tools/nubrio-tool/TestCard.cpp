/*
 * Draws a fixed picture of shapes, texts and bitmaps in a window and reads chosen pixels back as
 * text, so that the drawing can be checked. Open creates the window; its WM_CREATE stores the card
 * in the user data and starts the timer, and painting and ticks then reach the card through that
 * pointer. After kTimerTicks ticks the card stops the timer, prints the probes and calls the
 * callback. PrintExtents needs no window and only measures text.
 */
#include "tools/nubrio-tool/TestCard.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace nubrio::tool {

using namespace nubrio::platform;

namespace {

constexpr const char16_t* kClassName = u"nubrioTestCard";

struct Probe {
  const char* name;
  POINT point;
};

// Client coordinates tied to the drawing code: a shape that moves needs its probe moved too. The
// plain and stretched probes of a bitmap hit the same source column: for dib565, 26 - 10 = 16 and
// (82 - 50) / 2 = 16; for dib8, 129 - 124 = 5 and (165 - 150) / 3 = 5.
constexpr Probe kProbes[] = {
    {"background", {235, 315}}, {"rectangle fill", {35, 39}}, {"rectangle outline", {10, 24}},
    {"outline", {70, 24}},       {"outline inside", {95, 39}}, {"line start", {130, 24}},
    {"line end", {180, 54}},     {"ellipse", {210, 39}},       {"dib565", {26, 124}},
    {"dib565 stretched", {82, 140}}, {"dib8", {129, 110}},     {"dib8 stretched", {165, 113}},
};

// The caller owns the returned font and must delete it. The face name has to fit into lfFaceName,
// as its length isn't checked.
HFONT MakeFont(const char16_t* face, LONG height, LONG weight) {
  LOGFONTW logFont;
  logFont.lfHeight = height;
  logFont.lfWeight = weight;
  std::u16string name(face);
  std::copy(name.begin(), name.end(), logFont.lfFaceName);
  return CreateFontIndirectW(&logFont);
}

void DrawText(HDC dc, const char16_t* face, LONG height, LONG weight, RECT rect, const std::u16string& text,
              UINT format) {
  HFONT font = MakeFont(face, height, weight);
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  // The font must be out of the context before it is deleted; the same order holds for the pens
  // and brushes below.
  SelectObject(dc, old);
  DeleteObject(font);
}

void DrawShapes(HDC dc) {
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 160, 0));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  // Only these first two calls return the context's own pen and brush, which are put back at the
  // end.
  HGDIOBJ oldPen = SelectObject(dc, black);
  HGDIOBJ oldBrush = SelectObject(dc, red);
  Rectangle(dc, 10, 24, 60, 54);
  SelectObject(dc, blue);
  // The null brush leaves the inside unfilled, so the "outline inside" probe sees the background.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 70, 24, 120, 54);
  SelectObject(dc, green);
  POINT line[] = {{130, 24}, {180, 54}};
  Polyline(dc, line, 2);
  SelectObject(dc, black);
  SelectObject(dc, yellow);
  Ellipse(dc, 190, 24, 230, 54);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  RoundRect(dc, 10, 180, 110, 220, 16, 16);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(black);
  DeleteObject(blue);
  DeleteObject(green);
  DeleteObject(red);
  DeleteObject(yellow);
}

// A DIB section in its own memory context.
struct Section {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;

  Section(HDC screen, const BITMAPINFO& info) {
    dc = CreateCompatibleDC(screen);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // If the section can't be created, bits stays null, which the drawing functions test before
    // they use it.
    if (bitmap != nullptr) {
      old = SelectObject(dc, bitmap);
    }
  }
  ~Section() {
    if (bitmap != nullptr) {
      // A bitmap can't be deleted properly while selected, so the old one goes back first; the
      // context is deleted last.
      SelectObject(dc, old);
      DeleteObject(bitmap);
    }
    DeleteDC(dc);
  }
};

// 32 by 32 pixels of 5-6-5: red grows to the right, blue downwards.
void DrawDib565(HDC dc) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 32;
  // A negative height makes row 0 the top row, so y in the loop below counts downwards on the
  // screen.
  info.bmiHeader.biHeight = -32;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = BI_BITFIELDS;
  DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  // With BI_BITFIELDS the channel masks stand where the colour table would begin.
  std::memcpy(info.bmiColors, masks, sizeof masks);
  Section section(dc, info);
  if (section.bits == nullptr) {
    return;
  }
  auto* pixels = static_cast<uint16_t*>(section.bits);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Coordinates up to 31 just fill the five bits of red and of blue, and green stays 0: pixel
      // (16, 16) is 0x8010. A row takes 64 bytes, a multiple of four, so no padding enters the
      // index.
      pixels[y * 32 + x] = static_cast<uint16_t>((x << 11) | y);
    }
  }
  BitBlt(dc, 10, 108, 32, 32, section.dc, 0, 0, SRCCOPY);
  StretchBlt(dc, 50, 108, 64, 64, section.dc, 0, 0, 32, 32, SRCCOPY);
}

// 16 by 16 pixels of 8 bits: four stripes of palette colours, stored
// bottom-up.
void DrawDib8(HDC dc) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 16;
  info.bmiHeader.biHeight = 16;
  info.bmiHeader.biBitCount = 8;
  info.bmiHeader.biClrUsed = 4;
  info.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
  // RGBQUAD lists blue, green, red, so this entry is red and the last one is blue.
  info.bmiColors[1] = RGBQUAD{0, 0, 255, 0};
  info.bmiColors[2] = RGBQUAD{0, 160, 0, 0};
  info.bmiColors[3] = RGBQUAD{255, 0, 0, 0};
  Section section(dc, info);
  if (section.bits == nullptr) {
    return;
  }
  auto* pixels = static_cast<uint8_t*>(section.bits);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Four columns share a palette index from 0 to 3; column 5, which the probes hit, has index
      // 1. All rows are alike, so the bottom-up order doesn't show.
      pixels[y * 16 + x] = static_cast<uint8_t>(x / 4);
    }
  }
  BitBlt(dc, 124, 108, 16, 16, section.dc, 0, 0, SRCCOPY);
  StretchBlt(dc, 150, 108, 48, 48, section.dc, 0, 0, 16, 16, SRCCOPY);
}

std::string Hex(COLORREF color) {
  // A hash sign, six digits and the terminator fill the eight characters exactly.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

}  // namespace

void TestCard::PrintExtents(std::ostream& out) {
  struct Face {
    const char* label;
    const char16_t* name;
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (Face face : {Face{"test", u"plat-test"}, Face{"sans", u"DejaVu Sans"}}) {
    HFONT font = MakeFont(face.name, 16, FW_NORMAL);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    // With null for both the fit count and the partial widths, the extent limit of 0 has no effect
    // and the whole word is measured.
    GetTextExtentExPointW(dc, u"Hamburg", 7, 0, nullptr, nullptr, &size);
    out << "extent \"Hamburg\" " << face.label << ":16 = " << size.cx << 'x' << size.cy << '\n';
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
}

bool TestCard::Open(std::ostream& out, std::function<void()> reported) {
  // Only the address is kept, so the stream must outlive the card's last report.
  m_out = &out;
  m_reported = std::move(reported);
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &TestCard::Procedure;
  windowClass.lpszClassName = kClassName;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  // A class left from an earlier Open is accepted, so a second card can be opened in the same
  // process.
  if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return false;
  }
  return CreateWindowExW(0, kClassName, u"Test card", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, nullptr, nullptr, nullptr, this) != nullptr;
}

LRESULT TestCard::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // Messages that come before WM_CREATE find a null card and go to the default procedure, or are
    // ignored if they are timer ticks.
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    SetTimer(window, 1, kTimerMs);
    return 0;
  }
  auto* card = reinterpret_cast<TestCard*>(GetWindowLongW(window, GWL_USERDATA));
  switch (message) {
    case WM_PAINT:
      if (card != nullptr) {
        card->Paint(window);
        return 0;
      }
      break;
    case WM_TIMER:
      if (card != nullptr) {
        card->OnTimer(window);
      }
      return 0;
    // Ends the thread's message loop once the window is destroyed.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void TestCard::Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawText(dc, u"DejaVu Sans", 14, FW_BOLD, RECT{0, 2, client.right, 22}, u"Nubrio test card",
           DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  DrawShapes(dc);
  DrawText(dc, u"DejaVu Sans", 16, FW_NORMAL, RECT{10, 60, 230, 80}, u"Hamburg", DT_SINGLELINE);
  DrawText(dc, u"plat-test", 16, FW_NORMAL, RECT{10, 82, 230, 102}, u"Hamburg", DT_SINGLELINE);
  DrawDib565(dc);
  DrawDib8(dc);
  EndPaint(window, &paint);
}

void TestCard::OnTimer(HWND window) {
  if (++m_ticks < kTimerTicks) {
    return;
  }
  // Stopped before printing, so that later ticks don't repeat the report.
  KillTimer(window, 1);
  PrintProbes(window);
  *m_out << "timers fired " << m_ticks << '\n';
  // Called after all lines are written; an empty callback is allowed.
  if (m_reported) {
    m_reported();
  }
}

// Reads from the window's own context, so the values show the card only once it has been painted.
void TestCard::PrintProbes(HWND window) {
  HDC dc = GetDC(window);
  for (const Probe& probe : kProbes) {
    *m_out << "probe " << probe.name << " (" << probe.point.x << ',' << probe.point.y
           << ") = " << Hex(GetPixel(dc, probe.point.x, probe.point.y)) << '\n';
  }
  ReleaseDC(window, dc);
}

}  // namespace nubrio::tool
