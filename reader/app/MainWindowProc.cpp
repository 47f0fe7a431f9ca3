// The main window's procedure: the platform's messages to the shell's
// operations.
#include "core/system/HardwareKeys.h"
#include "core/system/ShellApi.h"
#include "gui/controls/EditBox.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "library/host/ReaderAction.h"
#include "library/options/SettingsKeyCommands.h"
#include "platform/TimerHost.h"
#include "platform/win/Win.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/KeyRecords.h"
#include "reader/app/MainWindow.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

using namespace platform;

namespace {

// Acts on every other WM_HOTKEY only: the platform sends each twice.
bool g_hotKeyToggle = false;

// "Please wait while loading from memory card", the wait notice's text.
constexpr std::uint32_t kLoadingFromCardText = 5108;
// The stylus and mouse button messages run from WM_LBUTTONDOWN to here.
constexpr UINT kLastStylusButtonMessage = 0x020A;

}  // namespace

// Finds the object that belongs to a handle and gives it the message. Messages that come before
// WM_CREATE find no object yet and get the platform's default handling.
LRESULT MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* object = static_cast<MainWindow*>(create->lpCreateParams);
    if (object != nullptr) {
      // CreateWindowExW has not returned yet, so Create has not stored the handle, and OnCreate
      // already works with it.
      object->m_window = window;
      // A new main window starts a new pair: half a pair left by an earlier
      // window would make this one ignore its first hot key.
      g_hotKeyToggle = false;
      // Stored before OnCreate, so that messages sent while it runs already find the object.
      SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
      object->OnCreate();
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* object = reinterpret_cast<MainWindow*>(GetWindowLongW(window, GWL_USERDATA));
  if (object == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_CLOSE) {
    // The object dies here: what follows works on the handle alone.
    object->OnClose(wParam, lParam);
    // The default handling of WM_CLOSE destroys the window, which sends further messages. With the
    // slot cleared they bypass the deleted object instead of being called on freed memory.
    SetWindowLongW(window, GWL_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return object->HandleMessage(message, wParam, lParam);
}

// A case that returns has dealt with the message; one that breaks also lets the platform's default
// handling run.
LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  DocumentWindow* window = m_documentWindow.get();
  DrawingSurface* surface = window != nullptr ? window->GetSurface() : nullptr;
  ReaderFrame* frame = window != nullptr ? window->GetFrame() : nullptr;
  // Any key or stylus press only stops the speech.
  const bool input = (message >= WM_KEYDOWN && message <= WM_KEYLAST) ||
                     (message >= WM_LBUTTONDOWN && message <= kLastStylusButtonMessage);
  // The message is used up here, so a key that silences the speech does not turn a page as well.
  // WM_MOUSEMOVE lies just below the range, so moving the pointer does not stop the speech.
  if (input && window != nullptr && window->GetView() != nullptr && window->GetView()->Speech().IsSpeaking()) {
    window->GetView()->Speech().Stop();
    return 1;
  }
  switch (message) {
    case WM_SIZE:
      OnSize();
      break;
    case WM_ACTIVATE: return OnActivate(wParam, lParam);
    case WM_SETFOCUS:
      // The frame's list window is offered the focus first. The surface restores its own focus
      // only if the list did not take it and the surface is not in the middle of setting focus,
      // which would bring this message back into it.
      if (surface != nullptr && (frame == nullptr || !frame->FocusListWindow()) && !surface->IsSettingFocus()) {
        surface->RestoreFocus(nullptr);
      }
      return 0;
    case WM_KILLFOCUS:
      if (surface != nullptr) {
        surface->SaveFocus();
      }
      return 0;
    // Must not fall through to DefWindowProcW: that would mark the window as painted and undo the
    // invalidation with which OnPaint puts off the first paint.
    case WM_PAINT: OnPaint(); return 1;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (frame != nullptr && frame->OnNotify(wParam, lParam, result)) {
        return result;
      }
      break;
    }
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); return 0;
    case WM_KEYUP: return OnKeyUp(wParam, lParam);
    case WM_CHAR: return OnChar(wParam, lParam);
    case WM_COMMAND: return OnCommandMessage(wParam, lParam);
    case WM_TIMER:
      OnTimer(wParam);
      break;
    case WM_INITMENUPOPUP:
      if (frame != nullptr) {
        // Popups go and scrolling stops before the menu opens over the page.
        frame->HidePopups();
      }
      ExecuteAction(ReaderAction::kStopScrollingKeepText);
      return 0;
    case WM_MOUSEMOVE: OnPointerMove((wParam & MK_LBUTTON) != 0, wParam, lParam); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: OnPointerDown(message == WM_LBUTTONDOWN, message, wParam, lParam); break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: OnPointerUp(message == WM_LBUTTONUP, message, wParam, lParam); break;
    case WM_CAPTURECHANGED:
      // Nothing is lost while this window still holds the capture. Otherwise only the surface's
      // own record is cleared; the qualified name calls the ContainerView version directly,
      // whatever the surface overrides.
      if (surface != nullptr && GetCapture() != m_window) {
        surface->ContainerView::SetPointerCapture(false);
      }
      break;
    case WM_HOTKEY: return OnHotKey(wParam, lParam);
    case WM_MOUSEWHEEL:
      // The high word is unsigned, and the cast brings its sign back: 0xFF88 becomes -120, one
      // notch towards the user.
      OnWheel(static_cast<std::int16_t>(HIWORD(wParam)));
      return 0;
    default:
      // The range has gaps. A number in it without a case, such as 0x8003, ends in the default
      // handling of OnPrivateMessage.
      if (message >= MainWindowMessage::kNotify && message <= MainWindowMessage::kShellChange) {
        return OnPrivateMessage(message, wParam, lParam);
      }
      break;
  }
  return DefWindowProcW(m_window, message, wParam, lParam);
}

