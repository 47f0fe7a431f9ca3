/*
 * Tests of script timers from the script call to the fired text. A script sets timers through
 * TimerSite, the virtual clock is advanced, WM_TIMER messages reach the TimerList, and the
 * ScriptTimersTest fixture, as the ScriptTimerHost, compiles and runs the text in the page's
 * scope. RecordingTimerHost stands in front of the platform's timer host and notes which window
 * timers run, so that they can be compared with the entries. The fixture and the site share one
 * owning pointer to the ScriptTimers, which a running text may reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/TimerHost.h"
#include "platform/win/Messages.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/exec/ScriptBuiltins.h"
#include "script/exec/ScriptExecutor.h"
#include "script/host/ScriptTimers.h"
#include "script/objects/ScriptScopeChain.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"
#include "tests/script/support/ScriptRun.h"
#include "tests/support/WindowTestSupport.h"

namespace nubrio {
namespace {

// A page's global: print, the timer functions of the timer object, and
// close() and destroy(), which do what closing the page and destroying its
// view do to the timers.
class TimerSite : public test::PrintSite {
 public:
  // Refers to the fixture's owning pointer, not to the object behind it, so that destroy() can
  // delete the object for both. After that the pointer is null.
  explicit TimerSite(std::unique_ptr<ScriptTimers>& timers) : m_timers(timers) {}

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override {
    const std::uint32_t code = name.Code();
    // The range test relies on the timer functions having consecutive name codes, from setTimeout
    // to clearInterval. Once destroy() has run, the null check passes these names on to PrintSite.
    if (reference.NamesObjectItself() && m_timers && code >= NameCode(ScriptNameCode::setTimeout) &&
        code <= NameCode(ScriptNameCode::clearInterval)) {
      return m_timers->ResolveMember(name, reference, create);
    }
    if (reference.NamesObjectItself() && (name.View() == u"close" || name.View() == u"destroy")) {
      // The reference is redirected to this site with a private index, by which CallMethod and
      // GetValue recognise the function later.
      reference = {this, name.View() == u"close" ? kCloseIndex : kDestroyIndex, 0, 0};
      return ScriptErrorCode::kNone;
    }
    return PrintSite::ResolveMember(name, reference, create);
  }
  ScriptErrorCode CallMethod(const MemberRef& reference, std::uint32_t argumentCount, ScriptValueStack& stack,
                             ScriptValue& result) override {
    if (reference.index == kCloseIndex) {
      m_timers->CancelAll();
      return ScriptErrorCode::kNone;
    }
    if (reference.index == kDestroyIndex) {
      m_timers.reset();
      return ScriptErrorCode::kNone;
    }
    return PrintSite::CallMethod(reference, argumentCount, stack, result);
  }
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override {
    // close and destroy can be called but have no value to read.
    if (reference.index == kCloseIndex || reference.index == kDestroyIndex) {
      return ScriptErrorCode::kCannotGetValue;
    }
    return PrintSite::GetValue(reference, heap, value, wantedTag);
  }

 private:
  // Both indexes are tested before PrintSite sees a reference, so they must differ from those
  // PrintSite gives its own members.
  static constexpr std::int32_t kCloseIndex = 2;
  static constexpr std::int32_t kDestroyIndex = 3;
  std::unique_ptr<ScriptTimers>& m_timers;
};

// The window layer's timers, with the ids of those that run kept aside.
class RecordingTimerHost : public platform::TimerHost {
 public:
  // The current host is stored before this one is installed. In the opposite order m_inner would
  // be this object, and StartTimer would call itself without end.
  RecordingTimerHost() : m_inner(platform::GetTimerHost()) { platform::InstallTimerHost(this); }
  ~RecordingTimerHost() override { platform::InstallTimerHost(m_inner); }
  // The platform holds this object's address and the destructor reinstalls m_inner, so a copy
  // would put the old host back too early.
  RecordingTimerHost(const RecordingTimerHost&) = delete;
  RecordingTimerHost& operator=(const RecordingTimerHost&) = delete;

  bool StartTimer(platform::HWND window, platform::UINT_PTR id, platform::UINT elapseMs) override {
    const bool started = m_inner->StartTimer(window, id, elapseMs);
    // Only timers that really started are noted. Starting an id again leaves the set as it is.
    if (started) {
      running.insert(static_cast<std::uint32_t>(id));
    }
    return started;
  }
  bool StopTimer(platform::HWND window, platform::UINT_PTR id) override {
    // The id is dropped whatever the inner host answers, so running holds started timers that
    // nobody has asked to stop.
    running.erase(static_cast<std::uint32_t>(id));
    return m_inner->StopTimer(window, id);
  }

  std::set<std::uint32_t> running;

 private:
  platform::TimerHost* m_inner;
};

// Timers on a headless window's timer list and the virtual clock; a fired
// text runs in the page's global scope, as the view runs it.
class ScriptTimersTest : public ::testing::Test, public ScriptTimerHost {
 protected:
  ScriptTimersTest() {
    log.RegisterClass(u"script timers");
    window = log.Create(u"script timers", 0, platform::RECT{0, 0, 10, 10});
    list.SetWindow(window);
    log.handler = [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM,
                         platform::LRESULT&) {
      if (message == platform::WM_TIMER) {
        // For WM_TIMER, wParam is the timer's id, by which the list finds what to fire.
        list.OnTimer(static_cast<std::uint32_t>(wParam));
      }
      return false;
    };
    EXPECT_FALSE(IsError(ScriptInstallBuiltins(engine, heap, global, &site)));
    EXPECT_FALSE(IsError(scope.PushObject(&site, true)));
    // Until it has a timer list, the timer object refuses calls, so this comes before any script
    // runs.
    timers->SetHost(&list, this);
  }
  ~ScriptTimersTest() override {
    // The timer object goes first, while the list and window it uses still exist. The global
    // value, the scope and the site's members then go before the heap is destroyed.
    timers.reset();
    heap.Release(global);
    scope.Clear();
    site.ReleaseMembers();
  }

  // False stands for a compile error as well as a runtime error, and makes the timer object drop
  // the entry.
  bool RunScriptText(const StringSlice& text) override { return Run(test::Utf8(text.View())) == 0; }

  // The text run on the page's global; the runtime error code (0: none).
  std::uint32_t Run(const std::string& text) {
    ScriptProgramRef program(ScriptProgram::Create());
    ScriptCompileError compileError;
    if (!engine.CompileText(StringSlice(test::Utf16(text)), *program.Get(), compileError)) {
      // Compile errors are moved up by 1000 to keep them apart from runtime codes and from 0,
      // which means success.
      return 1000 + static_cast<std::uint32_t>(compileError.code);
    }
    return ScriptExecutor::RunProgram(engine, *program.Get(), scope, heap, global, nullptr, nullptr).code;
  }

  // Timers of the window that still run: those of the entries, and no other.
  void ExpectLiveTimersAreTheEntries() {
    std::set<std::uint32_t> entries;
    // With the timer object gone the loop does nothing, and the checks below then require that no
    // window timer runs.
    for (std::uint32_t i = 0; timers && i < timers->GetEntryCount(); ++i) {
      entries.insert(timers->GetEntryTimerId(i));
    }
    EXPECT_EQ(recorder.running, entries);
    EXPECT_EQ(list.AnyActive(), !entries.empty());
  }

  // The order of these members matters. recorder captures the timer host installed at the time it
  // is built, site binds to timers, and scope takes heap. Destruction runs in reverse, so recorder
  // withdraws while backend still exists.
  platform::HeadlessBackend backend;
  RecordingTimerHost recorder;
  platform::test::MessageLog log;
  platform::HWND window = nullptr;
  TimerList list;
  ScriptHeap heap;
  ScriptCompiler engine;
  std::unique_ptr<ScriptTimers> timers = std::make_unique<ScriptTimers>();
  TimerSite site{timers};
  ScriptValue global;
  ScriptScopeChain scope{heap};
};

TEST_F(ScriptTimersTest, TimeoutsAndIntervalsFireInTimeOrder) {
  // The interval ticks at 100, 200 and 300 ms, w fires at 120 and t at 250, which gives the order
  // i1, w, i2, t, i3. u is cleared before its 50 ms are up. w still fires although clearInterval
  // was given its id, so that function doesn't cancel a timeout. Three entries remain: iv, t and
  // w.
  ASSERT_EQ(Run("n = 0; function tick() { n++; print('i' + n); if (n == 3) clearInterval(iv); }"
                "iv = setInterval('tick()', 100); setTimeout('print(\"t\")', 250);"
                "u = setTimeout('print(\"u\")', 50); clearTimeout(u);"
                "w = setTimeout('print(\"w\")', 120); clearInterval(w); print(typeof iv);"),
            0u);
  EXPECT_EQ(timers->GetEntryCount(), 3u);
  backend.Advance(1000);
  EXPECT_EQ(site.output, "number\ni1\nw\ni2\nt\ni3\n");
  ExpectLiveTimersAreTheEntries();
  EXPECT_EQ(timers->GetEntryCount(), 0u);
  EXPECT_FALSE(list.AnyActive());
}

TEST_F(ScriptTimersTest, ArgumentsAndErrors) {
  const struct {
    const char* text;
    std::uint32_t code;
  } cases[] = {
      {"setTimeout('f()');", 13},      {"setInterval('f()', 1, 2);", 13},
      {"clearTimeout();", 13},         {"clearInterval(1, 2);", 13},
      {"x = setTimeout;", 0},          {"clearTimeout(12345);", 0},
      {"x = clearTimeout(12345);", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.text), c.code) << c.text;
  }
  EXPECT_EQ(timers->GetEntryCount(), 0u);
  // Without a timer list the object refuses every call.
  ScriptTimers unattached;
  MemberRef reference{&unattached, MemberRef::kNoIndex, NameCode(ScriptNameCode::clearTimeout), 0};
  ScriptValueStack stack(heap);
  ScriptValue result;
  EXPECT_EQ(unattached.CallMethod(reference, 0, stack, result), ScriptErrorCode::kBadMemberCode);
  // A reference with an index is refused even by the object that does have a list.
  reference.index = 3;
  EXPECT_EQ(timers->CallMethod(reference, 0, stack, result), ScriptErrorCode::kBadMemberCode);
}

// A failing text is dropped: an interval stops after its first failure. A
// negative delay is no delay (the window's timers fire after 10 ms at the
// soonest).
TEST_F(ScriptTimersTest, FailingTextsAreDroppedAndNegativeDelaysClamped) {
  // At 10 ms the timeout makes n 100 and two entries remain. At 20 ms the first interval raises n
  // to 101 and then fails on the unknown name nothing, while the second fails to compile. Another
  // run of the first interval would show as 102 or more.
  ASSERT_EQ(Run("n = 0; setInterval('n++; x = nothing;', 20); setInterval('bad(', 20);"
                "setTimeout('n = n + 100;', -5);"),
            0u);
  EXPECT_EQ(timers->GetEntryCount(), 3u);
  backend.Advance(10);
  EXPECT_EQ(timers->GetEntryCount(), 2u);
  ExpectLiveTimersAreTheEntries();
  backend.Advance(100);
  EXPECT_EQ(timers->GetEntryCount(), 0u);
  EXPECT_FALSE(list.AnyActive());
  ASSERT_EQ(Run("print(n);"), 0u);
  EXPECT_EQ(site.output, "101\n");
}

TEST_F(ScriptTimersTest, AnIntervalClearingItselfAndSettingOthers) {
  // At 20 ms the second tick clears its own entry while its text runs and adds another, so the
  // entries change under the code that is firing them. The new timeout prints n once, still 2.
  ASSERT_EQ(
      Run("n = 0; iv = setInterval('n++; if (n == 2) { clearInterval(iv); setTimeout(\"print(n)\", 5); }', "
          "10);"),
      0u);
  // Stops between the first tick at 10 ms and the second at 20, while the interval is still set.
  backend.Advance(15);
  ExpectLiveTimersAreTheEntries();
  backend.Advance(100);
  EXPECT_EQ(site.output, "2\n");
  EXPECT_EQ(timers->GetEntryCount(), 0u);
  EXPECT_FALSE(list.AnyActive());
}

// A text that closes its page cancels every timer, its own among them.
TEST_F(ScriptTimersTest, ATextClosingThePage) {
  // Closing cancels the entries but doesn't stop the text already running, so 2 is still printed.
  // The interval due at 20 ms never fires.
  ASSERT_EQ(Run("setTimeout('print(1); close(); print(2);', 10); setInterval('print(\"late\")', 20);"), 0u);
  backend.Advance(100);
  EXPECT_EQ(site.output, "1\n2\n");
  ExpectLiveTimersAreTheEntries();
  EXPECT_EQ(timers->GetEntryCount(), 0u);
  EXPECT_FALSE(list.AnyActive());
}

// The view that owns the timers may go while a text runs.
TEST_F(ScriptTimersTest, ATextDestroyingTheTimerObject) {
  // destroy() deletes the timer object while it is firing this very text, and the text runs on to
  // print "gone". After the text returns, the firing code must not touch the deleted object.
  ASSERT_EQ(Run("setInterval('destroy(); print(\"gone\");', 10); setTimeout('print(\"late\")', 30);"), 0u);
  backend.Advance(100);
  EXPECT_EQ(site.output, "gone\n");
  EXPECT_FALSE(timers);
  // Deleting the object has also stopped its window timers, the pending 30 ms timeout among them.
  EXPECT_TRUE(recorder.running.empty());
  EXPECT_FALSE(list.AnyActive());
}

TEST_F(ScriptTimersTest, SetHostTwiceAndCancelAll) {
  ASSERT_EQ(Run("setTimeout('print(1)', 10); setInterval('print(2)', 10);"), 0u);
  // Setting the host again drops the entries and stops their window timers, even when list and
  // host are the same as before.
  timers->SetHost(&list, this);
  EXPECT_EQ(timers->GetEntryCount(), 0u);
  EXPECT_FALSE(list.AnyActive());
  ASSERT_EQ(Run("setTimeout('print(3)', 10); setInterval('print(4)', 10);"), 0u);
  timers->CancelAll();
  backend.Advance(100);
  EXPECT_EQ(site.output, "");
  EXPECT_FALSE(list.AnyActive());
  // A timer list that dies first is never touched again.
  {
    TimerList shortLived;
    shortLived.SetWindow(window);
    timers->SetHost(&shortLived, this);
    ASSERT_EQ(Run("setInterval('print(5)', 10);"), 0u);
  }
  // shortLived was destroyed without a CancelAll or another SetHost before it. This call has to
  // cope with the missing list and still leave no entries.
  timers->CancelAll();
  EXPECT_EQ(timers->GetEntryCount(), 0u);
}

}  // namespace
}  // namespace nubrio
