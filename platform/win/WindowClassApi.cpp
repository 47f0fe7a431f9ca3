/*
 * Registration checks the caller's description, copies it into a WindowClass and hands that to the
 * WindowManager, where CreateWindowExW finds it by name. Each window shares ownership of its
 * class.
 */
#include "platform/win/WindowClassApi.h"

#include <new>
#include <string_view>

#include "platform/win/WindowManager.h"

namespace nubrio::platform {

namespace {

// Extra bytes a class may ask for per window.
constexpr int kMaxWindowExtra = 1024;

ATOM g_nextAtom = 0xC000;

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* info) {
  if (info == nullptr || info->lpszClassName == nullptr || info->lpszClassName[0] == 0 ||
      info->lpfnWndProc == nullptr || info->cbWndExtra < 0 || info->cbWndExtra > kMaxWindowExtra) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto windowClass = std::shared_ptr<WindowClass>(new (std::nothrow) WindowClass());
  if (windowClass == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  windowClass->name = info->lpszClassName;
  windowClass->style = info->style;
  windowClass->proc = info->lpfnWndProc;
  windowClass->windowExtra = info->cbWndExtra;
  windowClass->instance = info->hInstance;
  windowClass->background = info->hbrBackground;
  if (!WindowManager::Get().AddClass(std::move(windowClass))) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Counted up before use, so the first class gets 0xC001. A wrap to 0 starts over at 0xC000,
  // because 0 is the answer for failure.
  if (++g_nextAtom == 0) {
    g_nextAtom = 0xC000;
  }
  return g_nextAtom;
}

}  // namespace nubrio::platform
