/*
 * Runs a modeless child dialog at the foot of the main window and asks the frame to place its bars
 * again when a bar opens, closes or changes height. Open stores the frame, creates the window and
 * records it in g_openBar, which the main loop reads through OpenBarWindow. PlaceAbove asks the
 * derived bar for its height, moves the window and then has the bar arrange its controls.
 */
#include "library/dialogs/DockedBar.h"

#include <algorithm>

#include "core/system/ShellApi.h"
#include "gui/dialog/UiFonts.h"
#include "library/host/ReadingPlace.h"
#include "platform/ctl/Dialogs.h"
#include "platform/font/Font.h"
#include "platform/font/TextOut.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"
#include "platform/win/WindowData.h"
#include "platform/win/WindowPlacement.h"

namespace nubrio {

using namespace platform;

namespace {

HWND g_openBar = nullptr;

// The screen's density.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

DockedBar::DockedBar(std::uint16_t templateId) {
  m_templateId = templateId;
  m_embedded = true;
  m_modeless = true;
}

DockedBar::~DockedBar() {
  // Clears the shared handle only if it is this bar's, so destroying another bar object leaves the
  // open one registered.
  if (g_openBar != nullptr && g_openBar == GetWindow()) {
    g_openBar = nullptr;
  }
  if (m_uiFont != nullptr) {
    DeleteObject(m_uiFont);
  }
}

bool DockedBar::IsOpen() const { return GetWindow() != nullptr && IsWindow(GetWindow()); }

void DockedBar::CloseBar() {
  if (IsOpen()) {
    if (g_openBar == GetWindow()) {
      g_openBar = nullptr;
    }
    DestroyWindow(GetWindow());
  }
}

HWND DockedBar::OpenBarWindow() { return g_openBar != nullptr && IsWindow(g_openBar) ? g_openBar : nullptr; }

bool DockedBar::Open(ReadingPlace& frame) {
  // Set before Run, because a derived InitBar already uses the frame while the dialog is being
  // made.
  m_frame = &frame;
  HWND main = frame.ProgramWindow();
  if (main == nullptr || !Run(main, nullptr, false)) {
    return false;
  }
  g_openBar = GetWindow();
  // Placed before it shows: the page gives up its room at once.
  frame.PlaceDockedBars();
  ShowWindow(GetWindow(), SW_SHOW);
  // A child dialog made hidden took no focus: its first control takes it.
  if (HWND first = GetNextDlgTabItem(GetWindow(), nullptr, FALSE)) {
    SetFocus(first);
  }
  return true;
}

void DockedBar::OnClosed() {
  g_openBar = nullptr;
  if (m_frame != nullptr) {
    m_frame->PlaceDockedBars();
  }
}

void DockedBar::OnInitDialog() {
  m_uiFont = CreateUiFont(GetWindow(), 0, nullptr, false, false, true, false);
  for (int id : ControlIds()) {
    SetItemFont(id, m_uiFont);
  }
  InitBar();
}

int DockedBar::PlaceAbove(int foot) {
  HWND window = GetWindow();
  HWND main = window != nullptr ? GetParent(window) : nullptr;
  RECT client;
  if (main == nullptr || !GetClientRect(main, &client)) {
    return 0;
  }
  const int width = client.right - client.left;
  int bottom = client.bottom - foot;
  RECT panel;
  POINT origin{0, 0};
  if (GetInputPanelInfo(&panel) && ClientToScreen(main, &origin)) {
    // The panel's rectangle is in screen coordinates, hence the origin. With a client 294 high, a
    // foot of 26, a panel bottom of 214 and an origin at 26, bottom is min(268, 188) = 188; a bar
    // 60 high then starts at 128 and 294 - 128 = 166 is returned.
    bottom = std::min<int>(bottom, panel.bottom - origin.y);
  }
  const int height = Height(width);
  MoveWindow(window, 0, bottom - height, width, height, TRUE);
  Arrange(width);
  return client.bottom - (bottom - height);
}

void DockedBar::HeightChanged() {
  // While the bar is being made it is placed once it is whole.
  if (m_frame != nullptr && IsWindowVisible(GetWindow())) {
    m_frame->PlaceDockedBars();
  }
}

// Integer division drops the fraction: 5 pixels become 10 at 192 dpi and 6 at 120 dpi.
int DockedBar::Scaled(int pixelsAt96Dpi) const { return pixelsAt96Dpi * ScreenDpi() / 96; }

int DockedBar::LineHeight() const {
  HDC hdc = GetDC(GetWindow());
  HGDIOBJ old = SelectObject(hdc, m_uiFont);
  TEXTMETRICW metrics{};
  GetTextMetricsW(hdc, &metrics);
  SelectObject(hdc, old);
  ReleaseDC(GetWindow(), hdc);
  // The metrics start zeroed, so a failed query still gives a height of 1.
  return std::max<int>(metrics.tmHeight, 1);
}

int DockedBar::TextWidth(std::u16string_view text) const {
  HDC hdc = GetDC(GetWindow());
  HGDIOBJ old = SelectObject(hdc, m_uiFont);
  SIZE size{};
  INT fit = 0;
  GetTextExtentExPointW(hdc, text.data(), static_cast<int>(text.size()), 0, &fit, nullptr, &size);
  SelectObject(hdc, old);
  ReleaseDC(GetWindow(), hdc);
  return size.cx;
}

int DockedBar::ItemTextWidth(int id) const {
  // At most 255 characters are measured, as the buffer also holds the terminator.
  WCHAR text[256] = {};
  const int length = GetWindowTextW(GetItem(id), text, 256);
  return TextWidth(std::u16string_view(text, static_cast<size_t>(std::max(length, 0))));
}

bool DockedBar::OnCtlColorStatic(HDC hdc, HWND control) {
  if (!IsLink(static_cast<int>(GetWindowLongW(control, GWL_ID)))) {
    return false;
  }
  SetTextColor(hdc, GetSysColor(COLOR_ACTIVECAPTION));
  return true;
}

}  // namespace nubrio
