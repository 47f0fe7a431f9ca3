/*
 * Provides the shell's calls for dialogs and menu bars, and registers them by name as a module. A
 * menu bar is a toolbar child filled from a menu and kept in the MenuBars list, where the lookups
 * and the soft keys find it. SHInitDialog fits a dialog to its owner and gives it a separate
 * caption window, recorded in Captions; SHDoneButton works through that record, so it has an
 * effect only after the caption was made. SHRecognizeGesture runs a message loop of its own until
 * the pen has been held, moved or lifted.
 */
#include "platform/ctl/ShellModule.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <map>
#include <vector>

#include "platform/TimerHost.h"
#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/ListView.h"
#include "platform/ctl/Menus.h"
#include "platform/ctl/Toolbar.h"
#include "platform/res/StringTable.h"
#include "platform/shell/Modules.h"
#include "platform/shim/DeviceServices.h"
#include "platform/win/SoftKeys.h"

namespace nubrio::platform {

namespace {

constexpr const WCHAR* kCaptionClass = u"nubrioDialogCaption";
constexpr UINT_PTR kGestureTimer = 0x6E67;
constexpr UINT kDoneText = 5980;

// Owned by the caption window, which makes it at WM_CREATE and deletes it at WM_DESTROY. done
// tells whether the button is there at all, pressed whether the pen went down on it and has not
// been lifted.
struct CaptionState {
  HWND dialog = nullptr;
  bool done = false;
  bool pressed = false;
};

// The bars in order of creation. The list is never deleted, so it can still be used while other
// static objects are being destroyed at exit.
std::vector<HWND>& MenuBars() {
  static auto* bars = new std::vector<HWND>;
  return *bars;
}

// From a dialog to its caption window, one at most for each dialog; never deleted, like the list
// of bars.
std::map<HWND, HWND>& Captions() {
  static auto* captions = new std::map<HWND, HWND>;
  return *captions;
}

// The Done button's place, measured from the right edge. At a scale of 1, a caption 240 wide and a
// text 30 wide give a button from 191 to 237. Painting and hit testing both use it, so the pen
// meets what is drawn.
RECT DoneRect(HWND caption) {
  RECT client;
  GetClientRect(caption, &client);
  const int width = TextWidth(nullptr, LoadLocalStringW(kDoneText)) + ScaleToScreen(16);
  return RECT{client.right - width - ScaleToScreen(3), ScaleToScreen(3), client.right - ScaleToScreen(3),
              client.bottom - ScaleToScreen(3)};
}

void PaintCaption(HWND caption, const CaptionState& state) {
  PAINTSTRUCT paint;
  HDC hdc = BeginPaint(caption, &paint);
  RECT client;
  GetClientRect(caption, &client);
  HGDIOBJ old = SelectObject(hdc, BoldLookFont());
  FillSolid(hdc, client, FocusColor());
  std::u16string text = IsWindow(state.dialog) ? WindowText(state.dialog) : u"";
  // A dialog without a title of its own shows that of its parent or owner.
  if (text.empty() && IsWindow(state.dialog) && GetParent(state.dialog) != nullptr) {
    text = WindowText(GetParent(state.dialog));
  }
  RECT title{ScaleToScreen(6), 0, client.right, client.bottom};
  if (state.done) {
    const RECT done = DoneRect(caption);
    // The title ends before the button, so a long one does not run under it.
    title.right = done.left - ScaleToScreen(4);
    FillSolid(hdc, done, state.pressed ? kFaceColor : FocusColor());
    FrameSolid(hdc, done, kFaceColor);
    DrawLabel(hdc, LoadLocalStringW(kDoneText), done, DT_CENTER, state.pressed ? FocusColor() : kFaceColor);
  }
  DrawLabel(hdc, text, title, DT_LEFT, kFaceColor);
  // The font goes back before EndPaint gives up the device context.
  SelectObject(hdc, old);
  EndPaint(caption, &paint);
}

LRESULT CaptionProc(HWND caption, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongW(caption, GWL_USERDATA,
                   reinterpret_cast<LONG_PTR>(new CaptionState{
                       static_cast<HWND>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams)}));
    return 0;
  }
  auto* state = reinterpret_cast<CaptionState*>(GetWindowLongW(caption, GWL_USERDATA));
  if (state == nullptr) {
    return DefWindowProcW(caption, message, wParam, lParam);
  }
  // Worked out for every message, but it means something only for the two button messages, whose
  // lParam is a point.
  const bool onDone = state->done && RectContains(DoneRect(caption), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (message) {
    case WM_PAINT: PaintCaption(caption, *state); return 0;
    // PaintCaption fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
      if (onDone) {
        state->pressed = true;
        SetCapture(caption);
        InvalidateRect(caption, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      // Lifting the pen elsewhere only releases the button, so a press can be taken back by
      // sliding off it.
      if (state->pressed) {
        state->pressed = false;
        ReleaseCapture();
        InvalidateRect(caption, nullptr, FALSE);
        if (onDone && IsWindow(state->dialog)) {
          // As the Done button of the device: IDOK without a control.
          PostMessageW(state->dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        }
      }
      return 0;
    case WM_DESTROY:
      // The entry goes first, so SHDoneButton can no longer find this window. Clearing the pointer
      // after the delete sends any later message to DefWindowProcW and not to freed memory.
      std::erase_if(Captions(), [&](const auto& entry) { return entry.second == caption; });
      delete state;
      SetWindowLongW(caption, GWL_USERDATA, 0);
      return 0;
    default: return DefWindowProcW(caption, message, wParam, lParam);
  }
}

// GetParent gives the parent of a child and the owner of a pop-up; climbing past the children ends
// at a top-level window, or at null.
HWND OwnerOf(HWND dialog) {
  HWND owner = GetParent(dialog);
  while (owner != nullptr && (StyleOf(owner) & WS_CHILD) != 0) {
    owner = GetParent(owner);
  }
  return owner;
}

// The shown menu bar of the window in front, whose soft keys F1 and F2
// press.
HWND FrontMenuBar(HWND front) {
  for (HWND bar : MenuBars()) {
    // The first visible bar in order of creation wins, whereas SHFindMenuBar prefers the last.
    if (IsWindowVisible(bar) && OwnerOf(bar) == front) {
      return bar;
    }
  }
  return nullptr;
}

// Makes one toolbar button for each menu item that can be read, in menu order. An item with a
// submenu becomes a drop-down button that carries the submenu in dwData.
void AddButtons(HWND bar, HMENU menu) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    MENUITEMINFOW info;
    info.fMask = MIIM_TYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
    info.dwTypeData = text;
    info.cch = 128;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
      continue;
    }
    TBBUTTON button;
    button.idCommand = static_cast<int>(info.wID);
    button.fsState = (info.fState & MF_GRAYED) != 0 ? 0 : TBSTATE_ENABLED;
    button.fsStyle = info.hSubMenu != nullptr ? TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE : TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE;
    button.dwData = reinterpret_cast<uintptr_t>(info.hSubMenu);
    // text lives for one round of the loop, so the pointer holds good only while the message below
    // is being handled.
    button.iString = reinterpret_cast<intptr_t>(text);
    // The index -1 appends the button at the end.
    SendMessageW(bar, TB_INSERTBUTTONW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&button));
  }
}

}  // namespace

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
  if (info == nullptr || info->hwndParent == nullptr || !IsWindow(info->hwndParent)) {
    return FALSE;
  }
  HMENU menu = nullptr;
  if ((info->dwFlags & SHCMBF_EMPTYBAR) == 0 && info->nToolBarId != 0) {
    // With SHCMBF_HMENU the id field holds a menu handle; otherwise it is a resource id to load
    // from hInstRes.
    menu = (info->dwFlags & SHCMBF_HMENU) != 0 ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(info->nToolBarId))
                                                : LoadMenuW(info->hInstRes, reinterpret_cast<const WCHAR*>(
                                                                                 static_cast<uintptr_t>(info->nToolBarId)));
    if (menu == nullptr) {
      return FALSE;
    }
  }
  RECT client;
  GetClientRect(info->hwndParent, &client);
  const int height = ScaleToScreen(kMenuBarHeight);
  const DWORD style = WS_CHILD | CCS_NOPARENTALIGN | ((info->dwFlags & SHCMBF_HIDDEN) != 0 ? 0 : WS_VISIBLE);
  // The bar lies along the bottom edge: a client 320 high and a bar of 26 put it at y 294.
  // CCS_NOPARENTALIGN keeps the toolbar from choosing its own place.
  HWND bar = CreateWindowExW(0, TOOLBARCLASSNAME, u"", style, 0, client.bottom - height, client.right, height,
                             info->hwndParent, nullptr, nullptr, nullptr);
  if (bar == nullptr) {
    if (menu != nullptr) {
      DestroyMenu(menu);
    }
    return FALSE;
  }
  SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(LookFont()), 0);
  SendMessageW(bar, kTbAttachMenu, reinterpret_cast<WPARAM>(info->hwndParent), reinterpret_cast<LPARAM>(menu));
  if (menu != nullptr) {
    AddButtons(bar, menu);
  }
  MenuBars().push_back(bar);
  // Set again with each bar, to the same function, so no separate start-up step is needed for it.
  SetSoftKeyBarFinder(&FrontMenuBar);
  info->hwndMB = bar;
  return TRUE;
}

