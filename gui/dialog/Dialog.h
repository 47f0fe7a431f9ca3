#pragma once

// The base of every dialog: runs a dialog from its template modal or
// modeless and routes the dialog's messages to virtual operations, with the
// look every dialog shares (a bold title in control 1091 with a rule under
// it, a full-screen dialog with a Done button, the input panel raised and
// lowered as edit fields gain and lose the focus). While a dialog runs the
// main window's title is the product title; its own is put back after.

#include <cstdint>
#include <string>

#include "gui/controls/MenuBar.h"
#include "platform/Types.h"
#include "platform/ctl/Dialogs.h"

namespace nubrio {

class ReaderFrameFace;

class Dialog {
 public:
  static constexpr int kTitleControl = 1091;
  // The menu's OK and Cancel commands.
  static constexpr int kOkCommand = 40177;
  static constexpr int kCancelCommand = 40178;

  Dialog() = default;
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Modal: true when the dialog ended with OK; false also when its
  // template could not be found or made. Modeless: true when the window
  // was made.
  virtual bool Run(platform::HWND parent, ReaderFrameFace* owner, bool leaveFullScreen);

  [[nodiscard]] platform::HWND GetWindow() const { return m_window; }

  // Control operations, by control id.
  [[nodiscard]] platform::HWND GetItem(int id) const;
  void SetItemFont(int id, platform::HFONT font);
  int ComboAddString(int id, const char16_t* text);
  [[nodiscard]] int ComboGetCount(int id) const;
  void ComboGetItemText(int id, int index, char16_t* buffer);
  [[nodiscard]] int ComboGetItemTextLength(int id, int index) const;
  void ComboSetSelection(int id, int index);
  [[nodiscard]] int ComboGetSelection(int id) const;
  void SetItemText(int id, const char16_t* text);
  void SetItemInt(int id, std::uint32_t value);
  // At most 50 characters; true when nothing was read.
  bool GetItemText(int id, char16_t* buffer);
  [[nodiscard]] int GetItemInt(int id) const;
  [[nodiscard]] bool IsItemChecked(int id) const;
  void SetItemChecked(int id, bool checked);
  void EnableItem(int id, bool enable);
  void SetItemPassword(int id);
  void ShowItem(int id, bool show);
  void SetItemMultiline(int id);
  void InvalidateItem(int id);

 protected:
  virtual void OnInitDialog() {}
  virtual void OnSettingChange() {}
  virtual void OnSetFocus() {}
  virtual void OnKey(std::uint32_t /*virtualKey*/) {}
  virtual bool OnOK() { return true; }
  // A modeless dialog's window is gone: its own OK or cancel closed it.
  virtual void OnClosed() {}
  virtual void OnDrawItem(platform::WPARAM, platform::LPARAM) {}
  virtual void OnCommand(platform::WPARAM, platform::LPARAM) {}
  virtual void OnEndLabelEdit(platform::WPARAM, platform::LPARAM) {}
  virtual void OnPaint(platform::HDC) {}
  virtual void OnSize(platform::RECT /*client*/) {}
  virtual void OnHScroll(platform::WPARAM, platform::LPARAM) {}
  virtual void OnDeltaPos(platform::NMUPDOWN*) {}
  virtual void OnKeyUp(platform::WPARAM, platform::LPARAM) {}
  virtual void OnKeyDown(platform::WPARAM, platform::LPARAM) {}
  virtual void OnMouse(int /*x*/, int /*y*/, bool /*up*/) {}
  virtual void OnItemChanged(void* /*NMLISTVIEW*/) {}
  virtual bool OnCtlColorStatic(platform::HDC, platform::HWND) { return false; }
  virtual void OnEditUpdate(int /*controlId*/) {}

  // The dialog procedure; pages send what they do not handle here.
  static platform::INT_PTR DialogProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                      platform::LPARAM lParam);
  // WM_INITDIALOG's common part: window, tracking, object, bold font.
  void Attach(platform::HWND window);
  [[nodiscard]] bool IsTracked() const { return !(m_embedded && m_modeless); }
  [[nodiscard]] platform::HFONT BoldFont() const { return m_font; }

  std::uint32_t m_titleId = 0;
  MenuBar m_menuBar;
  std::uint16_t m_templateId = 0;
  platform::HWND m_sheet = nullptr;
  bool m_embedded = false;
  bool m_modeless = false;
  bool m_autoInputPanel = true;

 private:
  platform::INT_PTR Handle(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  platform::INT_PTR HandleCommand(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::INT_PTR HandleNotify(platform::LPARAM lParam);
  void PaintTitleRule();
  void Close(bool ok);

  platform::HFONT m_font = nullptr;
  platform::HWND m_window = nullptr;
};

// The main window's title while a dialog or sheet runs.
inline constexpr const char16_t* kProductTitle = u"Nubrio Reader";

// Saves the main window's title (the whole of it) and shows the product
// title; restores it when it goes.
class ProductTitle {
 public:
  explicit ProductTitle(platform::HWND mainWindow);
  ~ProductTitle();
  ProductTitle(const ProductTitle&) = delete;
  ProductTitle& operator=(const ProductTitle&) = delete;

 private:
  platform::HWND m_window;
  std::u16string m_saved;
};

// The window a dialog's owner names as the main window: its surface's
// window, else the parent.
[[nodiscard]] platform::HWND MainWindowOf(ReaderFrameFace* owner, platform::HWND parent);

}  // namespace nubrio
