#pragma once

// PNG files of XRGB pixels, through libpng.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nubrio::platform {

struct XrgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // rows top-down
};

// Pictures larger than this are refused when read.
inline constexpr uint64_t kMaxPngPixels = uint64_t{1} << 26;

// Writes to a temporary sibling, then renames it over `path`.
[[nodiscard]] bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels,
                            std::string& error);
[[nodiscard]] bool ReadPng(std::span<const uint8_t> bytes, XrgbImage& image, std::string& error);
[[nodiscard]] bool ReadPngFile(const std::string& path, XrgbImage& image, std::string& error);

}  // namespace nubrio::platform
