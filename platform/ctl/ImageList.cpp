/*
 * Keeps lists of equally sized icons behind handles that are the addresses of the list objects.
 * The shared set of live lists is asked about a handle before it is dereferenced, so an unknown
 * one makes the call fail. Images come in through ImageList_ReplaceIcon, where Fitted makes a copy
 * of the list's size. The list owns that copy until it is replaced, removed or destroyed with the
 * list, and the caller keeps its own icon.
 */
#include "platform/ctl/ImageList.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace nubrio::platform {

struct ImageListObject {
  int width = 16;
  int height = 16;
  // With CLR_NONE drawing leaves the surroundings of the icon alone; any other value first fills
  // the whole cell.
  COLORREF background = CLR_NONE;
  std::vector<HICON> icons;  // owned copies
};

namespace {

std::set<ImageListObject*>& Lists() {
  static auto* lists = new std::set<ImageListObject*>;
  return *lists;
}

// Compares the address only, so a handle that has already been destroyed can be passed in without
// its memory being read.
ImageListObject* Find(HIMAGELIST list) { return Lists().count(list) != 0 ? list : nullptr; }

// The icon at the list's size: a copy when it has it, else drawn scaled.
HICON Fitted(const ImageListObject& list, HICON icon) {
  int width = 0;
  int height = 0;
  if (!GetIconSize(icon, &width, &height)) {
    return nullptr;
  }
  if (width == list.width && height == list.height) {
    return CopyIcon(icon);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = list.width;
  // The negative height makes the bitmap top-down, with its top row first in memory.
  info.bmiHeader.biHeight = -list.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    return nullptr;
  }
  // Drawn over white with the white kept transparent through a mask.
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, bitmap);
  RECT all{0, 0, list.width, list.height};
  FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(hdc, 0, 0, icon, list.width, list.height, 0, nullptr, DI_NORMAL);
  // The bitmap has to leave the device context before the context is deleted and the bitmap is
  // made into an icon.
  SelectObject(hdc, old);
  DeleteDC(hdc);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int i = 0; i < list.width * list.height; ++i) {
    // The top byte is ignored in the comparison and then serves as alpha: 0x00FFFFFF becomes 0,
    // fully transparent, and 0x00112233 becomes 0xFF112233, opaque.
    pixels[i] = (pixels[i] & 0xFFFFFF) == 0xFFFFFF ? 0 : (pixels[i] | 0xFF000000u);
  }
  ICONINFO iconInfo;
  iconInfo.hbmColor = bitmap;
  HICON fitted = CreateIconIndirect(&iconInfo);
  // The icon has its own copy of the bitmap, so this one is deleted whether or not the icon could
  // be made.
  DeleteObject(bitmap);
  return fitted;
}

}  // namespace

// Sides from 1 to 256 are accepted. The initial count only reserves memory and the list starts
// empty; it is clamped because a negative count would turn into a huge size.
HIMAGELIST ImageList_Create(int width, int height, UINT /*flags*/, int initial, int /*grow*/) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256) {
    return nullptr;
  }
  auto list = std::make_unique<ImageListObject>();
  list->width = width;
  list->height = height;
  list->icons.reserve(static_cast<size_t>(std::clamp(initial, 0, kMaxImageListImages)));
  return *Lists().insert(list.release()).first;
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  ImageListObject* list = Find(handle);
  if (list == nullptr) {
    return FALSE;
  }
  for (HICON icon : list->icons) {
    DestroyIcon(icon);
  }
  // Taken out of the set before it is deleted, so Find no longer accepts the handle.
  Lists().erase(list);
  delete list;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  ImageListObject* list = Find(handle);
  return list != nullptr ? static_cast<int>(list->icons.size()) : 0;
}

// An index of -1 appends; any other must name an existing image. The result is the image's index,
// or -1 on failure.
int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
  ImageListObject* list = Find(handle);
  if (list == nullptr || index < -1 || index >= static_cast<int>(list->icons.size())) {
    return -1;
  }
  if (index == -1 && list->icons.size() >= kMaxImageListImages) {
    return -1;
  }
  // The new copy is made before the old icon is touched, so a failure leaves the list as it was.
  HICON fitted = Fitted(*list, icon);
  if (fitted == nullptr) {
    return -1;
  }
  if (index == -1) {
    list->icons.push_back(fitted);
    return static_cast<int>(list->icons.size()) - 1;
  }
  DestroyIcon(list->icons[static_cast<size_t>(index)]);
  list->icons[static_cast<size_t>(index)] = fitted;
  return index;
}

