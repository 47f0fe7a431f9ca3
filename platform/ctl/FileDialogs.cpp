/*
 * Lets the user pick a path in a modal dialog and writes it into the caller's request. Both public
 * calls go through Run, which uses up a queued answer if there is one and otherwise keeps a
 * FileDialog on its stack while DialogProc works on it. The folder and the filter decide what Fill
 * reads into the entries, and each list row has the index of its entry. Accept turns the focus,
 * the selected row and the typed name into either a change of folder or the chosen path, which
 * Give then copies out. The answer queue and the last error are shared by all calls.
 */
#include "platform/ctl/FileDialogs.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/ctl/ControlSupport.h"
#include "platform/ctl/Dialogs.h"
#include "platform/ctl/ImageList.h"
#include "platform/ctl/ListView.h"
#include "platform/ctl/MessageBox.h"
#include "platform/ctl/ShellModule.h"
#include "platform/fs/FindFile.h"
#include "platform/fs/FileInfo.h"
#include "platform/res/ResourceIcons.h"
#include "platform/res/StringTable.h"
#include "platform/win/Display.h"

namespace nubrio::platform {

namespace {

constexpr WORD kTemplate = 5980;
constexpr int kList = 5981;
constexpr int kNameLabel = 5982;
constexpr int kName = 5983;
constexpr int kTypeLabel = 5984;
constexpr int kType = 5985;
constexpr WORD kFolderIcon = 214;
constexpr WORD kFileIcon = 137;
// These number strings, not controls, so 5984 and 5985 can appear in both groups without a clash.
constexpr UINT kOpenTitle = 5984;
constexpr UINT kSaveTitle = 5985;
constexpr UINT kReplaceText = 5988;
// Entries of a folder listed at most.
constexpr size_t kMaxEntries = 10000;

// Created on first use and never destroyed, so the queue stays valid while other static objects
// are torn down. An entry without a value stands for a cancelled dialog.
std::deque<std::optional<std::u16string>>& Answers() {
  static auto* answers = new std::deque<std::optional<std::u16string>>;
  return *answers;
}

// Run clears this at its start, so after a FALSE result zero means cancelled or not shown, and
// another value tells what failed.
DWORD g_lastError = 0;

struct Filter {
  std::u16string name;
  std::vector<std::u16string> patterns;
};

struct Entry {
  std::u16string name;
  bool folder = false;
};

// The state of one dialog. It lives in Run's frame for as long as the modal call lasts, and the
// window keeps only a pointer to it.
struct FileDialog {
  OPENFILENAMEW* request = nullptr;
  bool save = false;
  std::vector<Filter> filters;
  // Counts from 0 and must be a valid index into filters, because Read uses it unchecked; the
  // request's nFilterIndex counts from 1.
  size_t filter = 0;
  // Begins with a backslash wherever it is set, which GoUp relies on when it looks for the last
  // one.
  std::u16string folder = u"\\";
  std::vector<Entry> entries;
  std::u16string chosen;
  HIMAGELIST icons = nullptr;
};

// The separator is added only where it is missing, so the root and "a" give "\a", not "\\a".
std::u16string Join(const std::u16string& folder, std::u16string_view name) {
  std::u16string path = folder;
  if (path.empty() || path.back() != u'\\') {
    path += u'\\';
  }
  return path + std::u16string(name);
}

// Walks the pairs of zero-ended strings: a name "Text" followed by "*.txt;*.htm" becomes one
// filter with two patterns. At most 64 filters are read.
std::vector<Filter> ReadFilters(const WCHAR* text) {
  std::vector<Filter> filters;
  while (text != nullptr && *text != 0 && filters.size() < 64) {
    const std::u16string name = text;
    text += name.size() + 1;
    const std::u16string patterns = text;
    text += patterns.size() + 1;
    Filter filter{name, {}};
    size_t start = 0;
    while (start <= patterns.size()) {
      // The last pattern has no semicolon after it, so the search result is clamped to the end of
      // the string; start then passes the size and the loop ends. Empty pieces, as in "a;;b", are
      // skipped.
      const size_t end = std::min(patterns.find(u';', start), patterns.size());
      if (end > start) {
        filter.patterns.push_back(patterns.substr(start, end - start));
      }
      start = end + 1;
    }
    filters.push_back(std::move(filter));
    // An empty pattern string may be the zero that closes the whole list. The pointer has then
    // moved past the end, so nothing more may be read from it.
    if (patterns.empty()) {
      break;
    }
  }
  // The result is never empty, which lets Run subtract 1 from its size and Read index it without a
  // test.
  if (filters.empty()) {
    filters.push_back(Filter{u"*.*", {u"*.*"}});
  }
  return filters;
}

bool Matches(const Filter& filter, std::u16string_view name) {
  return std::any_of(filter.patterns.begin(), filter.patterns.end(),
                     [&](const std::u16string& pattern) { return MatchesWildcard(name, pattern); });
}

bool LessIgnoringCase(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return FoldAsciiCase(x) < FoldAsciiCase(y); });
}

