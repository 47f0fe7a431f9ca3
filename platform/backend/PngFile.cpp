/*
 * Writes and reads PNG pictures as rows of 32-bit pixels with red in bits 16 to 23, green below it
 * and blue lowest. WritePng packs the pixels to RGB, encodes them into a temporary file beside the
 * target and renames it into place. ReadPngFile loads a whole file and passes it to ReadPng, which
 * checks the signature and lets a PngDecode do the work. libpng failures while reading come back
 * by a long jump, which shapes how PngDecode keeps its state.
 */
#include "platform/backend/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nubrio::platform {

namespace {

constexpr uintmax_t kMaxPngFileBytes = 256u << 20;

// A new file gets the usual permissions (the temporary file is private);
// a replaced file keeps its own.
mode_t ModeFor(const std::string& path) {
  // The mask 07777 below keeps the permission, set-id and sticky bits and drops the file type that
  // st_mode also carries.
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0) {
    return existing.st_mode & 07777;
  }
  // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
  // 022 a new file gets 0666 & ~022, which is 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// "shots/a.png" gives "shots/.a.png.XXXXXX". Sharing the target's folder keeps the later rename
// within one file system, where it can replace the file in one step. mkstemp requires the six X at
// the end.
std::string TemporarySibling(const std::string& path) {
  std::filesystem::path target(path);
  std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string name = ".";
  name += target.filename().string();
  name += ".XXXXXX";
  return (folder / name).string();
}

constexpr size_t kPngSignatureBytes = 8;

// One reading of a picture from memory. libpng reports errors by a long
// jump back into Run, so everything Run changes after setting the jump
// lives here, on the heap, never in Run's own frame.
struct PngDecode {
  explicit PngDecode(std::span<const uint8_t> from) : bytes(from) {}
  // Frees whatever Run managed to create, also after a jump out of libpng; null pointers are
  // accepted.
  ~PngDecode() { png_destroy_read_struct(&png, &info, nullptr); }
  // A copy would free the same libpng structures twice, and libpng holds a pointer to this very
  // object.
  PngDecode(const PngDecode&) = delete;
  PngDecode& operator=(const PngDecode&) = delete;

  [[nodiscard]] bool Run();
  void ReadHeaderAndChooseTransforms();
  void ReadPixels();

  static void ReadBytes(png_structp png, png_bytep to, size_t count) {
    auto* self = static_cast<PngDecode*>(png_get_io_ptr(png));
    // Written as a subtraction because `at` stays within the size, whereas at + count could wrap
    // round. png_error does not return, so the copy below is not reached on a short file.
    if (count > self->bytes.size() - self->at) {
      png_error(png, "the file ends inside the picture");
    }
    std::memcpy(to, self->bytes.data() + self->at, count);
    self->at += count;
  }
  // libpng requires an error handler not to return, so it stores the message and jumps to the
  // setjmp in Run. headerRead decides whether the file is called damaged or not a PNG at all.
  static void OnError(png_structp png, png_const_charp message) {
    auto* self = static_cast<PngDecode*>(png_get_error_ptr(png));
    self->error = self->headerRead ? std::string("damaged PNG picture: ") + message
                                   : std::string("not a PNG picture: ") + message;
    png_longjmp(png, 1);
  }
  // Given so that libpng does not print its warnings to stderr.
  static void OnWarning(png_structp, png_const_charp) {}

  std::span<const uint8_t> bytes;
  size_t at = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  bool headerRead = false;
  std::string error;
  XrgbImage image;
  std::vector<png_bytep> rows;
};

bool PngDecode::Run() {
  png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &OnError, &OnWarning);
  info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    error = "not enough memory to read a PNG picture";
    return false;
  }
  // setjmp gives 0 when first called and nonzero when OnError jumps back, by which time `error` is
  // filled in. It must come before any other libpng call that can fail, or the jump would have no
  // target.
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_set_read_fn(png, this, &ReadBytes);
  ReadHeaderAndChooseTransforms();
  // Limits refused by our own checks do not jump; they only set `error`, so it is tested here
  // before any pixels are read.
  if (!error.empty()) {
    return false;
  }
  ReadPixels();
  return true;
}

void PngDecode::ReadHeaderAndChooseTransforms() {
  png_read_info(png, info);
  headerRead = true;
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // The product is taken in 64 bits, since 100000 x 100000 would wrap in 32. Checking here keeps a
  // small file with a huge stated size from causing a huge allocation.
  if (width == 0 || height == 0 || uint64_t{width} * height > kMaxPngPixels) {
    error = "PNG picture too large";
    return;
  }
  const int colourType = png_get_color_type(png, info);
  // The transforms must be requested after png_read_info and before png_read_update_info, which
  // works out the resulting row layout.
  png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_palette_to_rgb(png);
  }
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  // Blue first and a fourth byte last gives B, G, R, X in memory, which a little-endian machine
  // reads as one 0x00RRGGBB word.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // ReadPixels gives libpng rows of exactly width * 4 bytes; a larger row would be written past
  // its end.
  if (png_get_rowbytes(png, info) != size_t{width} * 4) {
    error = "damaged PNG picture: unexpected row size";
    return;
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
}

void PngDecode::ReadPixels() {
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  rows.resize(static_cast<size_t>(image.height));
  for (size_t y = 0; y < rows.size(); ++y) {
    // These pointers lead into image.pixels, so that vector must not be resized until
    // png_read_image has finished.
    rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + y * static_cast<size_t>(image.width));
  }
  png_read_image(png, rows.data());
  // The alpha channel, where there is one, is dropped here.
  for (uint32_t& pixel : image.pixels) {
    pixel &= 0xFFFFFFu;
  }
}

}  // namespace

// The target is touched only by the final rename, so a failure before it leaves an existing
// picture as it was.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error) {
  if (width <= 0 || height <= 0 || pixels == nullptr) {
    error = "nothing to write";
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
    // The pixel 0x00112233 becomes the bytes 11, 22, 33; the top byte is dropped.
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
  }
  std::string temporary = TemporarySibling(path);
  // mkstemp replaces the X characters in place, so from here on `temporary` holds the real name.
  // It creates the file for the owner only, hence the fchmod.
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  fchmod(fd, ModeFor(path));
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    // fdopen takes over the descriptor only when it succeeds, so here it is closed directly.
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
  // fflush passes stdio's buffer to the system and fsync then sends it to the disk; the other
  // order would miss buffered bytes.
  written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  // fclose stands on the left so that it runs even after a failure; its result counts too, as
  // closing can report a late write error.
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

// libpng's simplified reader returns wrong pixels for interlaced 16-bit
// pictures, so pictures are read through its row interface: every colour
// type and depth becomes 8-bit BGRX; alpha and colour keys are dropped.
bool ReadPng(std::span<const uint8_t> bytes, XrgbImage& out, std::string& error) {
  // The length is tested first because png_sig_cmp reads all eight bytes.
  if (bytes.size() < kPngSignatureBytes || png_sig_cmp(bytes.data(), 0, kPngSignatureBytes) != 0) {
    error = "not a PNG picture: no PNG signature";
    return false;
  }
  auto decode = std::make_unique<PngDecode>(bytes);
  if (!decode->Run()) {
    error = decode->error;
    return false;
  }
  // `out` changes only on success; a failed read leaves the caller's picture alone.
  out = std::move(decode->image);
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
  // Catches a read error and a file that shrank after its size was taken. An empty file passes
  // here and is refused by ReadPng for its missing signature.
  if (got != bytes.size()) {
    error = "cannot read " + path;
    return false;
  }
  return ReadPng(bytes, image, error);
}

}  // namespace nubrio::platform
