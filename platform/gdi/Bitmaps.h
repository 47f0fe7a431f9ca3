#pragma once

#include "platform/Types.h"
#include "platform/gdi/GdiTypes.h"

namespace nubrio::platform {

// A bitmap of the backing stores' own format (32-bit XRGB, top-down); a
// zero side gives a 1 by 1 bitmap.
[[nodiscard]] HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);

// A DIB section of 1, 2, 4, 8, 16 (BI_RGB 5-5-5, or BI_BITFIELDS 5-6-5 or
// 5-5-5), 24 or 32 bits (BI_RGB, or BI_BITFIELDS with the 8-8-8 masks), rows
// bottom-up for a positive height and top-down for a negative one. The
// header must be the 40-byte one; with DIB_PAL_COLORS the colour table
// holds 16-bit indexes into the default palette, a grey ramp. Null, with
// the reason in GetLastError, for a header the layer cannot hold.
[[nodiscard]] HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                       DWORD offset);

// Replaces colour table entries of the DIB section selected into a memory
// context; returns how many were set.
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;
};

// For a bitmap: fills a BITMAP (size must be sizeof(BITMAP)) and answers
// its size; 0 for anything else.
int GetObjectW(HGDIOBJ object, int size, void* out);

}  // namespace nubrio::platform
