#pragma once

// The program's icons and bitmaps (resources/icons, resources/bitmaps).

#include "platform/Types.h"
#include "platform/gdi/Icons.h"

namespace nubrio::platform {

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0;
inline constexpr UINT LR_DEFAULTSIZE = 0x40;

// A new icon of the resource at 16 pixels; null
// (ERROR_RESOURCE_NAME_NOT_FOUND) for an icon the program does not have.
// The caller destroys it.
[[nodiscard]] HICON LoadIconW(HINSTANCE instance, const WCHAR* name);

// A new 32-bit bitmap of the resource at its own size; null for a bitmap
// the program does not have. The caller deletes it.
[[nodiscard]] HBITMAP LoadBitmapW(HINSTANCE instance, const WCHAR* name);

// An icon (IMAGE_ICON) at width by height, 16 when 0: the icon's 32-pixel
// picture serves 32 pixels and more (its 16-pixel one doubled when it has
// none), the 16-pixel one smaller sizes, scaled to the size asked. A bitmap
// (IMAGE_BITMAP) at its own size, or scaled when a size is given. Null for
// a resource the program does not have or another type.
[[nodiscard]] GdiObject* LoadImageW(HINSTANCE instance, const WCHAR* name, UINT type, int width, int height,
                                    UINT flags);

}  // namespace nubrio::platform
