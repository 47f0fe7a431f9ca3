#include "reader/app/ApplicationCore.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "book/document/DocumentManager.h"
#include "book/log/LogDatabase.h"
#include "book/serverpage/ServerPageServices.h"
#include "book/sidefile/GlobalConfigFile.h"
#include "core/files/ApplicationPaths.h"
#include "core/files/FileQueries.h"
#include "core/palm/WriteBackWorker.h"
#include "core/system/HardwareKeys.h"
#include "database/services/DatabaseServices.h"
#include "library/AppStrings.h"
#include "library/LibraryModel.h"
#include "library/LibraryText.h"
#include "platform/TimerHost.h"
#include "platform/backend/Utf8.h"
#include "platform/ctl/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MessageQueue.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/MainWindow.h"
#include "reader/app/SampleBooks.h"
#include "reader/app/StartFailure.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"
#include "reader/view/RunningMark.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kBlankTarget = u"_blank";

// The folders the reader keeps its books and files in; their absence is
// found out later, by what cannot be opened.
void PrepareApplicationFolders(const ApplicationPaths& paths) {
  TextString folder;
  (void)GetBookshelfFolder(folder);
  (void)GetTempFolder(folder);
  if (!FolderExists(paths.GetDataFolderPath())) {
    (void)CreateFolder(paths.GetDataFolderPath());
  }
}

}  // namespace

// The library of the books on the device, starting from its cache in the
// data folder; the document manager owns it.
std::unique_ptr<LibraryService> ApplicationCore::MakeLibrary() {
  TextString cache;
  GetCacheFilePath(cache);
  return std::make_unique<LibraryModel>(m_configFile.get(), ToUtf16(cache));
}

ApplicationCore::ApplicationCore() = default;

ApplicationCore::~ApplicationCore() {
  Release();
  // The close of the reader, however it came, ends with every file on disk.
  (void)m_writeBacks.Finish();
}

void ApplicationCore::Release() {
  while (!m_windows.empty()) {
    auto unheld = std::find_if(m_windows.rbegin(), m_windows.rend(),
                               [](DocumentWindow* window) { return window->GetHolder() == nullptr; });
    if (unheld == m_windows.rend()) {
      break;
    }
    // Destroying takes it out of the list.
    delete *unheld;
  }
  m_windows.clear();
  m_mainWindow = nullptr;
  if (m_documentManager != nullptr) {
    // The server pages' shared values live on the heap.
    m_documentManager->SetScriptContext(nullptr, nullptr);
  }
  m_documentManager.reset();
  m_scriptHeap.reset();
  m_configFile.reset();
  m_runningMark.reset();
  m_logDatabase.reset();
  m_paths.reset();
  StopHearingOfWriteBacks();
}

void ApplicationCore::StopHearingOfWriteBacks() {
  WriteBackWorker::Shared().SetFailureListener({});
  platform::MessageQueue::Get().SetBackgroundWork({});
  if (m_writeBackWindow != nullptr) {
    platform::KillTimer(m_writeBackWindow, kWriteBackTimer);
    m_writeBackWindow = nullptr;
  }
  m_writeBackTimerArmed = false;
}

void ApplicationCore::EndClose() {
  Release();
  // Each round tries the failed saves again; nothing but the user's choice
  // ends it while they fail.
  while (!m_writeBacks.Finish() && !ConfirmCloseWithoutChanges()) {
  }
}

bool ApplicationCore::ConfirmCloseWithoutChanges() {
  StringSlice caption;
  StringSlice text;
  (void)AppStrings::LoadSlice(StringId::kError, caption);
  (void)AppStrings::LoadSlice(StringId::kSaveFailedAtClose, text);
  const std::u16string captionText(caption.View());
  const std::u16string question(text.View());
  // Enter tries again, so that no key pressed in haste drops the changes;
  // a headless run with no answer queued takes the first button and ends
  // rather than retrying for ever on a disk that stays full.
  return platform::MessageBoxW(nullptr, question.c_str(), captionText.c_str(),
                               platform::MB_YESNO | platform::MB_ICONERROR | platform::MB_DEFBUTTON2) !=
         platform::IDNO;
}

