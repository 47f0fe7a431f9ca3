/*
 * Carries script timers from window messages to running code. The window keeps a pointer to its
 * timer list in its user data, so each WM_TIMER that arrives is passed to that list with the
 * timer's id. The runner compiles and runs a text with the engine, scope, heap and global object
 * it was given, and writes any failure to its error stream.
 */
#include "tools/nubrio-tool/ScriptTimerWindow.h"

#include "platform/win/Messages.h"
#include "platform/win/WindowClassApi.h"
#include "platform/win/WindowData.h"
#include "platform/win/WindowLifetime.h"
#include "script/builtins/ScriptErrorReport.h"
#include "script/compiler/ScriptCompileError.h"
#include "script/exec/ScriptExecutor.h"
#include "tools/nubrio-tool/BookText.h"

namespace nubrio::tool {

namespace {

constexpr char16_t kClassName[] = u"nubrio-tool script timers";

platform::LRESULT TimerWindowProcedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                       platform::LPARAM lParam) {
  if (message == platform::WM_TIMER) {
    auto* timers = reinterpret_cast<TimerList*>(platform::GetWindowLongW(window, platform::GWL_USERDATA));
    // The pointer is null until the constructor stores it and again once the destructor clears it;
    // a timer message in those spans is dropped.
    if (timers != nullptr) {
      timers->OnTimer(static_cast<std::uint32_t>(wParam));
    }
    return 0;
  }
  return platform::DefWindowProcW(window, message, wParam, lParam);
}

void WriteError(std::ostream& out, std::uint32_t code, std::uint32_t line, std::u16string_view message,
                const StringSlice& detail) {
  out << "timer error " << code << " line " << line << ": " << Utf16ToUtf8(message.data(), message.size())
      << Utf16ToUtf8(detail.Data(), detail.Length()) << "\n";
}

}  // namespace

ScriptTimerWindow::ScriptTimerWindow() {
  platform::WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &TimerWindowProcedure;
  windowClass.lpszClassName = kClassName;
  (void)platform::RegisterClassW(&windowClass);
  m_window = platform::CreateWindowExW(0, kClassName, u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The window holds the address of a member, so this object must stay where it is while the
  // window lives.
  platform::SetWindowLongW(m_window, platform::GWL_USERDATA, reinterpret_cast<platform::LONG_PTR>(&m_timers));
  m_timers.SetWindow(m_window);
}

ScriptTimerWindow::~ScriptTimerWindow() {
  if (m_window != nullptr) {
    // Cleared before the window goes, so messages sent during DestroyWindow no longer reach the
    // list.
    platform::SetWindowLongW(m_window, platform::GWL_USERDATA, 0);
    platform::DestroyWindow(m_window);
  }
}

bool GlobalTextRunner::RunScriptText(const StringSlice& text) {
  const ScriptTextOutcome outcome = ScriptExecutor::RunText(m_engine, text, m_scope, m_heap, m_global, m_steps);
  // The checks go from compiling to ending to running, because each failure has its own source of
  // detail: the compile error, the step limit or the run's report.
  if (!outcome.compiled) {
    const ScriptCompileError& error = outcome.compileError;
    WriteError(m_errors, static_cast<std::uint32_t>(error.code), error.line, GetScriptCompileMessage(error.code),
               error.text);
  } else if (!outcome.ended) {
    m_errors << "timer stopped: it did not end within " << m_steps << " steps\n";
  } else if (!outcome.Ran()) {
    const ScriptErrorReport& report = outcome.report;
    WriteError(m_errors, report.code, report.line, GetScriptErrorText(report.code), report.detail);
  }
  return outcome.Ran();
}

}  // namespace nubrio::tool
