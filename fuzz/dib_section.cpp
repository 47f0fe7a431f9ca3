// DIB headers come from pictures the reader decodes: any header must be
// refused or give a section whose pixels blit, stretch and key safely.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdi/Gdi.h"

namespace {

using namespace nubrio::platform;

int Take(const uint8_t*& data, size_t& size) {
  if (size < 2) {
    return 0;
  }
  int value = static_cast<int16_t>(data[0] | (data[1] << 8));
  data += 2;
  size -= 2;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BITMAPINFO info{};
  size_t header = std::min(size, sizeof info);
  std::memcpy(&info, data, header);
  data += header;
  size -= header;
  // Sections big enough to make the run slow prove nothing more.
  if (int64_t{info.bmiHeader.biWidth} * info.bmiHeader.biHeight > 1 << 16 ||
      int64_t{info.bmiHeader.biWidth} * info.bmiHeader.biHeight < -(1 << 16)) {
    return 0;
  }
  HDC source = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  UINT usage = info.bmiHeader.biClrImportant & 1;
  HBITMAP dib = CreateDIBSection(source, &info, usage, &bits, nullptr, 0);
  if (dib == nullptr) {
    DeleteDC(source);
    return 0;
  }
  HGDIOBJ oldSource = SelectObject(source, dib);
  HDC dest = CreateCompatibleDC(nullptr);
  HBITMAP screen = CreateCompatibleBitmap(dest, 64, 64);
  HGDIOBJ oldDest = SelectObject(dest, screen);
  int x = Take(data, size);
  int y = Take(data, size);
  int w = Take(data, size);
  int h = Take(data, size);
  int sx = Take(data, size);
  int sy = Take(data, size);
  int sw = Take(data, size);
  int sh = Take(data, size);
  // Each value is taken in a statement of its own: the arguments of one call
  // are evaluated in an order the compiler chooses, and an input must mean
  // the same drawing in every build that replays it.
  int originX = Take(data, size);
  int originY = Take(data, size);
  SetViewportOrgEx(dest, originX, originY, nullptr);
  int clipLeft = Take(data, size);
  int clipTop = Take(data, size);
  int clipRight = Take(data, size);
  int clipBottom = Take(data, size);
  IntersectClipRect(dest, clipLeft, clipTop, clipRight, clipBottom);
  RECT scroll{Take(data, size), Take(data, size), Take(data, size), Take(data, size)};
  BitBlt(dest, x, y, w, h, source, sx, sy, SRCCOPY);
  StretchBlt(dest, x, y, w, h, source, sx, sy, sw, sh, SRCCOPY);
  TransparentImage(dest, x, y, w, h, source, sx, sy, sw, sh, RGB(255, 0, 255));
  StretchBlt(source, sx, sy, sw, sh, source, x, y, w, h, SRCCOPY);
  ScrollDC(source, x, y, &scroll, nullptr, nullptr, &scroll);
  SetPixel(source, x, y, RGB(1, 2, 3));
  SelectObject(source, GetStockObject(BLACK_BRUSH));
  Ellipse(source, x, y, sx, sy);
  RoundRect(dest, x, y, w, h, sw, sh);
  SelectObject(dest, oldDest);
  SelectObject(source, oldSource);
  DeleteObject(screen);
  DeleteObject(dib);
  DeleteDC(dest);
  DeleteDC(source);
  return 0;
}
