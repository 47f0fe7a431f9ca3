#pragma once

// System colours of our plain look, by their platform index.

#include "platform/Types.h"

namespace nubrio::platform {

// X(name, index, colour): the one table of system colours.
#define NUBRIO_SYSTEM_COLORS(X)                              \
  X(COLOR_SCROLLBAR, 0, RGB(200, 200, 200))                  \
  X(COLOR_BACKGROUND, 1, RGB(64, 64, 64))                    \
  X(COLOR_ACTIVECAPTION, 2, RGB(0, 48, 128))                 \
  X(COLOR_INACTIVECAPTION, 3, RGB(128, 128, 128))            \
  X(COLOR_MENU, 4, RGB(255, 255, 255))                       \
  X(COLOR_WINDOW, 5, RGB(255, 255, 255))                     \
  X(COLOR_WINDOWFRAME, 6, RGB(0, 0, 0))                      \
  X(COLOR_MENUTEXT, 7, RGB(0, 0, 0))                         \
  X(COLOR_WINDOWTEXT, 8, RGB(0, 0, 0))                       \
  X(COLOR_CAPTIONTEXT, 9, RGB(255, 255, 255))                \
  X(COLOR_ACTIVEBORDER, 10, RGB(192, 192, 192))              \
  X(COLOR_INACTIVEBORDER, 11, RGB(192, 192, 192))            \
  X(COLOR_APPWORKSPACE, 12, RGB(128, 128, 128))              \
  X(COLOR_HIGHLIGHT, 13, RGB(0, 48, 128))                    \
  X(COLOR_HIGHLIGHTTEXT, 14, RGB(255, 255, 255))             \
  X(COLOR_BTNFACE, 15, RGB(212, 208, 200))                   \
  X(COLOR_BTNSHADOW, 16, RGB(128, 128, 128))                 \
  X(COLOR_GRAYTEXT, 17, RGB(128, 128, 128))                  \
  X(COLOR_BTNTEXT, 18, RGB(0, 0, 0))                         \
  X(COLOR_INACTIVECAPTIONTEXT, 19, RGB(224, 224, 224))       \
  X(COLOR_BTNHIGHLIGHT, 20, RGB(255, 255, 255))              \
  X(COLOR_3DDKSHADOW, 21, RGB(64, 64, 64))                   \
  X(COLOR_3DLIGHT, 22, RGB(232, 232, 232))                   \
  X(COLOR_INFOTEXT, 23, RGB(0, 0, 0))                        \
  X(COLOR_INFOBK, 24, RGB(255, 255, 225))                    \
  X(COLOR_STATIC, 25, RGB(255, 255, 255))                    \
  X(COLOR_STATICTEXT, 26, RGB(0, 0, 0))                      \
  X(COLOR_GRADIENTACTIVECAPTION, 27, RGB(64, 128, 208))      \
  X(COLOR_GRADIENTINACTIVECAPTION, 28, RGB(180, 180, 180))

#define NUBRIO_DECLARE_COLOR_INDEX(name, index, color) inline constexpr int name = index;
NUBRIO_SYSTEM_COLORS(NUBRIO_DECLARE_COLOR_INDEX)
#undef NUBRIO_DECLARE_COLOR_INDEX

// Indexes may carry this flag, as the device's own constants do.
inline constexpr int SYS_COLOR_INDEX_FLAG = 0x40000000;

// Black for an unknown index.
[[nodiscard]] COLORREF GetSysColor(int index);

// A class or FillRect brush given as a system colour index plus one, the
// platform's shorthand; false when the handle is not such a value.
[[nodiscard]] bool SystemColorFromBrushValue(const void* brush, COLORREF& color);

}  // namespace nubrio::platform
