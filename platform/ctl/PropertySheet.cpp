/*
 * Runs a modal sheet from one Sheet object on the stack of PropertySheetW. MakePages copies the
 * page records first, then the frame dialog is made with SheetProc, AddTabs puts the tab control
 * in it, and Show opens the start page. RunSheet pumps messages until EndDialog has marked the
 * frame's dialog record as ended, and its result becomes that of the sheet. Page turns by key, by
 * message or by tab all end in Show, which makes a page's window when it is first needed.
 */
#include "platform/ctl/PropertySheet.h"

#include <algorithm>
#include <vector>

#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/DialogRecords.h"
#include "platform/ctl/ShellModule.h"

namespace nubrio::platform {

namespace {

constexpr int kTabId = 0x3020;

// record and form are the sheet's own copies, so form can be changed without touching the
// resource. window stays null until Show first makes the page.
struct Page {
  PROPSHEETPAGEW record;
  DLGTEMPLATE form;
  HWND window = nullptr;
};

// SheetProc reaches this through DWLP_USER. current is -1 while no page counts as shown. pages
// must not grow once a page has been made, because each page dialog is given the address of its
// record inside the vector.
struct Sheet {
  const PROPSHEETHEADERW* header = nullptr;
  std::vector<Page> pages;
  int current = -1;
  HWND window = nullptr;
  HWND tab = nullptr;
};

// Sends one PSN_ code to a page and returns its answer. A page that was not made yet, or is gone,
// counts as answering 0, which callers read as consent.
LRESULT NotifyPage(Sheet& sheet, int index, UINT code) {
  HWND page = sheet.pages[static_cast<size_t>(index)].window;
  if (page == nullptr || !IsWindow(page)) {
    return 0;
  }
  PSHNOTIFY notify;
  notify.hdr.hwndFrom = sheet.window;
  notify.hdr.idFrom = 0;
  notify.hdr.code = code;
  const LRESULT answer = SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  // A dialog procedure may return the answer itself or leave it in DWLP_MSGRESULT, so the second
  // is read when the first is 0. The page may have been destroyed while handling the message,
  // hence the new IsWindow test.
  return answer != 0 || !IsWindow(page) ? answer : GetWindowLongW(page, DWLP_MSGRESULT);
}

// The sheet's client area above its menu bar.
RECT SheetClient(const Sheet& sheet) {
  RECT client;
  GetClientRect(sheet.window, &client);
  HWND bar = SHFindMenuBar(sheet.window);
  if (bar != nullptr && IsWindowVisible(bar)) {
    RECT barRect;
    GetClientRect(bar, &barRect);
    // A client rectangle starts at 0, so barRect.bottom is the bar's height: a client 320 high
    // with a bar of 26 leaves 294, and the bar is moved to y 294. Asking for the area therefore
    // also puts the bar in its place.
    client.bottom = std::max<LONG>(client.bottom - barRect.bottom, 0);
    MoveWindow(bar, 0, client.bottom, client.right, barRect.bottom, TRUE);
  }
  return client;
}

// The part of the sheet left for a page: with FALSE, TCM_ADJUSTRECT turns the tab control's outer
// rectangle into the display area inside it.
RECT PageArea(const Sheet& sheet) {
  RECT area = SheetClient(sheet);
  if (sheet.tab != nullptr) {
    RECT tab = area;
    SendMessageW(sheet.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&tab));
    area = tab;
  }
  return area;
}

// Fits the tab control and every page made so far, hidden ones too, so a page is already the right
// size when it is turned to.
void LayOut(Sheet& sheet) {
  const RECT client = SheetClient(sheet);
  if (sheet.tab != nullptr) {
    MoveWindow(sheet.tab, 0, 0, client.right, client.bottom, TRUE);
  }
  const RECT area = PageArea(sheet);
  for (Page& page : sheet.pages) {
    if (page.window != nullptr) {
      MoveWindow(page.window, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
  }
}

// Turns to a page, making its window on first use. False means that the index is out of range, the
// page in front refused to leave, or the new page could not be made.
bool Show(Sheet& sheet, int index) {
  if (index < 0 || index >= static_cast<int>(sheet.pages.size())) {
    return false;
  }
  // Showing the page that is already current skips the question and the hiding, but still sends
  // PSN_SETACTIVE and sets the focus again.
  if (sheet.current >= 0 && sheet.current != index) {
    if (NotifyPage(sheet, sheet.current, PSN_KILLACTIVE) != 0) {
      return false;
    }
    ShowWindow(sheet.pages[static_cast<size_t>(sheet.current)].window, SW_HIDE);
  }
  Page& page = sheet.pages[static_cast<size_t>(index)];
  if (page.window == nullptr) {
    // The page's procedure gets the address of its record in WM_INITDIALOG, where it can read its
    // own lParam field.
    page.window = CreateDialogIndirectParamW(page.record.hInstance, &page.form, sheet.window, page.record.pfnDlgProc,
                                             reinterpret_cast<LPARAM>(&page.record));
    if (page.window == nullptr) {
      return false;
    }
    LayOut(sheet);
  }
  sheet.current = index;
  // Keeps the tab in step when the page was turned by Ctrl+Tab or by PSM_SETCURSEL and not by
  // tapping a tab.
  SendMessageW(sheet.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  NotifyPage(sheet, index, PSN_SETACTIVE);
  // PSN_SETACTIVE goes out before the page becomes visible, so it can fill its controls first; its
  // handler may also have destroyed the page.
  if (IsWindow(page.window)) {
    ShowWindow(page.window, SW_SHOW);
    if (HWND first = GetNextDlgTabItem(page.window, nullptr, FALSE)) {
      FocusDialogControl(first);
    } else {
      SetFocus(sheet.tab);
    }
  }
  return true;
}

// OK: every page made applies, in order; a page that refuses is shown.
bool Apply(Sheet& sheet) {
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    if (sheet.pages[i].window != nullptr && NotifyPage(sheet, static_cast<int>(i), PSN_APPLY) != PSNRET_NOERROR) {
      Show(sheet, static_cast<int>(i));
      return false;
    }
  }
  return true;
}

// Goes over all the pages, since NotifyPage passes over those without a window.
void Reset(Sheet& sheet) {
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    NotifyPage(sheet, static_cast<int>(i), PSN_RESET);
  }
}

// Returns TRUE for what it handled, with any answer for the sender in DWLP_MSGRESULT. sheet is
// null for messages that arrive before WM_INITDIALOG has stored the pointer.
INT_PTR SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* sheet = reinterpret_cast<Sheet*>(GetWindowLongW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongW(window, DWLP_USER, lParam);
      // Stored here because Show, LayOut and the rest need the window before
      // CreateDialogIndirectParamW has returned it.
      reinterpret_cast<Sheet*>(lParam)->window = window;
      return FALSE;
    case WM_SIZE:
      if (sheet != nullptr) {
        LayOut(*sheet);
      }
      return TRUE;
    case WM_COMMAND:
      if (sheet == nullptr) {
        return FALSE;
      }
      if (LOWORD(wParam) == IDOK) {
        if (Apply(*sheet)) {
          // This only marks the dialog as ended; RunSheet sees that before it takes the next
          // message, and PropertySheetW destroys the window.
          EndDialog(window, 1);
        }
      } else if (LOWORD(wParam) == IDCANCEL) {
        Reset(*sheet);
        EndDialog(window, 0);
      }
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (sheet != nullptr && header->hwndFrom == sheet->tab) {
        if (header->code == TCN_SELCHANGING) {
          // A nonzero result makes the tab control keep its present tab, so a page that refuses
          // PSN_KILLACTIVE stays in front.
          SetWindowLongW(window, DWLP_MSGRESULT,
                         sheet->current >= 0 && NotifyPage(*sheet, sheet->current, PSN_KILLACTIVE) != 0);
        } else if (header->code == TCN_SELCHANGE) {
          const int chosen = static_cast<int>(SendMessageW(sheet->tab, TCM_GETCURSEL, 0, 0));
          const int previous = sheet->current;
          // The old page already agreed to leave at TCN_SELCHANGING. With current at -1, Show does
          // not ask it a second time, so it has to be hidden here.
          sheet->current = -1;
          ShowWindow(sheet->pages[static_cast<size_t>(previous)].window, SW_HIDE);
          Show(*sheet, chosen);
        }
      }
      return TRUE;
    }
    case PSM_PRESSBUTTON:
      // Posted, so that a page pressing the button from its own handler returns before the sheet
      // applies or resets. Any button other than PSBTN_CANCEL counts as OK.
      PostMessageW(window, WM_COMMAND, MAKEWPARAM(wParam == PSBTN_CANCEL ? IDCANCEL : IDOK, 0), 0);
      return TRUE;
    case PSM_GETTABCONTROL: SetWindowLongW(window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(sheet != nullptr ? sheet->tab : nullptr)); return TRUE;
    case PSM_GETCURRENTPAGEHWND:
      SetWindowLongW(window, DWLP_MSGRESULT,
                     reinterpret_cast<LONG_PTR>(sheet != nullptr && sheet->current >= 0
                                                    ? sheet->pages[static_cast<size_t>(sheet->current)].window
                                                    : nullptr));
      return TRUE;
    case PSM_SETCURSEL:
      if (sheet != nullptr) {
        Show(*sheet, static_cast<int>(wParam));
      }
      return TRUE;
    default: return FALSE;
  }
}