// Replaces the entries with the present content of the folder. A folder that can't be searched
// gives an empty list, not an error.
void Read(FileDialog& dialog) {
  std::vector<Entry> folders;
  std::vector<Entry> files;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(Join(dialog.folder, u"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    // The first result already came with FindFirstFileW, so it is handled before the next is asked
    // for. The size limit counts folders and files together.
    do {
      Entry entry{data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
      // Folders bypass the filter; otherwise "*.txt" would hide the way down to files deeper in
      // the tree.
      if (entry.folder) {
        folders.push_back(std::move(entry));
      } else if (Matches(dialog.filters[dialog.filter], entry.name)) {
        files.push_back(std::move(entry));
      }
    } while (folders.size() + files.size() < kMaxEntries && FindNextFileW(find, &data));
    FindClose(find);
  }
  auto byName = [](const Entry& a, const Entry& b) { return LessIgnoringCase(a.name, b.name); };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  dialog.entries = std::move(folders);
  dialog.entries.insert(dialog.entries.end(), files.begin(), files.end());
}

// Reads the folder again and rebuilds the list from it. The row whose name equals select, case
// included, becomes the selected one; with an empty or unknown name it is the first row.
void Fill(HWND window, FileDialog& dialog, std::u16string_view select) {
  Read(dialog);
  HWND list = GetDlgItem(window, kList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  int selected = 0;
  for (size_t i = 0; i < dialog.entries.size(); ++i) {
    LVITEMW item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    // Rows go in with the index of their entry. Accept and the change notification use a row
    // number directly as an index into entries, so this order must hold.
    item.iItem = static_cast<int>(i);
    item.pszText = dialog.entries[i].name.data();
    // The numbers follow the order in which Initialize adds the icons: folder first, then file.
    item.iImage = dialog.entries[i].folder ? 0 : 1;
    item.lParam = static_cast<LPARAM>(i);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (!select.empty() && dialog.entries[i].name == select) {
      selected = static_cast<int>(i);
    }
  }
  if (!dialog.entries.empty()) {
    LVITEMW state;
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&state));
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), 0);
  }
}

