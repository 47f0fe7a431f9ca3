// LibraryWindow: the menu bar, the texts of its menus, the items made at
// run time (reading lists, storage places, "Move to"), and the view kept
// in the settings.

#include <algorithm>
#include <string>

#include "core/text/TextString.h"
#include "gui/dialog/ReaderFrameFace.h"
#include "gui/dialog/TextHelpers.h"
#include "library/LibraryItem.h"
#include "library/LibraryModel.h"
#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "library/window/LibraryWindow.h"
#include "platform/ctl/Menus.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

// Builds the window's menus and keeps them in step with the library, and turns the current view
// into settings and back. The menu bar is made once, with its texts and bookstores; the items for
// reading lists, places and "Move to" are deleted and inserted again when their source changes.
// Each such item's command id is a base plus an index into the model's list, which the command
// code subtracts again. The saved view names a place or reading list by its text instead, and
// loading looks the index up anew.
constexpr int kMenuButton = 40176;
constexpr std::uint32_t kMenuText = 5405;
constexpr std::uint32_t kMoveToText = 5192;
// The entries of "Menu" the filter menu stands for.
constexpr int kRemovedMenuEntries = 3;
// Storage places go into the filter menu at this position.
constexpr int kPlacePosition = 6;
constexpr std::uint32_t kStoreCommand = 40043;
constexpr std::uint32_t kFirstBookstore = 30000;
constexpr std::uint32_t kBeamCommand = 40025;
constexpr std::uint32_t kRowCommands[] = {40023, kBeamCommand, 40022};

struct MenuText {
  std::uint32_t command;
  std::uint32_t text;
};
constexpr MenuText kMenuTexts[] = {
    {40001, 5159}, {40011, 5156}, {40012, 5158}, {40013, 5157}, {40014, 5155}, {40073, 5161}, {40074, 5160},
    {40030, 5119}, {40031, 5276}, {40032, 5137}, {40033, 5277}, {40034, 5278}, {40062, 5122}, {40024, 5120},
    {40025, 5006}, {40023, 5015}, {40022, 5437}, {40042, 5127}, {40071, 5320}, {40166, 5082}, {40041, 5383},
    {40048, 5306}, {40040, 5083}, {kStoreCommand, 5020},
};

// View kinds kept in the settings.
enum ViewKind : std::uint32_t { kAll = 0, kPlaceView = 5, kReadingListView = 6, kUnfiledView = 7 };
// The settings' sort codes and the keys, in code order.
constexpr LibrarySortKey kKeyOfSortCode[] = {LibrarySortKey::kName,         LibrarySortKey::kAuthor,
                                             LibrarySortKey::kSize,         LibrarySortKey::kPurchaseDate,
                                             LibrarySortKey::kLastRead,     LibrarySortKey::kRating};
constexpr std::uint32_t kSortCommandOfCode[] = {40030, 40031, 40032, 40033, 40034, 40062};
// Indexed by the saved view kind 0 to 4, in the same order as the masks arrays in SaveViewState
// and LoadViewState; the three must change together.
constexpr std::uint32_t kCategoryCommandOfKind[] = {40001, 40011, 40012, 40013, 40014};

// The text is taken by value because dwTypeData needs a pointer to writable characters.
void SetItemText(HMENU menu, UINT item, BOOL byPosition, std::u16string text) {
  MENUITEMINFOW info;
  info.fMask = MIIM_TYPE;
  info.fType = MFT_STRING;
  info.dwTypeData = text.data();
  SetMenuItemInfoW(menu, item, byPosition, &info);
}

// Every item of the menu and its sub-menus that has a text id takes it.
void LocalizeMenu(HMENU menu) {
  const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info;
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
      continue;
    }
    // An item that opens a sub-menu is not given a text here; its entries are handled instead.
    // CreateMenuBar therefore sets the heading of the bookstore sub-menu itself.
    if (info.hSubMenu != nullptr) {
      LocalizeMenu(info.hSubMenu);
      continue;
    }
    for (const MenuText& entry : kMenuTexts) {
      if (entry.command == info.wID) {
        SetItemText(menu, static_cast<UINT>(i), TRUE, LoadText(entry.text));
      }
    }
  }
}

// Removes the ids first to first + count - 1. The count is reset even without a menu, so a rebuild
// that stops early leaves no item counted, and RunListCommand then matches none of that range.
void DeleteCommands(HMENU menu, int first, int& count) {
  for (int i = 0; menu != nullptr && i < count; ++i) {
    DeleteMenu(menu, static_cast<UINT>(first + i), MF_BYCOMMAND);
  }
  count = 0;
}

}  // namespace

