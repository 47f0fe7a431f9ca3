// LibraryWindow: the commands that run a dialog or a sheet with the list
// disabled meanwhile.

#include "gui/dialog/ReaderFrameFace.h"
#include "library/LibraryModel.h"
#include "library/about/AboutSheet.h"
#include "library/host/ShellCommands.h"
#include "library/window/BookPropertiesSheet.h"
#include "library/window/LibraryWindow.h"
#include "library/window/ReadingListsDialog.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

// Runs dialogs and sheets over the library window, keeping the list disabled so that it takes no
// input meanwhile. Most commands hand a private Run method to this helper, which checks that the
// list window still exists before it enables it and takes the focus back. The properties sheet
// does its own disabling, because it needs a row and is also opened by path. After a dialog that
// can change books or reading lists, the menu items and the rows are brought up to date.
void LibraryWindow::RunWithListDisabled(bool (LibraryWindow::*run)()) {
  EnableWindow(GetList(), FALSE);
  (void)(this->*run)();
  if (IsWindow(GetList())) {
    EnableWindow(GetList(), TRUE);
    (void)TakeFocus();
  }
}

bool LibraryWindow::ShowAboutSheet() {
  RunWithListDisabled(&LibraryWindow::RunAbout);
  return true;
}

bool LibraryWindow::RunAbout() {
  AboutSheet sheet;
  return sheet.Run(m_parent, &m_shell.WindowFace());
}

bool LibraryWindow::ShowOptionsSheet() {
  RunWithListDisabled(&LibraryWindow::RunOptions);
  return true;
}

bool LibraryWindow::RunOptions() {
  m_shell.ShowOptionsSheet();
  // The options may have changed the font family, so the list takes it from the settings again.
  ApplyListFont();
  return true;
}

bool LibraryWindow::ShowMemoryInfo() {
  RunWithListDisabled(&LibraryWindow::RunMemoryInfo);
  return true;
}

bool LibraryWindow::RunMemoryInfo() {
  m_shell.ShowMemoryDialog();
  return true;
}

bool LibraryWindow::ShowProperties() {
  LibraryListRow* row = Selected();
  if (row == nullptr || !RunPropertiesSheet(*row)) {
    return false;
  }
  (void)TakeFocus();
  return true;
}

bool LibraryWindow::RunPropertiesSheet(LibraryListRow& row) {
  LibraryModel* model = Model();
  if (model == nullptr) {
    return false;
  }
  EnableWindow(GetList(), FALSE);
  {
    // The inner block destroys the sheet before the list is enabled again.
    BookPropertiesSheet sheet(*model, row);
    (void)sheet.Run(m_parent, &m_shell.WindowFace());
  }
  EnableWindow(GetList(), TRUE);
  // The sheet works on the model, so the list names, the item's state and its icon are renewed
  // before Refresh filters the rows.
  RebuildReadingListItems();
  model->CheckItemAgain(row.Item());
  row.UpdateIcon();
  Refresh(m_categories);
  return true;
}

bool LibraryWindow::ShowPropertiesByPath(std::u16string_view path) {
  LibraryModel* model = Model();
  if (model == nullptr) {
    return false;
  }
  if (m_rows.empty()) {
    // The library has not been shown in this run: its books are found
    // first.
    model->Update();
    Reload();
  }
  // The path must match exactly. Unlike ShowProperties, this way in does not move the focus to the
  // list afterwards.
  for (const auto& row : m_rows) {
    if (row->Item().path == path) {
      return RunPropertiesSheet(*row);
    }
  }
  return false;
}

bool LibraryWindow::EditReadingLists() {
  RunWithListDisabled(&LibraryWindow::RunReadingLists);
  RebuildReadingListItems();
  Refresh(m_categories);
  return true;
}

bool LibraryWindow::RunReadingLists() {
  LibraryModel* model = Model();
  if (model == nullptr) {
    return false;
  }
  ReadingListsDialog dialog(*model, m_shell.Prompts());
  return dialog.Run(m_parent, &m_shell.WindowFace(), false);
}

}  // namespace nubrio
