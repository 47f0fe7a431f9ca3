#include "platform/imaging/ImageDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace nubrio::platform {

namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool WithinCaps(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
         uint64_t{width} * height <= kMaxDecodedPixels;
}

bool Allocate(ArgbImage& image, uint32_t width, uint32_t height) {
  image.width = width;
  image.height = height;
  // At most 64 MB, which the caps keep within reach.
  image.pixels.assign(uint64_t{width} * height, 0);
  return true;
}

// --- PNG: libpng reports errors by longjmp, so nothing with a destructor
// lives in the function that sets the jump.

struct PngReader {
  std::span<const uint8_t> bytes;
  size_t offset = 0;
};

void ReadPngBytes(png_structp png, png_bytep to, size_t count) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (count > reader->bytes.size() - reader->offset) {
    png_error(png, "short");
  }
  std::memcpy(to, reader->bytes.data() + reader->offset, count);
  reader->offset += count;
}

void PngError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }

void PngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

bool DecodePngInto(png_structp png, png_infop info, PngReader& reader, ArgbImage& image, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_read_fn(png, &reader, &ReadPngBytes);
  png_set_user_limits(png, kMaxDecodedSide, kMaxDecodedSide);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!WithinCaps(width, height) || !Allocate(image, width, height)) {
    return false;
  }
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t{width} * 4) {
    return false;
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + size_t{y} * width);
  }
  png_read_image(png, rows);
  return true;
}

bool DecodePng(std::span<const uint8_t> bytes, ArgbImage& image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngReader reader{bytes, 0};
  std::vector<png_bytep> rows(kMaxDecodedSide, nullptr);
  const bool ok = DecodePngInto(png, info, reader, image, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    return false;
  }
  // libpng wrote R, G, B, A bytes: the words become 0xAARRGGBB.
  for (uint32_t& pixel : image.pixels) {
    const auto* bytesOf = reinterpret_cast<const uint8_t*>(&pixel);
    pixel = (uint32_t{bytesOf[3]} << 24) | (uint32_t{bytesOf[0]} << 16) | (uint32_t{bytesOf[1]} << 8) | bytesOf[2];
  }
  return true;
}

// --- JPEG: libjpeg reports errors through its error manager, which jumps
// back here.

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JpegExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

void JpegMessage(j_common_ptr /*info*/) {}

bool DecodeJpegInto(jpeg_decompress_struct& info, std::span<const uint8_t> bytes, ArgbImage& image,
                    uint8_t* row, JpegError& error) {
  if (setjmp(error.jump)) {
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    return false;
  }
  info.out_color_space = JCS_RGB;
  if (!WithinCaps(info.image_width, info.image_height) || !Allocate(image, info.image_width, info.image_height)) {
    return false;
  }
  jpeg_start_decompress(&info);
  if (info.output_width != image.width || info.output_height != image.height || info.output_components != 3) {
    return false;
  }
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) {
      return false;
    }
    uint32_t* out = image.pixels.data() + size_t{y} * image.width;
    for (uint32_t x = 0; x < image.width; ++x) {
      out[x] = 0xFF000000u | (uint32_t{row[3 * x]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x + 2];
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, ArgbImage& image) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = &JpegExit;
  error.manager.output_message = &JpegMessage;
  std::vector<uint8_t> row(size_t{kMaxDecodedSide} * 3);
  const bool ok = DecodeJpegInto(info, bytes, image, row.data(), error);
  jpeg_destroy_decompress(&info);
  return ok;
}

}  // namespace

ImageKind SniffImage(std::span<const uint8_t> bytes) {
  if (bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
    return ImageKind::kPng;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    return ImageKind::kJpeg;
  }
  return ImageKind::kUnknown;
}

bool DecodeImage(std::span<const uint8_t> bytes, ArgbImage& image) {
  image = ArgbImage{};
  bool ok = false;
  switch (SniffImage(bytes)) {
    case ImageKind::kPng: ok = DecodePng(bytes, image); break;
    case ImageKind::kJpeg: ok = DecodeJpeg(bytes, image); break;
    case ImageKind::kUnknown: break;
  }
  if (!ok) {
    image = ArgbImage{};
  }
  return ok;
}

}  // namespace nubrio::platform
