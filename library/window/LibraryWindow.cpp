/*
 * Runs the window of the library list. Create builds the list, bars and icons, Show brings them on
 * screen after a model update, and the list's events become ratings, opened books and changed
 * commands. The model and the settings are fetched from the shell at each use and can be null, so
 * the code tests them first. m_sortKey decides whether painting and taps treat the second column
 * as stars. Folder events from the model all end in Reload, whatever the folder.
 */
#include "library/window/LibraryWindow.h"

#include <algorithm>

#include "gui/dialog/ReaderFrameFace.h"
#include "gui/dialog/TextHelpers.h"
#include "gui/dialog/UiFonts.h"
#include "library/LibraryItem.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"
#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "platform/backend/Utf8.h"
#include "platform/ctl/ImageList.h"
#include "platform/ctl/ListView.h"
#include "platform/ctl/Toolbar.h"
#include "platform/gdi/Icons.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

// The star of the ratings.
constexpr WORD kStarIcon = 127;
constexpr std::uint32_t kLibraryText = 5063;
constexpr std::uint32_t kStarCount = 5;

HICON LoadResourceIcon(WORD id) { return LoadIconW(nullptr, MakeIntResource(id)); }

}  // namespace

LibraryWindow::LibraryWindow(ShellCommands& shell) : m_shell(shell) {}

LibraryWindow::~LibraryWindow() {
  // The view state is saved while the window's parts still exist, and the model stops calling back
  // before the rows go.
  SaveViewState();
  if (m_starIcon != nullptr) {
    DestroyIcon(m_starIcon);
  }
  if (LibraryModel* model = Model(); model != nullptr && m_listening) {
    model->RemoveListener(this);
  }
  // The list view holds pointers to the rows: it goes first.
  DeleteAllItems();
  m_rows.clear();
  m_statusBar.Destroy();
  m_menuBar.Destroy();
  if (m_rowIcons != nullptr) {
    ImageList_Destroy(m_rowIcons);
  }
  if (m_toolImages != nullptr) {
    // The toolbar has to let go of its image list before that list is destroyed.
    if (HWND toolbar = GetToolbar()) {
      SendMessageW(toolbar, TB_SETIMAGELIST, 0, 0);
    }
    ImageList_Destroy(m_toolImages);
  }
}

LibraryModel* LibraryWindow::Model() const { return m_shell.Library(); }

ReaderSettings* LibraryWindow::Settings() const { return m_shell.WindowSettings(); }

bool LibraryWindow::Create(HWND parent) {
  m_parent = parent;
  SetOwner(parent, parent);
  SetControlId(kWindowId);
  m_rowIcons = ImageList_Create(m_iconSize, m_iconSize, ILC_COLOR32 | ILC_MASK, 8, 0);
  // The order matters, because a LibraryIconKind is the index into this image list.
  // ImageList_ReplaceIcon copies the picture, so each icon can be destroyed right away, while the
  // star icon is kept for painting.
  for (WORD id : kLibraryIconResources) {
    HICON icon = LoadResourceIcon(id);
    (void)ImageList_ReplaceIcon(m_rowIcons, -1, icon);
    if (icon != nullptr) {
      DestroyIcon(icon);
    }
  }
  SetImageList(m_rowIcons);
  m_starIcon = LoadResourceIcon(kStarIcon);
  if (!ListWindow::Create() || !CreateToolbar(102, 101)) {
    return false;
  }
  AddToolbarButtons();
  SetPopupMenu(105);
  m_statusBar.Create(parent);
  m_statusBar.SetText(LoadText(kLibraryText).c_str());
  m_statusBar.Show(false);
  CreateMenuBar();
  ApplyListFont();
  if (ReaderSettings* settings = Settings()) {
    // The bit for other file types is on whatever the settings say: a stored 0 becomes 8 and a
    // stored 3 becomes 11.
    m_fileTypes = settings->Options().libraryFileTypes | kOtherFileTypes;
    m_statusBarOn = settings->Options().captionBar != 0;
  }
  (void)ShowDetailsColumn(0);
  EnableBack();
  // Registered late, so a failed Create leaves m_listening false and the destructor has no
  // listener to remove.
  if (LibraryModel* model = Model()) {
    model->AddListener(this);
    m_listening = true;
  }
  ListWindow::Show(false);
  return true;
}

void LibraryWindow::Show(bool show) {
  // Showing the library leaves full screen and notes that in m_fullScreenRequest; hiding it
  // switches back only if the flag is set. Both switches ask not to be stored in the settings. The
  // tests need the old IsShown(), so they stand before ListWindow::Show.
  if (show && !IsShown() && m_shell.WindowFace().IsFullScreen()) {
    m_fullScreenRequest = true;
    m_shell.WindowFace().ToggleFullScreen({.storeInSettings = false, .activate = false});
  } else if (!show && IsShown() && m_fullScreenRequest) {
    m_shell.WindowFace().ToggleFullScreen({.storeInSettings = false, .activate = false});
    m_fullScreenRequest = false;
  }
  m_menuBar.Show(show);
  m_statusBar.Show(show && m_statusBarOn);
  ListWindow::Show(show);
  if (!show) {
    return;
  }
  EnableBack();
  if (LibraryModel* model = Model()) {
    model->Update();
  }
  ApplyListFont();
  // kNone marks a view state that is not loaded yet; once a key is set, later calls keep the
  // current order.
  if (m_sortKey == LibrarySortKey::kNone) {
    LoadViewState();
  }
  RECT client;
  GetClientRect(m_parent, &client);
  // Layout counts the status bar only while IsShown() holds, so it has to follow ListWindow::Show.
  Layout(client.left, client.top, client.right, client.bottom);
  SelectFirstWhenNone();
  (void)TakeFocus();
}

