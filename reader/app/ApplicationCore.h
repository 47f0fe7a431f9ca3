#pragma once

// What every reading window shares: the application folders, the
// configuration file, the script heap, the document manager and the list of
// open document windows, of which the first is the main window's. It is
// set up in two stages at start-up; its set-up operations answer true on
// failure.

#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

#include "book/document/MessageReporter.h"
#include "core/geometry/Rect.h"
#include "core/palm/DeferredWriteBacks.h"
#include "core/system/Result.h"
#include "core/text/StringSlice.h"
#include "platform/Types.h"

namespace nubrio {

class ApplicationPaths;
class DocumentManager;
class LibraryService;
class DocumentWindow;
class GlobalConfigFile;
class LogDatabase;
class ReaderFrame;
class ReaderView;
class RunningMark;
class ScriptHeap;

class ApplicationCore {
 public:
  // The timer of the window given to SetWriteBackWindow, and how long the
  // first change that waits for the disk waits at most: long enough that
  // the page turns and edits of a moment go out in one write-back, short
  // enough that an annotation is on disk before one would think of pulling
  // the plug.
  static constexpr platform::UINT_PTR kWriteBackTimer = 134;
  static constexpr platform::UINT kWriteBackIdleMs = 2000;

  ApplicationCore();
  ApplicationCore(const ApplicationCore&) = delete;
  ApplicationCore& operator=(const ApplicationCore&) = delete;
  // Destroys, from the list's end, the windows no MainWindow holds, then
  // what the core owns.
  ~ApplicationCore();

  // The folders, the input log and the configuration (first instance
  // only), the script heap and the main document window with its frame.
  [[nodiscard]] Result<void> SetUp(bool firstInstance);
  // The document manager, which runs the server-side pages of books with
  // the core's script heap and the program's string tables (strings), and
  // the main window's view.
  [[nodiscard]] Result<void> SetUpView(platform::HWND parent, platform::HINSTANCE strings);

  void AddWindow(DocumentWindow* window);
  // Leaves the list; the main window's pointer is cleared with it.
  void RemoveWindow(DocumentWindow* window);
  [[nodiscard]] ReaderView* FindViewByName(const StringSlice& name) const;
  // A further reading window for a link target: "_blank" names it "wnd"
  // and a number (written back into target), any other target name is its
  // name. Null when it cannot be made and shown.
  [[nodiscard]] DocumentWindow* OpenWindow(StringSlice& target, const Rect* rect, const StringSlice* title,
                                           bool layoutOnSize, bool topmost);

  [[nodiscard]] DocumentWindow* GetMainWindow() const { return m_mainWindow; }
  [[nodiscard]] const std::vector<DocumentWindow*>& GetWindows() const { return m_windows; }
  [[nodiscard]] const ApplicationPaths* GetPaths() const { return m_paths.get(); }
  [[nodiscard]] GlobalConfigFile* GetConfigFile() const { return m_configFile.get(); }
  // The mark of a reader running (first instance only).
  [[nodiscard]] RunningMark* GetRunningMark() const { return m_runningMark.get(); }
  [[nodiscard]] LogDatabase* GetLogDatabase() const { return m_logDatabase.get(); }
  [[nodiscard]] DocumentManager* GetDocumentManager() const { return m_documentManager.get(); }
  [[nodiscard]] ScriptHeap* GetScriptHeap() const { return m_scriptHeap.get(); }
  // True when this start made the configuration file: a fresh device.
  [[nodiscard]] bool MadeConfigFile() const { return m_madeConfigFile; }

  // Places, settings and annotations reach the disk on the write-back
  // worker's thread: when the window's idle timer fires (kWriteBackIdleMs
  // after the first change that waits), when the book changes, and when
  // the core goes, which waits until every file is written. The window's
  // timer is armed from now on.
  void SetWriteBackWindow(platform::HWND window);
  // The timer fired: the main view's place is taken, and it and what else
  // waits go to the worker.
  void WriteOwed();
  // The main view's page moved: its place is taken when the timer fires.
  void NotePlaceMoved();
  // The first page is shown: the mark of a reader running is made, for a
  // next start after a crash to find.
  void MarkRunning();
  // The reader closes: from now on nothing is written until EndClose, so
  // that what the close changes and changes back is not written at all.
  void BeginClose();
  // The reader's last step, once its windows have closed: every file the
  // core holds is let go of and written. A save that fails is told, and
  // the user chooses to close without the changes or, once room is made,
  // to try again: the reader never goes silently over a failed save.
  void EndClose();
  // A write-back failed (the worker posted kSaveFailed to the window): the
  // user is told that the changes are kept and go out again at the next
  // write-back, as the failed images do.
  void ReportSaveFailure();
  [[nodiscard]] DeferredWriteBacks& GetWriteBacks() { return m_writeBacks; }

 private:
  // The document manager's messages go to the main window's frame.
  class Reporter final : public MessageReporter {
   public:
    explicit Reporter(ApplicationCore& core) : m_core(core) {}
    void ShowMessage(std::uint32_t stringId, MessageStyle style) override;
    void ShowFileMessage(std::uint32_t stringId, MessageStyle style, std::u16string_view file) override;

   private:
    [[nodiscard]] ReaderFrame* Frame() const;

    ApplicationCore& m_core;
  };

  [[nodiscard]] bool OpenConfigFile();
  void ArmWriteBackTimer();
  // Everything the core holds goes, the write-back schedule and its timer
  // aside; what it held is on its way to the disk.
  void Release();
  // Failures of the write-back worker are no longer posted, its work is
  // no longer waited for, and the idle timer stops.
  void StopHearingOfWriteBacks();
  // Asks, after a failed save at the close, whether to close without the
  // changes; false to try again.
  [[nodiscard]] static bool ConfirmCloseWithoutChanges();
  [[nodiscard]] std::unique_ptr<LibraryService> MakeLibrary();

  // First, so that it goes last: every side file writes through it until
  // it closes.
  DeferredWriteBacks m_writeBacks{[this] { ArmWriteBackTimer(); }};
  platform::HWND m_writeBackWindow = nullptr;
  bool m_writeBackTimerArmed = false;
  // Set by the worker's thread when it posts kSaveFailed, cleared as the
  // user is told: a failing round tells once, however many files failed.
  std::atomic<bool> m_saveFailurePosted = false;
  bool m_placeMoved = false;
  std::unique_ptr<ScriptHeap> m_scriptHeap;
  std::unique_ptr<ApplicationPaths> m_paths;
  std::unique_ptr<DocumentManager> m_documentManager;
  std::unique_ptr<LogDatabase> m_logDatabase;
  std::unique_ptr<GlobalConfigFile> m_configFile;
  std::unique_ptr<RunningMark> m_runningMark;
  std::vector<DocumentWindow*> m_windows;
  DocumentWindow* m_mainWindow = nullptr;
  Reporter m_reporter{*this};
  bool m_madeConfigFile = false;
};

}  // namespace nubrio
