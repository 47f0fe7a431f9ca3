#pragma once

// The library window: the list of the books on the device, shown at start
// and by the reader's library action. It shows the library model's items
// through a category mask and a file-type mask, optionally restricted to
// one reading list, the books in none ("Unfiled") or one storage place,
// sorted by one of six keys; its menus run library operations (open,
// delete, beam, move, properties, reading lists) or reader actions. The
// model tells it of every change, and it reloads its rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/ListWindow.h"
#include "gui/controls/MenuBar.h"
#include "gui/controls/StatusBar.h"
#include "library/Bookstores.h"
#include "library/LibraryListener.h"
#include "library/window/LibraryListRow.h"

namespace nubrio {

class LibraryModel;
class ShellCommands;
class ReaderSettings;

class LibraryWindow final : public ListWindow, public LibraryListener {
 public:
  static constexpr int kWindowId = 10000;
  static constexpr int kBaseCommand = kWindowId + 100;
  // Dynamic items: reading lists, "Move to" places, filter places.
  static constexpr int kReadingListBase = kBaseCommand + 4;
  static constexpr int kMoveToBase = kBaseCommand + 30;
  static constexpr int kPlaceFilterBase = kBaseCommand + 50;
  // The menus hold at most this many reading lists and places, so that
  // their command ranges never overlap.
  static constexpr int kMaxReadingListItems = 26;
  static constexpr int kMaxPlaceItems = 20;
  static constexpr std::uint32_t kOpenCommand = 40024;
  static constexpr std::uint32_t kDeleteCommand = 40023;
  static constexpr std::uint32_t kBackCommand = 40089;
  static constexpr std::int32_t kNoRestriction = -1;
  static constexpr std::int32_t kUnfiled = -2;

  explicit LibraryWindow(ShellCommands& shell);
  ~LibraryWindow() override;

  // Makes the hidden window under parent; false when its list could not
  // be made.
  [[nodiscard]] bool Create(platform::HWND parent);
  void Show(bool show) override;
  // The list above the status bar, within the owner's client rectangle.
  void Layout(int left, int top, int right, int bottom) override;
  // Only while shown.
  [[nodiscard]] bool OnCommand(platform::WPARAM wParam, platform::LPARAM lParam, platform::LRESULT* result) override;
  bool OnNotify(platform::WPARAM wParam, platform::NMHDR* header, platform::LRESULT* result) override;

  void Reload();
  void Refresh(std::uint32_t categoryMask);
  void SelectByPath(std::u16string_view path);
  // The properties sheet of the book at path, as the reader's "Properties"
  // shows it over the open book; false when the library has no such book.
  bool ShowPropertiesByPath(std::u16string_view path);

  // The toggles the options sheet runs.
  void ToggleFileType(std::uint32_t bit);
  void ToggleStatusBar();
  [[nodiscard]] std::uint32_t GetFileTypeMask() const { return m_fileTypes; }
  [[nodiscard]] bool IsStatusBarOn() const { return m_statusBarOn; }
  [[nodiscard]] bool GetFullScreenRequest() const { return m_fullScreenRequest; }

  void DescribeWindow(std::u16string& status, std::u16string& size, std::u16string& softKey) const override;
  void DescribeRow(const ListRow& row, std::string& extra) const override;

  // LibraryListener: every change reloads the rows.
  void OnFolderAdded(const std::u16string& path, std::uint32_t argument) override;
  void OnFolderRemoved(const std::u16string& path) override;
  void OnFolderToRescan(const std::u16string& path) override;
  void OnFolderChanged(const std::u16string& path) override;

 protected:
  void OnItemActivate(ListRow* item, bool wasSelected, int x, int y) override;
  void OnItemDoubleClick(ListRow* item) override;
  void OnSelectionChanged(ListRow* item) override;

 private:
  using Handler = bool (LibraryWindow::*)();
  struct CommandEntry {
    std::uint32_t id;
    Handler handler;
  };
  static const CommandEntry kCommandTable[];

