// LibraryWindow: the rows, the filters that pick the shown ones, their
// order and the status bar.

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "gui/dialog/TextHelpers.h"
#include "library/LibraryItem.h"
#include "library/LibraryModel.h"
#include "library/window/LibraryListRow.h"
#include "library/window/LibraryWindow.h"
#include "platform/ctl/ListView.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

// The rows take the library's types 0 to 767, the text (701) and HTML
// (702) files among them.
constexpr std::uint32_t kLastListedType = 767;
constexpr std::uint32_t kReadText = 5348;
constexpr std::uint32_t kExitText = 5306;

// Compares the whole mask, so a combination of categories gets the default word, as kAllCategories
// does.
std::uint32_t CategoryWordOf(std::uint32_t mask) {
  switch (mask) {
    case kNewsCategory:
      return 5158;
    case kDocumentsCategory:
      return 5157;
    case kAudioCategory:
      return 5155;
    default: return 5156;
  }
}

}  // namespace

LibraryListRow* LibraryWindow::Selected() const { return static_cast<LibraryListRow*>(GetSelectedItem()); }

void LibraryWindow::Reload() {
  LibraryModel* model = Model();
  const LibraryListRow* selected = Selected();
  // The rows are about to be destroyed, but the model's item identifies the book afterwards. Its
  // address is just compared, not followed, so it does no harm if the item is gone.
  const LibraryItem* selectedItem = selected != nullptr ? &selected->Item() : nullptr;
  // The list is emptied before the rows are freed, because its items point to them.
  DeleteAllItems();
  m_rows.clear();
  if (model != nullptr) {
    for (LibraryItem* item : model->FilterItems(0, kLastListedType, kNoFolder)) {
      m_rows.push_back(std::make_unique<LibraryListRow>(*item));
    }
  }
  RebuildReadingListItems();
  RebuildPlaceItems();
  Refresh(m_categories);
  // Refresh has found no earlier selection, as the list was empty. The row made for the same item
  // is now selected again; without one, the choice made by Refresh stands.
  for (const auto& row : m_rows) {
    if (&row->Item() == selectedItem) {
      Reselect(row.get());
    }
  }
}

// A hidden window selects without taking the focus: the library changes
// while a book is read, and the keys stay with the book.
void LibraryWindow::Reselect(ListRow* row) {
  if (IsShown()) {
    SelectItem(row);
    return;
  }
  int index = 0;
  if (row != nullptr) {
    LVFINDINFOW find;
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(row);
    // A row that the filters have hidden is not found, and the -1 becomes 0, so the first row is
    // selected instead. A null row gives 0 as well.
    index = std::max(static_cast<int>(SendMessageW(GetList(), LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(&find))),
                     0);
  }
  if (index < GetItemCount()) {
    LVITEMW state;
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
  }
}

// The tests add up: a row must be present, match both masks and satisfy the restriction in force.
bool LibraryWindow::Passes(const LibraryListRow& row) const {
  const LibraryItem& item = row.Item();
  if (!item.present || (CategoryBitOf(item.typeCode) & m_categories) == 0 ||
      (FileTypeBitOf(item.typeCode) & m_fileTypes) == 0) {
    return false;
  }
  if (m_readingList == kUnfiled && !item.categories.empty()) {
    return false;
  }
  if (m_readingList >= 0) {
    LibraryModel* model = Model();
    const std::vector<std::u16string> names = model != nullptr ? model->GetCategories() : std::vector<std::u16string>{};
    const auto index = static_cast<std::size_t>(m_readingList);
    // An index past the end or an empty name matches no book, so the list comes out empty rather
    // than unfiltered.
    if (index >= names.size() || names[index].empty() || !item.HasCategory(names[index])) {
      return false;
    }
  }
  // Any negative place means no restriction; with m_place 1, just the books whose folderIndex is 1
  // pass.
  return m_place < 0 || item.folderIndex == static_cast<std::uint32_t>(m_place);
}

// Fills the list from m_rows without asking the model for items, so books added to the library
// appear only after Reload. Redrawing is off from start to end, which hides the steps between.
void LibraryWindow::Refresh(std::uint32_t categoryMask) {
  SetRedraw(false, false);
  // Set before the loop, since Passes reads the mask from the member.
  m_categories = categoryMask;
  m_totalSize = 0;
  ListRow* previous = GetSelectedItem();
  DeleteAllItems();
  EnableRowCommands(false);
  for (const auto& row : m_rows) {
    row->UpdateIcon();
    if (Passes(*row) && InsertItem(row.get())) {
      m_totalSize += row->Item().fileSize;
    }
  }
  if (IsShown()) {
    RECT client;
    GetClientRect(m_parent, &client);
    Layout(client.left, client.top, client.right, client.bottom);
  }
  // Must follow the insertions, because the choice of column depends on the titles now in the
  // list.
  ShowDetails();
  Sort();
  // With no row selected before, the first is: "Read" acts on it.
  Reselect(previous);
  UpdateStatus();
  SetRedraw(true, true);
}

void LibraryWindow::SelectByPath(std::u16string_view path) {
  for (const auto& row : m_rows) {
    if (row->Item().path == path) {
      SelectItem(row.get());
      return;
    }
  }
}

void LibraryWindow::SelectFirstWhenNone() {
  if (GetSelectedItem() == nullptr) {
    (void)FocusItem(0);
  }
}

void LibraryWindow::Sort() {
  // Until a key is set, the rows stay in the order in which Refresh inserted them.
  if (m_sortKey != LibrarySortKey::kNone) {
    SortItems(static_cast<int>(m_sortKey), m_ascending);
  }
}

void LibraryWindow::ShowDetails() {
  const bool byName = m_sortKey == LibrarySortKey::kName || m_sortKey == LibrarySortKey::kNone;
  // 0 stands for no second column. Two shown books titled "Atlas" bring in the file names; once a
  // filter hides one of them, the column goes again.
  const int kind = !byName ? static_cast<int>(m_sortKey) : ShowsSharedTitles() ? kFileNameColumn : 0;
  if (kind != GetDetailsColumn()) {
    (void)ShowDetailsColumn(kind);
  }
}

bool LibraryWindow::ShowsSharedTitles() const {
  std::set<std::u16string_view> titles;
  for (int i = 0; i < GetItemCount(); ++i) {
    const auto* row = static_cast<const LibraryListRow*>(GetItem(i));
    // insert reports false for a title already in the set, so the first repeat ends the search.
    // The set holds views of the items' titles, not copies.
    if (row != nullptr && !titles.insert(row->Item().title).second) {
      return true;
    }
  }
  return false;
}

void LibraryWindow::UpdateStatus() {
  const int count = GetItemCount();
  std::u16string status;
  for (char c : std::to_string(count)) {
    // The digits are ASCII, so widening each one gives the right character.
    status += static_cast<char16_t>(c);
  }
  status += u' ';
  status += LoadText(CategoryWordOf(m_categories));
  m_statusBar.SetText(status.c_str());
  TextString size;
  size.FormatByteSize(static_cast<std::uint64_t>(m_totalSize));
  m_statusBar.SetRightText(WideText(size).c_str());
  // Uses the same test as ReadOrExit, so the key's text and its action agree.
  m_softKeyText = count > 0 ? kReadText : kExitText;
  m_menuBar.SetButtonText(MenuBar::kHiddenCommand, m_softKeyText);
}

}  // namespace nubrio
