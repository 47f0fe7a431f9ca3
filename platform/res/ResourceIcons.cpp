/*
 * Makes GDI icons and bitmaps from the palette pictures in the resource sets. LoadIconW and
 * LoadBitmapW are fixed cases of LoadImageW, which finds the resource, settles the size and has
 * MakeBitmap draw the scaled pixels; an icon is then built from such a bitmap.
 */
#include "platform/res/ResourceIcons.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/GdiObject.h"
#include "platform/res/Accelerators.h"
#include "platform/res/Resources.h"

namespace nubrio::platform {

namespace {

constexpr int kMaxImageSide = 1024;

// A top-down 32-bit DIB section with the picture scaled (nearest pixel) to
// width by height; transparent pixels become `transparent`.
HBITMAP MakeBitmap(const PictureResource& picture, int width, int height, uint32_t transparent) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run top-down, the order in which the loop below writes them.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    return nullptr;
  }
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Integer division picks the nearest source pixel at or before the place: for 16 pixels
      // drawn at 32, x 0 and 1 both read column 0 and x 31 reads column 15.
      uint32_t pixel = PicturePixel(picture, x * picture.width / width, y * picture.height / height);
      pixels[static_cast<size_t>(y) * width + x] = (pixel >> 24) != 0 ? pixel : transparent;
    }
  }
  return bitmap;
}

HICON MakeIcon(const IconResource& icon, int width, int height) {
  // One side of 32 is enough, so 32 by 16 also takes the large picture if there is one.
  const bool large = width >= 32 || height >= 32;
  const PictureResource& picture = large && icon.large.Exists() ? icon.large : icon.small;
  HBITMAP color = MakeBitmap(picture, width, height, 0);
  if (color == nullptr) {
    return nullptr;
  }
  ICONINFO info;
  info.hbmColor = color;
  HICON result = CreateIconIndirect(&info);
  // The colour bitmap is only a step on the way and is deleted whether or not the icon was made.
  DeleteObject(color);
  return result;
}

bool ValidSide(int side) { return side > 0 && side <= kMaxImageSide; }

}  // namespace

HICON LoadIconW(HINSTANCE instance, const WCHAR* name) { return LoadImageW(instance, name, IMAGE_ICON, 16, 16, 0); }

HBITMAP LoadBitmapW(HINSTANCE instance, const WCHAR* name) {
  return LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0);
}

GdiObject* LoadImageW(HINSTANCE /*instance*/, const WCHAR* name, UINT type, int width, int height, UINT /*flags*/) {
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (id <= 0xFFFF && type == IMAGE_ICON) {
    if (const IconResource* icon = FindIconResource(static_cast<WORD>(id))) {
      width = width == 0 ? 16 : width;
      // The width has its default by now: 0 by 0 becomes 16 by 16, and 24 by 0 becomes 24 by 24.
      height = height == 0 ? width : height;
      // A side that is negative or above 1024 gives null without setting the not-found error,
      // since the resource does exist.
      return ValidSide(width) && ValidSide(height) ? MakeIcon(*icon, width, height) : nullptr;
    }
  } else if (id <= 0xFFFF && type == IMAGE_BITMAP) {
    if (const BitmapResource* bitmap = FindBitmapResource(static_cast<WORD>(id))) {
      width = width == 0 ? bitmap->picture.width : width;
      height = height == 0 ? bitmap->picture.height : height;
      // Transparent pixels of a bitmap turn white, while an icon keeps them as 0.
      return ValidSide(width) && ValidSide(height) ? MakeBitmap(bitmap->picture, width, height, 0xFFFFFF) : nullptr;
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

}  // namespace nubrio::platform
