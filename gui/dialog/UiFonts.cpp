/*
 * Creates fonts and loads icons and bitmaps at sizes that suit the screen. Both font creators end
 * in one helper that fills the LOGFONTW, and the density query decides font heights as well as the
 * choice between small and large icons. Fonts use the vertical density and icons the horizontal
 * one. The handles returned here belong to the caller.
 */
#include "gui/dialog/UiFonts.h"

#include <algorithm>
#include <string>

#include "core/text/TextStringArray.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kHighDpi = 130;

int Density(HWND window, int index) {
  HDC hdc = GetDC(window);
  const int value = GetDeviceCaps(hdc, index);
  ReleaseDC(window, hdc);
  return value;
}

HFONT MakeFont(std::u16string_view face, LONG height, bool bold, bool italic, bool underline, BYTE quality) {
  LOGFONTW font;
  font.lfHeight = height;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = italic ? 1 : 0;
  font.lfUnderline = underline ? 1 : 0;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = quality;
  // Longer names are cut, which leaves the last place of the face field for the terminator.
  const size_t count = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), count, font.lfFaceName);
  return CreateFontIndirectW(&font);
}

// Called once for each font found; data carries the address of the output array. Returning 1 keeps
// the enumeration going, where 0 would stop it.
int AppendFace(const LOGFONTW* font, const TEXTMETRICW* /*metrics*/, DWORD /*type*/, LPARAM data) {
  TextString name;
  AssignUtf16(name, font->lfFaceName);
  reinterpret_cast<TextStringArray*>(data)->Append(name);
  return 1;
}

}  // namespace

HFONT CreateUiFont(HWND window, int size, const char16_t* face, bool bold, bool antialiased, bool dpiScaled,
                   bool italic) {
  LONG height = size;
  if (dpiScaled) {
    const int dpi = Density(window, LOGPIXELSY);
    // A negative height asks for a character height, a positive one for a cell height. Size 9 at
    // 96 dpi gives -864 / 72 = -12; size 0 gives 13 at 96 dpi and -1024 / 72 = -14 at 128 dpi.
    // Without scaling, the size is passed on as the height unchanged.
    height = size != 0 ? -(size * dpi) / 72 : dpi == 96 ? 13 : -(8 * dpi) / 72;
  }
  return MakeFont(face != nullptr ? face : u"Zuvo", height, bold, italic, false,
                  antialiased ? ANTIALIASED_QUALITY : DEFAULT_QUALITY);
}

HFONT CreateFontFromName(const TextString& face, int pixels, int bold, int underline, int italic) {
  const std::u16string name = WideText(face).substr(0, 31);
  // The style numbers count as set only when exactly 1; any other value leaves the style off.
  return MakeFont(name, -pixels, bold == 1, italic == 1, underline == 1, DEFAULT_QUALITY);
}

void EnumerateFontFaces(TextStringArray& out, HWND window) {
  HDC hdc = GetDC(window);
  // With no family named, the enumeration visits one font of each family. Names are added behind
  // what the array already holds.
  EnumFontFamiliesW(hdc, nullptr, &AppendFace, reinterpret_cast<LPARAM>(&out));
  ReleaseDC(window, hdc);
}

bool IsHighDpiScreen(HWND window) { return Density(window, LOGPIXELSX) >= kHighDpi; }

HIMAGELIST CreateIconImageList(HWND window, int initialCount, int& size) {
  size = IsHighDpiScreen(window) ? 32 : 16;
  HIMAGELIST list = ImageList_Create(size, size, ILC_MASK, initialCount, 0);
  // With no background colour, the icons are drawn transparently through their masks.
  ImageList_SetBkColor(list, CLR_NONE);
  return list;
}

// The size should be the one that CreateIconImageList reported for this list, so that the icon is
// loaded at the list's own dimensions.
bool ImageListAddResourceIcon(HIMAGELIST list, std::uint32_t iconId, int size) {
  HICON icon = static_cast<HICON>(LoadImageW(nullptr, MakeIntResource(static_cast<WORD>(iconId)), IMAGE_ICON, size, size, 0));
  if (icon == nullptr) {
    return false;
  }
  // Index -1 appends the icon. The list keeps its own copy, so the loaded icon is destroyed
  // whether or not it was added.
  const bool added = ImageList_ReplaceIcon(list, -1, icon) >= 0;
  DestroyIcon(icon);
  return added;
}

HICON LoadDpiIcon(HWND window, std::uint32_t iconId, int& size) {
  size = IsHighDpiScreen(window) ? 32 : 16;
  return static_cast<HICON>(LoadImageW(nullptr, MakeIntResource(static_cast<WORD>(iconId)), IMAGE_ICON, size, size, 0));
}

// The width and the optional height are written only when the bitmap was loaded and measured;
// otherwise they keep the caller's values.
HBITMAP LoadBitmapWithSize(std::uint32_t bitmapId, int& width, int* height) {
  HBITMAP bitmap = LoadBitmapW(nullptr, MakeIntResource(static_cast<WORD>(bitmapId)));
  BITMAP info;
  if (bitmap != nullptr && GetObjectW(bitmap, sizeof info, &info) != 0) {
    width = info.bmWidth;
    if (height != nullptr) {
      *height = info.bmHeight;
    }
  }
  return bitmap;
}

int GetBitmapWidth(HBITMAP bitmap) {
  BITMAP info;
  return GetObjectW(bitmap, sizeof info, &info) != 0 ? info.bmWidth : 0;
}

}  // namespace nubrio
