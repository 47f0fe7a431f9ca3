/*
 * Turns queued raw input into window messages and keeps focus, capture, activation and key state
 * in step with them. TakeInputMessage routes the oldest event to a window, checks it against the
 * caller's filter and, on removal, applies the event's side effects. Focus, capture and activation
 * live in the window manager and change before the windows concerned are told, so a handler that
 * asks sees the new state. Handlers can destroy windows or change that state again, so it is
 * checked anew after messages are sent.
 */
#include "platform/win/Input.h"

#include <array>
#include <utility>

#include "platform/shell/ShellExecute.h"
#include "platform/win/Clock.h"
#include "platform/win/DisplayTitle.h"
#include "platform/win/SoftKeys.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

// Indexed by virtual key; 0x01 stands for the pointer's button. Entries change when an event
// leaves the queue, not when it is injected.
std::array<bool, 256> g_keysDown{};
SoftKeyBarFinder g_softKeyBarFinder = nullptr;
// Text of the last VK_PROCESSKEY message handed out, for TranslateMessage.
std::u16string g_pendingText;

// An earlier message may have destroyed the window, so it is looked up before use; one the manager
// does not find is skipped.
void SendTo(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != nullptr && WindowManager::Get().Find(window) != nullptr) {
    SendMessageW(window, message, wParam, lParam);
  }
}

Window* KeyTarget() {
  WindowManager& manager = WindowManager::Get();
  return manager.focus != nullptr ? manager.focus : manager.active;
}

// The capturing window is returned without the enabled check. Any other window that fails it gives
// null, and the event is then dropped.
Window* PointerTarget(POINT screen) {
  WindowManager& manager = WindowManager::Get();
  if (manager.capture != nullptr) {
    return manager.capture;
  }
  Window* window = manager.WindowFromPoint(screen);
  return window != nullptr && WindowManager::IsEnabledChain(window) ? window : nullptr;
}

// Bit 0 is a repeat count of one. This has to run before ApplyEffects records the press, or a
// first press would read as previously down.
LPARAM KeyDownBits(UINT key, bool repeat) {
  bool wasDown = key < g_keysDown.size() && g_keysDown[key];
  return 1 | ((wasDown || repeat) ? kKeyPreviouslyDown : 0);
}

// A soft key goes to the menu bar of the window in front, pressed as it
// goes down; without one, to that window as a hot key.
bool RouteSoftKey(const InputEvent& event, MSG& msg) {
  Window* front = WindowManager::Get().active;
  if (front == nullptr) {
    return false;
  }
  HWND bar = g_softKeyBarFinder != nullptr ? g_softKeyBarFinder(front) : nullptr;
  if (bar != nullptr) {
    msg.hwnd = bar;
    msg.message = event.kind == InputKind::kKeyDown ? WM_KEYDOWN : WM_KEYUP;
    msg.wParam = event.key;
    msg.lParam = event.kind == InputKind::kKeyDown ? KeyDownBits(event.key, event.repeat) : (1 | kKeyReleased);
    return true;
  }
  // A key held down makes no hot keys of its own.
  if (event.kind == InputKind::kKeyDown && event.repeat) {
    return false;
  }
  msg.hwnd = front;
  msg.message = WM_HOTKEY;
  msg.wParam = event.key;
  // WM_HOTKEY carries the modifiers in the low word, none here, and the key in the high word.
  msg.lParam = MAKELPARAM(0, event.key);
  return true;
}

// The message an input event becomes now, or false when no window takes it.
bool Route(const InputEvent& event, MSG& msg) {
  switch (event.kind) {
    case InputKind::kPointerDown:
    case InputKind::kPointerMove:
    case InputKind::kPointerUp: {
      Window* target = PointerTarget(event.point);
      if (target == nullptr) {
        return false;
      }
      POINT origin = WindowManager::ScreenOrigin(target);
      // Indexed by event kind, so the pointer kinds must stay first in InputKind and in this
      // order: kPointerUp is 2 and picks WM_LBUTTONUP.
      static constexpr UINT kMessages[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP};
      msg.hwnd = target;
      msg.message = kMessages[static_cast<int>(event.kind)];
      // A press counts as held although g_keysDown learns of it only when the event is taken.
      bool buttonDown = event.kind == InputKind::kPointerDown ||
                        (event.kind == InputKind::kPointerMove && g_keysDown[0x01]);
      msg.wParam = buttonDown ? MK_LBUTTON : 0;
      // Relative to the target's origin: (110, 60) on the screen with the origin at (100, 50)
      // gives (10, 10). Under capture a coordinate can be negative, so each half must be read as a
      // signed 16-bit value.
      msg.lParam = MAKELPARAM(event.point.x - origin.x, event.point.y - origin.y);
      return true;
    }
    case InputKind::kWheel:
      // The wheel follows the keyboard's target, not the window under the pointer, and its point
      // stays in screen coordinates.
      msg.hwnd = KeyTarget();
      msg.message = WM_MOUSEWHEEL;
      msg.wParam = MAKEWPARAM(g_keysDown[0x01] ? MK_LBUTTON : 0, event.wheelDelta);
      msg.lParam = MAKELPARAM(event.point.x, event.point.y);
      return msg.hwnd != nullptr;
    case InputKind::kKeyDown:
    case InputKind::kKeyUp:
      if (event.key == VK_F1 || event.key == VK_F2) {
        return RouteSoftKey(event, msg);
      }
      msg.hwnd = KeyTarget();
      msg.message = event.kind == InputKind::kKeyDown ? WM_KEYDOWN : WM_KEYUP;
      msg.wParam = event.key;
      msg.lParam = event.kind == InputKind::kKeyDown
                       ? KeyDownBits(event.key, event.repeat)
                       : (1 | (event.key < g_keysDown.size() && g_keysDown[event.key] ? kKeyPreviouslyDown : 0) |
                          kKeyReleased);
      return msg.hwnd != nullptr;
    case InputKind::kText:
      msg.hwnd = KeyTarget();
      msg.message = WM_KEYDOWN;
      // The message cannot hold the text itself: ApplyEffects stores it when the event is taken,
      // and TakeKeyText collects it.
      msg.wParam = VK_PROCESSKEY;
      msg.lParam = 1;
      return msg.hwnd != nullptr && !event.text.empty();
  }
  return false;
}