// Fills sheet.pages from the caller's records; false as soon as one template cannot be loaded,
// before any window exists.
bool MakePages(Sheet& sheet) {
  const PROPSHEETHEADERW& header = *sheet.header;
  for (UINT i = 0; i < header.nPages; ++i) {
    const PROPSHEETPAGEW& record = header.ppsp[i];
    HRSRC resource = FindResourceW(record.hInstance, record.pszTemplate, RT_DIALOG);
    const auto* form = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(record.hInstance, resource)));
    if (form == nullptr) {
      return false;
    }
    Page page{record, *form, nullptr};
    // A template may describe a pop-up dialog; as a page it has to be a child at the origin, and
    // LayOut then gives it its real place.
    page.form.style = (form->style & ~WS_POPUP) | WS_CHILD;
    page.form.x = page.form.y = 0;
    sheet.pages.push_back(page);
  }
  return true;
}

void AddTabs(Sheet& sheet) {
  sheet.tab = CreateWindowExW(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, sheet.window,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(kTabId)), nullptr, nullptr);
  SendMessageW(sheet.tab, WM_SETFONT, reinterpret_cast<WPARAM>(LookFont()), 0);
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    const Page& page = sheet.pages[i];
    TCITEMW item;
    item.mask = TCIF_TEXT;
    // The title counts only with PSP_USETITLE; otherwise the tab shows the caption of the page's
    // template.
    item.pszText = (page.record.dwFlags & PSP_USETITLE) != 0 && page.record.pszTitle != nullptr ? page.record.pszTitle
                                                                                                   : page.form.caption;
    SendMessageW(sheet.tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
}

