/*
 * Walks the tree of visible windows and gathers one text line per layout fault, then writes those
 * lines, or one ok line when there are none. CheckWindow picks a text check by window class,
 * compares shown children in pairs where they share a top-level window, and calls itself for each
 * shown child. The checks append to one vector passed down by reference, so the output follows the
 * order of the walk.
 */
#include "platform/ctl/LayoutCheck.h"

#include <ostream>
#include <string>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/backend/Utf8.h"
#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/ControlStyles.h"
#include "platform/ctl/Dialogs.h"
#include "platform/ctl/Toolbar.h"
#include "platform/font/DrawText.h"
#include "platform/gdi/RectMath.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

// The string is built from the returned length, so a return of 0 gives an empty name. The 64
// places include the terminator.
std::u16string ClassOf(HWND window) {
  WCHAR name[64];
  const int length = GetClassNameW(window, name, 64);
  return std::u16string(name, static_cast<size_t>(length));
}

bool IsClass(HWND window, std::u16string_view name) { return EqualIgnoringAsciiCase(ClassOf(window), name); }

std::string Name(HWND window) { return Utf16ToUtf8(ClassOf(window)) + ":" + std::to_string(ControlId(window)); }

std::string Quoted(std::u16string_view text) { return '"' + Utf16ToUtf8(text) + '"'; }

struct Fault {
  std::string line;
};

// Both numbers lie along one axis, width or height, which the line itself does not name. The
// callers must not mix the two.
void Cut(std::vector<Fault>& faults, const std::string& name, std::u16string_view text, int needs, int has) {
  faults.push_back(
      Fault{"cut " + name + " " + Quoted(text) + " needs " + std::to_string(needs) + " has " + std::to_string(has)});
}

std::vector<HWND> ShownChildren(HWND parent) {
  std::vector<HWND> shown;
  for (HWND child : ChildWindows(parent)) {
    if (IsWindowVisible(child)) {
      shown.push_back(child);
    }
  }
  return shown;
}

// Screen coordinates let siblings be compared without regard to their parent's origin.
RECT ScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// A width fault hides a height fault of the same button: text that needs 70 by 20 in a client area
// of 60 by 16 is reported as needs 70 has 60.
void CheckButton(HWND button, std::vector<Fault>& faults) {
  const std::u16string text = WindowText(button);
  const DWORD kind = StyleOf(button) & BS_TYPEMASK;
  if (text.empty() || kind == BS_GROUPBOX || kind == BS_OWNERDRAW) {
    return;
  }
  RECT client{};
  GetClientRect(button, &client);
  // Group boxes and owner-drawn buttons are gone by now, so any kind but the two push buttons
  // counts as having a box. Unscaled, the box takes 13 + 5 = 18, and a text 50 wide needs 68.
  const bool boxed = kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON;
  // A check box's or radio button's label stands right of its box.
  const int label = boxed ? ScaleToScreen(13) + ScaleToScreen(5) : 0;
  const int needs = label + TextWidth(button, text);
  const int height = LineHeight(button);
  if (needs > client.right || height > client.bottom) {
    Cut(faults, Name(button), text, needs > client.right ? needs : height,
        needs > client.right ? client.right : client.bottom);
  }
}

// A static's words wrap; a word wider than the static, or more lines than
// it is high, is cut.
void CheckStatic(HWND label, std::vector<Fault>& faults) {
  const std::u16string text = WindowText(label);
  if (text.empty() || (StyleOf(label) & SS_TYPEMASK) == SS_ICON) {
    return;
  }
  RECT client{};
  GetClientRect(label, &client);
  // The screen's device context serves for measuring alone. The control's own font must be
  // selected for true sizes, and the old one put back before the context is released.
  HDC hdc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, ControlFont(label));
  // The width goes in as the wrapping limit. DT_CALCRECT draws nothing, sets the bottom to the
  // height of the wrapped lines and widens the right edge for a word that cannot wrap. In a static
  // of 100 by 20, two lines of 16 give a bottom of 32, reported as needs 32 has 20.
  RECT needed{0, 0, client.right, 0};
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &needed, DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
  SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  if (needed.right > client.right) {
    Cut(faults, Name(label), text, needed.right, client.right);
  } else if (needed.bottom > client.bottom) {
    Cut(faults, Name(label), text, needed.bottom, client.bottom);
  }
}

void CheckToolbar(HWND toolbar, std::vector<Fault>& faults) {
  RECT client{};
  GetClientRect(toolbar, &client);
  const auto count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    TBBUTTON button;
    RECT box{};
    // The order matters: TB_GETBUTTON must succeed before the state and style in button are read.
    // Hidden buttons, separators and buttons without a rectangle are passed over.
    if (SendMessageW(toolbar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)) == 0 ||
        (button.fsState & TBSTATE_HIDDEN) != 0 || (button.fsStyle & TBSTYLE_SEP) != 0 ||
        SendMessageW(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&box)) == 0) {
      continue;
    }
    // Zeroed, so that a button for which no text is filled in is later taken as having none.
    WCHAR text[128] = {};
    TBBUTTONINFOW info;
    info.dwMask = TBIF_TEXT;
    info.pszText = text;
    info.cchText = 128;
    (void)SendMessageW(toolbar, TB_GETBUTTONINFOW, static_cast<WPARAM>(button.idCommand),
                       reinterpret_cast<LPARAM>(&info));
    const std::string name = Utf16ToUtf8(ClassOf(toolbar)) + ":" + std::to_string(button.idCommand);
    // A button past the toolbar's right edge is reported even without text; its text is measured
    // only when the button itself fits.
    if (box.right > client.right) {
      Cut(faults, name, text, box.right, client.right);
    } else if (text[0] != 0 && TextWidth(toolbar, text) > box.right - box.left) {
      Cut(faults, name, text, TextWidth(toolbar, text), box.right - box.left);
    }
  }
}

void CheckWindow(HWND window, std::vector<Fault>& faults) {
  if (IsClass(window, WC_BUTTON)) {
    CheckButton(window, faults);
  } else if (IsClass(window, WC_STATIC)) {
    CheckStatic(window, faults);
  } else if (IsClass(window, TOOLBARCLASSNAME)) {
    CheckToolbar(window, faults);
  }
  const std::vector<HWND> children = ShownChildren(window);
  // Overlap is judged only among the direct children of a parentless window that is not a dialog.
  // Deeper levels still get their text checked by the recursion below.
  const bool sharesRoom = GetParent(window) == nullptr && !IsDialogWindow(window);
  for (size_t i = 0; sharesRoom && i < children.size(); ++i) {
    // Starting at i + 1 meets each pair once and never compares a window with itself: three
    // children give the pairs 0-1, 0-2 and 1-2.
    for (size_t j = i + 1; j < children.size(); ++j) {
      if (!RectIsEmpty(RectIntersection(ScreenRect(children[i]), ScreenRect(children[j])))) {
        faults.push_back(Fault{"overlap " + Name(children[i]) + " " + Name(children[j])});
      }
    }
  }
  for (HWND child : children) {
    CheckWindow(child, faults);
  }
}

}  // namespace

void PrintLayout(std::ostream& out) {
  std::vector<Fault> faults;
  for (HWND top : WindowManager::Get().TopLevels()) {
    // A hidden top-level window is skipped with all its children.
    if (IsWindowVisible(top)) {
      CheckWindow(top, faults);
    }
  }
  if (faults.empty()) {
    out << "layout ok\n";
  }
  for (const Fault& fault : faults) {
    out << fault.line << '\n';
  }
}

}  // namespace nubrio::platform
