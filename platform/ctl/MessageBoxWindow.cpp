/*
 * Lays out and runs a message box as a modal dialog whose controls are made in code.
 * RunMessageBoxWindow keeps a BoxState on its stack and passes its address to BoxProc, which
 * stores it on WM_INITDIALOG and has Build create the text and buttons. Paint then draws the
 * caption band at the height Build worked out. The state must outlive the dialog, which it does
 * because the modal call returns only once the box is gone.
 */
#include "platform/ctl/MessageBoxWindow.h"

#include <algorithm>
#include <string>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/Dialogs.h"
#include "platform/res/StringTable.h"

namespace nubrio::platform {

namespace {

constexpr int kPadding = 6;
constexpr int kTextId = 100;

struct BoxState {
  std::u16string caption;
  std::u16string text;
  std::vector<int> buttons;
  int escape = 0;
  std::size_t defaultIndex = 0;
  int captionHeight = 0;
};

UINT LabelOf(int button) {
  switch (button) {
    case IDCANCEL: return 5981;
    case IDYES: return 5982;
    case IDNO: return 5983;
    default: return 5980;
  }
}

// Sizes the box to its text, centres it and makes its controls.
void Build(HWND box, BoxState& state) {
  const int pad = ScaleToScreen(kPadding);
  const RECT work = WorkArea();
  const int workWidth = work.right - work.left;
  // Nine tenths of the work area, but with a margin of at least `pad` on each side while the lower
  // limit allows it. With `pad` at 6, a work width of 240 gives 216 and one of 100 gives 88.
  const int width = std::max(std::min(workWidth - 2 * pad, workWidth * 9 / 10), ScaleToScreen(32));
  const int line = LineHeight(nullptr);
  HDC screen = GetDC(nullptr);
  // Measured in the font the text control gets below; in another font the wrapped height would not
  // match.
  HGDIOBJ old = SelectObject(screen, LookFont());
  RECT measure{0, 0, width - 2 * pad, 0};
  // DT_CALCRECT draws nothing: it keeps the width for wrapping and sets the bottom to the height
  // needed.
  DrawTextW(screen, state.text.c_str(), static_cast<int>(state.text.size()), &measure,
            DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  state.captionHeight = line + pad;
  const int textHeight = std::max<int>(measure.bottom - measure.top, line);
  const int buttonHeight = line + pad + ScaleToScreen(2);
  const int count = static_cast<int>(state.buttons.size());
  // `count` is never 0, as RunMessageBoxWindow replaces an empty list with OK. With `width` 216,
  // `pad` 6 and three buttons, each gets (216 - 24) / 3 = 64 if the scaled limit is not lower, and
  // the row starts at 6.
  const int buttonWidth = std::min((width - (count + 1) * pad) / count, ScaleToScreen(70));
  const int textTop = state.captionHeight + pad;
  const int buttonsTop = textTop + textHeight + pad;
  const int height = std::min<int>(buttonsTop + buttonHeight + pad, work.bottom - work.top);
  MoveWindow(box, work.left + (workWidth - width) / 2, work.top + (work.bottom - work.top - height) / 2, width, height,
             TRUE);
  HWND text = CreateWindowExW(0, WC_STATIC, state.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, pad, textTop,
                              width - 2 * pad, textHeight, box, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kTextId)),
                              nullptr, nullptr);
  SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(LookFont()), 0);
  int left = (width - count * buttonWidth - (count - 1) * pad) / 2;
  // The answer doubles as the control id, so a click reports it directly in WM_COMMAND.
  for (int button : state.buttons) {
    HWND control = CreateWindowExW(0, WC_BUTTON, LoadLocalStringW(LabelOf(button)),
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, left, buttonsTop, buttonWidth,
                                   buttonHeight, box, reinterpret_cast<HMENU>(static_cast<uintptr_t>(button)), nullptr,
                                   nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(LookFont()), 0);
    left += buttonWidth + pad;
  }
}

void Paint(HWND box, const BoxState& state) {
  PAINTSTRUCT paint;
  HDC hdc = BeginPaint(box, &paint);
  RECT client;
  GetClientRect(box, &client);
  HGDIOBJ old = SelectObject(hdc, BoldLookFont());
  FillSolid(hdc, RECT{0, 0, client.right, state.captionHeight}, FocusColor());
  DrawLabel(hdc, state.caption, RECT{ScaleToScreen(kPadding), 0, client.right, state.captionHeight}, DT_LEFT, kFaceColor);
  FrameSolid(hdc, client, kFrameColor);
  SelectObject(hdc, old);
  EndPaint(box, &paint);
}

INT_PTR BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, hence the checks in the cases below.
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongW(box, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongW(box, DWLP_USER, lParam);
      BoxState& made = *reinterpret_cast<BoxState*>(lParam);
      Build(box, made);
      // TRUE leaves the initial focus to the dialog code; FALSE keeps the focus set here.
      if (made.defaultIndex == 0) {
        return TRUE;
      }
      SetFocus(GetDlgItem(box, made.buttons[made.defaultIndex]));
      return FALSE;
    }
    case WM_PAINT:
      if (state != nullptr) {
        Paint(box, *state);
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND: {
      if (state == nullptr) {
        return FALSE;
      }
      int id = LOWORD(wParam);
      // A zero `lParam` marks a command from the keys, as a clicked button passes its window. An
      // `escape` of 0 matches no button below, so the box stays open.
      if (id == IDCANCEL && lParam == 0) {
        id = state->escape;
      } else if (id == IDOK && lParam == 0) {
        // Enter away from the buttons answers the default one.
        id = state->buttons[state->defaultIndex];
      }
      for (int button : state->buttons) {
        if (button == id) {
          EndDialog(box, id);
        }
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace

int RunMessageBoxWindow(HWND owner, const WCHAR* text, const WCHAR* caption, const std::vector<int>& buttons,
                        int escape, std::size_t defaultIndex) {
  BoxState state{caption, text, buttons.empty() ? std::vector<int>{IDOK} : buttons, escape, 0, 0};
  // A box with only OK that asks for its second button falls back to index 0.
  state.defaultIndex = defaultIndex < state.buttons.size() ? defaultIndex : 0;
  DLGTEMPLATE box;
  box.style = WS_POPUP | DS_CENTER;
  box.caption = caption;
  const INT_PTR answer = DialogBoxIndirectParamW(nullptr, &box, owner, &BoxProc, reinterpret_cast<LPARAM>(&state));
  // A result that is not one of the buttons, such as a failure code from the dialog call, must not
  // reach the caller.
  for (int button : state.buttons) {
    if (button == answer) {
      return button;
    }
  }
  // The box went without an answer (the program is ending).
  return escape != 0 ? escape : state.buttons.front();
}

}  // namespace nubrio::platform