// The order matters: the timer and OnDestroy need the handle, and OnDestroy must run before the
// delete because a virtual call from the base destructor would no longer reach a subclass. The
// object has to come from new, and callers may not touch it afterwards.
LRESULT MainWindow::OnClose(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  KillTimer(m_window, kCardTimer);
  SetCursor(nullptr);
  OnDestroy();
  m_window = nullptr;
  delete this;
  return 0;
}

LRESULT MainWindow::OnActivate(WPARAM wParam, LPARAM /*lParam*/) {
  DocumentWindow* window = m_documentWindow.get();
  // The low word is nonzero on activation, the high word when the window is minimized. A minimized
  // window that is activated therefore takes the path of one that loses activation.
  bool activated = HIWORD(wParam) == 0 && LOWORD(wParam) != 0;
  ReaderView* view = window != nullptr ? window->GetView() : nullptr;
  ReaderSettings* settings = window != nullptr ? window->GetSettings() : nullptr;
  if (activated) {
    if (settings != nullptr) {
      // The keys are held only while the window is active and are read from the settings each
      // time, so a changed assignment counts from the next activation.
      RegisterHardwareKeys(m_window, SettingsKeyCommands(*settings), false);
    }
    return 0;
  }
  if (view != nullptr) {
    view->Session().SaveReadingState(false);
  }
  ReleaseHardwareKeys(m_window);
  if (window != nullptr && window->GetSurface() != nullptr) {
    window->GetSurface()->OnBroadcast(0);
    window->GetSurface()->ScrollerAction(ReaderAction::kStopScrollingKeepText);
  }
  return DefWindowProcW(m_window, WM_ACTIVATE, wParam, 0);
}

bool MainWindow::MapHardwareKey(UINT key, std::uint32_t& action) const {
  DocumentWindow* window = m_documentWindow.get();
  // Larger codes are refused before the cast to eight bits, which would turn 0x141 into 0x41 and
  // find another key's command.
  if (window == nullptr || window->GetSettings() == nullptr || key > 0xFF) {
    return false;
  }
  return FindHardwareKeyCommand(static_cast<std::uint8_t>(key), SettingsKeyCommands(*window->GetSettings()),
                                &action);
}

LRESULT MainWindow::OnChar(WPARAM wParam, LPARAM lParam) {
  auto character = static_cast<char16_t>(wParam);
  DocumentWindow* window = m_documentWindow.get();
  std::uint32_t action = 0;
  // Space (32) and the control characters below it make no record here. A character whose code has
  // a command is left out too, since OnKeyUp looks commands up in the same table.
  if (character > 32 && !MapHardwareKey(character, action) && window != nullptr && window->GetSurface() != nullptr &&
      window->GetSettings() != nullptr) {
    std::uint32_t selection = window->GetSettings()->Options().defaultSelectionAction;
    if (std::optional<KeyEvent> record = KeyRecordForCharacter(character, selection)) {
      (void)window->GetSurface()->HandleKey(*record);
    }
  }
  return DefWindowProcW(m_window, WM_CHAR, wParam, lParam);
}

LRESULT MainWindow::OnKeyUp(WPARAM wParam, LPARAM lParam) {
  if ((lParam & kKeyPreviouslyDown) == 0) {
    return DefWindowProcW(m_window, WM_KEYUP, wParam, lParam);
  }
  std::uint32_t action = 0;
  // Commands run on release, so the repeated key-down messages of a held key do not run them
  // again.
  if (MapHardwareKey(static_cast<UINT>(wParam), action)) {
    ExecuteAction(action);
  }
  return 0;
}

