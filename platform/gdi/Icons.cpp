/*
 * Builds icons from a colour bitmap and an optional mask, and draws, copies, measures and destroys
 * them. Creation settles transparency once and stores it as alpha beside each colour, so drawing
 * needs only the icon's own pixels and not the source bitmaps. Icons live in the same set of
 * registered objects as pens and bitmaps, so each function that takes an icon first resolves the
 * handle through FindIcon and fails when that finds none.
 */
#include "platform/gdi/Icons.h"

#include <new>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/PixelColor.h"
#include "platform/gdi/RectMath.h"

namespace nubrio::platform {

namespace {

struct IconObject : GdiObject {
  IconObject() : GdiObject(GdiKind::kIcon) {}
  int width = 0;
  int height = 0;
  // Rows run top-down without padding, so pixel (x, y) is at y * width + x.
  std::vector<uint32_t> argb;  // straight alpha in the top byte
};

IconObject* FindIcon(HICON handle) {
  GdiObject* object = FindGdiObject(handle);
  // The kind is tested before the cast because a live pen or bitmap handle also gets through
  // FindGdiObject.
  return object != nullptr && object->kind == GdiKind::kIcon ? static_cast<IconObject*>(object) : nullptr;
}

// Alpha of a 32-bit colour bitmap, when it has any; icons without alpha
// take their transparency from the mask.
bool ReadAlpha(const PixelBuffer& color, std::vector<uint32_t>& argb) {
  if (color.Format() != PixelFormat::kXrgb32) {
    return false;
  }
  bool any = false;
  for (int y = 0; y < color.Height(); ++y) {
    const uint32_t* row = color.Row32(y);
    for (int x = 0; x < color.Width(); ++x) {
      uint32_t alpha = row[x] & 0xFF000000u;
      any = any || alpha != 0;
      // The OR relies on ReadRow having left the top byte zero. When no pixel has alpha, argb
      // stays unchanged and the caller can go on to the mask.
      argb[static_cast<size_t>(y) * static_cast<size_t>(color.Width()) + static_cast<size_t>(x)] |= alpha;
    }
  }
  return any;
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  BitmapObject* color = info != nullptr ? FindBitmap(info->hbmColor) : nullptr;
  BitmapObject* mask = info != nullptr ? FindBitmap(info->hbmMask) : nullptr;
  if (color == nullptr || color->pixels == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const PixelBuffer& pixels = *color->pixels;
  auto icon = std::unique_ptr<IconObject>(new (std::nothrow) IconObject());
  if (icon == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  icon->width = pixels.Width();
  icon->height = pixels.Height();
  icon->argb.resize(static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height));
  for (int y = 0; y < icon->height; ++y) {
    pixels.ReadRow(y, 0, icon->width, icon->argb.data() + static_cast<size_t>(y) * static_cast<size_t>(icon->width));
  }
  if (!ReadAlpha(pixels, icon->argb)) {
    for (int y = 0; y < icon->height; ++y) {
      for (int x = 0; x < icon->width; ++x) {
        // Without a mask, or beyond the edge of a smaller one, the pixel counts as opaque.
        bool transparent = mask != nullptr && mask->pixels != nullptr && x < mask->pixels->Width() &&
                           y < mask->pixels->Height() && mask->pixels->ReadPixel(x, y) == 0xFFFFFFu;
        if (!transparent) {
          icon->argb[static_cast<size_t>(y) * static_cast<size_t>(icon->width) + static_cast<size_t>(x)] |=
              0xFF000000u;
        }
      }
    }
  }
  return RegisterGdiObject(std::move(icon));
}

BOOL DestroyIcon(HICON icon) {
  // DeleteObject accepts other kinds of object too, so this check keeps a pen or bitmap handle
  // from being deleted here.
  if (FindIcon(icon) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return DeleteObject(icon);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT /*step*/, HBRUSH /*flickerBrush*/,
                UINT flags) {
  DeviceContext* dc = FindDeviceContext(hdc);
  IconObject* icon = FindIcon(handle);
  if (dc == nullptr || icon == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if ((flags & DI_IMAGE) == 0 || !dc->CanDraw()) {
    return TRUE;
  }
  int64_t drawWidth = width > 0 ? width : icon->width;
  int64_t drawHeight = height > 0 ? height : icon->height;
  // The sums are made in 64 bits, so x + drawWidth cannot overflow an int.
  RECT dest{dc->TargetX(x), dc->TargetY(y), dc->TargetX(int64_t{x} + drawWidth), dc->TargetY(int64_t{y} + drawHeight)};
  for (const RECT& clip : dc->clip.Rects()) {
    RECT part = RectIntersection(clip, dest);
    for (LONG ty = part.top; ty < part.bottom; ++ty) {
      // Picks the nearest icon row at or before the exact position: a 32-row icon drawn 16 high
      // maps target row 5 to 5 * 32 / 16 = 10. Measuring from dest and not from part keeps the
      // picture in place when the clip cuts off its top.
      int64_t iy = (int64_t{ty} - dest.top) * icon->height / drawHeight;
      for (LONG tx = part.left; tx < part.right; ++tx) {
        int64_t ix = (int64_t{tx} - dest.left) * icon->width / drawWidth;
        uint32_t pixel = icon->argb[static_cast<size_t>(iy * icon->width + ix)];
        uint32_t alpha = pixel >> 24;
        if (alpha == 0) {
          continue;
        }
        uint32_t color = pixel & 0xFFFFFFu;
        // Full alpha replaces the pixel without reading the target; 1 to 254 mixes with what is
        // already there.
        dc->target->WritePixel(tx, ty, alpha == 255 ? color : BlendXrgb(dc->target->ReadPixel(tx, ty), color, alpha));
      }
    }
  }
  return TRUE;
}

HICON CopyIcon(HICON handle) {
  IconObject* source = FindIcon(handle);
  if (source == nullptr) {
    return nullptr;
  }
  auto copy = std::unique_ptr<IconObject>(new (std::nothrow) IconObject());
  if (copy == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  copy->width = source->width;
  copy->height = source->height;
  copy->argb = source->argb;
  return RegisterGdiObject(std::move(copy));
}

bool GetIconSize(HICON handle, int* width, int* height) {
  IconObject* icon = FindIcon(handle);
  if (icon == nullptr) {
    return false;
  }
  if (width != nullptr) {
    *width = icon->width;
  }
  if (height != nullptr) {
    *height = icon->height;
  }
  return true;
}

}  // namespace nubrio::platform
