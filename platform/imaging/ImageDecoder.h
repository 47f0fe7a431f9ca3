#pragma once

// PNG and JPEG pictures decoded from memory into straight-alpha ARGB
// pixels. Any bytes either decode or fail; pictures beyond the caps are
// refused before their pixels are allocated.

#include <cstdint>
#include <span>
#include <vector>

namespace nubrio::platform {

inline constexpr uint32_t kMaxDecodedSide = 8192;
inline constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 24;
// What all decoded pictures alive at once may hold: a page can name any
// number of pictures, each within the caps above.
inline constexpr uint64_t kMaxHeldDecodedPixels = 4 * kMaxDecodedPixels;

struct ArgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top-down
};

enum class ImageKind : uint8_t { kUnknown, kPng, kJpeg };

[[nodiscard]] ImageKind SniffImage(std::span<const uint8_t> bytes);
// False for bytes that are not a whole PNG or JPEG picture within the caps.
[[nodiscard]] bool DecodeImage(std::span<const uint8_t> bytes, ArgbImage& image);

}  // namespace nubrio::platform
