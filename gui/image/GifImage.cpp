/*
 * Parses a picture held in memory as GIF or, failing that, as an indexed bitmap, and starts its
 * decoding. Parsing copies no picture data: it keeps pointers to the palette and image data inside
 * the caller's bytes, along with size, depth and transparent index. Decode then works out the
 * visible area, builds the scale and palette maps and passes the object to the LZW or bitmap row
 * decoder, and the rows come back through the same object's converter. Init clears scale, clip,
 * options and output, so these have to be set after it and before Decode.
 */
#include "gui/image/GifImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gui/image/BmpRowDecoder.h"
#include "gui/image/GifLzwDecoder.h"

namespace nubrio {

namespace {

std::uint32_t Little16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }

// Bytes are widened to unsigned 32 bits before shifting; a plain byte would be promoted to int,
// and a top byte of 0x80 or more would reach the sign bit.
std::uint32_t Little32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The last header field read is the four-byte colour count at offset 46, so 50 bytes must be
// present.
constexpr std::uint32_t kBmpFieldsEnd = 50;
// Codes start one bit wider than this size, so 11 starts at 12 bits, the widest code GifLzwDecoder
// handles.
constexpr std::uint8_t kMaxLzwCodeSize = 11;

}  // namespace

GifImage::GifImage(const std::uint8_t* data, std::uint32_t size) {
  Reset();
  (void)Init(data, size, false);
}

// Leaves m_data, m_size and the output dimensions as they were; with m_headerValid and
// m_outputValid false, Decode returns before using them.
void GifImage::Reset() {
  m_clipLeft = 0;
  m_clipTop = 0;
  m_clipRight = 32767;
  m_clipBottom = 32767;
  m_transparentIndex = kNoTransparency;
  m_paletteCount = 0;
  m_palette = nullptr;
  m_imageData = nullptr;
  m_format = PictureFormat::kNone;
  m_scaleXNum = m_scaleXDen = m_scaleYNum = m_scaleYDen = 1;
  m_interlaceReplication = true;
  m_paletteMapping = true;
  m_transparency = true;
  m_bitAlignment = true;
  m_rawIndices = false;
  m_callback = nullptr;
  m_context = nullptr;
  m_buffer = nullptr;
  m_outputValid = false;
  m_isGif = false;
  m_headerValid = false;
  m_topDown = false;
  m_interlaced = false;
  m_width = 0;
  m_height = 0;
  m_pixelCount = 0;
  m_bitsPerIndex = 0;
  m_compression = BmpCompression::kNone;
  m_minimumCodeSize = 0;
}

int GifImage::Init(const std::uint8_t* data, std::uint32_t size, bool stopAtFirstImage) {
  Reset();
  m_data = data;
  // A null pointer counts as an empty picture, so ParseGif stops at its size test before reading a
  // byte.
  m_size = data != nullptr ? size : 0;
  if (ParseGif(stopAtFirstImage)) {
    return 0;
  }
  // A GIF parse that fails midway can leave a palette, transparent index or image pointer behind,
  // which the bitmap attempt must not inherit.
  Reset();
  m_data = data;
  m_size = data != nullptr ? size : 0;
  if (ParseBmp()) {
    return 0;
  }
  Reset();
  return 1;
}

bool GifImage::IsValid() const {
  return m_headerValid && m_imageData != nullptr && m_palette != nullptr && m_paletteCount > 0 &&
         m_paletteCount <= 256;
}

// Walks a chain of length-prefixed blocks and leaves position just past the zero length that ends
// it. Lengths 3, 2, 0 move it by 4, 3 and 1 bytes. A length reaching beyond the data is caught on
// the next round, and the 64-bit position cannot wrap on the way.
bool GifImage::SkipSubBlocks(std::uint64_t& position) const {
  for (;;) {
    if (position >= m_size) {
      return false;
    }
    std::uint32_t length = m_data[position];
    position += length + 1;
    if (length == 0) {
      return true;
    }
  }
}

