#pragma once

// What the layer's controls share inside the layer: their state object
// kept in the window's extra bytes, the plain look, painting and telling
// the parent.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ctl/Controls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScreenMetrics.h"
#include "platform/win/Win.h"

namespace nubrio::platform {

// Every control's state derives from this; the window owns it from
// WM_CREATE to WM_DESTROY.
struct ControlState {
  virtual ~ControlState() = default;
  HFONT font = nullptr;  // WM_SETFONT; the look's font when null
  bool redraw = true;    // WM_SETREDRAW
};

inline constexpr int kControlExtraBytes = static_cast<int>(sizeof(LONG_PTR));

// Stores a new state in the window; the control's procedure deletes it.
void AttachControlState(HWND window, std::unique_ptr<ControlState> state);
[[nodiscard]] ControlState* ControlStateOf(HWND window);
template <class State>
[[nodiscard]] State* StateOf(HWND window) {
  return dynamic_cast<State*>(ControlStateOf(window));
}
// Deletes the window's state (at WM_DESTROY).
void DetachControlState(HWND window);
// What every control procedure does with the messages it leaves alone:
// fonts, redrawing, WM_DESTROY (the state goes), then DefWindowProcW.
LRESULT DefControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a control class with the extra bytes for its state.
[[nodiscard]] bool RegisterControlClass(const WCHAR* name, WNDPROC proc);

// The look.
inline constexpr COLORREF kFrameColor = RGB(128, 128, 128);
inline constexpr COLORREF kFaceColor = RGB(255, 255, 255);
inline constexpr COLORREF kTextColor = RGB(0, 0, 0);
inline constexpr COLORREF kDisabledTextColor = RGB(128, 128, 128);
[[nodiscard]] COLORREF FocusColor();
// "Tahoma" 8 pt at the screen's density; made once per density.
[[nodiscard]] HFONT LookFont();
[[nodiscard]] HFONT BoldLookFont();
// Pixels at 96 dpi scaled to the screen's density.
[[nodiscard]] int ScaleToScreen(int pixels);
// The font a control draws with.
[[nodiscard]] HFONT ControlFont(HWND window);

void FillSolid(HDC hdc, const RECT& rect, COLORREF color);
// A 1-pixel frame just inside the rectangle.
void FrameSolid(HDC hdc, const RECT& rect, COLORREF color);
// A filled triangle pointing down (or up) centred in the rectangle.
void FillArrow(HDC hdc, const RECT& rect, bool up, COLORREF color);
// One line of text at the rectangle's left (or centre), vertically
// centred, clipped to it.
void DrawLabel(HDC hdc, std::u16string_view text, const RECT& rect, UINT format, COLORREF color);
// Width of the text in the control's font.
[[nodiscard]] int TextWidth(HWND window, std::u16string_view text);
[[nodiscard]] int LineHeight(HWND window);

// WM_COMMAND to the parent: (id, code), the control.
void NotifyCommand(HWND window, UINT code);
// WM_NOTIFY to the parent with the record's header filled in; the answer.
LRESULT NotifyParent(HWND window, NMHDR& header, UINT code);
[[nodiscard]] int ControlId(HWND window);
[[nodiscard]] DWORD StyleOf(HWND window);
[[nodiscard]] bool HasFocus(HWND window);
[[nodiscard]] bool IsEnabled(HWND window);
[[nodiscard]] std::u16string WindowText(HWND window);
// The window's children, in creation (and tab) order.
[[nodiscard]] std::vector<HWND> ChildWindows(HWND parent);
// Whether two siblings fall in the same group: each group begins at a
// control with WS_GROUP (or at the first control).
[[nodiscard]] bool SameRadioGroup(HWND a, HWND b);
// Invalidates the whole control unless its redrawing is off.
void Redraw(HWND window);

// Begins painting with the control's font, transparent text and the
// client rectangle at hand; ends it when it goes.
class ControlPaint {
 public:
  explicit ControlPaint(HWND window);
  ~ControlPaint();
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;
  [[nodiscard]] HDC Dc() const { return m_paint.hdc; }
  [[nodiscard]] const RECT& Client() const { return m_client; }

 private:
  HWND m_window;
  PAINTSTRUCT m_paint;
  RECT m_client{};
  HGDIOBJ m_oldFont = nullptr;
};

}  // namespace nubrio::platform
