#include "reader/app/Application.h"

#include <string>
#include <vector>

#include "book/document/DocumentManager.h"
#include "core/text/StringSlice.h"
#include "core/text/TextString.h"
#include "library/LibraryModel.h"
#include "library/dialogs/DockedBar.h"
#include "platform/ctl/Dialogs.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/Win.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/ProgramInstance.h"
#include "reader/app/StartFailure.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr WORD kAcceleratorTable = 211;
constexpr WORD kProgramIcon = 126;
constexpr char16_t kTitle[] = u"Nubrio Reader";

Application* g_application = nullptr;

bool LineEquals(const TextString& line, const char16_t* text) {
  TextString copy(line);
  return copy.ConvertToUtf16() && copy.GetCharCount() == std::u16string_view(text).size() &&
         copy.StartsWithWide(text);
}

}  // namespace

Application::Application() {
  SetStyle(WS_VISIBLE);
  SetFirstPaintPending(true);
  SetApplicationFlag(true);
  g_application = this;
}

Application::~Application() {
  // The document window leaves the core's list, so it goes first.
  ReleaseDocumentWindow();
  m_core.reset();
  if (g_application == this) {
    g_application = nullptr;
  }
  PostQuitMessage(0);
}

Application* Application::Current() { return g_application; }

Result<RunResult> Application::Run(HINSTANCE instance, const StartRequest& start, HWND& mainWindow) {
  m_instance = instance;
  TextString commandLine;
  commandLine.AssignWide(start.text.c_str());
  if (HWND other = FindWindowW(kClassName, nullptr)) {
    if (commandLine.IsEmpty()) {
      if (!SetForegroundWindow(other)) {
        return Error{static_cast<int>(StartFailure::kInstanceName),
                     "another reader runs on this folder and does not answer"};
      }
      return RunResult::kOtherInstanceShown;
    }
    // The running instance closes and this one takes over.
    SendMessageW(other, WM_CLOSE, 0, 0);
  }
  if (LineEquals(commandLine, u"/quit")) {
    return RunResult::kQuit;
  }
  if (LineEquals(commandLine, u"/restart")) {
    commandLine.Clear();
  }
  if (Result<void> initialized = Initialize(true); !initialized) {
    return initialized.GetError();
  }
  StringSlice title = StringSlice(std::u16string_view(kTitle));
  if (!Create(nullptr, &title, true, false, nullptr)) {
    return Error{static_cast<int>(StartFailure::kMainWindow), "cannot create the main window"};
  }
  // Unguarded, a second reader could run on the same folder and each
  // would write over the other's files.
  if (const std::string problem = platform::InstanceLinkProblem(); !problem.empty()) {
    DestroyWindow(GetWindow());
    return Error{static_cast<int>(StartFailure::kInstanceName), "cannot hold the single-instance name: " + problem};
  }
  StringSlice startText;
  if (!startText.AssignString(commandLine)) {
    startText.Clear();
  }
  m_core->SetWriteBackWindow(GetWindow());
  (void)Show(&startText, true, false, start.file);
  mainWindow = GetWindow();
  RunMessageLoop(mainWindow);
  return RunResult::kLoopEnded;
}

Result<void> Application::Initialize(bool firstInstance) {
  m_core = std::make_unique<ApplicationCore>();
  if (Result<void> core = m_core->SetUp(firstInstance); !core) {
    return core;
  }
  if (Result<void> view = m_core->SetUpView(nullptr, m_instance); !view) {
    return view;
  }
  TakeDocumentWindow(std::unique_ptr<DocumentWindow>(m_core->GetMainWindow()));
  if (GetDocumentWindow() == nullptr || GetDocumentWindow()->GetView() == nullptr) {
    return Error{static_cast<int>(StartFailure::kNoView), "the main window has no view"};
  }
  GetDocumentWindow()->GetView()->SetObserver(this, 0);
  SetStyle(WS_VISIBLE);
  if (!RegisterWindowClass()) {
    return Error{static_cast<int>(StartFailure::kWindowClass), "cannot register the main window's class"};
  }
  return {};
}

