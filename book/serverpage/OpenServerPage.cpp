/*
 * Opens a server-side page: the program is compiled into a server object, the script runs until it
 * yields or ends, and the object then passes to a document that shows its output. A redirect is
 * followed between runs. The same page starts again on the same server object, while another page
 * ends the opening with its URL in the outcome. Errors travel as codes in the outcome, and some
 * are also shown to the user.
 */
#include "book/serverpage/OpenServerPage.h"

#include <memory>
#include <new>

#include "book/document/DocumentHandlers.h"
#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "book/serverpage/CompilePage.h"
#include "book/serverpage/ServerContext.h"
#include "book/serverpage/ServerPageDocument.h"
#include "script/program/ScriptProgram.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

constexpr auto kNoMemory = static_cast<std::uint32_t>(ScriptErrorCode::kNoMemory);
constexpr auto kTooManyRuns = static_cast<std::uint32_t>(ScriptErrorCode::kNoResources);

// Stays silent when reports are off or there is no reporter; callers set the outcome's error
// themselves.
void ReportNoMemory(DocumentManager& manager) {
  if (manager.GetReportErrors() && manager.GetReporter() != nullptr) {
    manager.GetReporter()->ShowMessage(DocumentMessage::kNotEnoughMemory, MessageStyle::kError);
  }
}

// The text a page is known by: its canonical URL text without query and
// anchor.
bool PageName(const ParsedUrl& url, StringSlice& name) { return url.BuildText(name, false); }

// The state of a single opening. m_url is the URL of the current run, which redirects are resolved
// against, and m_server is owned here until Open passes it to the document.
class PageOpening {
 public:
  PageOpening(DocumentManager& manager, ServerContext& context, ServerPageOutcome& outcome)
      : m_manager(manager), m_context(context), m_outcome(outcome) {}

  [[nodiscard]] RefPtr<Document> Open(Document& container, const SubpathTarget& target, const ParsedUrl& url);

 private:
  [[nodiscard]] bool Prepare(Document& container, const SubpathTarget& target, const ParsedUrl& url);
  // Runs until the script yields or ends; false when the opening gives no
  // document.
  [[nodiscard]] bool Run();
  // For a redirect to the same page: true after the server is set for the
  // new URL.
  [[nodiscard]] bool FollowRedirect(bool& samePage);
  // Answers false so that a step can store its error and fail in one expression, as in ok ||
  // Fail(kNoMemory).
  [[nodiscard]] bool Fail(std::uint32_t error) {
    m_outcome.error = error;
    return false;
  }

  DocumentManager& m_manager;
  ServerContext& m_context;
  ServerPageOutcome& m_outcome;
  ParsedUrl m_url;
  std::unique_ptr<PageServerObject> m_server;
};

bool PageOpening::Prepare(Document& container, const SubpathTarget& target, const ParsedUrl& url) {
  ScriptProgramRef program(ScriptProgram::Create());
  if (!program) {
    return Fail(kNoMemory);
  }
  const ScriptErrorCode compiled = CompilePage(m_context.Engine(), container, target, *program.Get());
  if (IsError(compiled)) {
    return Fail(static_cast<std::uint32_t>(compiled));
  }
  m_url = url;
  m_server.reset(new (std::nothrow) PageServerObject(m_context, RefPtr<Document>(&container)));
  StringSlice name;
  ScriptValue shared;
  // The steps depend on each other and stop at the first that fails; whichever it is, the outcome
  // says kNoMemory.
  const bool ok = m_server != nullptr && PageName(m_url, name) && m_context.GetSharedObject(name, shared) &&
                  !IsError(m_server->Prepare(*program.Get(), shared)) && m_server->SetPageUrl(url.GetText());
  // Gives back this function's own reference on success and failure alike; the context keeps one,
  // so the shared object lives on for later openings.
  m_context.Heap().Release(shared);
  return ok || Fail(kNoMemory);
}

bool PageOpening::FollowRedirect(bool& samePage) {
  samePage = false;
  ParsedUrl target;
  StringSlice from;
  StringSlice to;
  if (!target.Resolve(m_server->GetRedirectUrl(), m_url)) {
    return Fail(static_cast<std::uint32_t>(ScriptErrorCode::kCannotResolve));
  }
  if (!PageName(m_url, from) || !PageName(target, to)) {
    return Fail(kNoMemory);
  }
  // Names leave out the query, so a page with ?a=1 that redirects to itself with ?a=2 counts as
  // the same page and runs again.
  if (from.View() != to.View()) {
    // No error is set here: the caller tells a redirect from a failure by this flag.
    m_outcome.redirected = true;
    m_outcome.redirectUrl = target;
    return false;
  }
  samePage = true;
  StringSlice text;
  if (!target.BuildText(text, true)) {
    return Fail(kNoMemory);
  }
  m_url = target;
  return m_server->SetPageUrl(text) || Fail(kNoMemory);
}

bool PageOpening::Run() {
  // Counts runs from 1. If run 9 still ends in a redirect, that redirect is not followed: the run
  // is finished with kTooManyRuns and its page is shown.
  for (std::uint32_t run = 1;; ++run) {
    if (!m_server->Start()) {
      return Fail(kNoMemory);
    }
    if (!m_server->Run()) {
      return true;  // yielded: the page's stream runs it on
    }
    if (m_server->GetEndState() != ServerEndState::kRedirected) {
      (void)m_server->Finish();
      return true;
    }
    if (run == kMaxSamePageRuns) {
      (void)m_server->Finish(kTooManyRuns);
      return true;
    }
    (void)m_server->Finish();
    // The old run is finished by now, so the server object can take the new URL and be started
    // again.
    bool samePage = false;
    if (!FollowRedirect(samePage)) {
      return false;
    }
  }
}

RefPtr<Document> PageOpening::Open(Document& container, const SubpathTarget& target, const ParsedUrl& url) {
  if (!Prepare(container, target, url) || !Run()) {
    return {};
  }
  // Output that cannot be stored before any was written leaves nothing to
  // show.
  if (m_server->GetEndState() == ServerEndState::kOutputFailed && m_server->GetWrittenUnits() == 0) {
    ReportNoMemory(m_manager);
    m_outcome.error = kNoMemory;
    return {};
  }
  // m_server is null after this move, so nothing below may use it.
  RefPtr<Document> page = ServerPageDocument::Create(std::move(m_server));
  if (!page) {
    ReportNoMemory(m_manager);
    m_outcome.error = kNoMemory;
  }
  return page;
}

}  // namespace

RefPtr<Document> OpenServerPage(DocumentManager& manager, Document& container, const SubpathTarget& target,
                                const ParsedUrl& url, ServerPageOutcome& outcome) {
  outcome = ServerPageOutcome();
  if (!manager.HasScriptContext()) {
    outcome.error = kNoMemory;
    return {};
  }
  ServerContext* context = manager.GetServerContext();
  if (context == nullptr) {
    ReportNoMemory(manager);
    outcome.error = kNoMemory;
    return {};
  }
  return PageOpening(manager, *context, outcome).Open(container, target, url);
}

}  // namespace nubrio
