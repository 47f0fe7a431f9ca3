/*
 * Shows the annotation list with its toolbar, status bar and soft keys, and carries out its
 * commands. AnnotationList decides which rows exist, their order and which is selected; this
 * window copies that state into the list control with ShowRows after each change and feeds the
 * user's selection back. Create comes first, with the bars hidden until Show. Reading and changing
 * annotations goes through the source, while questions, dialogs and leaving the list go to the
 * host.
 */
#include "library/annotations/AnnotationListWindow.h"

#include <ostream>
#include <string>

#include "book/sidefile/AnnotationFile.h"
#include "core/system/ShellApi.h"
#include "gui/dialog/UiFonts.h"
#include "library/LibraryText.h"
#include "library/annotations/AnnotationKind.h"
#include "library/annotations/AnnotationListHost.h"
#include "library/annotations/AnnotationSource.h"
#include "platform/backend/Utf8.h"
#include "platform/ctl/ControlStyles.h"
#include "platform/ctl/ListView.h"
#include "platform/win/Win.h"
#include "platform/win/WindowData.h"

namespace nubrio {

using namespace platform;

namespace {

namespace Command {
constexpr std::uint32_t kDone = 1;
constexpr std::uint32_t kDelete = 40023;
constexpr std::uint32_t kOpen = 40024;
constexpr std::uint32_t kOptions = 40041;
constexpr std::uint32_t kClose = 40048;
constexpr std::uint32_t kAscending = 40060;
constexpr std::uint32_t kDescending = 40061;
constexpr std::uint32_t kStatusBar = 40072;
constexpr std::uint32_t kLeftSoftKey = 40167;
constexpr std::uint32_t kModify = 40171;
}  // namespace Command

// The kinds whose text is edited in the row itself; the others go
// through the annotation text dialog.
bool EditsInPlace(std::uint32_t flags) { return flags == 1 || flags == 4 || flags == 8; }
// The two groups don't overlap, and a combined word such as 3 is in neither, so Modify does
// nothing for it.
bool EditsInDialog(std::uint32_t flags) { return flags == 2 || flags == 16 || flags == 32; }

std::string Quoted(const std::u16string& text) {
  std::string out = "\"";
  for (char c : Utf16ToUtf8(text)) {
    // Quotes and backslashes are escaped so that the end of the text stays recognisable in the
    // printed line.
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out + '"';
}

}  // namespace

AnnotationListWindow::AnnotationListWindow(AnnotationListHost& host, AnnotationSource& source)
    : m_host(host), m_source(source) {
  // The rows need the source before the first Load; without one they stay empty.
  m_rows.SetSource(&source);
}

AnnotationListWindow::~AnnotationListWindow() {
  // The items go before the image list their icons come from.
  DeleteAllItems();
  if (m_imageList != nullptr) {
    ImageList_Destroy(m_imageList);
  }
}

bool AnnotationListWindow::Create(HWND parent, ReaderFrameFace* frame, bool statusBar) {
  int size = 0;
  // Room for six icons, one per kind in the table.
  m_imageList = CreateIconImageList(parent, 6, size);
  // Icons are added in table order, which is what makes each row's iconIndex, 0 to 5, name the
  // right picture. Row 0 has no icon and is skipped.
  for (const AnnotationKindRow& kind : AnnotationKinds::Table().subspan(1)) {
    (void)ImageListAddResourceIcon(m_imageList, kind.iconResource, size);
  }
  m_parent = parent;
  SetOwner(parent, parent);
  SetControlId(kWindowId);
  SetImageList(m_imageList);
  if (!ListWindow::Create() || !CreateToolbar(kFilterMenu, 0)) {
    return false;
  }
  SetPopupMenu(kRowMenu);
  (void)CheckViewModeItem(40001);
  m_statusBar.Create(parent);
  m_statusBar.Show(false);
  // Only the choice is remembered here; the bar itself appears with the window.
  m_statusBarShown = statusBar;
  if (m_menuBar.Create(parent, kSoftKeys, frame)) {
    m_menuBar.Show(false);
  }
  // Nothing is loaded yet, so there is no row to act on.
  EnableRowCommands(false);
  return true;
}

void AnnotationListWindow::Load() {
  m_rows.Load();
  ShowRows();
}

void AnnotationListWindow::Refresh(std::uint32_t mask) {
  m_rows.Refresh(mask);
  ShowRows();
}

void AnnotationListWindow::ShowRows() {
  // Drawing is held back until the rebuild is complete.
  SetRedraw(false, false);
  // While set, OnSelectionChanged ignores the control. Otherwise, emptying and refilling it could
  // overwrite the selection in m_rows that is read just below.
  m_showing = true;
  DeleteAllItems();
  for (AnnotationRow* row : m_rows.GetShownRows()) {
    (void)InsertItem(row);
  }
  AnnotationRow* selected = m_rows.GetSelectedRow();
  if (selected != nullptr) {
    SelectItem(selected);
  }
  m_showing = false;
  // Set here because the selection handler was muted during the rebuild.
  EnableRowCommands(selected != nullptr);
  UpdateStatus();
  SetRedraw(true, true);
}

void AnnotationListWindow::UpdateStatus() {
  m_statusBar.SetText(m_rows.GetStatusText().c_str());
  // The key's caption follows the rows: it offers opening when there are some and closing when
  // there are none.
  m_menuBar.SetButtonText(static_cast<int>(Command::kLeftSoftKey), m_rows.GetLeftSoftKeyText());
}

void AnnotationListWindow::EnableRowCommands(bool enable) {
  for (std::uint32_t command : {Command::kOpen, Command::kModify, Command::kDelete}) {
    m_menuBar.EnableCommand(40176, command, enable);
  }
}

void AnnotationListWindow::Show(bool show) {
  // Compared before the base class shows or hides the window; asked afterwards, the old state
  // would be lost.
  const bool changed = show != IsShown();
  if (show) {
    // Setting the same order again rebuilds the shown rows under the current mask; it doesn't read
    // the file.
    m_rows.SetAscending(m_rows.IsAscending());
    ShowRows();
  }
  ListWindow::Show(show);
  m_menuBar.Show(show);
  (void)ShowDoneButton(m_parent, show);
  m_statusBar.Show(show && m_statusBarShown);
  // Toggled on a real change in either direction, so showing a window that is already shown
  // doesn't flip full screen.
  if (changed && m_fullScreenRequest) {
    m_host.ToggleFullScreenFromList();
  }
  if (show) {
    (void)TakeFocus();
  }
}

void AnnotationListWindow::LayOutIn(int left, int top, int right, int bottom) {
  // The menu bar lies along the foot across the whole width, whatever the
  // window's size; the status bar stands on it.
  const int menuHeight = m_menuBar.Place();
  // The height is asked for whether or not the bar is shown.
  const int statusHeight = m_statusBar.GetHeight();
  Layout(left, top, right, bottom - statusHeight);
  m_statusBar.PlaceAbove(left, right, bottom - menuHeight);
}

bool AnnotationListWindow::OnCommand(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The base class has the first say; only what it leaves goes to HandleCommand, by the low word
  // that holds the command id.
  if (ListWindow::OnCommand(wParam, lParam, result)) {
    return true;
  }
  if (HandleCommand(LOWORD(wParam))) {
    *result = 0;
    return true;
  }
  return false;
}

bool AnnotationListWindow::OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result) {
  if (header != nullptr && header->hwndFrom == GetList() && header->code == LVN_KEYDOWN) {
    const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
    // Escape and Back in the list act as the Close command. When the window is hidden,
    // HandleCommand refuses and this returns false.
    if (key == VK_ESCAPE || key == VK_BACK) {
      *result = 0;
      return HandleCommand(Command::kClose);
    }
  }
  return ListWindow::OnNotify(wParam, header, result);
}

bool AnnotationListWindow::HandleCommand(std::uint32_t command) {
  // A hidden list takes no commands, so they stay free for other handlers.
  if (!IsShown()) {
    return false;
  }
  std::uint32_t mask = 0;
  // Filter commands are looked up in the kind table, so a new kind's command needs no case below.
  if (AnnotationKinds::MaskOfFilter(command, mask)) {
    (void)CheckViewModeItem(command);
    Refresh(mask);
    return true;
  }
  switch (command) {
    case Command::kOpen: OpenSelected(); return true;
    case Command::kModify: ModifySelected(); return true;
    case Command::kDelete: DeleteSelected(); return true;
    case Command::kAscending:
    case Command::kDescending:
      m_rows.SetAscending(command == Command::kAscending);
      ShowRows();
      return true;
    case Command::kStatusBar: ToggleStatusBar(); return true;
    case Command::kOptions:
      (void)m_host.RunOptionsFromList(m_fullScreenRequest);
      return true;
    case Command::kLeftSoftKey:
      // Matches the caption: with rows the key opens the selected one, and with none it falls
      // through to closing the list.
      if (!m_rows.GetShownRows().empty()) {
        OpenSelected();
        return true;
      }
      [[fallthrough]];
    case Command::kDone:
    case Command::kClose: m_host.CloseAnnotationList(); return true;
    default: return false;
  }
}

void AnnotationListWindow::ToggleStatusBar() {
  m_statusBarShown = !m_statusBarShown;
  // The host is told even when the list is hidden; only the bar's visibility depends on IsShown.
  m_host.KeepStatusBarChoice(m_statusBarShown);
  m_statusBar.Show(m_statusBarShown && IsShown());
  RECT client;
  if (m_parent != nullptr && GetClientRect(m_parent, &client)) {
    // The list has to give up or regain the bar's space.
    LayOutIn(client.left, client.top, client.right, client.bottom);
  }
}

void AnnotationListWindow::OpenSelected() {
  const AnnotationRow* row = m_rows.GetSelectedRow();
  if (row == nullptr) {
    return;
  }
  m_source.GoToAnnotation(row->GetKey());
  // The host is told after the view has moved, and learns whether the target is a drawing.
  m_host.OnAnnotationOpened(row->GetKindBit() == AnnotationKinds::kDrawing);
}

void AnnotationListWindow::ModifySelected() {
  AnnotationRow* row = m_rows.GetSelectedRow();
  AnnotationFile* file = m_source.GetAnnotationFile();
  if (row == nullptr || file == nullptr) {
    return;
  }
  // The record's own flags are used, not the row's kind bit: in the flags 8 is a drawing and 32 a
  // link, in the list's bits the reverse.
  const std::uint32_t flags = file->GetBookmarkFlags(row->GetKey());
  if (EditsInPlace(flags)) {
    const LONG_PTR style = GetWindowLongW(GetList(), GWL_STYLE);
    // Label editing is allowed only for this one edit; OnEndLabelEdit takes the style away again.
    SetWindowLongW(GetList(), GWL_STYLE, style | static_cast<LONG_PTR>(LVS_EDITLABELS));
    SendMessageW(GetList(), LVM_EDITLABELW, static_cast<WPARAM>(m_rows.GetSelectedIndex()), 0);
    return;
  }
  if (!EditsInDialog(flags)) {
    return;
  }
  std::u16string text;
  (void)file->GetBookmarkText(row->GetKey(), BookmarkSlot::kNote, text);
  if (m_host.EditAnnotationText(flags, text)) {
    (void)m_source.SetAnnotationText(row->GetKey(), text);
    // Reads everything again, whether or not the text was stored, so the list shows what the file
    // holds. The row pointer is dead from here on.
    Load();
  }
}

void AnnotationListWindow::OnEndLabelEdit(WPARAM /*wParam*/, NMLVDISPINFOW* info) {
  // The control passes a null text when the edit was cancelled, and RenameSelected turns down an
  // empty one; in both cases the rows stay as they are.
  if (info != nullptr && info->item.pszText != nullptr && m_rows.RenameSelected(info->item.pszText)) {
    ShowRows();
  }
  // Runs after a cancelled or refused edit as well, so the style never stays on.
  const LONG_PTR style = GetWindowLongW(GetList(), GWL_STYLE);
  SetWindowLongW(GetList(), GWL_STYLE, style & ~static_cast<LONG_PTR>(LVS_EDITLABELS));
}

void AnnotationListWindow::DeleteSelected() {
  // The order matters: no question without a selected row, and no deletion without the user's
  // consent.
  if (m_rows.GetSelectedRow() != nullptr && m_host.ConfirmAnnotationDeletion() &&
      m_rows.DeleteSelected() == AnnotationList::DeleteResult::kDeleted) {
    ShowRows();
  }
  (void)TakeFocus();
}

void AnnotationListWindow::OnSelectionChanged(ListRow* item) {
  if (m_showing) {
    return;
  }
  const auto& shown = m_rows.GetShownRows();
  // A null item, or one not among the shown rows, ends as no selection, which also disables the
  // row commands.
  int index = AnnotationList::kNoSelection;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == item) {
      index = static_cast<int>(i);
    }
  }
  m_rows.Select(index);
  EnableRowCommands(index != AnnotationList::kNoSelection);
}

