#pragma once

// The top-level window of one document window: the program's main window
// (its Application subclass) or a further window opened for a link target.
// Its window procedure turns the platform's messages into the shell's
// operations: keys become key records for the view tree, stylus events go
// to the drawing surface, painting goes through the auto-scroller, and a
// set of private messages lets the rest of the program reach the window.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry/Rect.h"
#include "core/text/TextString.h"
#include "platform/Types.h"
#include "platform/process/CommandLine.h"
#include "platform/win/WindowTypes.h"

namespace nubrio {

class DocumentWindow;
class StringSlice;

// The private messages of the main window.
namespace MainWindowMessage {
inline constexpr platform::UINT kNotify = 0x8001;
inline constexpr platform::UINT kNotifyFlagged = 0x8002;
inline constexpr platform::UINT kToggleAutoScroll = 0x8004;
inline constexpr platform::UINT kGoToLastPage = 0x8005;
inline constexpr platform::UINT kSpeechProgress = 0x8006;
inline constexpr platform::UINT kShowWait = 0x8007;
inline constexpr platform::UINT kCloseWait = 0x8008;
inline constexpr platform::UINT kNothing = 0x8009;
// Runs the reader controller's queued actions.
inline constexpr platform::UINT kDrainActions = 0x8010;
// A write-back failed: the user is told (ApplicationCore).
inline constexpr platform::UINT kSaveFailed = 0x8011;
inline constexpr platform::UINT kShellChange = 0x8101;
}  // namespace MainWindowMessage

class MainWindow {
 public:
  static constexpr const char16_t* kClassName = u"Nubrio Reader";
  static constexpr platform::UINT_PTR kCardTimer = 133;
  static constexpr platform::UINT kCardTimerMs = 1000;

  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  virtual ~MainWindow();

  // The window owns its document window from now on.
  void TakeDocumentWindow(std::unique_ptr<DocumentWindow> window);
  [[nodiscard]] DocumentWindow* GetDocumentWindow() const { return m_documentWindow.get(); }
  [[nodiscard]] platform::HWND GetWindow() const { return m_window; }

  // True when the window exists. A null rect, or one without width or
  // height, places the window where the platform puts new windows.
  [[nodiscard]] bool Create(const Rect* rect, const StringSlice* title, bool layoutOnSize, bool topmost,
                            platform::HWND parent);
  // Starts the view (an empty start text may restore the last reading
  // state), navigates to a start text, falling back to the library, and
  // shows the window; a start file that is missing or a folder is not
  // opened but told over the library. Always true.
  bool Show(const StringSlice* startText, bool show, bool newWindow,
            const platform::CommandLineFile& startFile = {});
  void SetTitle(const StringSlice& title);
  static platform::LRESULT WindowProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                      platform::LPARAM lParam);

 protected:
  // The window's operations, in the order of its table.
  virtual void ShowVisible(bool visible);
  virtual void Move(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  virtual void OnDestroy();
  virtual void OnCreate();
  virtual void OnKeyDown(platform::UINT key);
  virtual void OnPaint();
  virtual void OnTimer(platform::UINT_PTR timer);
  virtual void OnPointerDown(bool leftButton, platform::UINT message, platform::WPARAM wParam,
                             platform::LPARAM lParam);
  virtual void OnPointerUp(bool leftButton, platform::UINT message, platform::WPARAM wParam,
                           platform::LPARAM lParam);
  virtual void OnPointerMove(bool leftButton, platform::WPARAM wParam, platform::LPARAM lParam);
  virtual void OnAppNotify(bool /*flagged*/) {}
  virtual void OnOtherNotify() {}
  virtual void OnSize();
  [[nodiscard]] virtual bool OnCommand(platform::WPARAM /*wParam*/, platform::LPARAM /*lParam*/) { return false; }
  [[nodiscard]] virtual Rect GetClientRect() const;

  // The window's first page was painted and is on the screen.
  virtual void OnFirstPageShown() {}
  // Set by the Application: the first WM_PAINT only invalidates.
  void SetFirstPaintPending(bool pending) { m_firstPaintPending = pending; }
  void SetApplicationFlag(bool flag) { m_applicationFlag = flag; }
  void SetStyle(platform::DWORD style) { m_style = style; }
  // Destroys the document window (the destroy operation's common part).
  void ReleaseDocumentWindow();

 private:
  platform::LRESULT HandleMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnClose(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnActivate(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnChar(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnKeyUp(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnCommandMessage(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnHotKey(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnPrivateMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  void ExecuteAction(std::uint32_t action);
  void OnWheel(std::int32_t delta);
  [[nodiscard]] bool MapHardwareKey(platform::UINT key, std::uint32_t& action) const;

  platform::HMENU m_menu = nullptr;
  platform::DWORD m_style = platform::WS_VISIBLE;
  platform::HWND m_window = nullptr;
  bool m_layoutOnSize = true;
  bool m_applicationFlag = false;
  std::unique_ptr<DocumentWindow> m_documentWindow;
  bool m_firstPaintPending = false;
  bool m_firstPageShown = false;
  std::vector<TextString> m_pendingVolumes;
};

}  // namespace nubrio
