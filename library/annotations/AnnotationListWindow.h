#pragma once

// The window that lists the open book's annotations: a list window with
// the kind filter above, the status bar below and its own soft keys. It
// shows the rows of an AnnotationList and turns the user's commands into
// that list's changes through the host and the annotation source.

#include <cstdint>
#include <iosfwd>

#include "gui/controls/ListWindow.h"
#include "gui/controls/MenuBar.h"
#include "gui/controls/StatusBar.h"
#include "library/annotations/AnnotationList.h"

namespace nubrio {

class AnnotationListHost;
class AnnotationSource;
class ReaderFrameFace;

class AnnotationListWindow final : public ListWindow {
 public:
  static constexpr int kWindowId = 12000;
  static constexpr std::uint32_t kFilterMenu = 106;
  static constexpr std::uint32_t kRowMenu = 107;
  static constexpr std::uint32_t kSoftKeys = 108;

  AnnotationListWindow(AnnotationListHost& host, AnnotationSource& source);
  ~AnnotationListWindow() override;

  // The window on the parent, hidden; the status bar as the setting says.
  [[nodiscard]] bool Create(platform::HWND parent, ReaderFrameFace* frame, bool statusBar);
  void SetListFace(const char16_t* face) { SetFont(face); }
  void SetSingleTapOpens(bool on) { m_singleTapOpens = on; }
  void SetFullScreenRequest(bool on) { m_fullScreenRequest = on; }
  void Load();
  void Refresh(std::uint32_t mask);
  void Show(bool show) override;
  void LayOutIn(int left, int top, int right, int bottom);
  // The soft keys', the menus' and the strip's commands; true when taken.
  bool HandleCommand(std::uint32_t command);
  bool OnCommand(platform::WPARAM wParam, platform::LPARAM lParam, platform::LRESULT* result) override;
  // The keys that go back in the reading window (Escape and Backspace)
  // close the list as its Close command does.
  bool OnNotify(platform::WPARAM wParam, platform::NMHDR* header, platform::LRESULT* result) override;

  [[nodiscard]] AnnotationList& GetRows() { return m_rows; }
  [[nodiscard]] bool IsStatusBarShown() const { return m_statusBarShown; }
  // Shows or hides the status bar, keeps the choice in the settings' way
  // (through the host) and lays the window out again.
  void ToggleStatusBar();
  // "list ID status=... size=... soft=...", then a "row" line for each
  // row shown.
  void Print(std::ostream& out) const;

 protected:
  void OnItemActivate(ListRow* item, bool wasSelected, int x, int y) override;
  void OnItemDoubleClick(ListRow* item) override;
  void OnSelectionChanged(ListRow* item) override;
  void OnEndLabelEdit(platform::WPARAM wParam, platform::NMLVDISPINFOW* info) override;

 private:
  void ShowRows();
  void UpdateStatus();
  void EnableRowCommands(bool enable);
  void OpenSelected();
  void ModifySelected();
  void DeleteSelected();

  AnnotationListHost& m_host;
  AnnotationSource& m_source;
  AnnotationList m_rows;
  StatusBar m_statusBar;
  MenuBar m_menuBar;
  platform::HWND m_parent = nullptr;
  platform::HIMAGELIST m_imageList = nullptr;
  bool m_statusBarShown = true;
  bool m_fullScreenRequest = false;
  bool m_showing = false;
  bool m_singleTapOpens = false;
};

}  // namespace nubrio