bool GifImage::ParseGif(bool stopAtFirstImage) {
  if (m_size < 14 || std::memcmp(m_data, "GIF", 3) != 0) {
    return false;
  }
  m_format = PictureFormat::kGif;
  std::uint64_t position = 13;
  if ((m_data[10] & 0x80) != 0) {
    // The low three bits give the size as a power of two: 7 means 1 << 8 = 256 colours in 768
    // bytes, so the first block is looked for at 13 + 768 = 781.
    m_paletteCount = 1u << ((m_data[10] & 7) + 1);
    m_palette = m_data + 13;
    position += 3ull * m_paletteCount;
    if (position >= m_size) {
      return false;
    }
  }
  const std::uint8_t* descriptor = nullptr;
  while (position < m_size) {
    const std::uint8_t block = m_data[position];
    if (block == 0x3B) {
      break;
    }
    if (block == 0x21) {
      if (position + 1 < m_size && m_data[position + 1] == 0xF9 && descriptor == nullptr) {
        // The graphic control block of the first image says which index,
        // if any, is transparent.
        if (position + 6 >= m_size) {
          return false;
        }
        m_transparentIndex = (m_data[position + 3] & 1) != 0 ? m_data[position + 6] : kNoTransparency;
      }
      // Steps over the introducer and the label to the first length byte; the control block read
      // above is skipped this way too.
      position += 2;
      if (position >= m_size || !SkipSubBlocks(position)) {
        return false;
      }
      continue;
    }
    if (block == 0x2C) {
      if (position + 10 >= m_size) {
        return false;
      }
      const std::uint8_t* here = m_data + position;
      const std::uint8_t packed = here[9];
      std::uint64_t after = position + 10;
      std::uint32_t localCount = (packed & 0x80) != 0 ? 1u << ((packed & 7) + 1) : 0;
      after += 3ull * localCount;
      if (after >= m_size) {
        return false;
      }
      if (descriptor == nullptr) {
        descriptor = here;
        // A local palette takes the place of the global one; without it the global one stays in
        // force.
        if (localCount != 0) {
          m_palette = here + 10;
          m_paletteCount = localCount;
        }
        m_minimumCodeSize = m_data[after];
        if (m_minimumCodeSize < 1 || m_minimumCodeSize > kMaxLzwCodeSize) {
          return false;
        }
        m_imageData = m_data + after + 1;
        // Leaving here means the image's sub-blocks are not walked. Without the flag the walk goes
        // on to the end, and a cut-off block in a later image fails the whole picture.
        if (stopAtFirstImage) {
          break;
        }
      }
      position = after + 1;
      if (!SkipSubBlocks(position)) {
        return false;
      }
      continue;
    }
    // An unknown block is treated like an extension: two bytes, then sub-blocks. Running out of
    // bytes right here ends the walk without failing it.
    position += 2;
    if (position >= m_size) {
      break;
    }
    if (!SkipSubBlocks(position)) {
      return false;
    }
  }
  if (descriptor == nullptr) {
    return false;
  }
  // The size is that of the first image's descriptor, not of the screen in the file header.
  m_width = static_cast<std::uint16_t>(Little16(descriptor + 5));
  m_height = static_cast<std::uint16_t>(Little16(descriptor + 7));
  if (m_width == 0 || m_height == 0) {
    return false;
  }
  m_interlaced = (descriptor[9] & 0x40) != 0;
  m_bitsPerIndex = 8;
  m_pixelCount = std::uint32_t{m_width} * m_height;
  m_isGif = true;
  m_headerValid = true;
  return true;
}

bool GifImage::ParseBmp() {
  if (m_data == nullptr || m_size < kBmpFieldsEnd || m_data[0] != 'B' || m_data[1] != 'M') {
    return false;
  }
  m_format = PictureFormat::kBmp;
  const std::uint64_t pixelOffset = Little32(m_data + 10);
  const std::uint64_t paletteOffset = 14ull + Little32(m_data + 14);
  const std::uint32_t width = Little32(m_data + 18);
  const auto height = static_cast<std::int32_t>(Little32(m_data + 22));
  const std::uint32_t planes = Little16(m_data + 26);
  const std::uint32_t bits = Little16(m_data + 28);
  const std::uint32_t compression = Little32(m_data + 30);
  std::uint32_t colours = Little32(m_data + 46);
  // Negated in 64 bits, because the lowest 32-bit height has no positive counterpart in 32 bits.
  const std::int64_t rows = height > 0 ? std::int64_t{height} : -std::int64_t{height};
  if (width == 0 || width > 0xFFFF || rows == 0 || rows > 0xFFFF) {
    return false;
  }
  if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || compression > 2) {
    return false;
  }
  if (colours == 0) {
    colours = 1u << bits;
  }
  if (colours > 256 || paletteOffset + 4ull * colours > m_size || pixelOffset >= m_size) {
    return false;
  }
  m_width = static_cast<std::uint16_t>(width);
  m_height = static_cast<std::uint16_t>(rows);
  m_topDown = height <= 0;
  // The planes field doubles as the transparent index plus 2: 1 means no transparency, 5 means
  // index 3.
  m_transparentIndex = planes < 2 ? kNoTransparency : static_cast<std::uint16_t>(planes - 2);
  m_bitsPerIndex = static_cast<std::uint8_t>(bits);
  m_compression = static_cast<BmpCompression>(compression);
  m_paletteCount = colours;
  m_palette = m_data + paletteOffset;
  m_imageData = m_data + pixelOffset;
  m_pixelCount = width * static_cast<std::uint32_t>(rows);
  m_headerValid = true;
  return true;
}

int GifImage::SetScale(std::uint16_t dstWidth, std::uint16_t srcWidth, std::uint16_t dstHeight,
                       std::uint16_t srcHeight) {
  if (srcWidth == 0 || srcHeight == 0 || dstWidth > srcWidth || dstHeight > srcHeight) {
    return 1;
  }
  m_scaleXNum = dstWidth;
  m_scaleXDen = srcWidth;
  m_scaleYNum = dstHeight;
  m_scaleYDen = srcHeight;
  return 0;
}

