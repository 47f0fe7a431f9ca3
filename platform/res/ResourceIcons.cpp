#include "platform/res/ResourceIcons.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/GdiObject.h"
#include "platform/res/Accelerators.h"

namespace nubrio::platform {

namespace {

struct IconResource {
  WORD id;
  int width;
  int height;
  std::span<const uint32_t> pixels;
};

#define NUBRIO_UNPAREN(...) __VA_ARGS__
#define NUBRIO_ICON(id, width, height, pixels) constexpr uint32_t kIcon##id[] = NUBRIO_UNPAREN pixels;
#include "platform/res/generated/Icons.inc"
#undef NUBRIO_ICON

#define NUBRIO_ICON(id, width, height, pixels) IconResource{id, width, height, kIcon##id},
constexpr IconResource kIcons[] = {
#include "platform/res/generated/Icons.inc"
};
#undef NUBRIO_ICON
#undef NUBRIO_UNPAREN

// A top-down 32-bit DIB section filled with the pixels.
HBITMAP MakeBitmap(int width, int height, const uint32_t* pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr) {
    std::memcpy(bits, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t));
  }
  return bitmap;
}

}  // namespace

HICON LoadIconW(HINSTANCE /*instance*/, const WCHAR* name) {
  auto id = reinterpret_cast<uintptr_t>(name);
  for (const IconResource& icon : kIcons) {
    if (id != icon.id) {
      continue;
    }
    HBITMAP color = MakeBitmap(icon.width, icon.height, icon.pixels.data());
    ICONINFO info;
    info.hbmColor = color;
    HICON result = color != nullptr ? CreateIconIndirect(&info) : nullptr;
    if (color != nullptr) {
      DeleteObject(color);
    }
    return result;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

}  // namespace nubrio::platform
