// Any text as the scripts of timers: the input, cut at '|', gives a main
// text and the texts of the timers it sets, which may set and clear more,
// close the page (every timer cancelled) or fail. The virtual clock then
// moves in steps. After every step the window's running timers must be
// exactly those of the timer object's entries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/time/TimerList.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/ScriptFuzzRun.h"
#include "platform/TimerHost.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowClassApi.h"
#include "platform/win/WindowData.h"
#include "platform/win/WindowLifetime.h"
#include "script/host/ScriptHostSite.h"
#include "script/host/ScriptTimers.h"

namespace nubrio {
namespace {

using fuzz::Check;

constexpr std::uint32_t kStepsPerText = 400;

// The window layer's timers with the ids of the running ones kept aside.
class RecordingTimerHost : public platform::TimerHost {
 public:
  explicit RecordingTimerHost(platform::TimerHost* inner) : m_inner(inner) {}
  bool StartTimer(platform::HWND window, platform::UINT_PTR id, platform::UINT elapseMs) override {
    const bool started = m_inner->StartTimer(window, id, elapseMs);
    if (started) {
      running.insert(static_cast<std::uint32_t>(id));
    }
    return started;
  }
  bool StopTimer(platform::HWND window, platform::UINT_PTR id) override {
    running.erase(static_cast<std::uint32_t>(id));
    return m_inner->StopTimer(window, id);
  }
  std::set<std::uint32_t> running;

 private:
  platform::TimerHost* m_inner;
};

TimerList* g_timers = nullptr;

platform::LRESULT Procedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                            platform::LPARAM lParam) {
  if (message == platform::WM_TIMER && g_timers != nullptr) {
    g_timers->OnTimer(static_cast<std::uint32_t>(wParam));
    return 0;
  }
  return platform::DefWindowProcW(window, message, wParam, lParam);
}

// One window on the virtual clock for the whole run.
struct Screen {
  Screen() : recorder(platform::GetTimerHost()) {
    platform::InstallTimerHost(&recorder);
    platform::WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = u"timer texts";
    (void)platform::RegisterClassW(&windowClass);
    window =
        platform::CreateWindowExW(0, u"timer texts", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }
  platform::HeadlessBackend backend;
  RecordingTimerHost recorder;
  platform::HWND window = nullptr;
};

// The page: its global answers the timer functions and close(), and runs
// fired texts for a bounded number of instructions.
class Page : public ScriptHostSite, public ScriptTimerHost {
 public:
  Page() : m_scope(m_heap) {
    Check(!IsError(ScriptInstallBuiltins(m_engine, m_heap, m_global, this)));
    Check(!IsError(m_scope.PushObject(this, true)));
  }
  ~Page() override {
    m_timers.reset();
    m_heap.Release(m_global);
    m_scope.Clear();
    ReleaseMembers();
  }

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override {
    const std::uint32_t code = name.Code();
    if (reference.NamesObjectItself() && code >= NameCode(ScriptNameCode::setTimeout) &&
        code <= NameCode(ScriptNameCode::clearInterval)) {
      return m_timers->ResolveMember(name, reference, create);
    }
    if (reference.NamesObjectItself() && code == NameCode(ScriptNameCode::close)) {
      reference = {this, kCloseIndex, 0, 0};
      return ScriptErrorCode::kNone;
    }
    return ScriptHostSite::ResolveMember(name, reference, create);
  }
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override {
    if (reference.index == kCloseIndex) {
      m_timers->CancelAll();
      return ScriptErrorCode::kNone;
    }
    return ScriptHostSite::CallMethod(reference, argumentCount, stack, result);
  }

  bool RunScriptText(const StringSlice& text) override {
    ScriptProgramRef program(ScriptProgram::Create());
    ScriptCompileError error;
    if (!program || !m_engine.CompileText(text, *program.Get(), error)) {
      return false;
    }
    ScriptContext* context =
        ScriptExecutor::Start(m_engine, *program.Get(), m_scope, m_heap, m_global, nullptr);
    bool done = context == nullptr;
    if (!done) {
      (void)ScriptExecutor::RunWithin(*context, kStepsPerText, done);
    }
    return ScriptExecutor::Finish(context, nullptr).code == 0 && done;
  }

  ScriptTimers& Timers() { return *m_timers; }

 private:
  static constexpr std::int32_t kCloseIndex = 2;

  ScriptHeap m_heap;
  ScriptCompiler m_engine;
  ScriptValue m_global;
  ScriptScopeChain m_scope;
  std::unique_ptr<ScriptTimers> m_timers = std::make_unique<ScriptTimers>();
};

// Script text for a string literal holding the piece.
std::u16string Quoted(const std::u16string& piece) {
  std::u16string out = u"'";
  for (char16_t c : piece) {
    if (c == u'\'' || c == u'\\') {
      out += u'\\';
    }
    out += c < 0x20 ? u' ' : c;
  }
  return out + u"'";
}

void CheckTimersAreEntries(Screen& screen, Page& page) {
  std::set<std::uint32_t> entries;
  for (std::uint32_t i = 0; i < page.Timers().GetEntryCount(); ++i) {
    entries.insert(page.Timers().GetEntryTimerId(i));
  }
  Check(screen.recorder.running == entries);
}

}  // namespace
}  // namespace nubrio

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  if (size > 2048) {
    return 0;
  }
  static Screen* screen = new Screen();
  std::vector<std::u16string> pieces(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '|') {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char16_t>(data[i]);
    }
  }
  // Each later piece becomes a timer of the main text: odd ones timeouts,
  // even ones intervals, at delays of 0 to 70 ms.
  std::u16string main = pieces[0] + u"\n";
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    main += (i % 2 == 1 ? u"t" : u"i") + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
            (i % 2 == 1 ? u" = setTimeout(" : u" = setInterval(") + Quoted(pieces[i]) + u", " +
            std::u16string(1, static_cast<char16_t>(u'0' + i % 8)) + u"0);\n";
  }
  {
    TimerList timers;
    timers.SetWindow(screen->window);
    g_timers = &timers;
    Page page;
    page.Timers().SetHost(&timers, &page);
    (void)page.RunScriptText(StringSlice(std::u16string_view(main)));
    CheckTimersAreEntries(*screen, page);
    for (int step = 0; step < 8; ++step) {
      screen->backend.Advance(25);
      CheckTimersAreEntries(*screen, page);
    }
    page.Timers().CancelAll();
    Check(screen->recorder.running.empty());
    g_timers = nullptr;
  }
  return 0;
}