  // Commands (LibraryWindowCommands.cpp).
  bool RunTableCommand(std::uint32_t id, bool& result);
  bool RunListCommand(std::uint32_t id);
  bool ReadOrExit();
  bool OpenSelected();
  bool DeleteSelected();
  bool BeamSelected();
  bool ShowProperties();
  bool RunPropertiesSheet(LibraryListRow& row);
  bool ShowHelp();
  bool OpenStore();
  bool ShowAboutSheet();
  bool Rescan();
  bool PostRescan();
  bool SortAscending();
  bool SortDescending();
  bool ToggleHtml();
  bool ToggleText();
  bool TogglePalmDoc();
  bool ToggleOthers();
  bool ToggleStatusBarCommand();
  bool ShowOptionsSheet();
  bool Exit();
  bool OpenFile();
  bool Back();
  bool ShowMemoryInfo();
  bool EditReadingLists();
  void MoveSelected(std::uint32_t place);
  void ChooseSortKey(LibrarySortKey key, std::uint32_t command);
  void ChooseCategory(std::uint32_t mask, std::int32_t readingList, std::int32_t place, std::uint32_t command);

  // Rows, filters and the status bar (LibraryWindowRows.cpp).
  [[nodiscard]] bool Passes(const LibraryListRow& row) const;
  void UpdateStatus();
  void Sort();
  // The second column: the text of the sort key in force, or under the
  // name the file names while two rows shown have one title.
  void ShowDetails();
  [[nodiscard]] bool ShowsSharedTitles() const;
  [[nodiscard]] LibraryListRow* Selected() const;
  bool TapStars(int x, int y);
  void SelectFirstWhenNone();
  void Reselect(ListRow* row);

  // The toolbar's buttons (Open, and Delete that follows the selection)
  // and the menu bar's Back (LibraryWindowToolbar.cpp).
  void AddToolbarButtons();
  void EnableToolbarDelete(bool enable);
  void EnableBack();

  // Menus and the saved view (LibraryWindowMenus.cpp).
  void CreateMenuBar();
  void RebuildReadingListItems();
  void RebuildPlaceItems();
  void RebuildMoveItems(const LibraryListRow* row);
  void EnableRowCommands(bool enable);
  void CheckFilterItem(std::uint32_t command);
  // The list's font: the family of the first font mode.
  void ApplyListFont();
  void SaveViewState();
  void LoadViewState();

  [[nodiscard]] LibraryModel* Model() const;
  [[nodiscard]] ReaderSettings* Settings() const;
  void RunWithListDisabled(bool (LibraryWindow::*run)());
  bool RunAbout();
  bool RunOptions();
  bool RunMemoryInfo();
  bool RunReadingLists();

  ShellCommands& m_shell;
  platform::HWND m_parent = nullptr;
  std::uint32_t m_categories = kAllCategories;
  LibrarySortKey m_sortKey = LibrarySortKey::kNone;
  bool m_ascending = true;
  double m_totalSize = 0;
  std::uint32_t m_fileTypes = kOtherFileTypes;
  bool m_statusBarOn = true;
  platform::HICON m_starIcon = nullptr;
  int m_iconSize = 16;
  std::int32_t m_readingList = kNoRestriction;
  std::int32_t m_place = kNoRestriction;
  bool m_fullScreenRequest = false;
  std::vector<std::unique_ptr<LibraryListRow>> m_rows;
  StatusBar m_statusBar;
  std::vector<Bookstore> m_bookstores;
  MenuBar m_menuBar;
  platform::HIMAGELIST m_rowIcons = nullptr;
  platform::HIMAGELIST m_toolImages = nullptr;
  std::uint32_t m_softKeyText = 0;
  std::uint32_t m_filterCommand = 40001;
  int m_readingListItems = 0;
  int m_placeItems = 0;
  int m_moveItems = 0;
  bool m_listening = false;
};

}  // namespace nubrio