bool Application::RegisterWindowClass() {
  // Loaded once: a class registered again keeps the first icon.
  static HICON icon = LoadIconW(GetProgramInstance(), MakeIntResource(kProgramIcon));
  WNDCLASSW windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &MainWindow::WindowProc;
  windowClass.hInstance = m_instance;
  windowClass.hIcon = icon;
  windowClass.lpszClassName = kClassName;
  return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void Application::RunMessageLoop(HWND window) {
  HACCEL accelerators = LoadAcceleratorsW(GetProgramInstance(), MakeIntResource(kAcceleratorTable));
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    // The docked bar's keys (Tab, Enter) work as in any dialog.
    if (IsDialogMessageW(DockedBar::OpenBarWindow(), &msg)) {
      continue;
    }
    if (TranslateAcceleratorW(window, accelerators, &msg) == 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void Application::OnDestroy() {
  if (m_core != nullptr) {
    m_core->BeginClose();
  }
  // The windows opened for links close with the program, each saving its
  // place; closing one takes it out of the core's list.
  if (m_core != nullptr) {
    std::vector<DocumentWindow*> others = m_core->GetWindows();
    for (DocumentWindow* window : others) {
      if (window != GetDocumentWindow() && window->GetHolder() != nullptr &&
          window->GetHolder()->GetWindow()) {
        SendMessageW(window->GetHolder()->GetWindow(), WM_CLOSE, 0, 0);
      }
    }
  }
  MainWindow::OnDestroy();
  if (m_core != nullptr) {
    m_core->EndClose();
  }
  m_core.reset();
}

void Application::OnFirstPageShown() {
  GdiFlush();
  if (m_core != nullptr) {
    m_core->MarkRunning();
  }
  WriteOpenedBooks();
}

// A book opened from outside the book folders joins the library's cache
// once it shows, as the mark of a reader running is written: a reader that
// goes down before its close still lists it.
void Application::WriteOpenedBooks() {
  DocumentManager* manager = m_core != nullptr ? m_core->GetDocumentManager() : nullptr;
  if (auto* library = manager != nullptr ? dynamic_cast<LibraryModel*>(manager->GetLibrary()) : nullptr) {
    library->WriteOpenedBooks();
  }
}

void Application::SaveMainReadingState() {
  DocumentWindow* main = m_core != nullptr ? m_core->GetMainWindow() : nullptr;
  if (main != nullptr && main->GetView() != nullptr) {
    main->GetView()->Session().SaveReadingState(false);
  }
}

void Application::OnPageShown(std::uint32_t /*context*/) {
  SaveMainReadingState();
  WriteOpenedBooks();
}

// The place is taken when the idle timer fires, not at every page.
void Application::OnPageMoved(std::int32_t /*pageIndex*/, std::uint32_t /*context*/) {
  if (m_core != nullptr) {
    m_core->NotePlaceMoved();
  }
}

void Application::OnAnnotationChanged(std::uint32_t /*index*/, bool /*added*/, std::uint32_t /*context*/) {
  SaveMainReadingState();
}

Result<RunResult> ReaderMain(HINSTANCE instance, const StartRequest& start, const ReaderMainHooks& hooks) {
  SetProgramInstance(instance);
  auto* application = new Application();
  HWND mainWindow = nullptr;
  Result<RunResult> result = application->Run(instance, start, mainWindow);
  if (!result || result.Value() != RunResult::kLoopEnded) {
    delete application;
    return result;
  }
  // The loop also ends when the events run out: the window then closes
  // here, which saves the place and deletes the application.
  if (mainWindow != nullptr && IsWindow(mainWindow)) {
    if (hooks.beforeClose != nullptr) {
      hooks.beforeClose(mainWindow, hooks.context);
    }
    SendMessageW(mainWindow, WM_CLOSE, 0, 0);
  }
  return result;
}

}  // namespace nubrio