// The sheet's loop: Ctrl+Tab turns pages before the dialog keys apply.
INT_PTR RunSheet(Sheet& sheet) {
  MSG msg;
  for (;;) {
    // Looked up anew in each round, because any message may have ended or destroyed the sheet. A
    // sheet destroyed without EndDialog counts as cancelled.
    DialogRecord* record = FindDialogRecord(sheet.window);
    if (record == nullptr) {
      return 0;
    }
    if (record->ended) {
      return record->result;
    }
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return 0;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
      const int count = static_cast<int>(sheet.pages.size());
      // Stepping back is stepping count - 1 forward, which keeps the remainder from going
      // negative: with 3 pages and page 0 shown, (0 + 2) % 3 gives page 2.
      const int step = (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? count - 1 : 1;
      Show(sheet, (sheet.current + step) % count);
      continue;
    }
    if (!IsDialogMessageW(sheet.window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

}  // namespace

INT_PTR PropertySheetW(const PROPSHEETHEADERW* header) {
  if (header == nullptr || header->ppsp == nullptr || header->nPages == 0 || header->nPages > kMaxSheetPages) {
    return -1;
  }
  Sheet sheet;
  sheet.header = header;
  if (!MakePages(sheet)) {
    return -1;
  }
  HWND owner = header->hwndParent;
  // A child window cannot own the sheet, so the search climbs to the top-level window around it.
  while (owner != nullptr && (StyleOf(owner) & WS_CHILD) != 0) {
    owner = GetParent(owner);
  }
  DLGTEMPLATE frame;
  frame.style = WS_POPUP;
  frame.caption = header->pszCaption != nullptr ? header->pszCaption : u"";
  frame.cx = 240;
  frame.cy = 240;
  // EnableWindow returns nonzero for a window that was already disabled, so the flag is true only
  // if this call disabled the owner. An owner that was disabled before stays so afterwards.
  const bool disabledOwner = owner != nullptr && IsWindow(owner) && !EnableWindow(owner, FALSE);
  HWND window = CreateDialogIndirectParamW(header->hInstance, &frame, owner, &SheetProc, reinterpret_cast<LPARAM>(&sheet));
  INT_PTR result = -1;
  if (window != nullptr) {
    FindDialogRecord(window)->modal = true;
    // Done before the callback, which may ask for the tab control with PSM_GETTABCONTROL.
    AddTabs(sheet);
    if ((header->dwFlags & PSH_USECALLBACK) != 0 && header->pfnCallback != nullptr) {
      header->pfnCallback(window, PSCB_INITIALIZED, 0);
    }
    if ((header->dwFlags & PSH_MAXIMIZE) != 0) {
      SHINITDLGINFO init;
      init.dwMask = SHIDIM_FLAGS;
      init.hDlg = window;
      init.dwFlags = SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_DONEBUTTON;
      SHInitDialog(&init);
    }
    // The tab control was made with no size, so it is laid out here even if nothing above has
    // resized the frame.
    LayOut(sheet);
    const UINT start = header->nStartPage < header->nPages ? header->nStartPage : 0;
    // The callback may have destroyed the window. A start page that cannot be shown gives -1
    // without running the loop.
    result = IsWindow(window) && Show(sheet, static_cast<int>(start)) ? RunSheet(sheet) : -1;
  }
  // The owner is enabled before the sheet is destroyed, because a disabled window cannot take the
  // activation that the sheet gives up.
  if (disabledOwner && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
  }
  if (window != nullptr && IsWindow(window)) {
    DestroyWindow(window);
  }
  if (owner != nullptr && IsWindow(owner)) {
    SetForegroundWindow(owner);
  }
  return result;
}

}  // namespace nubrio::platform