// Starting from -1 makes the search include the first row; the result is -1 when nothing is
// selected.
int Selected(HWND window) {
  return static_cast<int>(SendDlgItemMessageW(window, kList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Places the controls over the dialog's whole client area: the list above,
// the name, the filter and the buttons in rows at the bottom.
void LayOut(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const int pad = ScaleToScreen(4);
  const int row = ScaleToScreen(20);
  const int label = ScaleToScreen(50);
  // The rows are placed from the bottom up and the list gets the rest. With no scaling and a
  // client height of 268, the buttons start at 240, the filter at 216 and the name at 192, and the
  // list is 184 high.
  const int buttons = client.bottom - pad - ScaleToScreen(24);
  const int type = buttons - pad - row;
  const int name = type - pad - row;
  MoveWindow(GetDlgItem(window, kList), pad, pad, client.right - 2 * pad, std::max(name - 2 * pad, 0), TRUE);
  MoveWindow(GetDlgItem(window, kNameLabel), pad, name + 2, label, row, TRUE);
  MoveWindow(GetDlgItem(window, kName), pad + label + 2, name, client.right - 2 * pad - label - 2, row, TRUE);
  MoveWindow(GetDlgItem(window, kTypeLabel), pad, type + 2, label, row, TRUE);
  MoveWindow(GetDlgItem(window, kType), pad + label + 2, type, client.right - 2 * pad - label - 2, row, TRUE);
  // Three pads are taken off: left, between the buttons and right. A client width of 240 gives two
  // buttons of 114.
  const int width = (client.right - 3 * pad) / 2;
  MoveWindow(GetDlgItem(window, IDOK), pad, buttons, width, ScaleToScreen(24), TRUE);
  MoveWindow(GetDlgItem(window, IDCANCEL), 2 * pad + width, buttons, width, ScaleToScreen(24), TRUE);
  HWND list = GetDlgItem(window, kList);
  RECT listClient;
  // Measured after the list has been moved, so the column follows the list's new width.
  GetClientRect(list, &listClient);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(listClient.right - ScaleToScreen(8), 0));
}

void Initialize(HWND window, FileDialog& dialog) {
  // Stored before the other steps, because resizing and filling can send messages for which
  // DialogProc needs this pointer.
  SetWindowLongW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(&dialog));
  SetWindowTextW(window, dialog.request->lpstrTitle != nullptr ? dialog.request->lpstrTitle
                                                                : LoadLocalStringW(dialog.save ? kSaveTitle : kOpenTitle));
  SHINITDLGINFO init;
  init.dwMask = SHIDIM_FLAGS;
  init.hDlg = window;
  init.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
  SHInitDialog(&init);
  HWND list = GetDlgItem(window, kList);
  LVCOLUMNW column;
  column.mask = LVCF_WIDTH;
  // Only a starting width; LayOut sets the real one below.
  column.cx = ScaleToScreen(200);
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  const int side = GetScreenMetrics().dpi >= 130 ? 32 : 16;
  dialog.icons = ImageList_Create(side, side, ILC_MASK, 2, 0);
  // The order fixes the image indexes that Fill uses. The image list keeps its own copy of each
  // icon, so the loaded one is destroyed at once.
  for (WORD icon : {kFolderIcon, kFileIcon}) {
    HICON handle = static_cast<HICON>(LoadImageW(nullptr, MakeIntResource(icon), IMAGE_ICON, side, side, 0));
    ImageList_ReplaceIcon(dialog.icons, -1, handle);
    DestroyIcon(handle);
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(dialog.icons));
  // The filters are added in their own order, so the index of the combo box's choice can serve as
  // the filter index.
  for (const Filter& filter : dialog.filters) {
    SendDlgItemMessageW(window, kType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.name.c_str()));
  }
  SendDlgItemMessageW(window, kType, CB_SETCURSEL, dialog.filter, 0);
  if (dialog.save && dialog.request->lpstrFile != nullptr) {
    SetDlgItemTextW(window, kName, dialog.request->lpstrFile);
  }
  // The layout comes first so that Fill scrolls the selected row into view in a list of its final
  // size.
  LayOut(window);
  Fill(window, dialog, u"");
}

// The name may be a reference into dialog.entries, as it is when Accept calls. It is used up
// before Fill replaces the entries and must not be read afterwards.
void OpenFolder(HWND window, FileDialog& dialog, const std::u16string& name) {
  dialog.folder = Join(dialog.folder, name);
  Fill(window, dialog, u"");
}

// Cuts the last part off the folder and selects it in the parent: "\A\B" becomes "\A" with "B"
// selected, and "\A" becomes the root with "A" selected. At the root nothing happens.
void GoUp(HWND window, FileDialog& dialog) {
  if (dialog.folder.size() <= 1) {
    return;
  }
  const size_t cut = dialog.folder.find_last_of(u'\\');
  const std::u16string left = dialog.folder.substr(cut + 1);
  dialog.folder = cut == 0 ? u"\\" : dialog.folder.substr(0, cut);
  Fill(window, dialog, left);
}