// To be called when a bar goes away, since both searches walk this list; a handle that is not in
// it changes nothing.
void ForgetMenuBar(HWND bar) { std::erase(MenuBars(), bar); }

// Among several bars of one window the last visible one wins, and a hidden one is returned only if
// none is visible. Callers that need it on screen, such as SheetClient, test that themselves.
HWND SHFindMenuBar(HWND window) {
  HWND found = nullptr;
  for (HWND bar : MenuBars()) {
    if (GetParent(bar) == window && (found == nullptr || IsWindowVisible(bar) || !IsWindowVisible(found))) {
      found = bar;
    }
  }
  return found;
}

BOOL SHInitDialog(SHINITDLGINFO* info) {
  if (info == nullptr || info->hDlg == nullptr || !IsWindow(info->hDlg) || (info->dwMask & SHIDIM_FLAGS) == 0) {
    return FALSE;
  }
  HWND dialog = info->hDlg;
  if ((info->dwFlags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN)) != 0) {
    HWND owner = OwnerOf(dialog);
    RECT area = WorkArea();
    if (owner != nullptr) {
      // An owned dialog covers its owner's window down to the owner's visible menu bar; one
      // without an owner takes the work area.
      GetWindowRect(owner, &area);
      HWND bar = SHFindMenuBar(owner);
      if (bar != nullptr && IsWindowVisible(bar) && (info->dwFlags & SHIDIF_FULLSCREENNOMENUBAR) == 0) {
        RECT barRect;
        GetWindowRect(bar, &barRect);
        area.bottom = std::min(area.bottom, barRect.top);
      }
    }
    const int caption = ScaleToScreen(kCaptionHeight);
    // The caption takes the top strip and the dialog the rest: an area from 0 to 294 with a
    // caption of 24 gives a dialog at y 24, 270 high.
    MoveWindow(dialog, area.left, area.top + caption, area.right - area.left,
               std::max<int>(area.bottom - area.top - caption, 0), TRUE);
    // Registered at every call; once the class exists, a repeat just fails, which is why the
    // result is ignored.
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &CaptionProc;
    windowClass.lpszClassName = kCaptionClass;
    (void)RegisterClassW(&windowClass);
    if (Captions().count(dialog) == 0) {
      // Owned by the dialog, so the system destroys it together with the dialog. WS_EX_NOACTIVATE
      // and SW_SHOWNA keep the activation with the dialog.
      HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, kCaptionClass, u"", WS_POPUP, area.left, area.top,
                                 area.right - area.left, caption, dialog, nullptr, nullptr, dialog);
      if (bar != nullptr) {
        Captions()[dialog] = bar;
        ShowWindow(bar, SW_SHOWNA);
      }
    }
  }
  // Comes after the caption, which the button is drawn in. Without one of the sizing flags, now or
  // earlier, there is no caption and the call does nothing.
  if ((info->dwFlags & SHIDIF_DONEBUTTON) != 0) {
    SHDoneButton(dialog, SHDB_SHOW);
  }
  if ((info->dwFlags & SHIDIF_SIPDOWN) != 0) {
    SipShowIM(0);
  }
  return TRUE;
}