// Enter comes without a point; a tap opens only a row that was selected
// already, unless a single tap is to open.
void AnnotationListWindow::OnItemActivate(ListRow* item, bool wasSelected, int x, int y) {
  const bool enter = x == 0 && y == 0;
  // Opening works on the selection in m_rows, not on item, which is only checked for null.
  if (item != nullptr && (enter || wasSelected || m_singleTapOpens)) {
    OpenSelected();
  }
}

void AnnotationListWindow::OnItemDoubleClick(ListRow* item) {
  if (item != nullptr) {
    OpenSelected();
  }
}

void AnnotationListWindow::Print(std::ostream& out) const {
  const std::u16string soft = LoadLibraryString(m_rows.GetLeftSoftKeyText());
  // Writes the window's state as text: one line for the list, then one per shown row in display
  // order, with "sel" after the selected one. The status is empty while the bar is switched off.
  out << "list " << kWindowId << " status=" << Quoted(m_statusBarShown ? m_rows.GetStatusText() : u"")
      << " size=\"\" soft=" << Quoted(soft) << '\n';
  const AnnotationRow* selected = m_rows.GetSelectedRow();
  for (const AnnotationRow* row : m_rows.GetShownRows()) {
    out << "row " << Quoted(row->GetShownText()) << " icon=" << row->GetIconIndex() << (row == selected ? " sel" : "")
        << '\n';
  }
}

}  // namespace nubrio
