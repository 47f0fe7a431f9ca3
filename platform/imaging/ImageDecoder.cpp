#include "platform/imaging/ImageDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/imaging/BmpDecoder.h"
#include "platform/imaging/RowReducer.h"

namespace nubrio::platform {

namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Each scan of a progressive JPEG walks the whole picture: a file of many
// tiny scans would take minutes.
constexpr int kMaxJpegScans = 256;

bool WithinSourceCaps(uint64_t width, uint64_t height) {
  return width <= kMaxSourceSide && height <= kMaxSourceSide && width * height <= kMaxSourcePixels;
}

uint32_t ArgbOf(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// Rows of R, G, B, A bytes become 0xAARRGGBB words in place.
void RgbaBytesToArgb(uint32_t* words, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(words + i);
    words[i] = ArgbOf(bytes[3], bytes[0], bytes[1], bytes[2]);
  }
}

// What a decoding function that sets a jump works with, and where it
// leaves its result: everything with a destructor lives in its caller, as
// a longjmp must not pass over one.
struct DecodeRun {
  std::span<const uint8_t> bytes;
  uint64_t maxPixels = 0;
  ArgbImage* image = nullptr;
  RowReducer* reducer = nullptr;
  std::vector<uint32_t>* row = nullptr;
  std::vector<uint8_t>* samples = nullptr;
  DecodeResult result = DecodeResult::kBadFormat;
};

[[nodiscard]] bool StartReducer(DecodeRun& run, uint32_t width, uint32_t height, uint32_t factor) {
  if (!run.reducer->Start(width, height, factor, *run.image)) {
    run.result = DecodeResult::kTooLarge;
    return false;
  }
  run.row->resize(width);
  return true;
}

// --- PNG: libpng reports errors by longjmp.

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

// Whole size, interlaced: libpng fills each row over its seven passes.
void ReadPngPasses(png_structp png, int passes, ArgbImage& image) {
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < image.height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(image.pixels.data() + uint64_t{y} * image.width),
                   nullptr);
    }
  }
  RgbaBytesToArgb(image.pixels.data(), image.pixels.size());
}

void ReadPngRows(png_structp png, uint32_t height, DecodeRun& run) {
  uint32_t* row = run.row->data();
  for (uint32_t y = 0; y < height; ++y) {
    png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
    RgbaBytesToArgb(row, run.row->size());
    run.reducer->AddRow(y, row);
  }
  run.reducer->Finish();
}

// Reduced and interlaced: the passes come as small pictures of their own,
// and each reduced pixel takes the source pixel at its box's corner.
void SamplePngPasses(png_structp png, uint32_t width, uint32_t height, uint32_t factor, DecodeRun& run) {
  uint32_t* row = run.row->data();
  ArgbImage& image = *run.image;
  for (int pass = 0; pass < 7; ++pass) {
    const uint32_t columns = PNG_PASS_COLS(width, pass);
    const uint32_t rows = PNG_PASS_ROWS(height, pass);
    if (columns == 0 || rows == 0) {
      continue;
    }
    for (uint32_t j = 0; j < rows; ++j) {
      png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
      const uint32_t y = PNG_ROW_FROM_PASS_ROW(j, pass);
      if (y % factor != 0) {
        continue;
      }
      RgbaBytesToArgb(row, columns);
      uint32_t* out = image.pixels.data() + uint64_t{y / factor} * image.width;
      for (uint32_t i = 0; i < columns; ++i) {
        const uint32_t x = PNG_COL_FROM_PASS_COL(i, pass);
        if (x % factor == 0) {
          out[x / factor] = row[i];
        }
      }
    }
  }
}

void DecodePngInto(png_structp png, png_infop info, PngReader& reader, DecodeRun& run) {
  if (setjmp(png_jmpbuf(png))) {
    return;
  }
  png_set_read_fn(png, &reader, &ReadPngBytes);
  // The caps are ours, checked below, so that a picture past them is told as
  // too large rather than broken.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!WithinSourceCaps(width, height)) {
    run.result = DecodeResult::kTooLarge;
    return;
  }
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const uint32_t factor = RowReducer::FactorFor(width, height, run.maxPixels);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = interlaced && factor == 1 ? png_set_interlace_handling(png) : 1;
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t{width} * 4 || !StartReducer(run, width, height, factor)) {
    return;
  }
  if (!interlaced) {
    ReadPngRows(png, height, run);
  } else if (factor == 1) {
    ReadPngPasses(png, passes, *run.image);
  } else {
    SamplePngPasses(png, width, height, factor, run);
  }
  run.result = DecodeResult::kDecoded;
}