BOOL SHDoneButton(HWND dialog, DWORD state) {
  auto found = Captions().find(dialog);
  if (found == Captions().end() || !IsWindow(found->second)) {
    return FALSE;
  }
  auto* caption = reinterpret_cast<CaptionState*>(GetWindowLongW(found->second, GWL_USERDATA));
  if (caption == nullptr) {
    return FALSE;
  }
  // Any state other than SHDB_SHOW takes the button away.
  caption->done = state == SHDB_SHOW;
  InvalidateRect(found->second, nullptr, FALSE);
  return TRUE;
}

// Waits, from a pen press at ptDown, until the press has become a hold. Returns GN_CONTEXTMENU for
// a hold and 0 if the pen was lifted or moved first, so the caller can go on with an ordinary tap
// or drag.
DWORD SHRecognizeGesture(SHRGINFO* info) {
  if (info == nullptr || info->hwndClient == nullptr || !IsWindow(info->hwndClient)) {
    return 0;
  }
  HWND client = info->hwndClient;
  const UINT delay = (info->dwFlags & SHRG_LONGDELAY) != 0 ? 2 * kHoldMs : kHoldMs;
  if (SetTimer(client, kGestureTimer, delay) == 0) {
    return 0;
  }
  bool held = false;
  MSG msg;
  for (;;) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Both window and id are compared, so other timers are dispatched as usual.
    if (msg.message == WM_TIMER && msg.hwnd == client && msg.wParam == kGestureTimer) {
      held = true;
      break;
    }
    // A little trembling is allowed: at a scale of 1, a pen down at x = 50 may reach 54, and 55
    // ends the wait. Each axis is tested by itself.
    const bool moved = msg.message == WM_MOUSEMOVE &&
                       (std::abs(GET_X_LPARAM(msg.lParam) - info->ptDown.x) > ScaleToScreen(4) ||
                        std::abs(GET_Y_LPARAM(msg.lParam) - info->ptDown.y) > ScaleToScreen(4));
    if (msg.message == WM_LBUTTONUP || msg.message == WM_LBUTTONDOWN || moved) {
      // Left for the window, in order, ahead of later input.
      PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      break;
    }
    DispatchMessageW(&msg);
  }
  // Reached from every way out of the loop, WM_QUIT included, so the timer does not outlive the
  // call.
  KillTimer(client, kGestureTimer);
  if (!held) {
    return 0;
  }
  if ((info->dwFlags & SHRG_NOTIFYPARENT) != 0 && GetParent(client) != nullptr) {
    NMRGINFO gesture;
    gesture.hdr.hwndFrom = client;
    gesture.hdr.idFrom = static_cast<UINT_PTR>(ControlId(client));
    gesture.hdr.code = GN_CONTEXTMENU;
    gesture.ptAction = info->ptDown;
    // ptDown is in client coordinates, while the parent gets the point in screen coordinates. The
    // message is sent, so the parent has dealt with it before the caller gets its answer.
    ClientToScreen(client, &gesture.ptAction);
    SendMessageW(GetParent(client), WM_NOTIFY, gesture.hdr.idFrom, reinterpret_cast<LPARAM>(&gesture));
  }
  return GN_CONTEXTMENU;
}