void LibraryWindow::Layout(int left, int top, int right, int bottom) {
  int statusHeight = 0;
  if (m_statusBarOn && IsShown() && m_statusBar.GetWindow() != nullptr) {
    RECT bar;
    GetClientRect(m_statusBar.GetWindow(), &bar);
    statusHeight = bar.bottom;
  }
  // The menu bar lies along the bottom, across the whole width whatever
  // the window's size; the status bar stands on it.
  const int menuHeight = m_menuBar.Place();
  ListWindow::Layout(left, top, right, bottom - statusHeight);
  if (statusHeight > 0) {
    m_statusBar.PlaceAbove(left, right, bottom - menuHeight);
  }
}

// The rating shows as stars drawn over the second column once the list
// has painted it, from the cell's right edge leftwards.
bool LibraryWindow::OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result) {
  if (header != nullptr && header->hwndFrom == GetList() && header->code == NM_CUSTOMDRAW) {
    const auto* draw = reinterpret_cast<const NMLVCUSTOMDRAW*>(header);
    // Acts after a cell is painted, so the stars lie on top of it. Windows sends this stage only
    // when earlier ones ask for it, and those go to ListWindow::OnNotify.
    if (draw->nmcd.dwDrawStage == (CDDS_ITEMPOSTPAINT | CDDS_SUBITEM)) {
      const auto* row = reinterpret_cast<const LibraryListRow*>(draw->nmcd.lItemlParam);
      if (draw->iSubItem == 1 && m_sortKey == LibrarySortKey::kRating && row != nullptr && m_starIcon != nullptr) {
        const RECT& cell = draw->nmcd.rc;
        const int top = cell.top + (cell.bottom - cell.top - m_iconSize) / 2;
        const auto stars = static_cast<int>(std::min<std::uint32_t>(row->Item().rating, kStarCount));
        for (int k = 1; k <= stars; ++k) {
          DrawIconEx(draw->nmcd.hdc, cell.right - k * m_iconSize, top, m_starIcon, m_iconSize, m_iconSize, 0, nullptr,
                     DI_NORMAL);
        }
      }
      *result = CDRF_DODEFAULT;
      return true;
    }
  }
  return ListWindow::OnNotify(wParam, header, result);
}

// A tap on the selected row's second column while the ratings show sets
// the rating of the star place it hits, counted from the right edge.
bool LibraryWindow::TapStars(int x, int y) {
  LibraryListRow* row = Selected();
  LibraryModel* model = Model();
  if (row == nullptr || model == nullptr || m_sortKey != LibrarySortKey::kRating) {
    return false;
  }
  const int index = static_cast<int>(SendMessageW(GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  const RECT cell = GetSubItemRect(index, 1);
  if (x < cell.left || x >= cell.right || y < cell.top || y >= cell.bottom) {
    return false;
  }
  // Mirrors the painting in OnNotify. With a right edge of 200 and 16-pixel icons, x = 199 gives
  // place 1 and x = 183 gives 16 / 16 + 1 = 2. The lowest place is 1, so a tap can't set a rating
  // of 0. Left of the fifth star the result is false, and the tap counts as an ordinary one.
  const int place = (cell.right - 1 - x) / m_iconSize + 1;
  if (place > static_cast<int>(kStarCount)) {
    return false;
  }
  (void)model->SetRating(row->Item(), static_cast<std::uint32_t>(place));
  SetRedraw(false, false);
  SetRedraw(true, false);
  InvalidateRect(GetList(), &cell, FALSE);
  return true;
}

void LibraryWindow::OnItemActivate(ListRow* item, bool /*wasSelected*/, int x, int y) {
  // A tap that set a rating is used up here; otherwise single-tap opening would open the book as
  // well.
  if (item != nullptr && TapStars(x, y)) {
    return;
  }
  ReaderSettings* settings = Settings();
  if (item != nullptr && settings != nullptr && settings->Options().singleTapOpens != 0) {
    (void)OpenSelected();
  }
}

void LibraryWindow::OnItemDoubleClick(ListRow* item) {
  if (item != nullptr) {
    (void)OpenSelected();
  }
}

void LibraryWindow::OnSelectionChanged(ListRow* item) {
  // Without a row the row commands are switched off, and the move items stay as they were.
  EnableRowCommands(item != nullptr);
  if (item != nullptr) {
    RebuildMoveItems(static_cast<const LibraryListRow*>(item));
  }
}

void LibraryWindow::DescribeWindow(std::u16string& status, std::u16string& size, std::u16string& softKey) const {
  status = m_statusBar.GetText();
  size = m_statusBar.GetRightText();
  softKey = m_softKeyText != 0 ? LoadText(m_softKeyText) : std::u16string();
}

void LibraryWindow::DescribeRow(const ListRow& row, std::string& extra) const {
  const auto& libraryRow = static_cast<const LibraryListRow&>(row);
  extra = "rating=" + std::to_string(libraryRow.Item().rating);
  // The file name is added only while that column is chosen, as in rating=3 file="a.txt".
  if (GetDetailsColumn() == kFileNameColumn) {
    extra += " file=\"" + Utf16ToUtf8(FileNameOf(libraryRow.Item().path)) + '"';
  }
}

void LibraryWindow::OnFolderAdded(const std::u16string& /*path*/, std::uint32_t /*argument*/) { Reload(); }

void LibraryWindow::OnFolderRemoved(const std::u16string& /*path*/) { Reload(); }

void LibraryWindow::OnFolderToRescan(const std::u16string& /*path*/) { Reload(); }

void LibraryWindow::OnFolderChanged(const std::u16string& /*path*/) { Reload(); }

}  // namespace nubrio
