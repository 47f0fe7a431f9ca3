#include "platform/backend/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace nubrio::platform {

namespace {

constexpr uintmax_t kMaxPngFileBytes = 256u << 20;

// A new file gets the usual permissions (the temporary file is private);
// a replaced file keeps its own.
mode_t ModeFor(const std::string& path) {
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0) {
    return existing.st_mode & 07777;
  }
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string TemporarySibling(const std::string& path) {
  std::filesystem::path target(path);
  std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string name = ".";
  name += target.filename().string();
  name += ".XXXXXX";
  return (folder / name).string();
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error) {
  if (width <= 0 || height <= 0 || pixels == nullptr) {
    error = "nothing to write";
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
  }
  std::string temporary = TemporarySibling(path);
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  fchmod(fd, ModeFor(path));
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    std::remove(temporary.c_str());
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
  if (!written) {
    error = std::string("cannot encode PNG: ") + image.message;
  }
  written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
  }
  if (!written) {
    if (error.empty()) {
      error = "cannot write " + path + ": " + std::strerror(errno);
    }
    std::remove(temporary.c_str());
  }
  return written;
}

bool ReadPng(std::span<const uint8_t> bytes, XrgbImage& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    error = std::string("not a PNG picture: ") + image.message;
    return false;
  }
  if (image.width == 0 || image.height == 0 || uint64_t{image.width} * image.height > kMaxPngPixels) {
    png_image_free(&image);
    error = "PNG picture too large";
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    error = std::string("damaged PNG picture: ") + image.message;
    png_image_free(&image);
    return false;
  }
  for (uint32_t& pixel : pixels) {
    pixel &= 0xFFFFFFu;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels = std::move(pixels);
  return true;
}

bool ReadPngFile(const std::string& path, XrgbImage& image, std::string& error) {
  std::error_code code;
  uintmax_t size = std::filesystem::file_size(path, code);
  if (code || size > kMaxPngFileBytes) {
    error = "cannot read " + path;
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read " + path;
    return false;
  }
  size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (got != bytes.size()) {
    error = "cannot read " + path;
    return false;
  }
  return ReadPng(bytes, image, error);
}

}  // namespace nubrio::platform
