#pragma once

// The program object: the main window with the application core, the
// single-instance rule and the message loop, and the listener of the main
// view's navigation.

#include <cstdint>
#include <memory>

#include "core/system/Result.h"
#include "platform/Types.h"
#include "reader/app/MainWindow.h"
#include "reader/app/StartRequest.h"
#include "reader/view/ViewObserver.h"

namespace nubrio {

class ApplicationCore;

// How a run ended. A start that failed is an Error of the run's Result (its
// code a StartFailure, its message what failed); kStartFailed is that error
// for a caller that keeps a run's end as one code.
enum class RunResult : int {
  kLoopEnded = 0,
  kOtherInstanceShown = 2,
  kStartFailed = 3,
  kQuit = 4,
};

class Application final : public MainWindow, public ViewObserver {
 public:
  Application();
  // Posts the quit message that ends the loop.
  ~Application() override;

  // The main window's handle goes to mainWindow once it exists. After the
  // loop, Run touches nothing of this object: WM_CLOSE may have deleted it.
  [[nodiscard]] Result<RunResult> Run(platform::HINSTANCE instance, const StartRequest& start,
                                      platform::HWND& mainWindow);
  [[nodiscard]] Result<void> Initialize(bool firstInstance);
  [[nodiscard]] bool RegisterWindowClass();
  // GetMessage, TranslateAccelerator (table 211) and DispatchMessage until
  // WM_QUIT; it holds the window and the table in locals only.
  static void RunMessageLoop(platform::HWND window);

  [[nodiscard]] ApplicationCore* GetCore() const { return m_core.get(); }
  // The program's application while it lives; null before and after.
  [[nodiscard]] static Application* Current();

  // ViewObserver.
  [[nodiscard]] bool OnWidgetEvent(DocumentView& /*view*/, std::uint32_t /*context*/) override { return true; }
  [[nodiscard]] bool OnNavigate(DocumentView& /*view*/, const StringSlice& /*url*/,
                                std::uint32_t /*context*/) override {
    return true;
  }
  void OnFocusCleared(std::uint32_t /*context*/) override {}
  void OnPageShown(std::uint32_t context) override;
  void OnPageMoved(std::int32_t pageIndex, std::uint32_t context) override;
  [[nodiscard]] bool OnOpenWindow(std::uint32_t /*context*/) override { return false; }
  [[nodiscard]] bool OnSelectionDone(std::uint32_t /*context*/) override { return true; }
  void OnContentEvent(std::uint32_t /*context*/) override {}
  void OnAnnotationChanged(std::uint32_t index, bool added, std::uint32_t context) override;
  void OnControllerEvent(std::uint32_t /*code*/, std::uint32_t /*context*/) override {}
  void OnHistoryRecorded(std::uint32_t /*from*/, std::uint32_t /*to*/) override {}
  [[nodiscard]] bool MayGoForward(std::uint32_t /*context*/) override { return true; }
  [[nodiscard]] bool MayClose(std::uint32_t /*context*/) override { return true; }

 protected:
  // The main window's destroy operation, then the core.
  void OnDestroy() override;
  // The configuration, marked while the view is attached, goes to the disk
  // once the first page is on the screen: a run that ends without its
  // close leads the next start to the library.
  void OnFirstPageShown() override;

 private:
  void SaveMainReadingState();
  void WriteOpenedBooks();

  std::unique_ptr<ApplicationCore> m_core;
  platform::HINSTANCE m_instance = nullptr;
};

// WinMain: runs the Application on the start request and destroys it
// unless the loop ended with the window. When the loop ends with the main
// window still open (a played-out events script), beforeClose runs and the
// window is closed. The result of Run, for the caller.
struct ReaderMainHooks {
  void (*beforeClose)(platform::HWND window, void* context) = nullptr;
  void* context = nullptr;
};
[[nodiscard]] Result<RunResult> ReaderMain(platform::HINSTANCE instance, const StartRequest& start,
                                           const ReaderMainHooks& hooks);

}  // namespace nubrio
