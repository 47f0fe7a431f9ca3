#include "platform/win/MessageLoop.h"

#include "platform/win/Clock.h"
#include "platform/win/Compositor.h"
#include "platform/win/Display.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

// Timers due at once are handed out this many in a row at most; then the
// display is asked for input without waiting before the next one, so that
// a page keeping many timers due never holds up a key press.
constexpr int kTimersPerTurn = 16;
thread_local int tTimersInARow = 0;

void CountTaken(const MSG& msg) {
  tTimersInARow = msg.message == WM_TIMER ? tTimersInARow + 1 : 0;
  if (tTimersInARow < kTimersPerTurn) {
    return;
  }
  tTimersInARow = 0;
  if (Display* display = CurrentDisplay()) {
    // A display with no more input to give still leaves the timers to run.
    (void)display->WaitForInput(CurrentClock().NowMs());
  }
}

// A quit request comes after the messages posted before it but before
// input, painting and timers: a page whose timers are always due (each
// run of a script taking as long as its interval) must not keep the
// program from ending.
bool TakeNext(MSG& msg, const MessageFilter& filter, bool remove) {
  WindowManager::Get().CollectRetired();
  MessageQueue& queue = MessageQueue::Get();
  bool found = queue.TakePosted(msg, filter, remove) || queue.TakeQuit(msg, remove) ||
               TakeInputMessage(msg, filter, remove) || TakePaintMessage(msg, filter) ||
               queue.TakeDueTimer(CurrentClock().NowMs(), msg, filter, remove);
  if (found) {
    msg.time = static_cast<DWORD>(CurrentClock().NowMs());
  }
  return found;
}

}  // namespace

BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MessageFilter filter{window, first, last};
  for (;;) {
    if (TakeNext(*msg, filter, true)) {
      CountTaken(*msg);
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    PresentIfChanged();
    // Only timers this loop can take may wake it: waiting for another
    // window's timer would spin without ever taking it.
    std::optional<uint64_t> deadline = MessageQueue::Get().NextTimerDue(filter);
    Display* display = CurrentDisplay();
    bool more = display != nullptr ? display->WaitForInput(deadline) : MessageQueue::Get().WaitForPost(deadline);
    if (!more) {
      *msg = MSG{nullptr, WM_QUIT, 0, 0, static_cast<DWORD>(CurrentClock().NowMs()), {}};
      return FALSE;
    }
  }
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT removeFlags) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TakeNext(*msg, MessageFilter{window, first, last}, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!MessageQueue::Get().Post(window, message, wParam, lParam)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

LRESULT SendMessageW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsRemoteWindow(handle)) {
    return SendRemoteMessage(handle, message);
  }
  WindowManager& manager = WindowManager::Get();
  Window* window = manager.Require(handle);
  if (window == nullptr || window->proc == nullptr) {
    return 0;
  }
  ++manager.dispatchDepth;
  LRESULT result = window->proc(handle, message, wParam, lParam);
  --manager.dispatchDepth;
  return result;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) {
    return 0;
  }
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr) {
    return FALSE;
  }
  std::u16string text = TakeKeyText(*msg);
  for (char16_t unit : text) {
    PostMessageW(msg->hwnd, WM_CHAR, unit, msg->lParam);
  }
  return text.empty() ? FALSE : TRUE;
}

void PostQuitMessage(int exitCode) { MessageQueue::Get().PostQuit(exitCode); }

}  // namespace nubrio::platform
