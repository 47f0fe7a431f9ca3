// LibraryWindow: the command table and the commands made at run time.

#include <algorithm>

#include "book/document/DocumentManager.h"
#include "core/system/ParsedUrl.h"
#include "core/text/StringSlice.h"
#include "library/AppStrings.h"
#include "library/LibraryItem.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"
#include "library/ReaderSettings.h"
#include "library/host/ReaderAction.h"
#include "library/host/ShellCommands.h"
#include "library/host/UserPrompts.h"
#include "library/window/LibraryWindow.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

// Turns command ids into work on the library while the window is shown. An id is offered first to
// the base list window, then to the fixed table of handlers, then to the id ranges and small
// tables for reading lists, places, recent books, bookstores, sort keys and categories. Commands
// that change a filter or the selected book finish with Refresh, which fills the list again from
// m_rows, while a change of order needs just Sort. Work that belongs to the reader, such as
// opening a book or leaving, is passed on to the shell.
constexpr std::uint32_t kRescanCommand = 32769;
constexpr std::uint32_t kFirstRecent = 7000;
constexpr std::uint32_t kFirstBookstore = 30000;
constexpr std::uint32_t kDeleteQuestion = 5317;
constexpr std::int32_t kDeleteCaption = 5362;
constexpr std::uint32_t kMoveError = 5059;
constexpr std::int32_t kErrorCaption = 5018;

// Reader actions the window asks for.
constexpr std::uint32_t kHelpAction = 5;
constexpr std::uint32_t kStoreAction = 9;
constexpr std::uint32_t kExitAction = 10;
constexpr std::uint32_t kOpenFileAction = 25;

struct SortCommand {
  std::uint32_t command;
  LibrarySortKey key;
};
// The pairs are listed because the ids are not one run: the rating key has 40062, not 40035, which
// the handler table gives to ShowHelp.
constexpr SortCommand kSortCommands[] = {
    {40030, LibrarySortKey::kName},         {40031, LibrarySortKey::kAuthor},
    {40032, LibrarySortKey::kSize},         {40033, LibrarySortKey::kPurchaseDate},
    {40034, LibrarySortKey::kLastRead},     {40062, LibrarySortKey::kRating},
};

struct CategoryCommand {
  std::uint32_t command;
  std::uint32_t mask;
};
constexpr CategoryCommand kCategoryCommands[] = {
    {40001, kAllCategories}, {40011, 1}, {40012, 2}, {40013, 4}, {40014, 8},
};

StringSlice LoadSlice(std::uint32_t id) {
  StringSlice text;
  (void)AppStrings::LoadSlice(id, text);
  return text;
}

}  // namespace

// Filled before the program's main function runs, as a table of
// {command, handler}.
const LibraryWindow::CommandEntry LibraryWindow::kCommandTable[] = {
    {40167, &LibraryWindow::ReadOrExit},
    {40024, &LibraryWindow::OpenSelected},
    {40023, &LibraryWindow::DeleteSelected},
    {40025, &LibraryWindow::BeamSelected},
    {40022, &LibraryWindow::ShowProperties},
    {40035, &LibraryWindow::ShowHelp},
    {40043, &LibraryWindow::OpenStore},
    {40040, &LibraryWindow::ShowAboutSheet},
    {kRescanCommand, &LibraryWindow::Rescan},
    {40042, &LibraryWindow::PostRescan},
    {40060, &LibraryWindow::SortAscending},
    {40061, &LibraryWindow::SortDescending},
    {40067, &LibraryWindow::ToggleHtml},
    {40068, &LibraryWindow::ToggleText},
    {40069, &LibraryWindow::TogglePalmDoc},
    {40070, &LibraryWindow::ToggleOthers},
    {40072, &LibraryWindow::ToggleStatusBarCommand},
    {40041, &LibraryWindow::ShowOptionsSheet},
    {40048, &LibraryWindow::Exit},
    {40071, &LibraryWindow::OpenFile},
    {40089, &LibraryWindow::Back},
    {40166, &LibraryWindow::ShowMemoryInfo},
};

// A true return means that the command was recognised, not that it succeeded. A table handler that
// returns false, such as OpenSelected with no row selected, still ends the search and reports 0
// through result.
bool LibraryWindow::OnCommand(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!IsShown()) {
    return false;
  }
  if (ListWindow::OnCommand(wParam, lParam, result)) {
    return true;
  }
  const std::uint32_t id = LOWORD(wParam);
  bool done = false;
  if (RunTableCommand(id, done)) {
    *result = done ? 1 : 0;
    return true;
  }
  if (RunListCommand(id)) {
    *result = 1;
    return true;
  }
  return false;
}

// Writes result just when an entry matches, so the caller's value stays as it was for an unknown
// id.
bool LibraryWindow::RunTableCommand(std::uint32_t id, bool& result) {
  for (const CommandEntry& entry : kCommandTable) {
    if (entry.id == id && entry.handler != nullptr) {
      result = (this->*entry.handler)();
      return true;
    }
  }
  return false;
}