void DecodePng(DecodeRun& run) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return;
  }
  PngReader reader{run.bytes, 0};
  DecodePngInto(png, info, reader, run);
  png_destroy_read_struct(&png, &info, nullptr);
}

// --- JPEG: libjpeg reports errors through its error manager, which jumps
// back here.

struct JpegError {
  jpeg_error_mgr manager;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
};

void JpegExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

void JpegMessage(j_common_ptr /*info*/) {}

void JpegProgress(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
    JpegExit(info);
  }
}

// The largest eighth of the size that brings the picture within the pixel
// cap (libraries that scale by halves round it to one); the whole factor
// of a box reduction on top of an eighth, for pictures that need more.
uint32_t ChooseJpegScale(jpeg_decompress_struct& info, uint64_t maxPixels) {
  for (unsigned eighths = 8; eighths >= 1; --eighths) {
    info.scale_num = eighths;
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    if (uint64_t{info.output_width} * info.output_height <= maxPixels) {
      break;
    }
  }
  return RowReducer::FactorFor(info.output_width, info.output_height, maxPixels);
}

void JpegRowToArgb(const uint8_t* samples, bool cmyk, uint32_t width, uint32_t* to) {
  for (uint32_t x = 0; x < width; ++x) {
    if (cmyk) {
      // Adobe's inverted inks, as libjpeg hands them on: 255 is no ink.
      const uint8_t* ink = samples + 4 * uint64_t{x};
      const uint32_t black = ink[3];
      to[x] = ArgbOf(0xFF, (ink[0] * black + 127) / 255, (ink[1] * black + 127) / 255,
                     (ink[2] * black + 127) / 255);
    } else {
      const uint8_t* rgb = samples + 3 * uint64_t{x};
      to[x] = ArgbOf(0xFF, rgb[0], rgb[1], rgb[2]);
    }
  }
}

void DecodeJpegInto(jpeg_decompress_struct& info, JpegError& error, DecodeRun& run) {
  if (setjmp(error.jump)) {
    return;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = static_cast<long>(kMaxJpegWorkingBytes);
  info.progress = &error.progress;
  jpeg_mem_src(&info, run.bytes.data(), static_cast<unsigned long>(run.bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    return;
  }
  if (!WithinSourceCaps(info.image_width, info.image_height)) {
    run.result = DecodeResult::kTooLarge;
    return;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  const uint32_t factor = ChooseJpegScale(info, run.maxPixels);
  jpeg_start_decompress(&info);
  const uint32_t width = info.output_width;
  if (info.output_components != (cmyk ? 4 : 3) || !StartReducer(run, width, info.output_height, factor)) {
    return;
  }
  run.samples->resize(uint64_t{width} * 4);
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    JSAMPROW rows[1] = {run.samples->data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) {
      return;
    }
    JpegRowToArgb(run.samples->data(), cmyk, width, run.row->data());
    run.reducer->AddRow(y, run.row->data());
  }
  run.reducer->Finish();
  jpeg_finish_decompress(&info);
  run.result = DecodeResult::kDecoded;
}

void DecodeJpeg(DecodeRun& run) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = &JpegExit;
  error.manager.output_message = &JpegMessage;
  error.progress.progress_monitor = &JpegProgress;
  DecodeJpegInto(info, error, run);
  jpeg_destroy_decompress(&info);
}

}  // namespace

ImageKind SniffImage(std::span<const uint8_t> bytes) {
  if (bytes.size() >= sizeof kPngSignature &&
      std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
    return ImageKind::kPng;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    return ImageKind::kJpeg;
  }
  return IsBmp(bytes) ? ImageKind::kBmp : ImageKind::kUnknown;
}

DecodeResult DecodeImage(std::span<const uint8_t> bytes, ArgbImage& image, uint64_t maxPixels) {
  image = ArgbImage{};
  RowReducer reducer;
  std::vector<uint32_t> row;
  std::vector<uint8_t> samples;
  DecodeRun run{bytes, maxPixels, &image, &reducer, &row, &samples};
  switch (SniffImage(bytes)) {
    case ImageKind::kPng:
      DecodePng(run);
      break;
    case ImageKind::kJpeg:
      DecodeJpeg(run);
      break;
    case ImageKind::kBmp:
      run.result = DecodeBmp(bytes, maxPixels, image);
      break;
    case ImageKind::kUnknown:
      break;
  }
  if (run.result != DecodeResult::kDecoded) {
    image = ArgbImage{};
  }
  return run.result;
}

}  // namespace nubrio::platform
