/*
 * Records the messages that test windows receive, so that a test can check them afterwards.
 * Windows of a class registered here share one static procedure, which finds the current log
 * through a global pointer. It records first, then offers the message to the optional handler, and
 * falls back to default processing.
 */
#include "tests/support/WindowTestSupport.h"

#include <algorithm>

namespace nubrio::platform::test {

namespace {

// A window procedure has no object argument, hence the global. It holds one log at a time, and the
// newest replaces the one before.
MessageLog* g_log = nullptr;

}  // namespace

MessageLog::MessageLog() { g_log = this; }

MessageLog::~MessageLog() { g_log = nullptr; }

LRESULT MessageLog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_log != nullptr) {
    // Recording before the handler runs keeps messages in order of arrival, even when the handler
    // causes further ones.
    g_log->m_messages.push_back(Recorded{window, message, wParam, lParam});
    LRESULT result = 0;
    if (g_log->handler && g_log->handler(window, message, wParam, lParam, result)) {
      return result;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void MessageLog::RegisterClass(const char16_t* name, HBRUSH background) {
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = &MessageLog::Procedure;
  windowClass.lpszClassName = name;
  windowClass.hbrBackground = background;
  windowClass.cbWndExtra = 32;
  (void)RegisterClassW(&windowClass);
}

HWND MessageLog::Create(const char16_t* className, DWORD style, RECT rect, HWND parent, int id) {
  // The rectangle's edges become a position and a size: {10, 20, 110, 70} gives 100 by 50 at (10,
  // 20). For a child window the menu argument carries its id.
  return CreateWindowExW(0, className, u"", style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                         nullptr);
}

std::vector<Recorded> MessageLog::Only(std::initializer_list<UINT> messages) const {
  std::vector<Recorded> out;
  for (const Recorded& r : m_messages) {
    if (std::find(messages.begin(), messages.end(), r.message) != messages.end()) {
      out.push_back(r);
    }
  }
  return out;
}

}  // namespace nubrio::platform::test