void GifImage::SetClip(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  m_clipLeft = left;
  m_clipTop = top;
  m_clipRight = right;
  m_clipBottom = bottom;
}

void GifImage::SetOptions(bool interlaceReplication, bool bitAlignment, bool transparency, bool paletteMapping) {
  m_interlaceReplication = interlaceReplication;
  m_bitAlignment = bitAlignment;
  m_transparency = transparency;
  m_paletteMapping = paletteMapping;
}

bool GifImage::SetOutput(std::uint16_t width, std::uint16_t height, std::uint8_t bits, std::uint8_t* buffer,
                         std::uint32_t stride, GifRowCallback callback, void* context, bool rawIndices) {
  m_outputValid = bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
  if (stride == 0 && m_outputValid) {
    const std::uint32_t pixelsPerByte = bits < 8 ? 8u / bits : 1u;
    // Rounds up to whole bytes below depth 8: 10 pixels of 2 bits at 4 per byte take (10 + 3) / 4
    // = 3 bytes.
    stride = bits == 16 ? 2u * width : bits == 8 ? width : (width + pixelsPerByte - 1) / pixelsPerByte;
  }
  m_outputWidth = width;
  m_outputHeight = height;
  m_outputBits = bits;
  m_buffer = buffer;
  m_stride = stride;
  m_callback = callback;
  m_context = context;
  m_rawIndices = rawIndices;
  if (buffer == nullptr && callback == nullptr && !rawIndices) {
    m_outputValid = false;
  }
  return m_outputValid;
}

// Reads two entries of each array. A size larger than the GIF's is refused by SetScale, which
// leaves the earlier scale in place, while the clip is still set.
void GifImage::SetTargetRect(const std::uint16_t* size, const std::int32_t* clip) {
  if (m_isGif) {
    (void)SetScale(size[0], m_width, size[1], m_height);
  }
  // Saturates instead of wrapping, so a far-off edge stays on its own side of the output.
  auto narrow = [](std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); };
  SetClip(narrow(clip[0]), narrow(clip[1]), narrow(std::int64_t{clip[0]} + size[0]),
          narrow(std::int64_t{clip[1]} + size[1]));
}

void GifImage::GetPaletteColour(std::uint32_t index, std::uint8_t rgb[3]) const {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (m_palette == nullptr || index >= m_paletteCount) {
    return;
  }
  if (m_format == PictureFormat::kGif) {
    std::memcpy(rgb, m_palette + 3 * index, 3);
    return;
  }
  // Bitmap palettes store blue, green, red and a fourth byte, hence the swapped order and the step
  // of 4.
  rgb[0] = m_palette[4 * index + 2];
  rgb[1] = m_palette[4 * index + 1];
  rgb[2] = m_palette[4 * index];
}

void GifImage::GetPaletteQuads(std::uint8_t* out) const {
  for (std::uint32_t i = 0; i < m_paletteCount && i < 256; ++i) {
    std::uint8_t rgb[3];
    GetPaletteColour(i, rgb);
    out[4 * i] = rgb[2];
    out[4 * i + 1] = rgb[1];
    out[4 * i + 2] = rgb[0];
    out[4 * i + 3] = 0;
  }
}

int GifImage::Decode(std::int16_t x, std::int16_t y) {
  if (!IsValid() || !m_outputValid) {
    return 1;
  }
  m_originX = x;
  m_originRow = y;
  m_currentRow = y;
  m_pass = 0;
  m_rowsEmitted = 0;
  m_effectiveTransparency = m_transparentIndex < kNoTransparency && m_transparency;
  // Replicated rows fill lines that later passes overwrite. A transparent pixel of a later pass
  // would not overwrite them, so the coarse copy would show through; replication is therefore off
  // for such pictures.
  m_effectiveReplication = m_interlaceReplication && !m_effectiveTransparency;
  m_left = std::max<std::int32_t>(m_clipLeft, 0);
  m_right = std::min<std::int32_t>(m_clipRight, m_outputWidth);
  m_top = std::max<std::int32_t>(m_clipTop, 0);
  m_bottom = std::min<std::int32_t>(m_clipBottom, m_outputHeight);
  // With nothing visible, no decoder runs, so the row callback is not called either.
  if (m_right < 0 || m_left >= m_outputWidth || m_left >= m_right || m_bottom < 0 || m_top >= m_outputHeight ||
      m_top >= m_bottom) {
    return 0;
  }
  int result = 1;
  if (BuildScaleMaps() && BuildPaletteMaps()) {
    if (m_isGif) {
      // The decoder carries about 28 KB of tables and lives on the stack.
      GifLzwDecoder decoder(*this);
      result = decoder.Run();
    } else {
      BmpRowDecoder decoder(*this);
      result = decoder.Run();
    }
  }
  // An empty map means "no scaling" or "no mapping" to the converter, and the build methods fill
  // maps without emptying stale ones, so they are cleared for the next Decode.
  m_rowMap = {};
  m_columnMap = {};
  m_byteMap = {};
  m_wordMap = {};
  m_greyMap = {};
  m_runIndexes = {};
  m_packed = {};
  return result;
}

}  // namespace nubrio
