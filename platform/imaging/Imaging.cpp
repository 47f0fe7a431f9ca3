/*
 * Serves the imaging entry points of "Ole32.dll". A caller finds CoCreateInstance through the
 * registered module, gets a factory from it, and the factory turns a buffer into an image that
 * draws itself onto a device context. The images share one count of held pixels: the factory
 * claims a picture's pixels after decoding, and the picture gives them back when its last
 * reference is released. Drawing goes through the destination in bands, each read back, blended in
 * memory and copied out again.
 */
#include "platform/imaging/Imaging.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelColor.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/shell/Modules.h"

namespace nubrio::platform {

namespace {

bool SameGuid(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

// Rows of the destination blended at once.
constexpr int kBandRows = 64;

std::atomic<uint64_t> g_heldPixels{0};
std::atomic<uint64_t> g_heldPixelLimit{kMaxHeldDecodedPixels};

// Takes the pixels out of what decoded pictures may hold; false when that
// would pass the limit.
bool HoldPixels(uint64_t pixels) {
  // A failed exchange loads the current count into held, so the limit is tested again against what
  // other threads have claimed meanwhile. Reaching the limit exactly is allowed: with the default
  // limit, four pictures of 8388608 pixels fit, and one more pixel is then refused.
  uint64_t held = g_heldPixels.load();
  do {
    if (held + pixels > g_heldPixelLimit.load()) {
      return false;
    }
  } while (!g_heldPixels.compare_exchange_weak(held, held + pixels));
  return true;
}

class DecodedPicture final : public IImage {
 public:
  // The caller has held the picture's pixels (HoldPixels); they are given
  // back when the picture goes.
  explicit DecodedPicture(ArgbImage image) : m_image(std::move(image)) {}

  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override {
    // The result is kept in a local because m_references is gone once the object has deleted
    // itself.
    const ULONG left = --m_references;
    if (left == 0) {
      delete this;
    }
    return left;
  }
  HRESULT GetImageInfo(ImageInfo* info) override {
    if (info == nullptr) {
      return E_INVALIDARG;
    }
    *info = ImageInfo{m_image.width, m_image.height, 96, 96};
    return S_OK;
  }
  HRESULT Draw(HDC hdc, const RECT* destination, const RECT* source) override;

 private:
  // Private, so that a picture can only go through Release. The vector must keep its size for the
  // picture's whole life, since that size is what is subtracted from the count.
  ~DecodedPicture() { g_heldPixels -= m_image.pixels.size(); }
  // A 32-bit picture of the destination's rows [top, top + rows) with the
  // picture's pixels for them blended over.
  HBITMAP BlendBand(HDC hdc, const RECT& to, const RECT& from, int top, int rows);

  ArgbImage m_image;
  std::atomic<ULONG> m_references{1};
};

HBITMAP DecodedPicture::BlendBand(HDC hdc, const RECT& to, const RECT& from, int top, int rows) {
  const int width = to.right - to.left;
  const int height = to.bottom - to.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows top-down, so row y of the bits is row top + y of the
  // destination.
  info.bmiHeader.biHeight = -rows;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    return nullptr;
  }
  // What lies under the picture, to blend with.
  HDC memory = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, rows, hdc, to.left, to.top + top, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  // The bits belong to the bitmap, not to the device context, so they stay valid after DeleteDC.
  // The caller owns the returned bitmap and must delete it.
  auto* pixels = static_cast<uint32_t*>(bits);
  const int64_t fromWidth = from.right - from.left;
  const int64_t fromHeight = from.bottom - from.top;
  for (int y = 0; y < rows; ++y) {
    // The source row follows from the position in the whole destination, not in the band, so that
    // bands join without a seam. Rounding down keeps it inside the source: 300 rows drawn into 100
    // take row 150 for row 50 and row 297 for the last.
    const int64_t sy = from.top + (top + y) * fromHeight / height;
    for (int x = 0; x < width; ++x) {
      const int64_t sx = from.left + x * fromWidth / width;
      const uint32_t pixel = m_image.pixels[static_cast<size_t>(sy) * m_image.width + static_cast<size_t>(sx)];
      uint32_t& under = pixels[static_cast<size_t>(y) * width + x];
      under = BlendXrgb(under, pixel & 0xFFFFFF, pixel >> 24);
    }
  }
  return bitmap;
}

HRESULT DecodedPicture::Draw(HDC hdc, const RECT* destination, const RECT* source) {
  if (hdc == nullptr || destination == nullptr) {
    return E_INVALIDARG;
  }
  RECT from{0, 0, static_cast<LONG>(m_image.width), static_cast<LONG>(m_image.height)};
  if (source != nullptr) {
    // The new rectangle is built in full before it is assigned, so each clamp still sees the
    // picture's own size.
    from = RECT{std::clamp<LONG>(source->left, 0, from.right), std::clamp<LONG>(source->top, 0, from.bottom),
                std::clamp<LONG>(source->right, 0, from.right), std::clamp<LONG>(source->bottom, 0, from.bottom)};
  }
  const RECT& to = *destination;
  const int64_t area = int64_t{to.right - to.left} * (to.bottom - to.top);
  // A source part wholly outside the picture is empty after clamping and is refused here. The test
  // also keeps zero out of BlendBand's divisions, and the area cap bounds the work of one call:
  // 4096 x 2048 passes, 4096 x 2049 does not.
  if (to.right <= to.left || to.bottom <= to.top || from.right <= from.left || from.bottom <= from.top ||
      area > int64_t{kMaxDecodedPixels}) {
    return E_INVALIDARG;
  }
  // A band at a time, so that a picture drawn whole at its own size needs
  // no second copy of its pixels.
  const int height = to.bottom - to.top;
  for (int top = 0; top < height; top += kBandRows) {
    // The last band takes what is left: a height of 150 is drawn as 64, 64 and 22 rows. If a later
    // band fails, those before it are already on the destination.
    const int rows = std::min(kBandRows, height - top);
    HBITMAP bitmap = BlendBand(hdc, to, from, top, rows);
    if (bitmap == nullptr) {
      return E_OUTOFMEMORY;
    }
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(hdc, to.left, to.top + top, to.right - to.left, rows, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
  }
  return S_OK;
}

class Factory final : public IImagingFactory {
 public:
  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override {
    const ULONG left = --m_references;
    if (left == 0) {
      delete this;
    }
    return left;
  }
  HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag /*disposal*/,
                                IImage** image) override {
    if (image == nullptr) {
      return E_INVALIDARG;
    }
    *image = nullptr;
    if (buffer == nullptr) {
      return E_INVALIDARG;
    }
    ArgbImage decoded;
    switch (DecodeImage(std::span<const uint8_t>(static_cast<const uint8_t*>(buffer), size), decoded)) {
      case DecodeResult::kDecoded: break;
      case DecodeResult::kBadFormat: return E_FAIL;
      case DecodeResult::kTooLarge: return E_OUTOFMEMORY;
    }
    // The size is known only after decoding, which may have reduced the picture, and must be read
    // before the pixels are moved away.
    const uint64_t pixels = decoded.pixels.size();
    if (!HoldPixels(pixels)) {
      return E_OUTOFMEMORY;
    }
    *image = new (std::nothrow) DecodedPicture(std::move(decoded));
    if (*image == nullptr) {
      // No picture exists whose destructor would give the claim back, so it is undone here.
      g_heldPixels -= pixels;
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

 private:
  ~Factory() = default;
  std::atomic<ULONG> m_references{1};
};

}  // namespace

// Pictures already held are unaffected by a lower limit; it counts from the next HoldPixels.
uint64_t SetHeldDecodedPixelLimit(uint64_t pixels) { return g_heldPixelLimit.exchange(pixels); }

HRESULT CoInitializeEx(void* /*reserved*/, DWORD /*flags*/) { return S_OK; }

void CoUninitialize() {}

HRESULT CoCreateInstance(const CLSID& classId, void* outer, DWORD context, const IID& interfaceId, void** out) {
  if (out == nullptr) {
    return E_INVALIDARG;
  }
  *out = nullptr;
  if (outer != nullptr || (context & CLSCTX_INPROC_SERVER) == 0 || !SameGuid(classId, CLSID_ImagingFactory)) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  if (!SameGuid(interfaceId, IID_IImagingFactory)) {
    return E_NOINTERFACE;
  }
  // The pointer is converted to the interface type before it becomes void*, because the caller
  // casts it back to IImagingFactory*.
  IImagingFactory* factory = new (std::nothrow) Factory;
  *out = factory;
  return factory != nullptr ? S_OK : E_OUTOFMEMORY;
}

void InstallImagingModule() {
  RegisterModule(u"Ole32.dll", {
                                   {"CoInitializeEx", reinterpret_cast<FARPROC>(&CoInitializeEx)},
                                   {"CoUninitialize", reinterpret_cast<FARPROC>(&CoUninitialize)},
                                   {"CoCreateInstance", reinterpret_cast<FARPROC>(&CoCreateInstance)},
                               });
}

void UninstallImagingModule() { UnregisterModule(u"Ole32.dll"); }

}  // namespace nubrio::platform
