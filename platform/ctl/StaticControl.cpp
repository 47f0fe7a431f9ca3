// STATIC: a text or an icon the parent may colour (WM_CTLCOLORSTATIC). The
// control draws its own copy of an icon it is given, so that the caller
// may destroy its handle at once.

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/SystemClasses.h"

namespace nubrio::platform {

namespace {

// Lives as long as the window's attached state. The destructor frees the icon copy, so a window
// that goes away with an icon set leaks nothing.
struct StaticState final : ControlState {
  HICON icon = nullptr;  // owned copy
  ~StaticState() override {
    if (icon != nullptr) {
      DestroyIcon(icon);
    }
  }
};

// The default colours go into the device context before the parent is asked, so whatever the
// parent sets in its WM_CTLCOLORSTATIC handler replaces them and is read back below.
void Paint(HWND window, StaticState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  SetTextColor(hdc, kTextColor);
  SetBkColor(hdc, kFaceColor);
  HWND parent = GetParent(window);
  auto brush = parent != nullptr ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                                          reinterpret_cast<WPARAM>(hdc),
                                                                          reinterpret_cast<LPARAM>(window)))
                                 : nullptr;
  // A parent that returns no brush can still choose the background through SetBkColor, because the
  // fill then uses the context's current background colour.
  if (brush != nullptr) {
    FillRect(hdc, &paint.Client(), brush);
  } else {
    FillSolid(hdc, paint.Client(), GetBkColor(hdc));
  }
  const DWORD style = StyleOf(window);
  if ((style & SS_TYPEMASK) == SS_ICON) {
    if (state.icon != nullptr) {
      // With zero sizes and no DI_DEFAULTSIZE, the icon is drawn at its own size from the top left
      // corner.
      DrawIconEx(hdc, 0, 0, state.icon, 0, 0, 0, nullptr, DI_NORMAL);
    }
    return;
  }
  const UINT align = (style & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  RECT box = paint.Client();
  const std::u16string text = WindowText(window);
  // An enabled control keeps the text colour the parent may have set; a disabled one is grey
  // whatever the parent chose.
  SetTextColor(hdc, IsEnabled(window) ? GetTextColor(hdc) : kDisabledTextColor);
  SetBkMode(hdc, TRANSPARENT);
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &box, align | DT_WORDBREAK);
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    AttachControlState(window, std::make_unique<StaticState>());
    return 0;
  }
  auto* state = StateOf<StaticState>(window);
  // Messages that come before WM_CREATE has attached a state get the default handling.
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE: {
      if (state->icon != nullptr) {
        DestroyIcon(state->icon);
      }
      // The result is 0 and not the former icon, since that copy has just been destroyed. A zero
      // lParam leaves the control without an icon.
      state->icon = lParam != 0 ? CopyIcon(reinterpret_cast<HICON>(lParam)) : nullptr;
      Redraw(window);
      return 0;
    }
    // Hands out the control's own copy: the caller must not destroy it, and it stops being valid
    // at the next STM_SETIMAGE.
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(state->icon);
    case WM_LBUTTONUP:
      if ((StyleOf(window) & SS_NOTIFY) != 0) {
        NotifyCommand(window, STN_CLICKED);
      }
      return 0;
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterStaticClass() { return RegisterControlClass(WC_STATIC, &StaticProc); }

}  // namespace nubrio::platform
