#pragma once

// The layer's own messages that make a toolbar a menu bar.

#include "platform/win/Messages.h"

namespace nubrio::platform {

// wParam: the window its commands go to; lParam: the menu it now owns.
inline constexpr UINT kTbAttachMenu = WM_USER + 500;
// The menu a menu bar owns.
inline constexpr UINT kTbGetMenu = WM_USER + 501;
// The sub-menu of a menu bar's button (lParam: the button's command).
inline constexpr UINT SHCMBM_GETSUBMENU = WM_USER + 401;
// The menu a menu bar was made from.
inline constexpr UINT SHCMBM_GETMENU = WM_USER + 402;

}  // namespace nubrio::platform
