#pragma once

// Image lists: icons of one size, drawn by index (list views, toolbars).

#include "platform/Types.h"
#include "platform/gdi/Icons.h"

namespace nubrio::platform {

struct ImageListObject;
using HIMAGELIST = ImageListObject*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
// Drawn washed out to grey, as the image of a disabled button.
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
// An image list holds this many images at most.
inline constexpr int kMaxImageListImages = 4096;

[[nodiscard]] HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
[[nodiscard]] int ImageList_GetImageCount(HIMAGELIST list);
// Adds (index -1) or replaces an image with a copy of the icon, scaled to
// the list's size; its index, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
// Adds the bitmap's pixels (white where the mask is set, when given).
int ImageList_Add(HIMAGELIST list, HBITMAP bitmap, HBITMAP mask);
BOOL ImageList_Remove(HIMAGELIST list, int index);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);

}  // namespace nubrio::platform