// Where the dialog ends: a file to take, or false to stay open.
bool Accept(HWND window, FileDialog& dialog) {
  const int selected = Selected(window);
  // The focus decides what is meant: in the list the selected row counts, elsewhere the typed name
  // does.
  const bool inList = GetFocus() == GetDlgItem(window, kList);
  if (inList && selected >= 0 && dialog.entries[static_cast<size_t>(selected)].folder) {
    OpenFolder(window, dialog, dialog.entries[static_cast<size_t>(selected)].name);
    return false;
  }
  std::u16string name = WindowText(GetDlgItem(window, kName));
  // A selected file also stands in for an empty name box. A selected folder does not, so OK with
  // an empty box then leaves the dialog open.
  if ((inList || name.empty()) && selected >= 0 && !dialog.entries[static_cast<size_t>(selected)].folder) {
    name = dialog.entries[static_cast<size_t>(selected)].name;
  }
  if (name.empty()) {
    return false;
  }
  // A name that starts with a backslash is taken as a full path, any other as relative to the
  // folder shown.
  const std::u16string path = name.front() == u'\\' ? name : Join(dialog.folder, name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A typed folder is entered, not returned. The name box is emptied afterwards, since a "Docs"
  // left there would next be looked for as "\Docs\Docs".
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    dialog.folder = path;
    Fill(window, dialog, u"");
    SetDlgItemTextW(window, kName, u"");
    return false;
  }
  if (dialog.save && attributes != INVALID_FILE_ATTRIBUTES && (dialog.request->Flags & OFN_OVERWRITEPROMPT) != 0) {
    std::u16string question = LoadLocalStringW(kReplaceText);
    // Only the first "%s" is replaced, as plain text, so a percent sign in the file name has no
    // effect. Without the mark the question is shown as it is.
    const size_t mark = question.find(u"%s");
    if (mark != std::u16string::npos) {
      question.replace(mark, 2, name);
    }
    if (MessageBoxW(window, question.c_str(), WindowText(window).c_str(), MB_YESNO) != IDYES) {
      return false;
    }
  }
  // The dialog stays open on a missing file only if the request demands an existing one; otherwise
  // the path is returned as typed.
  if (!dialog.save && attributes == INVALID_FILE_ATTRIBUTES && (dialog.request->Flags & OFN_FILEMUSTEXIST) != 0) {
    return false;
  }
  dialog.chosen = path;
  return true;
}

// The pointer is null until WM_INITDIALOG has stored it, so the messages that can come earlier
// test for that.
INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* dialog = reinterpret_cast<FileDialog*>(GetWindowLongW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: Initialize(window, *reinterpret_cast<FileDialog*>(lParam)); return TRUE;
    case WM_SIZE:
      if (dialog != nullptr) {
        LayOut(window);
      }
      return TRUE;
    case WM_COMMAND:
      if (dialog == nullptr) {
        return FALSE;
      }
      if (LOWORD(wParam) == IDOK) {
        if (Accept(window, *dialog)) {
          EndDialog(window, IDOK);
        }
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(window, IDCANCEL);
        return TRUE;
      }
      if (LOWORD(wParam) == kType && HIWORD(wParam) == CBN_SELCHANGE) {
        // The combo box answers -1 when it has no choice; raised to 0, this stays a valid filter
        // index instead of becoming a huge unsigned one.
        dialog->filter = static_cast<size_t>(std::max<LRESULT>(SendDlgItemMessageW(window, kType, CB_GETCURSEL, 0, 0), 0));
        Fill(window, *dialog, u"");
      }
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (dialog == nullptr || header->idFrom != kList) {
        return FALSE;
      }
      if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_BACK) {
        GoUp(window, *dialog);
      } else if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Only a file that becomes selected fills the name box. A row losing its selection, or a
        // folder, leaves the typed name alone.
        if ((change->uNewState & LVIS_SELECTED) != 0 && change->iItem >= 0 &&
            static_cast<size_t>(change->iItem) < dialog->entries.size() &&
            !dialog->entries[static_cast<size_t>(change->iItem)].folder) {
          SetDlgItemTextW(window, kName, dialog->entries[static_cast<size_t>(change->iItem)].name.c_str());
        }
      } else if (header->code == NM_DBLCLK) {
        // Takes the same way as OK, so with the focus in the list a folder opens and a file ends
        // the dialog.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
      }
      return TRUE;
    }
    case WM_DESTROY:
      // The dialog state outlives the window, so the icons can still be reached here; the null
      // keeps them from being destroyed twice.
      if (dialog != nullptr && dialog->icons != nullptr) {
        ImageList_Destroy(dialog->icons);
        dialog->icons = nullptr;
      }
      return FALSE;
    default: return FALSE;
  }
}

