#pragma once

// The window whose timers the scripts of "script run" set: a hidden window
// of the headless back end that hands every WM_TIMER to its timer list, and
// the runner that runs a fired timer's text in the run's global scope.

#include <cstdint>
#include <ostream>

#include "core/time/TimerList.h"
#include "platform/Types.h"
#include "script/host/ScriptTimers.h"

namespace nubrio {
class ScriptCompiler;
class ScriptHeap;
class ScriptScopeChain;
}  // namespace nubrio

namespace nubrio::tool {

class ScriptTimerWindow {
 public:
  // Needs the window session of a back end.
  ScriptTimerWindow();
  ~ScriptTimerWindow();
  ScriptTimerWindow(const ScriptTimerWindow&) = delete;
  ScriptTimerWindow& operator=(const ScriptTimerWindow&) = delete;

  [[nodiscard]] TimerList& Timers() { return m_timers; }

 private:
  platform::HWND m_window = nullptr;
  TimerList m_timers;
};

// Compiles a timer's text and runs it on the global object for steps
// instructions at most (0: no limit); a failure is written as "timer error
// C line L: MESSAGE" and the text reported failed.
class GlobalTextRunner final : public ScriptTimerHost {
 public:
  GlobalTextRunner(ScriptCompiler& engine, ScriptHeap& heap, const ScriptScopeChain& scope,
                   ScriptValue global, std::uint64_t steps, std::ostream& errors)
      : m_engine(engine), m_heap(heap), m_scope(scope), m_global(global), m_steps(steps), m_errors(errors) {}

  [[nodiscard]] bool RunScriptText(const StringSlice& text) override;

 private:
  ScriptCompiler& m_engine;
  ScriptHeap& m_heap;
  const ScriptScopeChain& m_scope;
  ScriptValue m_global;
  std::uint64_t m_steps;
  std::ostream& m_errors;
};

}  // namespace nubrio::tool