// The command is offered in turn to the frame, the edit box that sent it, the OnCommand override
// and the platform; the first that takes it ends the search.
LRESULT MainWindow::OnCommandMessage(WPARAM wParam, LPARAM lParam) {
  DocumentWindow* window = m_documentWindow.get();
  LRESULT result = 0;
  if (window != nullptr && window->GetFrame() != nullptr &&
      window->GetFrame()->DispatchCommand(wParam, lParam, result)) {
    return result;
  }
  // A change in one of the toolkit's edit boxes reaches the view it serves.
  const auto sender = reinterpret_cast<HWND>(lParam);
  if (EditBox* box = EditBox::FromWindow(sender); box != nullptr && box->OnParentCommand(wParam, sender)) {
    return 1;
  }
  if (OnCommand(wParam, lParam)) {
    return 1;
  }
  return DefWindowProcW(m_window, WM_COMMAND, wParam, lParam);
}

LRESULT MainWindow::OnHotKey(WPARAM wParam, LPARAM lParam) {
  if (g_hotKeyToggle) {
    g_hotKeyToggle = false;
    return 1;
  }
  // Flipped before the action runs, so the second message of the pair is dropped even if it
  // arrives while the action is still at work. The flag is shared by all main windows.
  g_hotKeyToggle = true;
  // WM_HOTKEY carries the key code in the high word of lParam and the modifiers in the low word.
  const auto key = HIWORD(static_cast<uintptr_t>(lParam));
  if (key == VK_ESCAPE) {
    ExecuteAction(ReaderAction::kBack);
  } else if (key == VK_F1 || key == VK_F2) {
    // A soft key with no soft-key bar shown (full screen) brings the bars back.
    ExecuteAction(ReaderAction::kFullScreen);
  }
  return DefWindowProcW(m_window, WM_HOTKEY, wParam, lParam);
}

LRESULT MainWindow::OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case MainWindowMessage::kNotify: OnAppNotify(false); return 1;
    case MainWindowMessage::kNotifyFlagged: OnAppNotify(true); return 1;
    case MainWindowMessage::kToggleAutoScroll: {
      DocumentWindow* window = m_documentWindow.get();
      // Without a document window this counts as not running, and the start action is then dropped
      // by ExecuteAction.
      bool running = window != nullptr && window->GetScroller().IsScrollingActive();
      ExecuteAction(running ? ReaderAction::kStopScrollingKeepText : ReaderAction::kStartScrolling);
      return 1;
    }
    case MainWindowMessage::kGoToLastPage:
      ExecuteAction(ReaderAction::kGoToLastPage);
      return 1;
    case MainWindowMessage::kSpeechProgress:
      if (ReaderView* view = m_documentWindow != nullptr ? m_documentWindow->GetView() : nullptr) {
        view->Speech().OnProgress();
      }
      return 1;
    case MainWindowMessage::kShowWait:
    case MainWindowMessage::kCloseWait:
      if (m_documentWindow != nullptr && m_documentWindow->GetFrame() != nullptr) {
        if (message == MainWindowMessage::kShowWait) {
          m_documentWindow->GetFrame()->ShowWaitTextById(kLoadingFromCardText);
        } else {
          m_documentWindow->GetFrame()->CloseWaitText();
        }
      }
      return 1;
    case MainWindowMessage::kNothing: return 2;
    case MainWindowMessage::kDrainActions: {
      DocumentWindow* window = m_documentWindow.get();
      if (window != nullptr && window->GetFrame() != nullptr) {
        (void)window->GetFrame()->DrainActions(message);
      }
      return 1;
    }
    case MainWindowMessage::kSaveFailed:
      if (m_documentWindow != nullptr) {
        m_documentWindow->GetCore().ReportSaveFailure();
      }
      return 1;
    case MainWindowMessage::kShellChange:
      // The platform names no media events (the storage cards are the
      // folders given at start), so nothing arrives here to act on.
      FreeChangeNotification(reinterpret_cast<FILE_NOTIFY_INFO*>(lParam));
      break;
    default: break;
  }
  return DefWindowProcW(m_window, message, wParam, lParam);
}

// A wheel notch turns a page, as the page keys do: towards the user the
// next page, away from the user the previous one.
void MainWindow::OnWheel(std::int32_t delta) {
  // The division cuts towards zero: -240 gives two next-page keys, while a delta of 60 gives 0 and
  // turns nothing.
  const std::int32_t notches = delta / WHEEL_DELTA;
  const UINT key = notches < 0 ? VK_NEXT : VK_PRIOR;
  for (std::int32_t i = 0; i < (notches < 0 ? -notches : notches) && m_window != nullptr; ++i) {
    OnKeyDown(key);
  }
}

// Hardware keys, hot keys, menus and private messages all come through here; without a frame the
// action is silently dropped.
void MainWindow::ExecuteAction(std::uint32_t action) {
  if (m_documentWindow != nullptr && m_documentWindow->GetFrame() != nullptr) {
    m_documentWindow->GetFrame()->ExecuteAction(action);
  }
}

}  // namespace nubrio
