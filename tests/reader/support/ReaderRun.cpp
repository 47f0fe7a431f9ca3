/*
 * Runs the reader inside the test process on a headless backend with the test font. The
 * constructor connects process-wide handlers and the console to this object, and the destructor
 * takes the console and database services away again, so two of them should not live at once. Run
 * plays a script through ReaderMain and calls the probe just before the window closes; printed
 * text gathers in one stream until TakeOutput or TakeStates empties it.
 */
#include "tests/reader/support/ReaderRun.h"

#include <gtest/gtest.h>

#include "database/services/DatabaseServices.h"
#include "layout/LayoutHandlers.h"
#include "platform/ctl/Console.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "reader/app/EventCommands.h"
#include "reader/app/StartRequest.h"
#include "reader/app/StatePrinter.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"

namespace nubrio::test {

ReaderRun::ReaderRun() {
  platform::BackendOptions options;
  options.testFont = true;
  m_backend = std::make_unique<platform::HeadlessBackend>(options);
  m_backend->SetPrintHandler(&PrintReaderState);
  m_backend->SetCommandHandler(&RunEventCommand);
  platform::SetConsoleOutput(&m_output);
  InstallLayoutHandlers();
  InstallDatabaseServices(nullptr);
}

ReaderRun::~ReaderRun() {
  // The console must let go of m_output before that member is destroyed.
  platform::SetConsoleOutput(nullptr);
  RemoveDatabaseServices();
}

RunResult ReaderRun::Run(const std::vector<std::string>& arguments, const std::string& events,
                         std::function<void(Application&)> probe) {
  // Kept in a member because the hook below is a plain function with a context pointer and can
  // capture nothing.
  m_probe = std::move(probe);
  // The quit the last run's window posted as it closed would end this run
  // before its script plays. Only quits are taken: a timer still due gives
  // a new message at every look, so taking everything might never end.
  platform::MSG stale;
  while (platform::PeekMessageW(&stale, nullptr, platform::WM_QUIT, platform::WM_QUIT, platform::PM_REMOVE)) {
  }
  // ADD_FAILURE marks the test as failed but does not leave Run; the first argument is still used.
  if (arguments.size() > 1) {
    ADD_FAILURE() << "the reader takes one argument";
  }
  const StartRequest start = StartRequest::ForArgument(arguments.empty() ? std::string() : arguments[0]);
  platform::EventScript script;
  std::string error;
  if (!platform::ParseEventScript(events, script, error)) {
    ADD_FAILURE() << error;
  }
  m_backend->SetScript(script, true);
  // Only its address matters, as a module handle that is not null.
  static int module = 0;
  auto beforeClose = [](platform::HWND /*window*/, void* context) {
    auto* run = static_cast<ReaderRun*>(context);
    if (run->m_probe && Application::Current() != nullptr) {
      run->m_probe(*Application::Current());
    }
  };
  Result<RunResult> result = ReaderMain(&module, start, ReaderMainHooks{beforeClose, this});
  if (!result) {
    // The error stays until a later run starts well, which resets it.
    m_startError = result.GetError();
    return RunResult::kStartFailed;
  }
  m_startError.reset();
  return result.Value();
}

std::string ReaderRun::TakeOutput() {
  std::string text = m_output.str();
  m_output.str({});
  return text;
}

std::vector<std::string> ReaderRun::TakeStates() {
  // This empties the whole output: lines of other kinds are lost to a later TakeOutput.
  std::istringstream lines(TakeOutput());
  std::vector<std::string> states;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("state ", 0) == 0) {
      states.push_back(line);
    }
  }
  return states;
}

std::int32_t ShownPageNumber(const DocumentView& view) {
  const PageContent* page = view.GetPageContent();
  return page != nullptr ? page->GetPageNumber() : -1;
}

bool ShownPageRange(const DocumentView& view, std::uint32_t& start, std::uint32_t& end) {
  const PageContent* page = view.GetPageContent();
  return page != nullptr && page->GetPageRange(start, end);
}

}  // namespace nubrio::test
