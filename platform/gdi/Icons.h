#pragma once

#include "platform/Types.h"

namespace nubrio::platform {

using HICON = GdiObject*;

struct ICONINFO {
  BOOL fIcon = TRUE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;   // white where the icon is transparent
  HBITMAP hbmColor = nullptr;  // a 32-bit colour bitmap may carry alpha
};

inline constexpr UINT DI_MASK = 1;
inline constexpr UINT DI_IMAGE = 2;
inline constexpr UINT DI_NORMAL = 3;

// Copies the bitmaps: the caller keeps and frees its own.
[[nodiscard]] HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyIcon(HICON icon);
// A new icon with the same pixels; null for no icon.
[[nodiscard]] HICON CopyIcon(HICON icon);
// The icon's own size; false for no icon.
bool GetIconSize(HICON icon, int* width, int* height);
// Blends the icon at (x, y), scaled to width by height (0 = its own size).
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerBrush,
                UINT flags);

}  // namespace nubrio::platform