void ApplicationCore::SetWriteBackWindow(platform::HWND window) {
  m_writeBackWindow = window;
  WriteBackWorker::Shared().SetFailureListener([this, window] {
    if (!m_saveFailurePosted.exchange(true)) {
      (void)platform::PostMessageW(window, MainWindowMessage::kSaveFailed, 0, 0);
    }
  });
  // A run on a virtual clock takes a failure's message before its next
  // event, however long the disk takes.
  platform::MessageQueue::Get().SetBackgroundWork([] { WriteBackWorker::Shared().WaitUntilIdle(); });
  if (m_writeBacks.OwedCount() > 0) {
    ArmWriteBackTimer();
  }
}

// Armed once for a round of changes: later changes do not put it off, so
// the first of them waits no longer than the idle time.
void ApplicationCore::ArmWriteBackTimer() {
  if (m_writeBackWindow != nullptr && !m_writeBackTimerArmed) {
    m_writeBackTimerArmed = platform::SetTimer(m_writeBackWindow, kWriteBackTimer, kWriteBackIdleMs) != 0;
  }
}

void ApplicationCore::NotePlaceMoved() {
  m_placeMoved = true;
  ArmWriteBackTimer();
}

void ApplicationCore::MarkRunning() {
  if (m_runningMark != nullptr) {
    m_runningMark->AllowPlacing();
  }
}

void ApplicationCore::BeginClose() {
  // A save that fails from here on is told by EndClose, which waits for
  // them all: the window a message would go to is closing.
  StopHearingOfWriteBacks();
  if (m_documentManager != nullptr) {
    m_documentManager->SetWriteBacks(nullptr);
  }
}

void ApplicationCore::ReportSaveFailure() {
  m_saveFailurePosted = false;
  DocumentWindow* window = GetMainWindow();
  ReaderFrame* frame = window != nullptr ? window->GetFrame() : nullptr;
  if (frame != nullptr) {
    (void)frame->ShowMessage(static_cast<std::int32_t>(StringId::kError), StringId::kSaveFailed,
                             MessageBoxStyle::kError);
  }
}

void ApplicationCore::WriteOwed() {
  if (m_writeBackWindow != nullptr) {
    platform::KillTimer(m_writeBackWindow, kWriteBackTimer);
  }
  m_writeBackTimerArmed = false;
  if (std::exchange(m_placeMoved, false) && m_mainWindow != nullptr && m_mainWindow->GetView() != nullptr) {
    m_mainWindow->GetView()->Session().SaveReadingState(false);
  }
  (void)m_writeBacks.WriteOwed();
}

Result<void> ApplicationCore::SetUp(bool firstInstance) {
  m_paths = std::make_unique<ApplicationPaths>();
  PrepareApplicationFolders(*m_paths);
  if (firstInstance) {
    // Without its log the reader runs on, offering no suggestions.
    m_logDatabase = LogDatabase::Open(*m_paths);
    if (!OpenConfigFile()) {
      TextString path;
      m_paths->GetConfigFilePath(path);
      const char16_t* wide = path.ConvertToUtf16() ? path.GetWide() : nullptr;
      return Error{
          static_cast<int>(StartFailure::kConfigFile),
          "cannot open the configuration file " +
              platform::Utf16ToUtf8(wide != nullptr ? std::u16string_view(wide) : std::u16string_view())};
    }
  }
  m_scriptHeap = std::make_unique<ScriptHeap>();
  m_mainWindow = new DocumentWindow(*this);
  m_mainWindow->NameUniquely(u"main");
  return m_mainWindow->CreateFrame(nullptr);
}

