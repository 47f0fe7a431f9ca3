// Pictures the platform decodes (PNG, JPEG and BMP) come from books and
// pages: any bytes decode within the pixel caps or fail, a large picture is
// reduced as it is read (here to a cap small enough that the seeds reach
// every reduction), and a decoded picture draws, scaled, into a small
// bitmap.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "platform/gdi/Gdi.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/imaging/Imaging.h"

using namespace nubrio::platform;

namespace {

constexpr std::uint64_t kSmallCap = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (const std::uint64_t cap : {kMaxDecodedPixels, kSmallCap}) {
    ArgbImage image;
    if (DecodeImage(bytes, image, cap) == DecodeResult::kDecoded) {
      nubrio::fuzz::Check(uint64_t{image.width} * image.height <= cap);
      nubrio::fuzz::Check(image.width > 0 && image.height > 0);
      nubrio::fuzz::Check(image.pixels.size() == uint64_t{image.width} * image.height);
    } else {
      nubrio::fuzz::Check(image.pixels.empty());
    }
  }
  void* made = nullptr;
  if (CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &made) != S_OK) {
    return 0;
  }
  auto* factory = static_cast<IImagingFactory*>(made);
  IImage* picture = nullptr;
  if (factory->CreateImageFromBuffer(data, static_cast<UINT>(size), BufferDisposalFlagNone, &picture) == S_OK) {
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 24, 24);
    HGDIOBJ old = SelectObject(hdc, bitmap);
    const RECT to{2, 3, 22, 17};
    (void)picture->Draw(hdc, &to, nullptr);
    SelectObject(hdc, old);
    DeleteObject(bitmap);
    DeleteDC(hdc);
    picture->Release();
  }
  factory->Release();
  return 0;
}