// The id carries the index: it is the base of a range plus a position. With the bases in the
// header, 10104 is reading list 0, 10130 is "Move to" place 0 and 10150 is filter place 0.
bool LibraryWindow::RunListCommand(std::uint32_t id) {
  const auto command = static_cast<int>(id);
  if (command >= kReadingListBase && command < kReadingListBase + m_readingListItems) {
    ChooseCategory(kAllCategories, command - kReadingListBase, kNoRestriction, id);
    return true;
  }
  if (command >= kPlaceFilterBase && command < kPlaceFilterBase + m_placeItems) {
    ChooseCategory(kAllCategories, kNoRestriction, command - kPlaceFilterBase, id);
    return true;
  }
  // The bound is the full range and not a count of items, because RebuildMoveItems leaves out the
  // book's own place and so leaves gaps in the ids. MoveSelected checks the index against the
  // model's places.
  if (command >= kMoveToBase && command < kMoveToBase + kMaxPlaceItems) {
    MoveSelected(id - kMoveToBase);
    return true;
  }
  // The bound is the present length of the recent list, so with three entries 7000 to 7002 match.
  // An entry without a full text opens nothing, yet the command counts as handled.
  if (DocumentManager* manager = m_shell.Documents();
      manager != nullptr && id >= kFirstRecent && id - kFirstRecent < manager->GetRecentList().size()) {
    StringSlice link;
    if (manager->GetRecentList()[id - kFirstRecent].GetFullText(link)) {
      (void)m_shell.OpenBookLink(link);
    }
    return true;
  }
  if (id >= kFirstBookstore && id - kFirstBookstore < m_bookstores.size()) {
    m_shell.OpenWebAddress(StringSlice(std::u16string_view(m_bookstores[id - kFirstBookstore].url)));
    return true;
  }
  for (const SortCommand& sort : kSortCommands) {
    if (sort.command == id) {
      ChooseSortKey(sort.key, id);
      return true;
    }
  }
  for (const CategoryCommand& category : kCategoryCommands) {
    if (category.command == id) {
      ChooseCategory(category.mask, kNoRestriction, kNoRestriction, id);
      return true;
    }
  }
  if (id == 40073) {
    ChooseCategory(kAllCategories, kUnfiled, kNoRestriction, id);
    return true;
  }
  if (id == 40074) {
    (void)EditReadingLists();
    return true;
  }
  return false;
}

// Both restrictions are stored before Refresh runs, because Passes reads them for each row.
// Callers set at most one of them and pass kNoRestriction for the other, so a new choice replaces
// the old filter instead of narrowing it.
void LibraryWindow::ChooseCategory(std::uint32_t mask, std::int32_t readingList, std::int32_t place,
                                   std::uint32_t command) {
  m_readingList = readingList;
  m_place = place;
  CheckFilterItem(command);
  Refresh(mask);
}

// Choosing the key in force again reverses the order; another key keeps the direction. From name
// ascending, 40030 gives name descending, and 40031 after that gives author, still descending.
void LibraryWindow::ChooseSortKey(LibrarySortKey key, std::uint32_t command) {
  if (key == m_sortKey) {
    m_ascending = !m_ascending;
  }
  m_sortKey = key;
  (void)CheckViewModeItem(command);
  ShowDetails();
  Sort();
}

// Follows the soft key's text, which UpdateStatus sets by the same test: with no rows shown the
// key leaves the program, otherwise it opens the selected book.
bool LibraryWindow::ReadOrExit() { return GetItemCount() > 0 ? OpenSelected() : Exit(); }

bool LibraryWindow::OpenSelected() {
  if (GetItemCount() == 0) {
    return Exit();
  }
  LibraryListRow* row = Selected();
  if (row == nullptr) {
    return false;
  }
  // A copy, so that the lookup by path below still works if opening the book leads to a reload,
  // which destroys the rows.
  const std::u16string path = row->Item().path;
  StringSlice link;
  if (ParsedUrl::LinkOfFile(StringSlice(std::u16string_view(path)), link) && m_shell.OpenBookLink(link)) {
    return true;
  }
  // The view refused it: the item is checked again and shows whether it
  // opens.
  if (LibraryModel* model = Model()) {
    if (LibraryItem* item = model->FindItem(path)) {
      model->CheckItemAgain(*item);
    }
  }
  Refresh(m_categories);
  (void)TakeFocus();
  return false;
}

