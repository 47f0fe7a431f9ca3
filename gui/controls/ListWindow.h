#pragma once

// A one- or two-column report list of rows (a list view inside an
// invisible "FAKE" parent) with an optional strip above it: a filter
// drop-down, a label and a sort drop-down. Tap and hold opens a pop-up
// menu; the owner hears taps, selection changes and label edits through
// the virtual operations.

#include <cstdint>
#include <string>

#include "platform/Types.h"
#include "platform/ctl/ImageList.h"
#include "platform/ctl/ListView.h"
#include "platform/win/WindowTypes.h"

namespace nubrio {

class ListRow;

class ListWindow {
 public:
  static constexpr const char16_t* kFakeClass = u"FAKE";
  static constexpr std::uint32_t kEmptyText = 5221;
  static constexpr std::uint32_t kFilterTitle = 5279;
  static constexpr std::uint32_t kSortTitle = 5394;

  ListWindow() = default;
  virtual ~ListWindow();
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;

  // Before Create: the owner window, the window that gets the commands the
  // list does not use, the control id (the strip's is id + 100).
  void SetOwner(platform::HWND owner, platform::HWND target);
  void SetControlId(int id) { m_listId = id; }
  void SetImageList(platform::HIMAGELIST images) { m_images = images; }
  [[nodiscard]] bool Create();
  [[nodiscard]] bool CreateToolbar(std::uint32_t filterMenuId, std::uint32_t sortMenuId);
  void SetPopupMenu(std::uint32_t menuId);
  virtual void SetFont(const char16_t* face);
  virtual void Layout(int left, int top, int right, int bottom);
  virtual bool OnNotify(platform::WPARAM wParam, platform::NMHDR* header, platform::LRESULT* result);
  virtual bool OnCommand(platform::WPARAM wParam, platform::LPARAM lParam, platform::LRESULT* result);
  virtual void Show(bool show);
  [[nodiscard]] virtual bool CanTakeFocus() { return true; }

  [[nodiscard]] bool ShowDetailsColumn(int kind);
  // The kind the second column shows; 0 without one.
  [[nodiscard]] int GetDetailsColumn() const { return m_detailKind; }
  void SetSortColumn(int column) { m_sortColumn = column; }
  bool InsertItem(ListRow* item);
  void DeleteAllItems();
  void DeleteItem(int index);
  [[nodiscard]] int GetItemCount() const;
  [[nodiscard]] ListRow* GetSelectedItem() const;
  [[nodiscard]] ListRow* GetItem(int index) const;
  void SelectItem(ListRow* item);
  bool FocusItem(int index);
  [[nodiscard]] platform::RECT GetItemRect(int index) const;
  [[nodiscard]] platform::RECT GetSubItemRect(int index, int subItem) const;
  void SortItems(int column, bool ascending);
  void SetRedraw(bool redraw, bool invalidate);
  bool TakeFocus();
  void SetToolbarButtonText(int id, const char16_t* text);
  // Radio-checks the filter or sort menu item of the command and shows it
  // on that menu's button; 0 unchecks all. True when an item matched.
  bool CheckViewModeItem(std::uint32_t id);

  // What `print listwindow` shows beside the rows: the owner's status
  // texts and left soft key, and what a row adds after its icon.
  virtual void DescribeWindow(std::u16string& /*status*/, std::u16string& /*size*/, std::u16string& /*softKey*/) const {}
  virtual void DescribeRow(const ListRow& /*row*/, std::string& /*extra*/) const {}

  [[nodiscard]] int GetControlId() const { return m_listId; }
  // The filter drop-down's menu and the tap-and-hold menu's items, which
  // owners add items to.
  [[nodiscard]] platform::HMENU GetFilterMenu() const { return m_filterMenu; }
  [[nodiscard]] platform::HMENU GetSortMenu() const { return m_sortMenu; }
  [[nodiscard]] platform::HMENU GetPopupItems() const;
  [[nodiscard]] platform::HWND GetList() const { return m_list; }
  [[nodiscard]] platform::HWND GetToolbar() const { return m_toolbar; }
  [[nodiscard]] bool IsShown() const { return m_shown; }

 protected:
  virtual void OnItemActivate(ListRow* /*item*/, bool /*wasSelected*/, int /*x*/, int /*y*/) {}
  virtual void OnItemRightClick(ListRow* /*item*/) {}
  virtual void OnItemDoubleClick(ListRow* /*item*/) {}
  virtual void OnSelectionChanged(ListRow* /*item*/) {}
  virtual void OnEndLabelEdit(platform::WPARAM, platform::NMLVDISPINFOW*) {}

 private:
  static platform::LRESULT FakeProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                    platform::LPARAM lParam);
  static platform::LRESULT ListProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                    platform::LPARAM lParam);
  void LayOutToolbar();
  void SetColumnTexts();
  bool ToolbarNotify(platform::NMHDR* header, platform::LRESULT* result);
  void TrackMenu(int button, platform::HMENU menu, std::uint32_t titleId, bool right);

  platform::HWND m_list = nullptr;
  platform::HWND m_owner = nullptr;
  platform::HWND m_target = nullptr;
  platform::HMENU m_filterMenu = nullptr;  // owned, with m_filterRoot
  platform::HMENU m_sortMenu = nullptr;
  platform::HMENU m_filterRoot = nullptr;
  platform::HMENU m_sortRoot = nullptr;
  int m_filterCount = 0;
  int m_sortCount = 0;
  int m_detailKind = 0;
  platform::HWND m_fake = nullptr;
  bool m_shown = false;
  platform::HFONT m_boldFont = nullptr;
  platform::HFONT m_normalFont = nullptr;
  ListRow* m_previousSelected = nullptr;
  platform::HWND m_toolbar = nullptr;
  platform::HIMAGELIST m_images = nullptr;
  int m_listId = 0;
  std::uint32_t m_filterMenuId = 0;
  std::uint32_t m_sortMenuId = 0;
  std::uint32_t m_popupMenuId = 0;
  platform::HMENU m_popupMenu = nullptr;
  int m_sortColumn = 0;
  platform::WNDPROC m_listProc = nullptr;
};

}  // namespace nubrio