// Copies the path out as the request asks; false when it does not fit.
bool Give(OPENFILENAMEW& request, const std::u16string& path) {
  // One more character is needed for the ending zero: a path of 10 needs room for 11. The check
  // comes before any writing, so on failure the request's buffer is untouched.
  if (request.lpstrFile == nullptr || path.size() + 1 > request.nMaxFile) {
    g_lastError = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::copy(path.begin(), path.end(), request.lpstrFile);
  request.lpstrFile[path.size()] = 0;
  const size_t slash = path.find_last_of(u'\\');
  request.nFileOffset = static_cast<WORD>(slash == std::u16string::npos ? 0 : slash + 1);
  const size_t dot = path.find_last_of(u'.');
  // For "\Docs\a.txt" the file offset is 6 and the extension offset 8. A dot in a folder name
  // doesn't count: "\v1.2\readme" gives 12, the place of the ending zero.
  request.nFileExtension = static_cast<WORD>(dot == std::u16string::npos || dot < request.nFileOffset ? path.size() : dot + 1);
  if (request.lpstrFileTitle != nullptr && request.nMaxFileTitle > 0) {
    const std::u16string title = path.substr(request.nFileOffset);
    // Unlike the path, a title that is too long is cut to fit and is no error.
    const size_t count = std::min<size_t>(title.size(), request.nMaxFileTitle - 1);
    std::copy_n(title.begin(), count, request.lpstrFileTitle);
    request.lpstrFileTitle[count] = 0;
  }
  return true;
}

BOOL Run(OPENFILENAMEW* request, bool save) {
  g_lastError = 0;
  if (request == nullptr) {
    g_lastError = CDERR_GENERALCODES;
    return FALSE;
  }
  // Runs before the queue is tested, so an answer it adds already counts for this call.
  TakePendingAnswers();
  if (!Answers().empty()) {
    // Moved out before the entry is popped, because popping ends the entry's life. The answer is
    // used up even when Give then fails.
    std::optional<std::u16string> answer = std::move(Answers().front());
    Answers().pop_front();
    return answer.has_value() && Give(*request, *answer) ? TRUE : FALSE;
  }
  FileDialog dialog;
  dialog.request = request;
  dialog.save = save;
  dialog.filters = ReadFilters(request->lpstrFilter);
  // Turns the count from 1 into an index and clamps it: with three filters, 5 gives index 2, and 0
  // gives the first.
  dialog.filter = request->nFilterIndex > 0 ? std::min<size_t>(request->nFilterIndex - 1, dialog.filters.size() - 1) : 0;
  if (request->lpstrInitialDir != nullptr && *request->lpstrInitialDir != 0) {
    dialog.folder = request->lpstrInitialDir;
    // A backslash left at the end would be the one GoUp cuts at, so going up would stay in the
    // same folder. "Docs\" ends up as "\Docs".
    while (dialog.folder.size() > 1 && dialog.folder.back() == u'\\') {
      dialog.folder.pop_back();
    }
    if (dialog.folder.front() != u'\\') {
      dialog.folder.insert(dialog.folder.begin(), u'\\');
    }
  }
  const INT_PTR result = DialogBoxParamW(nullptr, MakeIntResource(kTemplate), request->hwndOwner, &DialogProc,
                                         reinterpret_cast<LPARAM>(&dialog));
  if (result != IDOK) {
    return FALSE;
  }
  // The user's filter goes back counted from 1, even if the path then turns out not to fit.
  request->nFilterIndex = static_cast<DWORD>(dialog.filter + 1);
  return Give(*request, dialog.chosen) ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* request) { return Run(request, false); }

BOOL GetSaveFileNameW(OPENFILENAMEW* request) { return Run(request, true); }

DWORD CommDlgExtendedError() { return g_lastError; }

// Answers are used in the order they were queued, one for each dialog call.
void QueueFileDialogAnswer(std::optional<std::u16string> answer) { Answers().push_back(std::move(answer)); }

void ClearFileDialogAnswers() { Answers().clear(); }

}  // namespace nubrio::platform
