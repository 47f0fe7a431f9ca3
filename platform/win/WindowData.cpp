/*
 * These functions read and change what a window holds, after looking the handle up in the
 * WindowManager. Longs, ids, class names and parents come straight from the Window object, while
 * texts go through messages to its window procedure, which may answer in its own way. FindWindowW
 * works the other way round, from a name to a handle, and can turn to other instances.
 */
#include "platform/win/WindowData.h"

#include <algorithm>
#include <cstring>

#include "platform/AsciiCase.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

// A whole LONG_PTR must fit: with 16 extra bytes and 8-byte values, offsets 0 to 8 pass and 9
// fails. The sign is tested first because -8, made unsigned, would wrap to 0 when the size is
// added and pass.
[[nodiscard]] bool ExtraSlot(const Window& window, int index) {
  return index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window.extraBytes.size();
}

}  // namespace

LONG_PTR GetWindowLongW(HWND handle, int index) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr) {
    return 0;
  }
  switch (index) {
    case GWL_USERDATA: return window->userData;
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->proc);
    case GWL_ID: return window->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    default: break;
  }
  if (!ExtraSlot(*window, index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value = 0;
  // Copied bytewise, since an offset need not be aligned for a LONG_PTR.
  std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
  return value;
}

LONG_PTR SetWindowLongW(HWND handle, int index, LONG_PTR value) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr) {
    return 0;
  }
  // Read before the switch overwrites it; the caller gets it back, for instance to pass messages
  // on to the former window procedure through CallWindowProcW.
  LONG_PTR old = GetWindowLongW(handle, index);
  switch (index) {
    case GWL_USERDATA: window->userData = value; return old;
    case GWL_WNDPROC:
      // A window keeps a procedure at all times; RegisterClassW refuses a null one too.
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      window->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_ID: window->id = value; return old;
    // Stores the bits and nothing more: the window is neither shown, hidden nor repainted by it.
    case GWL_STYLE: window->style = static_cast<DWORD>(value); return old;
    case GWL_EXSTYLE: window->exStyle = static_cast<DWORD>(value); return old;
    default: break;
  }
  if (!ExtraSlot(*window, index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
  return old;
}

BOOL SetWindowTextW(HWND window, const WCHAR* text) {
  if (WindowManager::Get().Require(window) == nullptr) {
    return FALSE;
  }
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, WCHAR* buffer, int capacity) {
  // Emptied before any check on the window, so the caller has a valid string even when the handle
  // is wrong or the window procedure ignores WM_GETTEXT.
  if (buffer != nullptr && capacity > 0) {
    buffer[0] = 0;
  }
  if (WindowManager::Get().Require(window) == nullptr || buffer == nullptr || capacity <= 0) {
    return 0;
  }
  // The capacity counts the closing zero, as CopyText behind DefWindowProcW takes it.
  return static_cast<int>(
      SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  if (WindowManager::Get().Require(window) == nullptr) {
    return 0;
  }
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetParent(HWND handle) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr) {
    return nullptr;
  }
  return window->parent != nullptr ? window->parent : window->owner;
}

HWND GetDlgItem(HWND parent, int id) {
  Window* window = WindowManager::Get().Require(parent);
  if (window == nullptr) {
    return nullptr;
  }
  // Looks at direct children only. They are kept back to front, so of two with the same id the one
  // further back is found.
  for (Window* child : window->children) {
    if (child->id == id) {
      return child;
    }
  }
  return nullptr;
}

int GetClassNameW(HWND handle, WCHAR* buffer, int capacity) {
  Window* window = WindowManager::Get().Require(handle);
  if (window == nullptr || buffer == nullptr || capacity <= 0) {
    return 0;
  }
  const std::u16string& name = window->windowClass->name;
  // One place is kept for the closing zero: a name of 6 characters in a buffer of 4 is cut to 3,
  // and 3 is returned.
  const int length = std::min(static_cast<int>(name.size()), capacity - 1);
  std::copy_n(name.begin(), length, buffer);
  buffer[length] = 0;
  return length;
}

HWND FindWindowW(const WCHAR* className, const WCHAR* windowName) {
  const std::vector<Window*>& tops = WindowManager::Get().TopLevels();
  // The list runs back to front, so it is walked in reverse to meet the front-most window first.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* window = *it;
    if (window->destroying) {
      continue;
    }
    if (className != nullptr && !EqualIgnoringAsciiCase(window->windowClass->name, className)) {
      continue;
    }
    // Unlike the class name, the title must match exactly, case included.
    if (windowName != nullptr && window->text != windowName) {
      continue;
    }
    return window;
  }
  // No window of this process: perhaps another instance's.
  if (className != nullptr && windowName == nullptr) {
    // Other instances are asked by class alone; a search that names a title ends in this process.
    return FindRemoteWindow(className);
  }
  return nullptr;
}

}  // namespace nubrio::platform