void LibraryWindow::CreateMenuBar() {
  if (!m_menuBar.Create(m_parent, 104, &m_shell.WindowFace())) {
    return;
  }
  HMENU menu = m_menuBar.GetSubMenu(kMenuButton);
  // Position 0 is deleted each time, since the remaining entries move up after every deletion.
  for (int i = 0; menu != nullptr && i < kRemovedMenuEntries; ++i) {
    DeleteMenu(menu, 0, MF_BYPOSITION);
  }
  LocalizeMenu(menu);
  LocalizeMenu(GetFilterMenu());
  LocalizeMenu(GetSortMenu());
  LocalizeMenu(GetPopupItems());
  if (menu != nullptr) {
    // Position 0 is now the entry that followed the removed ones, so this has to come after the
    // loop above.
    SetItemText(menu, 0, TRUE, LoadText(5020));
  }
  m_menuBar.SetButtonText(kMenuButton, kMenuText);
  // A first text for the soft key; UpdateStatus replaces it once the number of rows is known.
  m_softKeyText = 5348;
  m_menuBar.SetButtonText(MenuBar::kHiddenCommand, m_softKeyText);
  m_bookstores = ReadBookstores();
  MENUITEMINFOW store;
  store.fMask = MIIM_SUBMENU;
  // With no bookstores the general store command stays in the sub-menu. Otherwise one item per
  // store replaces it, and as its id is 30000 plus the index, m_bookstores must keep its order
  // while the menu exists.
  if (!m_bookstores.empty() && menu != nullptr && GetMenuItemInfoW(menu, 0, TRUE, &store) && store.hSubMenu != nullptr) {
    DeleteMenu(store.hSubMenu, kStoreCommand, MF_BYCOMMAND);
    for (std::size_t n = 0; n < m_bookstores.size(); ++n) {
      AppendMenuW(store.hSubMenu, MF_STRING, kFirstBookstore + n, m_bookstores[n].name.c_str());
    }
  }
  // No row is selected yet, so the commands that need one start disabled.
  EnableRowCommands(false);
}

// Keeps the toolbar, the menu and the popup menu in the same state, so that a row command is not
// offered in one and greyed in another.
void LibraryWindow::EnableRowCommands(bool enable) {
  EnableToolbarDelete(enable);
  HMENU popup = GetPopupItems();
  for (std::uint32_t command : kRowCommands) {
    // Beaming stays off while the device cannot beam.
    const bool on = enable && (command != kBeamCommand || m_shell.CanBeamBooks());
    m_menuBar.EnableCommand(kMenuButton, command, on);
    if (popup != nullptr) {
      EnableMenuItem(popup, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    }
  }
}

void LibraryWindow::RebuildReadingListItems() {
  HMENU menu = GetFilterMenu();
  DeleteCommands(menu, kReadingListBase, m_readingListItems);
  LibraryModel* model = Model();
  if (menu == nullptr || model == nullptr) {
    return;
  }
  const std::vector<std::u16string> names = model->GetCategories();
  // At most 26 items, with the ids 10104 to 10129; the next id, 10130, already means "Move to"
  // place 0.
  const int count = std::min<int>(static_cast<int>(names.size()), kMaxReadingListItems);
  for (int n = 0; n < count; ++n) {
    // Each item goes directly before 40073 and so after the one inserted before it, which keeps
    // the model's order.
    InsertMenuW(menu, 40073, MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(kReadingListBase + n),
                names[static_cast<std::size_t>(n)].c_str());
  }
  m_readingListItems = count;
}

void LibraryWindow::RebuildPlaceItems() {
  HMENU menu = GetFilterMenu();
  DeleteCommands(menu, kPlaceFilterBase, m_placeItems);
  LibraryModel* model = Model();
  if (menu == nullptr || model == nullptr) {
    return;
  }
  const auto& places = model->GetPlaces();
  const int count = std::min<int>(static_cast<int>(places.size()), kMaxPlaceItems);
  for (int n = 0; n < count; ++n) {
    // Inserting at 6, 7, 8 and so on keeps the places in the model's order, with item n standing
    // for place n.
    InsertMenuW(menu, static_cast<UINT>(kPlacePosition + n), MF_BYPOSITION | MF_STRING,
                static_cast<UINT_PTR>(kPlaceFilterBase + n), places[static_cast<std::size_t>(n)].displayName.c_str());
  }
  m_placeItems = count;
}

void LibraryWindow::RebuildMoveItems(const LibraryListRow* row) {
  HMENU popup = GetPopupItems();
  if (popup == nullptr) {
    return;
  }
  // The whole range is cleared, because the ids in use can have gaps. Deleting an id that is not
  // in the menu just fails.
  for (int n = 0; n < kMaxPlaceItems; ++n) {
    DeleteMenu(popup, static_cast<UINT>(kMoveToBase + n), MF_BYCOMMAND);
  }
  LibraryModel* model = Model();
  if (row == nullptr || model == nullptr) {
    return;
  }
  const auto& places = model->GetPlaces();
  const std::u16string moveTo = LoadText(kMoveToText);
  for (std::size_t n = 0; n < places.size() && n < static_cast<std::size_t>(kMaxPlaceItems); ++n) {
    // The book's own place is left out but keeps its number: with three places and a book in place
    // 1, the items are 10130 and 10132.
    if (row->Item().folderIndex != n) {
      const std::u16string text = moveTo + u' ' + places[n].displayName;
      AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(kMoveToBase + static_cast<int>(n)), text.c_str());
    }
  }
}

