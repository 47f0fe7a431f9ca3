#pragma once

// Windows and OS/2 bitmaps ("BM") of the kinds the reader's own decoder
// leaves to the platform: 16, 24 and 32 bits per pixel, plain or with
// bit-field masks (an alpha mask too), behind any header from the 12-byte
// OS/2 one to the 124-byte fifth version, rows bottom-up or top-down; and,
// uncompressed, 1 to 8 bits through a colour table. Every size and offset
// is checked against the bytes in 64 bits before a pixel is read.

#include <cstdint>
#include <span>

#include "platform/imaging/ImageDecoder.h"

namespace nubrio::platform {

[[nodiscard]] bool IsBmp(std::span<const uint8_t> bytes);
// Reduced by a whole factor as its rows are read when it has more than
// maxPixels.
[[nodiscard]] DecodeResult DecodeBmp(std::span<const uint8_t> bytes, uint64_t maxPixels, ArgbImage& image);

}  // namespace nubrio::platform
