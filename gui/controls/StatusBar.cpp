/*
 * Wraps a native status window with two text parts. Both texts are copied into the object's own
 * buffers before they are sent, so the getters work without a window. A new right text or a move
 * leads to Layout, which measures that text and sets the edge between the parts. Create empties
 * both texts, so they have to be set after it.
 */
#include "gui/controls/StatusBar.h"

#include <algorithm>

#include "platform/ctl/Toolbar.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr DWORD kStyle = 0x50000008;

// Copies at most 255 characters and the terminator.
void Keep(char16_t* into, const char16_t* text) {
  int count = 0;
  // A null text is kept as the empty one.
  for (; text != nullptr && text[count] != 0 && count < StatusBar::kTextCapacity - 1; ++count) {
    into[count] = text[count];
  }
  into[count] = 0;
}

}  // namespace

StatusBar::~StatusBar() { Destroy(); }

void StatusBar::Create(HWND parent) {
  Destroy();
  m_window = CreateStatusWindowW(static_cast<LONG>(kStyle), nullptr, parent, 0);
  Layout();
  SetText(u"");
  SetRightText(u"");
}

void StatusBar::Destroy() {
  // A parent destroys its child windows along with itself, so the handle may already be dead here.
  if (m_window != nullptr && IsWindow(m_window)) {
    DestroyWindow(m_window);
  }
  m_window = nullptr;
}

void StatusBar::Show(bool show) {
  if (m_window != nullptr) {
    ShowWindow(m_window, show ? SW_SHOW : SW_HIDE);
  }
}

void StatusBar::SetText(const char16_t* text) {
  Keep(m_text, text);
  if (m_window != nullptr) {
    SendMessageW(m_window, SB_SETTEXTW, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(m_text));
  }
}

void StatusBar::SetRightText(const char16_t* text) {
  Keep(m_rightText, text);
  if (m_window != nullptr) {
    SendMessageW(m_window, SB_SETTEXTW, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(m_rightText));
  }
  Layout();
}

void StatusBar::Layout() {
  // With no right text the parts stay as they were.
  if (m_window == nullptr || m_rightText[0] == 0) {
    return;
  }
  HDC hdc = GetDC(m_window);
  // A fresh device context holds the system font; the width must be measured in the bar's own.
  HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageW(m_window, WM_GETFONT, 0, 0)));
  SIZE extent{};
  INT fit = 0;
  int length = 0;
  while (m_rightText[length] != 0) {
    ++length;
  }
  GetTextExtentExPointW(hdc, m_rightText, length, 0, &fit, nullptr, &extent);
  SelectObject(hdc, old);
  ReleaseDC(m_window, hdc);
  int borders[3] = {};
  SendMessageW(m_window, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
  RECT client;
  GetClientRect(m_window, &client);
  // With a client width of 240, borders[1] and borders[2] both 2 and a text of 50, the left part
  // ends at 240 - 4 - 2 - 50 = 184. The -1 runs the second part to the window's edge.
  int parts[2] = {client.right - 2 * borders[1] - borders[2] - client.left - extent.cx, -1};
  SendMessageW(m_window, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  SendMessageW(m_window, SB_SIMPLE, FALSE, 0);
}

void StatusBar::PlaceAbove(int left, int right, int bottom) {
  const int height = GetHeight();
  // A hidden or missing bar has height 0 and is not moved.
  if (height <= 0) {
    return;
  }
  MoveWindow(m_window, left, bottom - height, right - left, height, TRUE);
  Layout();
}

int StatusBar::GetHeight() const {
  if (m_window == nullptr || !IsWindowVisible(m_window)) {
    return 0;
  }
  RECT client;
  GetClientRect(m_window, &client);
  return client.bottom - client.top;
}

}  // namespace nubrio