void LibraryWindow::ApplyListFont() {
  ReaderSettings* settings = Settings();
  TextString family;
  // Without settings or a family name the list keeps the font it has.
  if (settings != nullptr && settings->GetFontFamily(false, family)) {
    SetFont(WideText(family).c_str());
  }
}

void LibraryWindow::CheckFilterItem(std::uint32_t command) {
  m_filterCommand = command;
  (void)CheckViewModeItem(command);
}

void LibraryWindow::SaveViewState() {
  ReaderSettings* settings = Settings();
  // The key is kNone until a view has been loaded or a key chosen. Saving then would replace the
  // stored view with defaults.
  if (settings == nullptr || m_sortKey == LibrarySortKey::kNone) {
    return;
  }
  LibraryView view;
  for (std::uint32_t code = 0; code < std::size(kKeyOfSortCode); ++code) {
    if (kKeyOfSortCode[code] == m_sortKey) {
      view.column = code;
    }
  }
  view.ascending = m_ascending;
  LibraryModel* model = Model();
  // A place or a reading list is stored by name, because its index may mean another one when the
  // model's list has changed by the next load.
  if (m_place >= 0) {
    view.kind = kPlaceView;
    if (model != nullptr && static_cast<std::size_t>(m_place) < model->GetPlaces().size()) {
      view.filter = model->GetPlaces()[static_cast<std::size_t>(m_place)].displayName;
    }
  } else if (m_readingList >= 0) {
    view.kind = kReadingListView;
    const std::vector<std::u16string> names = model != nullptr ? model->GetCategories() : std::vector<std::u16string>{};
    if (static_cast<std::size_t>(m_readingList) < names.size()) {
      view.filter = names[static_cast<std::size_t>(m_readingList)];
    }
  } else if (m_readingList == kUnfiled) {
    view.kind = kUnfiledView;
  } else {
    const std::uint32_t masks[] = {kAllCategories, 1, 2, 4, 8};
    // The position in masks is the view kind: mask 4 is at position 3, so kind 3. An unlisted mask
    // gives 5, which would read as kPlaceView, so the next line turns it into kAll.
    view.kind = static_cast<std::uint32_t>(std::find(std::begin(masks), std::end(masks), m_categories) - std::begin(masks));
    view.kind = view.kind < std::size(masks) ? view.kind : kAll;
  }
  // A place or reading list whose name could not be found cannot be looked up later, so the view
  // is saved as showing all.
  if ((view.kind == kPlaceView || view.kind == kReadingListView) && view.filter.empty()) {
    view.kind = kAll;
  }
  (void)settings->SetLibraryView(view);
}

void LibraryWindow::LoadViewState() {
  LibraryView view;
  if (ReaderSettings* settings = Settings()) {
    settings->GetLibraryView(view);
  }
  // A stored code outside the table falls back to 0, the sort by name.
  const std::uint32_t code = view.column < std::size(kKeyOfSortCode) ? view.column : 0;
  m_sortKey = kKeyOfSortCode[code];
  m_ascending = view.ascending;
  (void)CheckViewModeItem(kSortCommandOfCode[code]);
  ShowDetails();
  LibraryModel* model = Model();
  if (view.kind == kPlaceView && model != nullptr) {
    const auto& places = model->GetPlaces();
    // The search stops at the number of items the menu can hold, so the command id stays within
    // its range. If no name matches, control falls through to the last line, which shows all
    // categories.
    for (std::size_t n = 0; n < places.size() && n < static_cast<std::size_t>(kMaxPlaceItems); ++n) {
      if (places[n].displayName == view.filter) {
        ChooseCategory(kAllCategories, kNoRestriction, static_cast<std::int32_t>(n),
                       static_cast<std::uint32_t>(kPlaceFilterBase) + static_cast<std::uint32_t>(n));
        return;
      }
    }
  } else if (view.kind == kReadingListView && model != nullptr) {
    const std::vector<std::u16string> names = model->GetCategories();
    for (std::size_t n = 0; n < names.size() && n < static_cast<std::size_t>(kMaxReadingListItems); ++n) {
      if (names[n] == view.filter) {
        ChooseCategory(kAllCategories, static_cast<std::int32_t>(n), kNoRestriction,
                       static_cast<std::uint32_t>(kReadingListBase) + static_cast<std::uint32_t>(n));
        return;
      }
    }
  } else if (view.kind == kUnfiledView) {
    ChooseCategory(kAllCategories, kUnfiled, kNoRestriction, 40073);
    return;
  } else if (view.kind >= 1 && view.kind <= 4) {
    // The kind is 1 to 4 here, so it indexes both arrays directly: kind 3 gives mask 4 and command
    // 40013.
    const std::uint32_t masks[] = {kAllCategories, 1, 2, 4, 8};
    ChooseCategory(masks[view.kind], kNoRestriction, kNoRestriction, kCategoryCommandOfKind[view.kind]);
    return;
  }
  ChooseCategory(kAllCategories, kNoRestriction, kNoRestriction, 40001);
}

}  // namespace nubrio