// What taking the event does besides producing its message: key state,
// and the activation of a window that is tapped.
void ApplyEffects(const InputEvent& event, const MSG& msg) {
  if (event.kind == InputKind::kPointerDown || event.kind == InputKind::kKeyDown || event.kind == InputKind::kText) {
    NoteUserAction();
  }
  switch (event.kind) {
    case InputKind::kPointerDown: {
      g_keysDown[0x01] = true;
      Window* top = WindowManager::TopLevelOf(static_cast<Window*>(msg.hwnd));
      // This runs before the press is handed to the caller, so the window hears WM_ACTIVATE ahead
      // of WM_LBUTTONDOWN.
      if (top != nullptr && top != WindowManager::Get().active && (top->exStyle & WS_EX_NOACTIVATE) == 0) {
        ActivateWindow(top, WA_CLICKACTIVE);
      }
      return;
    }
    case InputKind::kPointerUp: g_keysDown[0x01] = false; return;
    case InputKind::kKeyDown:
    case InputKind::kKeyUp:
      if (event.key < g_keysDown.size()) {
        g_keysDown[event.key] = event.kind == InputKind::kKeyDown;
      }
      return;
    case InputKind::kText: g_pendingText = event.text; return;
    default: return;
  }
}

void ChangeCapture(Window* window) {
  WindowManager& manager = WindowManager::Get();
  Window* old = manager.capture;
  if (old == window) {
    return;
  }
  manager.capture = window;
  SendTo(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
}

}  // namespace

void SetSoftKeyBarFinder(SoftKeyBarFinder finder) { g_softKeyBarFinder = finder; }

void InjectInput(InputEvent event) { MessageQueue::Get().PushInput(std::move(event)); }

// Events that no window takes are discarded even when remove is false. An event the filter rejects
// stays in front and holds back all later input, which keeps the order. Without remove, a routed
// event also stays queued, and the next call routes it afresh, perhaps to another window.
bool TakeInputMessage(MSG& msg, const MessageFilter& filter, bool remove) {
  MessageQueue& queue = MessageQueue::Get();
  while (InputEvent* event = queue.FrontInput()) {
    MSG routed;
    if (!Route(*event, routed)) {
      // Keep the key state true even for input no window takes.
      MSG none;
      ApplyEffects(*event, none);
      queue.PopInput();
      continue;
    }
    if (!filter.Accepts(routed.hwnd, routed.message)) {
      return false;
    }
    msg = routed;
    if (remove) {
      // The event is moved out and popped first, because ApplyEffects can activate a window whose
      // handlers may run a nested loop on this same queue.
      InputEvent taken = std::move(*event);
      queue.PopInput();
      ApplyEffects(taken, routed);
    }
    return true;
  }
  return false;
}

std::u16string TakeKeyText(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) {
    return {};
  }
  switch (msg.wParam) {
    case VK_SPACE: return u" ";
    case VK_RETURN: return u"\r";
    case VK_BACK: return u"\b";
    case VK_TAB: return u"\t";
    case VK_ESCAPE: return u"\x1b";
    // Taking the text empties the store, so a second translation of the message yields nothing.
    case VK_PROCESSKEY: return std::exchange(g_pendingText, std::u16string());
    default: return {};
  }
}