// The whole bitmap becomes one image, scaled if its size differs from the list's. The icon made
// here is only a carrier and is destroyed even when adding fails.
int ImageList_Add(HIMAGELIST handle, HBITMAP bitmap, HBITMAP mask) {
  ICONINFO info;
  info.hbmColor = bitmap;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  if (icon == nullptr) {
    return -1;
  }
  const int index = ImageList_ReplaceIcon(handle, -1, icon);
  DestroyIcon(icon);
  return index;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  ImageListObject* list = Find(handle);
  if (list == nullptr || index < -1 || index >= static_cast<int>(list->icons.size())) {
    return FALSE;
  }
  if (index == -1) {
    for (HICON icon : list->icons) {
      DestroyIcon(icon);
    }
    list->icons.clear();
    return TRUE;
  }
  DestroyIcon(list->icons[static_cast<size_t>(index)]);
  // Later images move down by one: after removing index 1 of three, the former 2 is found at 1.
  list->icons.erase(list->icons.begin() + index);
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC hdc, int x, int y, UINT style) {
  ImageListObject* list = Find(handle);
  if (list == nullptr || index < 0 || index >= static_cast<int>(list->icons.size())) {
    return FALSE;
  }
  // Filled before the pixels beneath are recorded, so the blend below compares against this
  // background and doesn't turn it grey.
  if (list->background != CLR_NONE) {
    HBRUSH brush = CreateSolidBrush(list->background);
    RECT box{x, y, x + list->width, y + list->height};
    FillRect(hdc, &box, brush);
    DeleteObject(brush);
  }
  if ((style & ILD_BLEND50) == 0) {
    // A width and height of 0 draw the icon at its own size, which Fitted has made the size of the
    // list.
    return DrawIconEx(hdc, x, y, list->icons[static_cast<size_t>(index)], 0, 0, 0, nullptr, DI_NORMAL);
  }
  // The icon's own pixels are those the drawing changed: only they turn
  // grey, so its transparent parts keep what lay beneath.
  std::vector<COLORREF> beneath;
  beneath.reserve(static_cast<size_t>(list->width) * static_cast<size_t>(list->height));
  for (int row = 0; row < list->height; ++row) {
    for (int column = 0; column < list->width; ++column) {
      beneath.push_back(GetPixel(hdc, x + column, y + row));
    }
  }
  const BOOL drawn = DrawIconEx(hdc, x, y, list->icons[static_cast<size_t>(index)], 0, 0, 0, nullptr, DI_NORMAL);
  size_t at = 0;
  for (int row = 0; row < list->height; ++row) {
    for (int column = 0; column < list->width; ++column, ++at) {
      const COLORREF now = GetPixel(hdc, x + column, y + row);
      // Pixels that can't be read, such as those outside the clipping region, are left out.
      if (now != beneath[at] && now != CLR_INVALID) {
        // The weights add up to 256, so the shift brings the sum back to 0 to 255. Halving it and
        // adding 128 keeps the grey between 128 and 255: pure red gives 76 and then 166.
        const unsigned luma = (GetRValue(now) * 77u + GetGValue(now) * 150u + GetBValue(now) * 29u) >> 8;
        const auto grey = static_cast<BYTE>(128 + luma / 2);
        SetPixel(hdc, x + column, y + row, RGB(grey, grey, grey));
      }
    }
  }
  return drawn;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height) {
  ImageListObject* list = Find(handle);
  if (list == nullptr) {
    return FALSE;
  }
  if (width != nullptr) {
    *width = list->width;
  }
  if (height != nullptr) {
    *height = list->height;
  }
  return TRUE;
}

// Returns the former colour. CLR_NONE can mean an unknown handle or a list that had no background.
COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  ImageListObject* list = Find(handle);
  if (list == nullptr) {
    return CLR_NONE;
  }
  const COLORREF old = list->background;
  list->background = color;
  return old;
}

}  // namespace nubrio::platform