// Only records the call, with its flags in hexadecimal, and changes no window. The longest text,
// 0x and eight digits, fits the buffer.
BOOL SHFullScreen(HWND /*window*/, DWORD state) {
  char flags[16];
  std::snprintf(flags, sizeof flags, "0x%X", state);
  RecordShellCall(std::string("SHFullScreen ") + flags);
  return TRUE;
}

// The names are the keys by which a program looks up these functions, so they must stay exactly as
// exported.
void InstallShellModule() {
  RegisterModule(u"aygshell.dll", {
                                      {"SHCreateMenuBar", reinterpret_cast<FARPROC>(&SHCreateMenuBar)},
                                      {"SHFindMenuBar", reinterpret_cast<FARPROC>(&SHFindMenuBar)},
                                      {"SHInitDialog", reinterpret_cast<FARPROC>(&SHInitDialog)},
                                      {"SHDoneButton", reinterpret_cast<FARPROC>(&SHDoneButton)},
                                      {"SHRecognizeGesture", reinterpret_cast<FARPROC>(&SHRecognizeGesture)},
                                      {"SHFullScreen", reinterpret_cast<FARPROC>(&SHFullScreen)},
                                  });
}

void UninstallShellModule() { UnregisterModule(u"aygshell.dll"); }

}  // namespace nubrio::platform
