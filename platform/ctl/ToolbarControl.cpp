// The toolbar. As a menu bar (ToolbarMenuBar.h) its drop-down buttons open
// their sub-menus upwards and its commands reach the parent without a
// control handle, as menu commands do.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/Menus.h"
#include "platform/ctl/ShellModule.h"
#include "platform/ctl/SystemClasses.h"
#include "platform/ctl/Toolbar.h"
#include "platform/ctl/ToolbarMenuBar.h"

namespace nubrio::platform {

namespace {

struct ToolbarButton {
  int image = I_IMAGENONE;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_BUTTON;
  uintptr_t data = 0;
  std::u16string text;
  int width = 0;  // 0: from its content
  // The text's width in the bar's font, measured when first needed: every
  // button's place is the sum of the widths before it.
  mutable int textWidth = -1;
};

// State of one toolbar window. `images` belongs to the program and is not freed here, while `menu`
// is destroyed with the state. `pressed` is the index of the button held down, or -1.
// `commandTarget` receives the commands when set; otherwise the parent does.
struct ToolbarState final : ControlState {
  std::vector<ToolbarButton> buttons;
  HIMAGELIST images = nullptr;
  int pressed = -1;
  bool menuBar = false;
  HMENU menu = nullptr;  // owned by a menu bar
  HWND commandTarget = nullptr;
  ~ToolbarState() override {
    if (menu != nullptr) {
      DestroyMenu(menu);
    }
  }
};

// A hidden button takes no room, and a width set by the program wins over the content. Otherwise
// icon, text, arrow and margins add up: at a scale of one, an icon of 16 with a text of 30 gives
// 16 + 38 + 8 = 62, and a drop-down arrow makes it 72. Short content is widened to at least 16
// with a text or 24 without.
int ButtonWidth(HWND window, const ToolbarState& state, const ToolbarButton& button) {
  if ((button.state & TBSTATE_HIDDEN) != 0) {
    return 0;
  }
  if (button.style & TBSTYLE_SEP) {
    return button.width > 0 ? button.width : ScaleToScreen(6);
  }
  if (button.width > 0) {
    return button.width;
  }
  int side = 0;
  if (state.images != nullptr && button.image >= 0) {
    ImageList_GetIconSize(state.images, &side, nullptr);
  }
  // Measured once and kept; -1 marks a width that isn't known yet. Whatever changes the text or
  // the font must set it back to -1, or the buttons after this one are misplaced too.
  if (button.textWidth < 0) {
    button.textWidth = button.text.empty() ? 0 : TextWidth(window, button.text);
  }
  const int text = button.text.empty() ? 0 : button.textWidth + ScaleToScreen(8);
  const int arrow = (button.style & TBSTYLE_DROPDOWN) != 0 && !state.menuBar ? ScaleToScreen(10) : 0;
  return std::max(side + text + arrow + ScaleToScreen(side > 0 ? 8 : 0), ScaleToScreen(text > 0 ? 16 : 24));
}

// The index must name an existing button. In a menu bar the buttons begin one pixel lower, which
// keeps the frame line along the top visible.
RECT ButtonRect(HWND window, const ToolbarState& state, size_t index) {
  RECT client;
  GetClientRect(window, &client);
  int left = 0;
  for (size_t i = 0; i < index; ++i) {
    left += ButtonWidth(window, state, state.buttons[i]);
  }
  return RECT{left, client.top + (state.menuBar ? 1 : 0), left + ButtonWidth(window, state, state.buttons[index]),
              client.bottom};
}

// Disabled buttons are found as well, so the caller has to check the state. Separators are
// skipped.
int ButtonAt(HWND window, const ToolbarState& state, POINT point) {
  for (size_t i = 0; i < state.buttons.size(); ++i) {
    const ToolbarButton& button = state.buttons[i];
    if ((button.style & TBSTYLE_SEP) == 0 && RectContains(ButtonRect(window, state, i), point.x, point.y)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// When several buttons share a command identifier, the first one is found.
int IndexOf(const ToolbarState& state, WPARAM command) {
  for (size_t i = 0; i < state.buttons.size(); ++i) {
    if (state.buttons[i].command == static_cast<int>(command)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Paint(HWND window, ToolbarState& state) {
  ControlPaint paint(window);
  HDC hdc = paint.Dc();
  FillSolid(hdc, paint.Client(), state.menuBar ? GetSysColor(COLOR_3DLIGHT) : kFaceColor);
  if (state.menuBar) {
    FillSolid(hdc, RECT{0, 0, paint.Client().right, 1}, kFrameColor);
  }
  for (size_t i = 0; i < state.buttons.size(); ++i) {
    const ToolbarButton& button = state.buttons[i];
    if ((button.state & TBSTATE_HIDDEN) != 0 || (button.style & TBSTYLE_SEP) != 0) {
      continue;
    }
    const RECT box = ButtonRect(window, state, i);
    // A button looks pressed while it is held, and also for as long as its pressed or checked bit
    // is set.
    const bool down = static_cast<int>(i) == state.pressed || (button.state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
    const bool usable = (button.state & TBSTATE_ENABLED) != 0 && (button.state & TBSTATE_INDETERMINATE) == 0;
    if (down) {
      FillSolid(hdc, box, FocusColor());
    }
    int left = box.left + ScaleToScreen(4);
    if (state.images != nullptr && button.image >= 0) {
      int side = 0;
      ImageList_GetIconSize(state.images, &side, nullptr);
      ImageList_Draw(state.images, button.image, hdc, left, box.top + (box.bottom - box.top - side) / 2,
                     usable || down ? ILD_NORMAL : ILD_BLEND50);
      left += side + ScaleToScreen(4);
    }
    // The pressed look comes before the disabled one, because the text has to stand out from the
    // focus colour filled in above.
    const COLORREF color = down ? kFaceColor : usable ? kTextColor : kDisabledTextColor;
    RECT text{left, box.top, box.right, box.bottom};
    if ((button.style & TBSTYLE_DROPDOWN) != 0 && !state.menuBar) {
      // The arrow takes the right end of the button, the same room ButtonWidth adds for it, and
      // the label is laid out in what remains.
      text.right -= ScaleToScreen(10);
      FillArrow(hdc, RECT{text.right, box.top, box.right, box.bottom}, false, color);
    }
    DrawLabel(hdc, button.text, text, state.images != nullptr && button.image >= 0 ? DT_LEFT : DT_CENTER, color);
  }
}

// Carries out a completed press, from a tap or a soft key. A drop-down button opens its sub-menu
// in a menu bar, or else sends TBN_DROPDOWN to the parent; another button sends WM_COMMAND. The
// index must be valid.
void Clicked(HWND window, ToolbarState& state, int index) {
  // A copy, because the program may add or delete buttons while it handles the messages sent
  // below, which would leave a reference dangling.
  ToolbarButton button = state.buttons[static_cast<size_t>(index)];
  if ((button.style & TBSTYLE_CHECK) != 0) {
    // Flipped before the command is sent, so a parent that asks TB_ISBUTTONCHECKED in its handler
    // gets the new state.
    state.buttons[static_cast<size_t>(index)].state ^= TBSTATE_CHECKED;
  }
  if ((button.style & TBSTYLE_DROPDOWN) != 0) {
    if (state.menuBar && button.data != 0) {
      RECT box = ButtonRect(window, state, static_cast<size_t>(index));
      // The button's top left corner, which TPM_BOTTOMALIGN makes the menu's lower edge, so the
      // menu rises from the bar.
      POINT corner{box.left, box.top};
      ClientToScreen(window, &corner);
      HWND target = state.commandTarget != nullptr ? state.commandTarget : GetParent(window);
      TrackPopupMenuEx(reinterpret_cast<HMENU>(button.data), TPM_LEFTALIGN | TPM_BOTTOMALIGN, corner.x, corner.y,
                       target, nullptr);
      return;
    }
    NMTOOLBARW drop;
    drop.iItem = button.command;
    drop.rcButton = ButtonRect(window, state, static_cast<size_t>(index));
    NotifyParent(window, drop.hdr, TBN_DROPDOWN);
    return;
  }
  HWND target = state.commandTarget != nullptr ? state.commandTarget : GetParent(window);
  if (target != nullptr) {
    SendMessageW(target, WM_COMMAND, MAKEWPARAM(button.command, BN_CLICKED),
                 state.menuBar ? 0 : reinterpret_cast<LPARAM>(window));
  }
}

// A soft key of a menu bar presses its first button (F1) or its last (F2),
// as a tap on it would.
bool PressSoftKey(HWND window, ToolbarState& state, WPARAM key) {
  // F1 stops at the first visible button that isn't a separator, while F2 goes on to the last.
  // With a hidden button, A, a separator and B, F1 gives index 1 and F2 gives 3. With a single
  // such button both keys press it.
  int index = -1;
  for (size_t i = 0; i < state.buttons.size(); ++i) {
    const ToolbarButton& button = state.buttons[i];
    if ((button.state & TBSTATE_HIDDEN) == 0 && (button.style & TBSTYLE_SEP) == 0) {
      index = static_cast<int>(i);
      if (key == VK_F1) {
        break;
      }
    }
  }
  // A disabled button isn't passed over for its neighbour; the key then does nothing.
  if (index < 0 || (state.buttons[static_cast<size_t>(index)].state & TBSTATE_ENABLED) == 0) {
    return false;
  }
  Clicked(window, state, index);
  return true;
}

// Copies the program's record, text included, so the record needn't outlive the call. A negative
// position or one past the end appends.
bool Insert(HWND window, ToolbarState& state, long at, const TBBUTTON& source) {
  ToolbarButton button;
  button.image = source.iBitmap;
  button.command = source.idCommand;
  button.state = source.fsState;
  button.style = source.fsStyle;
  button.data = source.dwData;
  // Values up to 0xFFFF are not addresses of a text in the Win32 interface but small numbers, so
  // they must not be dereferenced; such a button gets no text.
  if (source.iString != 0 && source.iString > 0xFFFF) {
    button.text = reinterpret_cast<const WCHAR*>(source.iString);
  }
  const size_t index = at < 0 || static_cast<size_t>(at) > state.buttons.size() ? state.buttons.size()
                                                                                  : static_cast<size_t>(at);
  state.buttons.insert(state.buttons.begin() + static_cast<long>(index), button);
  Redraw(window);
  return true;
}

// Serves both reading and changing, with the button looked up by command identifier and not by
// position.
LRESULT ButtonInfo(HWND window, ToolbarState& state, UINT message, WPARAM command, TBBUTTONINFOW* info) {
  const int index = IndexOf(state, command);
  if (info == nullptr || index < 0) {
    // Reading returns the button's index on success, and 0 is a valid index, so its failure has to
    // be -1. Changing returns TRUE or FALSE.
    return message == TB_GETBUTTONINFOW ? -1 : FALSE;
  }
  ToolbarButton& button = state.buttons[static_cast<size_t>(index)];
  // Reading fills in the fields below whatever the mask says; the text alone needs its mask bit,
  // along with a buffer that has room.
  if (message == TB_GETBUTTONINFOW) {
    info->idCommand = button.command;
    info->iImage = button.image;
    info->fsState = button.state;
    info->fsStyle = button.style;
    info->cx = static_cast<WORD>(ButtonWidth(window, state, button));
    info->lParam = button.data;
    if ((info->dwMask & TBIF_TEXT) != 0 && info->pszText != nullptr && info->cchText > 0) {
      // One place is kept for the closing zero: with cchText 5, the text "Cancel" is cut to its
      // first four letters.
      const size_t count = std::min(button.text.size(), static_cast<size_t>(info->cchText) - 1);
      std::copy_n(button.text.begin(), count, info->pszText);
      info->pszText[count] = 0;
    }
    return index;
  }
  if ((info->dwMask & TBIF_TEXT) != 0) {
    button.text = info->pszText != nullptr ? info->pszText : u"";
    // The cached width belonged to the former text.
    button.textWidth = -1;
  }
  if ((info->dwMask & TBIF_IMAGE) != 0) {
    button.image = info->iImage;
  }
  if ((info->dwMask & TBIF_STATE) != 0) {
    button.state = info->fsState;
  }
  if ((info->dwMask & TBIF_STYLE) != 0) {
    button.style = info->fsStyle;
  }
  if ((info->dwMask & TBIF_LPARAM) != 0) {
    button.data = info->lParam;
  }
  if ((info->dwMask & TBIF_COMMAND) != 0) {
    // From here on the button is found under the new identifier, so later messages must use that
    // one.
    button.command = info->idCommand;
  }
  if ((info->dwMask & TBIF_SIZE) != 0) {
    button.width = info->cx;
  }
  Redraw(window);
  return TRUE;
}

LRESULT StateMessage(HWND window, ToolbarState& state, UINT message, WPARAM command, LPARAM lParam) {
  const int index = IndexOf(state, command);
  if (index < 0) {
    return message == TB_GETSTATE ? -1 : FALSE;
  }
  BYTE& value = state.buttons[static_cast<size_t>(index)].state;
  // Sets or clears one bit and leaves the others alone: 0x04 with TBSTATE_CHECKED turned on
  // becomes 0x05, and turning TBSTATE_ENABLED off then gives 0x01.
  auto set = [&](BYTE bit, bool on) {
    value = static_cast<BYTE>(on ? value | bit : value & ~bit);
    Redraw(window);
    return TRUE;
  };
  switch (message) {
    case TB_ENABLEBUTTON: return set(TBSTATE_ENABLED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_CHECKBUTTON: return set(TBSTATE_CHECKED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_PRESSBUTTON: return set(TBSTATE_PRESSED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_HIDEBUTTON: return set(TBSTATE_HIDDEN, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_ISBUTTONENABLED: return (value & TBSTATE_ENABLED) != 0 ? TRUE : FALSE;
    case TB_ISBUTTONCHECKED: return (value & TBSTATE_CHECKED) != 0 ? TRUE : FALSE;
    case TB_GETSTATE: return value;
    // Replaces the whole state byte, so bits left out of the new value are cleared,
    // TBSTATE_ENABLED among them.
    default:  // TB_SETSTATE
      value = static_cast<BYTE>(LOWORD(static_cast<uintptr_t>(lParam)));
      Redraw(window);
      return TRUE;
  }
}

LRESULT Message(HWND window, ToolbarState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TB_BUTTONSTRUCTSIZE:
    case TB_SETBUTTONSIZE:
    case TB_AUTOSIZE:
    // Accepted without effect: button widths come from their content or TB_SETBUTTONINFOW, and
    // their height from the window.
    case TB_SETTOOLTIPS: return TRUE;
    case TB_ADDBUTTONSW:
    case TB_INSERTBUTTONW: {
      const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
      if (buttons == nullptr) {
        return FALSE;
      }
      // Adding takes at most 256 buttons from one call; inserting takes exactly one.
      const size_t count = message == TB_ADDBUTTONSW ? std::min<size_t>(wParam, 256) : 1;
      // Going through int turns a position of -1 back into a negative number, which appends.
      const long at = message == TB_ADDBUTTONSW ? -1 : static_cast<long>(static_cast<int>(wParam));
      for (size_t i = 0; i < count; ++i) {
        Insert(window, state, at < 0 ? -1 : at + static_cast<long>(i), buttons[i]);
      }
      return TRUE;
    }
    case TB_DELETEBUTTON:
      if (wParam >= state.buttons.size()) {
        return FALSE;
      }
      state.buttons.erase(state.buttons.begin() + static_cast<long>(wParam));
      Redraw(window);
      return TRUE;
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(state.buttons.size());
    case TB_COMMANDTOINDEX: return IndexOf(state, wParam);
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      if (out == nullptr || wParam >= state.buttons.size()) {
        return FALSE;
      }
      const ToolbarButton& button = state.buttons[wParam];
      out->iBitmap = button.image;
      out->idCommand = button.command;
      out->fsState = button.state;
      out->fsStyle = button.style;
      out->dwData = button.data;
      return TRUE;
    }
    case TB_GETITEMRECT:
      if (lParam == 0 || wParam >= state.buttons.size()) {
        return FALSE;
      }
      *reinterpret_cast<RECT*>(lParam) = ButtonRect(window, state, wParam);
      return TRUE;
    case TB_CHANGEBITMAP: {
      const int index = IndexOf(state, wParam);
      if (index < 0) {
        return FALSE;
      }
      state.buttons[static_cast<size_t>(index)].image = static_cast<int>(LOWORD(static_cast<uintptr_t>(lParam)));
      Redraw(window);
      return TRUE;
    }
    case TB_SETIMAGELIST: {
      HIMAGELIST old = state.images;
      state.images = reinterpret_cast<HIMAGELIST>(lParam);
      Redraw(window);
      // The former list goes back to the caller, who still owns it.
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(state.images);
    case TB_GETBUTTONINFOW:
    case TB_SETBUTTONINFOW: return ButtonInfo(window, state, message, wParam, reinterpret_cast<TBBUTTONINFOW*>(lParam));
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_GETSTATE:
    case TB_SETSTATE: return StateMessage(window, state, message, wParam, lParam);
    case kTbAttachMenu:
      // Attaching the menu that is already there must not destroy it, hence the comparison. A
      // different one replaces it, and the bar frees the old.
      if (state.menu != nullptr && state.menu != reinterpret_cast<HMENU>(lParam)) {
        DestroyMenu(state.menu);
      }
      // This is what turns a toolbar into a menu bar; from here on the soft keys work, sub-menus
      // open from the button's data, and the menu belongs to the bar.
      state.menuBar = true;
      state.menu = reinterpret_cast<HMENU>(lParam);
      state.commandTarget = reinterpret_cast<HWND>(wParam);
      return TRUE;
    case kTbGetMenu:
    case SHCMBM_GETMENU: return reinterpret_cast<LRESULT>(state.menu);
    case SHCMBM_GETSUBMENU: {
      // The command identifier comes in lParam here. In a menu bar a drop-down button's data is
      // its sub-menu's handle, the same value Clicked opens.
      const int index = IndexOf(state, static_cast<WPARAM>(lParam));
      return index >= 0 ? static_cast<LRESULT>(state.buttons[static_cast<size_t>(index)].data) : 0;
    }
    case WM_SETFONT:
      // Widths measured in the old font no longer hold, so they are measured again when next
      // needed.
      for (ToolbarButton& button : state.buttons) {
        button.textWidth = -1;
      }
      return DefControlProc(window, message, wParam, lParam);
    default: return DefControlProc(window, message, wParam, lParam);
  }
}

LRESULT ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    AttachControlState(window, std::make_unique<ToolbarState>());
    return 0;
  }
  auto* state = StateOf<ToolbarState>(window);
  if (state == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Worked out for each message, but a position only in the mouse cases below.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_LBUTTONDOWN: {
      const int index = ButtonAt(window, *state, point);
      if (index >= 0 && (state->buttons[static_cast<size_t>(index)].state & TBSTATE_ENABLED) != 0 &&
          (state->buttons[static_cast<size_t>(index)].state & TBSTATE_INDETERMINATE) == 0) {
        state->pressed = index;
        // With the capture the release reaches the bar even when the pen has left it, so the press
        // can't stay stuck.
        SetCapture(window);
        Redraw(window);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      // Taken out before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise reset it to -1
      // and lose the click.
      const int pressed = std::exchange(state->pressed, -1);
      if (GetCapture() == window) {
        ReleaseCapture();
      }
      Redraw(window);
      // The press counts if it ends on the button where it began. As ButtonAt searches the current
      // buttons, a match also shows that the index still exists if some were deleted meanwhile.
      if (pressed >= 0 && ButtonAt(window, *state, point) == pressed) {
        // Kept as the last step, since the program may destroy the bar while handling the command;
        // the state must not be used after it.
        Clicked(window, *state, pressed);
      }
      return 0;
    }
    case WM_KEYDOWN:
      // The test for a key already down ignores auto-repeat, so holding a soft key presses its
      // button once.
      if (state->menuBar && (wParam == VK_F1 || wParam == VK_F2) && (lParam & kKeyPreviouslyDown) == 0) {
        (void)PressSoftKey(window, *state, wParam);
        return 0;
      }
      return Message(window, *state, message, wParam, lParam);
    case WM_DESTROY:
      if (state->menuBar) {
        // Done while the handle still names this window.
        ForgetMenuBar(window);
      }
      return Message(window, *state, message, wParam, lParam);
    case WM_CAPTURECHANGED:
      // Another window has taken the capture, so the release won't arrive here; the press is
      // dropped without a command.
      if (reinterpret_cast<HWND>(lParam) != window && state->pressed >= 0) {
        state->pressed = -1;
        Redraw(window);
      }
      return 0;
    default: return Message(window, *state, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterToolbarClass() { return RegisterControlClass(TOOLBARCLASSNAME, &ToolbarProc); }

}  // namespace nubrio::platform