bool LibraryWindow::DeleteSelected() {
  LibraryListRow* row = Selected();
  LibraryModel* model = Model();
  if (row == nullptr || model == nullptr) {
    return false;
  }
  // The short circuit matters here: DeleteBook runs only after the user has agreed. A refusal and
  // a failed deletion both leave the rows as they are.
  if (!m_shell.Prompts().AskUser(kDeleteCaption, LoadSlice(kDeleteQuestion), MessageBoxStyle::kQuestion) ||
      !model->DeleteBook(row->Item())) {
    (void)TakeFocus();
    return false;
  }
  // The position is read while the row is still in the list, as it decides where the focus goes
  // afterwards.
  const int index = static_cast<int>(SendMessageW(GetList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  DeleteItem(index);
  // The row must leave m_rows before Refresh, which would otherwise put it back in the list. It is
  // freed after its list item has been deleted, since the item refers to it.
  auto found = std::find_if(m_rows.begin(), m_rows.end(), [row](const auto& held) { return held.get() == row; });
  if (found != m_rows.end()) {
    // The last row takes its place.
    std::swap(*found, m_rows.back());
    m_rows.pop_back();
  }
  // Refresh makes a selection of its own, so the focus is set after it. The focus goes to the row
  // that moved up, or to the new last one: deleting index 4 of 5 rows leaves 4, and min(4, 3)
  // gives 3.
  Refresh(m_categories);
  (void)FocusItem(std::min(index, GetItemCount() - 1));
  return true;
}

bool LibraryWindow::BeamSelected() {
  LibraryListRow* row = Selected();
  if (row == nullptr) {
    return false;
  }
  return m_shell.BeamBook(StringSlice(std::u16string_view(row->Item().path)));
}

void LibraryWindow::MoveSelected(std::uint32_t place) {
  LibraryListRow* row = Selected();
  LibraryModel* model = Model();
  // place is an index into the model's places, and may lie past their end because the command
  // range is wider than the menu. Moving a book to the place it is already in does nothing and
  // shows no message.
  if (row == nullptr || model == nullptr || place >= model->GetPlaces().size() || row->Item().folderIndex == place) {
    return;
  }
  if (model->MoveBook(row->Item(), place) == BookMoveResult::kMoved) {
    row->UpdateIcon();
  } else {
    (void)m_shell.Prompts().AskUser(kErrorCaption, LoadSlice(kMoveError), MessageBoxStyle::kError);
  }
  // Passes compares folderIndex with the place filter, so the filter has to run again after a
  // move.
  Refresh(m_categories);
  (void)TakeFocus();
}

bool LibraryWindow::ShowHelp() {
  m_shell.RunAction(kHelpAction, false);
  return true;
}

bool LibraryWindow::OpenStore() {
  m_shell.RunAction(kStoreAction, false);
  return true;
}

bool LibraryWindow::Exit() {
  m_shell.RunAction(kExitAction, false);
  return true;
}

bool LibraryWindow::OpenFile() {
  m_shell.RunAction(kOpenFileAction, false);
  return true;
}

bool LibraryWindow::Back() {
  m_shell.RunAction(ReaderAction::kBack, false);
  m_shell.OnContentChanged();
  return true;
}

bool LibraryWindow::Rescan() {
  if (LibraryModel* model = Model()) {
    model->RescanAll();
  }
  Reload();
  return true;
}

// The rescan runs once the menu has closed.
bool LibraryWindow::PostRescan() {
  // Posting queues the message and returns at once. The id must stay in the command table, where
  // it leads to Rescan.
  PostMessageW(m_parent, WM_COMMAND, kRescanCommand, 0);
  return true;
}

bool LibraryWindow::SortAscending() {
  m_ascending = true;
  Sort();
  return true;
}

bool LibraryWindow::SortDescending() {
  m_ascending = false;
  Sort();
  return true;
}

bool LibraryWindow::ToggleHtml() {
  ToggleFileType(1);
  return true;
}

bool LibraryWindow::ToggleText() {
  ToggleFileType(2);
  return true;
}

bool LibraryWindow::TogglePalmDoc() {
  ToggleFileType(4);
  return true;
}

bool LibraryWindow::ToggleOthers() {
  ToggleFileType(kOtherFileTypes);
  return true;
}

void LibraryWindow::ToggleFileType(std::uint32_t bit) {
  // Flips the given bit and leaves the others: a mask of 3 with bit 1 becomes 2, and with bit 1
  // again 3. The settings get the whole mask, not the bit.
  m_fileTypes ^= bit;
  if (ReaderSettings* settings = Settings()) {
    settings->Options().libraryFileTypes = m_fileTypes;
  }
  Refresh(m_categories);
}

bool LibraryWindow::ToggleStatusBarCommand() {
  ToggleStatusBar();
  return true;
}

void LibraryWindow::ToggleStatusBar() {
  m_statusBarOn = !m_statusBarOn;
  if (ReaderSettings* settings = Settings()) {
    settings->Options().captionBar = m_statusBarOn ? 1 : 0;
  }
  // The choice is kept while the window is hidden, but the bar itself appears only together with
  // the window.
  m_statusBar.Show(m_statusBarOn && IsShown());
  // The list ends above the status bar, so it is laid out again whenever the bar comes or goes.
  RECT client;
  GetClientRect(m_parent, &client);
  Layout(client.left, client.top, client.right, client.bottom);
}

}  // namespace nubrio
