#pragma once

// PNG, JPEG and BMP pictures decoded from memory into straight-alpha ARGB
// pixels. Any bytes either decode or fail. A picture of more pixels than a
// decoded one may hold is reduced while it is read (JPEG by the library's
// scaled decoding, every format by averaging whole boxes of pixels), so
// that the full-size pixels are never held; one too large to read through
// at all is refused before any pixel is decoded.

#include <cstdint>
#include <span>
#include <vector>

namespace nubrio::platform {

// What a picture may measure to be read at all.
inline constexpr uint32_t kMaxSourceSide = 65535;
inline constexpr uint64_t kMaxSourcePixels = uint64_t{1} << 28;
// What one decoded picture holds at most: 32 MB of pixels, a 3000 x 2000
// picture and more, several screens' worth to zoom into.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 23;
// What all decoded pictures alive at once may hold: a page can name any
// number of pictures, each within the caps above.
inline constexpr uint64_t kMaxHeldDecodedPixels = 4 * kMaxDecodedPixels;
// Progressive JPEG pictures keep every coefficient of the picture while
// they are read, two bytes a sample whatever the size they are decoded to:
// so much may libjpeg take, enough for a 6000 x 4000 photo of subsampled
// colour, and no more.
inline constexpr uint64_t kMaxJpegWorkingBytes = uint64_t{80} << 20;

struct ArgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top-down
};

enum class ImageKind : uint8_t { kUnknown, kPng, kJpeg, kBmp };

enum class DecodeResult : uint8_t {
  kDecoded,
  // Not a whole picture of a format read here.
  kBadFormat,
  // Past the source caps, or its reduced pixels cannot be had.
  kTooLarge,
};

[[nodiscard]] ImageKind SniffImage(std::span<const uint8_t> bytes);
// The picture reduced until it holds at most maxPixels; on failure the
// image is empty.
[[nodiscard]] DecodeResult DecodeImage(std::span<const uint8_t> bytes, ArgbImage& image,
                                       uint64_t maxPixels = kMaxDecodedPixels);

}  // namespace nubrio::platform