HWND SetFocus(HWND handle) {
  WindowManager& manager = WindowManager::Get();
  Window* window = nullptr;
  if (handle != nullptr) {
    window = manager.Require(handle);
    if (window == nullptr) {
      return nullptr;
    }
    Window* top = WindowManager::TopLevelOf(window);
    if (top != manager.active) {
      ActivateWindow(top, WA_ACTIVE);
    }
  }
  // Read only after the activation above, which can itself move the focus.
  Window* old = manager.focus;
  if (old == window) {
    return old;
  }
  manager.focus = window;
  SendTo(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus on; this window is then not told that it
  // gained it.
  if (window != nullptr && manager.focus == window) {
    SendTo(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return manager.Find(old) != nullptr ? old : nullptr;
}

HWND GetFocus() { return WindowManager::Get().focus; }

HWND SetCapture(HWND handle) {
  WindowManager& manager = WindowManager::Get();
  Window* window = manager.Require(handle);
  if (window == nullptr) {
    return nullptr;
  }
  Window* old = manager.capture;
  ChangeCapture(window);
  return old;
}

BOOL ReleaseCapture() {
  ChangeCapture(nullptr);
  return TRUE;
}

HWND GetCapture() { return WindowManager::Get().capture; }

namespace {

// A window activated again gives the focus back to the window in it that
// had it (a message box, a menu or a dialog over it closed), unless its
// activation put the focus somewhere in it already. One still disabled (a
// modal box's owner, enabled again after the box went) keeps the record
// for its next activation.
void RestoreLastFocus(Window* top) {
  WindowManager& manager = WindowManager::Get();
  // Handlers run during the activation may have activated another window, destroyed this one or
  // placed the focus in it.
  if (manager.active != top || manager.Find(top) == nullptr || WindowManager::IsInSubtree(manager.focus, top)) {
    return;
  }
  // The remembered pointer may be stale, so it is looked up before anything is read through it.
  Window* last = manager.Find(top->lastFocus);
  if (last == nullptr || last->destroying || !WindowManager::IsInSubtree(last, top)) {
    top->lastFocus = nullptr;
    return;
  }
  if (!WindowManager::IsShown(last) || !WindowManager::IsEnabledChain(last)) {
    return;
  }
  // Forgotten before the focus moves, so a handler that activates this window again does not
  // restore it twice.
  top->lastFocus = nullptr;
  SetFocus(last);
}

}  // namespace

void ActivateWindow(HWND handle, WORD state) {
  WindowManager& manager = WindowManager::Get();
  Window* top = WindowManager::TopLevelOf(manager.Find(handle));
  if (top == nullptr || top->destroying) {
    return;
  }
  manager.BringToFront(top);
  Window* old = manager.active;
  // A window that is already active is still raised and may regain its focus, but hears no
  // WM_ACTIVATE.
  if (old == top) {
    RestoreLastFocus(top);
    return;
  }
  manager.active = top;
  RefreshDisplayTitle();
  // The focus does not stay in a window that is no longer active; the
  // window remembers where it was.
  if (manager.focus != nullptr && old != nullptr && WindowManager::IsInSubtree(manager.focus, old)) {
    Window* focus = manager.focus;
    old->lastFocus = focus;
    manager.focus = nullptr;
    SendTo(focus, WM_KILLFOCUS, 0, 0);
  }
  SendTo(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top));
  // The old window's handler may have activated yet another window; this one then hears nothing.
  // Find gives null for an old window destroyed meanwhile.
  if (manager.active == top) {
    SendTo(top, WM_ACTIVATE, MAKEWPARAM(state, 0), reinterpret_cast<LPARAM>(manager.Find(old)));
  }
  // Comes last, so that a focus set by the WM_ACTIVATE handler wins over the remembered one.
  RestoreLastFocus(top);
}

void ActivateFrontWindow() {
  WindowManager& manager = WindowManager::Get();
  const std::vector<Window*>& tops = manager.TopLevels();
  // The list runs back to front, so the search starts at its end. It returns right after
  // activating, since that can reorder the list being walked.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (((*it)->style & WS_VISIBLE) != 0 && !(*it)->destroying) {
      ActivateWindow(*it, WA_ACTIVE);
      return;
    }
  }
  Window* old = manager.active;
  manager.active = nullptr;
  SendTo(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
}

BOOL SetForegroundWindow(HWND handle) {
  // Tested first because Require would refuse the handle that stands for another process's window.
  if (IsRemoteWindow(handle)) {
    return SetRemoteForeground(handle);
  }
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr) {
    return FALSE;
  }
  ActivateWindow(WindowManager::TopLevelOf(window), WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return WindowManager::Get().active; }

SHORT GetKeyState(int key) {
  if (key < 0 || key >= static_cast<int>(g_keysDown.size())) {
    return 0;
  }
  // Bit 15 makes the SHORT negative, so callers may test for a value below zero. The toggle bit is
  // never set.
  return g_keysDown[static_cast<size_t>(key)] ? static_cast<SHORT>(0x8000) : 0;
}

// Focus, capture and activation belong to the window manager and are left alone, as is the soft
// key bar finder.
void ResetInputState() {
  g_keysDown.fill(false);
  g_pendingText.clear();
}

}  // namespace nubrio::platform
