#pragma once

// What every reading window shares: the application folders, the
// configuration file, the script heap, the document manager and the list of
// open document windows, of which the first is the main window's. It is
// set up in two stages at start-up; its set-up operations answer true on
// failure.

#include <memory>
#include <vector>

#include "book/document/MessageReporter.h"
#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"
#include "platform/Types.h"

namespace nubrio {

class ApplicationPaths;
class DocumentManager;
class LibraryService;
class DocumentWindow;
class GlobalConfigFile;
class LogDatabase;
class ReaderView;
class ScriptHeap;

class ApplicationCore {
 public:
  ApplicationCore();
  ApplicationCore(const ApplicationCore&) = delete;
  ApplicationCore& operator=(const ApplicationCore&) = delete;
  // Destroys, from the list's end, the windows no MainWindow holds, then
  // what the core owns.
  ~ApplicationCore();

  // The folders, the input log and the configuration (first instance
  // only), the script heap and the main document window with its frame.
  [[nodiscard]] bool SetUp(bool firstInstance);
  // The document manager, which runs the server-side pages of books with
  // the core's script heap and the program's string tables (strings), and
  // the main window's view.
  [[nodiscard]] bool SetUpView(platform::HWND parent, platform::HINSTANCE strings);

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
  [[nodiscard]] LogDatabase* GetLogDatabase() const { return m_logDatabase.get(); }
  [[nodiscard]] DocumentManager* GetDocumentManager() const { return m_documentManager.get(); }
  [[nodiscard]] ScriptHeap* GetScriptHeap() const { return m_scriptHeap.get(); }
  // True when this start made the configuration file: a fresh device.
  [[nodiscard]] bool MadeConfigFile() const { return m_madeConfigFile; }

 private:
  // The document manager's messages go to the main window's frame.
  class Reporter final : public MessageReporter {
   public:
    explicit Reporter(ApplicationCore& core) : m_core(core) {}
    void ShowMessage(std::uint32_t stringId, MessageStyle style) override;

   private:
    ApplicationCore& m_core;
  };

  [[nodiscard]] bool OpenConfigFile();
  [[nodiscard]] std::unique_ptr<LibraryService> MakeLibrary();

  std::unique_ptr<ScriptHeap> m_scriptHeap;
  std::unique_ptr<ApplicationPaths> m_paths;
  std::unique_ptr<DocumentManager> m_documentManager;
  std::unique_ptr<LogDatabase> m_logDatabase;
  std::unique_ptr<GlobalConfigFile> m_configFile;
  std::vector<DocumentWindow*> m_windows;
  DocumentWindow* m_mainWindow = nullptr;
  Reporter m_reporter{*this};
  bool m_madeConfigFile = false;
};

}  // namespace nubrio
