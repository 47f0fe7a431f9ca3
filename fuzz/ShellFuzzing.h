#pragma once

// What the reader shell's fuzz targets share: the reader itself, made once
// in the process on a headless screen over a device root of its own that
// holds a small book and a linking page, with its shell recorder. Each
// input starts from the book's first page; what the input made the reader
// post is thrown away unrun (a closing window would end the reader), and
// every request of the shell must be recorded and never run, unless it is
// a web link (which a headless run hands to no browser either).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/text/StringSlice.h"
#include "fuzz/FuzzCheck.h"
#include "layout/LayoutHandlers.h"
#include "library/ReaderSettings.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/ctl/Console.h"
#include "platform/fs/DevicePath.h"
#include "platform/process/CommandLine.h"
#include "platform/shell/ShellExecute.h"
#include "platform/win/MessageLoop.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/ShellFixtures.h"

namespace nubrio::fuzz {

class ShellFuzzReader {
 public:
  static ShellFuzzReader& Get() {
    static ShellFuzzReader* reader = new ShellFuzzReader;
    return *reader;
  }

  // The view on the first page of the start book, with the history empty.
  [[nodiscard]] ReaderView* Start() {
    ReaderView* view = View();
    if (view == nullptr) {
      return nullptr;
    }
    view->Navigation().ClearHistory();
    StringSlice shown;
    if (!view->Session().GetUrlText(shown) || shown.View() != kStartBook ||
        view->GetContentKind() != ContentKind::kPage) {
      (void)view->Navigate(StringSlice(std::u16string_view(kStartBook)), true);
    }
    if (view->GetPageContent() == nullptr || view->GetPageContent()->GetPageNumber() != 1) {
      (void)view->Navigation().GoToFirstPage();
    }
    (void)platform::TakeShellRequests();
    return view;
  }

  // Throws away what the input posted and checks what the shell was asked.
  void Finish() {
    // Paints and timers are made while their cause lasts: only what was
    // posted is taken, and at most a bounded number of it.
    platform::MSG msg;
    const platform::UINT ranges[][2] = {{0, platform::WM_PAINT - 1},
                                        {platform::WM_PAINT + 1, platform::WM_TIMER - 1},
                                        {platform::WM_TIMER + 1, 0xFFFF}};
    for (const auto& range : ranges) {
      for (int taken = 0; taken < kMaxPosted &&
                          platform::PeekMessageW(&msg, nullptr, range[0], range[1], platform::PM_REMOVE) != 0;
           ++taken) {
      }
    }
    for (const platform::ShellRequest& request : platform::TakeShellRequests()) {
      Check(!request.accepted || platform::IsWebLink(request.file));
    }
    Check(View() != nullptr);
    m_console.str({});
  }

 private:
  static constexpr char16_t kStartBook[] = u"\\books\\long.pdb";
  static constexpr int kMaxPosted = 4096;

  ShellFuzzReader() {
    // TMPDIR is honoured: a file system in memory spares every input the
    // disk's pace, as each change to a side file is written back whole.
    std::string pattern = (std::filesystem::temp_directory_path() / "nubrio-fuzz-shell-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    Check(made != nullptr);
    m_root = made;
    test::WriteShellFixtures(m_root / "books");
    platform::SetDeviceRoot(m_root);
    platform::SetStorageCards({});
    platform::SetShellOpensWebLinks(false);
    platform::SetConsoleOutput(&m_console);
    platform::BackendOptions options;
    options.testFont = true;
    m_backend = new platform::HeadlessBackend(options);
    InstallLayoutHandlers();
    platform::SetCommandLineArguments({});
    m_application = new Application();
    Check(m_application->Initialize(true).IsOk());
    StringSlice title{std::u16string_view(u"Nubrio Reader")};
    Check(m_application->Create(nullptr, &title, true, false, nullptr));
    StringSlice start{std::u16string_view(kStartBook)};
    // Places are not kept: the inputs go through many documents, and their
    // side files would be written at every close.
    m_application->GetDocumentWindow()->GetSettings()->Options().keepAnnotationFiles = 0;
    (void)m_application->Show(&start, true, false);
    static std::filesystem::path* root = &m_root;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*root, ignored);
    });
  }

  [[nodiscard]] ReaderView* View() const {
    DocumentWindow* window = m_application->GetDocumentWindow();
    return window != nullptr ? window->GetView() : nullptr;
  }

  std::filesystem::path m_root;
  std::ostringstream m_console;
  platform::HeadlessBackend* m_backend = nullptr;
  Application* m_application = nullptr;
};

}  // namespace nubrio::fuzz
