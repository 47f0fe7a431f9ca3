/*
 * Creates bitmaps over PixelBuffer storage and gives access to their colour tables and dimensions.
 * Both creating functions end in RegisterBitmap, which wraps the pixels in a BitmapObject and
 * passes ownership on with the handle. CreateDIBSection first checks the header, picks a format,
 * allocates and loads the colour table, so a handle exists only for a finished bitmap.
 * SetDIBColorTable reaches the same pixels through a device context, GetObjectW through the
 * handle.
 */
#include "platform/gdi/Bitmaps.h"

#include <cstring>
#include <new>

#include "platform/gdi/BitmapFaults.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"

namespace nubrio::platform {

namespace {

HBITMAP RegisterBitmap(std::unique_ptr<PixelBuffer> pixels) {
  // Callers may pass the result of PixelBuffer::Create unchecked. The null test comes first, so an
  // allocation that really failed does not use up a step of the injected countdown.
  if (pixels == nullptr || InjectedBitmapFailure()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto bitmap = std::unique_ptr<BitmapObject>(new (std::nothrow) BitmapObject());
  if (bitmap == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  bitmap->pixels = std::move(pixels);
  return RegisterGdiObject(std::move(bitmap));
}

DWORD ReadDword(const uint8_t* at) {
  DWORD value = 0;
  // Copied bytewise because a byte pointer promises no alignment for a DWORD.
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The pixel format a header describes, or false when the layer does not
// hold such pixels.
[[nodiscard]] bool FormatOf(const BITMAPINFOHEADER& header, const uint8_t* masks, PixelFormat& format) {
  bool fields = header.biCompression == BI_BITFIELDS;
  if (header.biCompression != BI_RGB && !fields) {
    return false;
  }
  // With BI_BITFIELDS three DWORD masks follow the header, where a colour table would otherwise
  // start. They are read in that case only.
  DWORD red = fields ? ReadDword(masks) : 0;
  DWORD green = fields ? ReadDword(masks + 4) : 0;
  DWORD blue = fields ? ReadDword(masks + 8) : 0;
  switch (header.biBitCount) {
    // The format is written even when the answer is false, as for an indexed depth with masks, so
    // callers must not use it then.
    case 1: format = PixelFormat::kIndexed1; return !fields;
    case 2: format = PixelFormat::kIndexed2; return !fields;
    case 4: format = PixelFormat::kIndexed4; return !fields;
    case 8: format = PixelFormat::kIndexed8; return !fields;
    case 16:
      // Without masks, 16 bits means 5-5-5; 5-6-5 has to be asked for by its exact masks.
      if (!fields || (red == 0x7C00 && green == 0x03E0 && blue == 0x001F)) {
        format = PixelFormat::kRgb555;
        return true;
      }
      format = PixelFormat::kRgb565;
      return red == 0xF800 && green == 0x07E0 && blue == 0x001F;
    case 24: format = PixelFormat::kBgr24; return !fields;
    case 32:
      format = PixelFormat::kXrgb32;
      return !fields || (red == 0xFF0000 && green == 0xFF00 && blue == 0xFF);
    default: return false;
  }
}

void LoadColorTable(PixelBuffer& pixels, const BITMAPINFOHEADER& header, const uint8_t* table, UINT usage) {
  size_t entries = pixels.Palette().size();
  // The header can only lower the count. For a palette of 256 entries, biClrUsed 16 loads 16,
  // while 0 or 1000 loads 256, so a large claim never extends the read.
  if (header.biClrUsed != 0 && header.biClrUsed < entries) {
    entries = header.biClrUsed;
  }
  for (size_t i = 0; i < entries; ++i) {
    uint32_t xrgb = 0;
    if (usage == DIB_PAL_COLORS) {
      uint16_t index = 0;
      std::memcpy(&index, table + 2 * i, sizeof index);
      // Only the low byte of the index counts: 0x0180 gives grey 0x80, stored as 0x808080.
      uint32_t grey = index & 0xFFu;
      xrgb = (grey << 16) | (grey << 8) | grey;
    } else {
      const uint8_t* quad = table + 4 * i;
      // Table entries are stored blue, green, red: the bytes 10 20 30 become 0x302010.
      xrgb = (uint32_t{quad[2]} << 16) | (uint32_t{quad[1]} << 8) | quad[0];
    }
    pixels.SetPaletteEntry(static_cast<int>(i), xrgb);
  }
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC /*hdc*/, int width, int height) {
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // One zero side resets both, so 0 by 50 gives 1 by 1, not 1 by 50.
  if (width == 0 || height == 0) {
    width = 1;
    height = 1;
  }
  return RegisterBitmap(PixelBuffer::Create(width, height, PixelFormat::kXrgb32, true));
}

HBITMAP CreateDIBSection(HDC /*hdc*/, const BITMAPINFO* info, UINT usage, void** bits, HANDLE /*section*/,
                         DWORD /*offset*/) {
  // Cleared before any check, so every failure leaves the caller with null.
  if (bits != nullptr) {
    *bits = nullptr;
  }
  if (info == nullptr || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // Only the 40-byte header is taken: the colour table then lies inside
  // the structure, whatever the header claims.
  if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 ||
      header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto* afterHeader = reinterpret_cast<const uint8_t*>(info->bmiColors);
  PixelFormat format = PixelFormat::kXrgb32;
  if (!FormatOf(header, afterHeader, format)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool topDown = header.biHeight < 0;
  // Negating is defined here because INT32_MIN, which has no positive counterpart, was refused
  // above.
  int height = topDown ? -header.biHeight : header.biHeight;
  std::unique_ptr<PixelBuffer> pixels = PixelBuffer::Create(header.biWidth, height, format, topDown);
  if (pixels == nullptr) {
    // Create returns null for either cause, so the sides are compared with the limit to choose the
    // error.
    SetLastError(header.biWidth > PixelBuffer::kMaxSide || height > PixelBuffer::kMaxSide ? ERROR_INVALID_PARAMETER
                                                                                          : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (IsIndexed(format)) {
    LoadColorTable(*pixels, header, afterHeader, usage);
  }
  // Taken before the move, which empties pixels. Only ownership moves, so the address stays valid,
  // and it is handed out only once registration has succeeded.
  uint8_t* memory = pixels->Bits();
  HBITMAP bitmap = RegisterBitmap(std::move(pixels));
  if (bitmap != nullptr && bits != nullptr) {
    *bits = memory;
  }
  return bitmap;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || dc->bitmap == nullptr || dc->bitmap->pixels == nullptr || colors == nullptr) {
    return 0;
  }
  PixelBuffer& pixels = *dc->bitmap->pixels;
  size_t size = pixels.Palette().size();
  UINT set = 0;
  // Stops at the end of the palette: start 250 and count 10 on 256 entries sets 6 and returns 6.
  // The sum is formed in size_t so that, where that is 64 bits wide, a huge start cannot wrap
  // round to a low index.
  for (UINT i = 0; i < count && size_t{start} + i < size; ++i, ++set) {
    const RGBQUAD& quad = colors[i];
    pixels.SetPaletteEntry(static_cast<int>(start + i),
                           (uint32_t{quad.rgbRed} << 16) | (uint32_t{quad.rgbGreen} << 8) | quad.rgbBlue);
  }
  return set;
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
  BitmapObject* bitmap = FindBitmap(object);
  // The size must match exactly; a larger buffer is refused too.
  if (bitmap == nullptr || bitmap->pixels == nullptr || out == nullptr || size != static_cast<int>(sizeof(BITMAP))) {
    return 0;
  }
  auto* info = static_cast<BITMAP*>(out);
  info->bmWidth = bitmap->pixels->Width();
  // Positive for both row orders, since CreateDIBSection passes on the height without its sign.
  info->bmHeight = bitmap->pixels->Height();
  info->bmBitsPixel = static_cast<WORD>(BitsPerPixel(bitmap->pixels->Format()));
  info->bmWidthBytes = static_cast<LONG>(bitmap->pixels->Stride());
  info->bmPlanes = 1;
  return static_cast<int>(sizeof(BITMAP));
}

}  // namespace nubrio::platform