bool ApplicationCore::OpenConfigFile() {
  TextString path;
  m_paths->GetConfigFilePath(path);
  m_madeConfigFile = !FileExists(path);
  TextString markPath;
  m_paths->GetRunningMarkPath(markPath);
  m_runningMark = std::make_unique<RunningMark>(std::move(markPath));
  m_configFile = std::make_unique<GlobalConfigFile>();
  // A new file too waits for the first write-back: nothing is written
  // before the first page is shown.
  m_configFile->SetWriteBackSchedule(&m_writeBacks);
  if (m_configFile->Open(path, false) != 0) {
    m_configFile.reset();
    return false;
  }
  if (m_madeConfigFile) {
    SeedSampleBooks(*m_configFile);
  }
  // A configuration made elsewhere (an earlier version, the tool) comes
  // without the device's buttons; only a device that lists none is seeded.
  SeedHardwareKeys();
  return true;
}

Result<void> ApplicationCore::SetUpView(platform::HWND parent, platform::HINSTANCE strings) {
  m_documentManager = std::make_unique<DocumentManager>(MakeLibrary());
  if (m_mainWindow == nullptr || m_mainWindow->GetFrame() == nullptr) {
    return Error{static_cast<int>(StartFailure::kNoFrame), "the main window has no reader frame"};
  }
  m_documentManager->SetParameters(&m_reporter, m_paths.get(), m_configFile.get(), m_logDatabase.get());
  m_documentManager->SetWriteBacks(&m_writeBacks);
  InstallServerPageServices();
  // Databases named by "oeb:database?name=" (the reading history, the word
  // lists) open through the manager.
  InstallDatabaseServices();
  m_documentManager->SetScriptContext(m_scriptHeap.get(), strings);
  return m_mainWindow->CreateView(parent);
}

void ApplicationCore::AddWindow(DocumentWindow* window) {
  if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end()) {
    m_windows.push_back(window);
  }
}

void ApplicationCore::RemoveWindow(DocumentWindow* window) {
  auto found = std::find(m_windows.begin(), m_windows.end(), window);
  if (found == m_windows.end()) {
    return;
  }
  m_windows.erase(found);
  if (m_mainWindow == window) {
    m_mainWindow = nullptr;
  }
}

ReaderView* ApplicationCore::FindViewByName(const StringSlice& name) const {
  for (DocumentWindow* window : m_windows) {
    if (window->GetName().CompareTo(name, false) == 0) {
      return window->GetView();
    }
  }
  return nullptr;
}

DocumentWindow* ApplicationCore::OpenWindow(StringSlice& target, const Rect* rect, const StringSlice* title,
                                            bool layoutOnSize, bool topmost) {
  auto window = std::make_unique<DocumentWindow>(*this);
  if (!window->CreateFrame(nullptr) || !window->CreateView(nullptr)) {
    return nullptr;
  }
  if (target.View() == kBlankTarget) {
    window->NameUniquely(u"wnd");
    target = window->GetName();
  } else {
    window->SetName(target);
  }
  auto holder = std::make_unique<MainWindow>();
  DocumentWindow* made = window.get();
  holder->TakeDocumentWindow(std::move(window));
  if (!holder->Create(rect, title, layoutOnSize, topmost, nullptr) || !holder->Show(nullptr, true, true)) {
    // Destroying the main window destroys its document window with it.
    return nullptr;
  }
  // A window lives until its WM_CLOSE, which deletes it.
  (void)holder.release();
  return made;
}

ReaderFrame* ApplicationCore::Reporter::Frame() const {
  DocumentWindow* window = m_core.GetMainWindow();
  return window != nullptr ? window->GetFrame() : nullptr;
}

void ApplicationCore::Reporter::ShowMessage(std::uint32_t stringId, MessageStyle style) {
  if (ReaderFrame* frame = Frame()) {
    (void)frame->ShowMessage(kNoCaption, stringId, static_cast<MessageBoxStyle>(style));
  }
}

void ApplicationCore::Reporter::ShowFileMessage(std::uint32_t stringId, MessageStyle style, std::u16string_view file) {
  ReaderFrame* frame = Frame();
  StringSlice message;
  if (frame == nullptr || !AppStrings::LoadSlice(stringId, message)) {
    return;
  }
  const std::array<StringSlice, 2> arguments{StringSlice(file), message};
  (void)frame->ShowFormattedMessage(kNoCaption, StringId::kFileMessage, static_cast<MessageBoxStyle>(style),
                                    arguments);
}

}  // namespace nubrio
