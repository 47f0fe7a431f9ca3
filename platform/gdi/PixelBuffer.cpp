/*
 * Stores pixels in eight formats and converts them to and from XRGB words. Writing goes through
 * Encode to a stored value and then StoreStored to place its bits; reading goes through LoadStored
 * and then Decode, with shortcuts for some formats in the row methods. Pixel and row methods do
 * not check coordinates, so callers must clip first. The writing methods end with Touch to raise
 * the generation, once per call and not per pixel.
 */
#include "platform/gdi/PixelBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gdi/PixelColor.h"

namespace nubrio::platform {

int BitsPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::kIndexed1: return 1;
    case PixelFormat::kIndexed2: return 2;
    case PixelFormat::kIndexed4: return 4;
    case PixelFormat::kIndexed8: return 8;
    case PixelFormat::kRgb555:
    case PixelFormat::kRgb565: return 16;
    case PixelFormat::kBgr24: return 24;
    case PixelFormat::kXrgb32: return 32;
  }
  return 32;
}

// Holds only while the palette formats are exactly those of 8 bits or fewer; Create sizes the
// palette by this test.
bool IsIndexed(PixelFormat format) { return BitsPerPixel(format) <= 8; }

namespace {

[[nodiscard]] bool StrideFor(int width, PixelFormat format, int& stride) {
  uint64_t bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(BitsPerPixel(format));
  // Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which take 4 units or 16
  // bytes. The 64-bit arithmetic lets an oversized row be detected instead of wrapping.
  uint64_t bytes = (bits + 31) / 32 * 4;
  if (bytes > static_cast<uint64_t>(INT32_MAX)) {
    return false;
  }
  stride = static_cast<int>(bytes);
  return true;
}

// Zeroed: a large buffer comes straight from the system's zeroed pages,
// which are touched first by the painting, not by a clearing pass.
[[nodiscard]] PixelBuffer::Bytes AllocateRows(int stride, int height) {
  uint64_t total = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  // The byte limit can refuse a size whose sides are both valid: at 32 bits and full width a row
  // takes 131068 bytes, so at most 2048 rows fit.
  if (total == 0 || total > PixelBuffer::kMaxBytes) {
    return nullptr;
  }
  return PixelBuffer::Bytes(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(total), 1)));
}

[[nodiscard]] bool ValidSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= PixelBuffer::kMaxSide && height <= PixelBuffer::kMaxSide;
}

}  // namespace

std::unique_ptr<PixelBuffer> PixelBuffer::Create(int width, int height, PixelFormat format, bool topDown) {
  int stride = 0;
  if (!ValidSize(width, height) || !StrideFor(width, format, stride)) {
    return nullptr;
  }
  std::unique_ptr<PixelBuffer> buffer(new (std::nothrow) PixelBuffer());
  if (buffer == nullptr) {
    return nullptr;
  }
  buffer->m_bits = AllocateRows(stride, height);
  if (buffer->m_bits == nullptr) {
    return nullptr;
  }
  buffer->m_width = width;
  buffer->m_height = height;
  buffer->m_stride = stride;
  buffer->m_format = format;
  buffer->m_topDown = topDown;
  if (IsIndexed(format)) {
    // Every entry starts black, and the table covers every value the pixel bits can hold, so a
    // stored index is always in range.
    buffer->m_palette.assign(size_t{1} << BitsPerPixel(format), 0);
  }
  return buffer;
}

bool PixelBuffer::Resize(int width, int height) {
  int stride = 0;
  if (!ValidSize(width, height) || !StrideFor(width, m_format, stride)) {
    return false;
  }
  // The new rows are allocated before any member changes, which is what keeps the old buffer
  // intact on failure. After success, pointers obtained earlier from Bits or Row are no longer
  // valid. Format, row order and palette carry over.
  Bytes bits = AllocateRows(stride, height);
  if (bits == nullptr) {
    return false;
  }
  m_bits = std::move(bits);
  m_width = width;
  m_height = height;
  m_stride = stride;
  Touch();
  return true;
}

void PixelBuffer::SetPaletteEntry(int index, uint32_t xrgb) {
  if (index >= 0 && static_cast<size_t>(index) < m_palette.size()) {
    m_palette[static_cast<size_t>(index)] = xrgb & 0xFFFFFFu;
    // The remembered index may no longer be the nearest. The reset value has its top byte set, so
    // it cannot equal a colour that Encode has masked to 24 bits.
    m_cachedColor = 0xFFFFFFFFu;
  }
}

// Searches by squared distance over the three channels. With a palette of black and white,
// 0x808080 is 3 * 128 * 128 = 49152 from black and 3 * 127 * 127 = 48387 from white, so white
// wins. On a tie or a duplicate entry the lowest index is kept.
uint32_t PixelBuffer::NearestIndex(uint32_t xrgb) const {
  if (xrgb == m_cachedColor) {
    return m_cachedIndex;
  }
  uint32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < m_palette.size(); ++i) {
    uint32_t p = m_palette[i];
    int64_t dr = static_cast<int64_t>((p >> 16) & 0xFF) - ((xrgb >> 16) & 0xFF);
    int64_t dg = static_cast<int64_t>((p >> 8) & 0xFF) - ((xrgb >> 8) & 0xFF);
    int64_t db = static_cast<int64_t>(p & 0xFF) - (xrgb & 0xFF);
    int64_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint32_t>(i);
      if (distance == 0) {
        break;
      }
    }
  }
  m_cachedColor = xrgb;
  m_cachedIndex = best;
  return best;
}

uint32_t PixelBuffer::Encode(uint32_t xrgb) const {
  // Drops alpha or other top bits, which NearestIndex needs for its cache test to work.
  xrgb &= 0xFFFFFFu;
  switch (m_format) {
    case PixelFormat::kRgb555: return XrgbTo555(xrgb);
    case PixelFormat::kRgb565: return XrgbTo565(xrgb);
    case PixelFormat::kBgr24:
    case PixelFormat::kXrgb32: return xrgb;
    default: return NearestIndex(xrgb);
  }
}

uint32_t PixelBuffer::Decode(uint32_t stored) const {
  switch (m_format) {
    case PixelFormat::kRgb555: return Rgb555ToXrgb(static_cast<uint16_t>(stored));
    case PixelFormat::kRgb565: return Rgb565ToXrgb(static_cast<uint16_t>(stored));
    case PixelFormat::kBgr24:
    case PixelFormat::kXrgb32: return stored & 0xFFFFFFu;
    default: return stored < m_palette.size() ? m_palette[stored] : 0;
  }
}

// Returns the raw stored value. In packed formats the leftmost pixel sits in the highest bits: at
// 1 bit, x = 10 is in byte 1 and is shifted down by 7 - 2 = 5. The 16- and 24-bit formats have
// their low byte first.
uint32_t PixelBuffer::LoadStored(const uint8_t* row, int x) const {
  size_t ux = static_cast<size_t>(x);
  switch (m_format) {
    case PixelFormat::kIndexed1: return (row[ux >> 3] >> (7 - (ux & 7))) & 1u;
    case PixelFormat::kIndexed2: return (row[ux >> 2] >> (6 - 2 * (ux & 3))) & 3u;
    case PixelFormat::kIndexed4: return (row[ux >> 1] >> ((ux & 1) ? 0 : 4)) & 15u;
    case PixelFormat::kIndexed8: return row[ux];
    case PixelFormat::kRgb555:
    case PixelFormat::kRgb565: return static_cast<uint32_t>(row[2 * ux]) | (static_cast<uint32_t>(row[2 * ux + 1]) << 8);
    case PixelFormat::kBgr24:
      return static_cast<uint32_t>(row[3 * ux]) | (static_cast<uint32_t>(row[3 * ux + 1]) << 8) |
             (static_cast<uint32_t>(row[3 * ux + 2]) << 16);
    case PixelFormat::kXrgb32: {
      uint32_t v = 0;
      std::memcpy(&v, row + 4 * ux, 4);
      // The top byte comes along here; Decode removes it.
      return v;
    }
  }
  return 0;
}

// Mirrors the layout of LoadStored, so the two must change together. Formats below 8 bits rewrite
// only the pixel's own bits and keep its neighbours in the same byte. The generation is left to
// the caller.
void PixelBuffer::StoreStored(uint8_t* row, int x, uint32_t value) {
  size_t ux = static_cast<size_t>(x);
  switch (m_format) {
    case PixelFormat::kIndexed1: {
      uint8_t mask = static_cast<uint8_t>(0x80u >> (ux & 7));
      row[ux >> 3] = static_cast<uint8_t>((row[ux >> 3] & ~mask) | ((value & 1u) ? mask : 0));
      return;
    }
    case PixelFormat::kIndexed2: {
      unsigned shift = 6 - 2 * static_cast<unsigned>(ux & 3);
      row[ux >> 2] = static_cast<uint8_t>((row[ux >> 2] & ~(3u << shift)) | ((value & 3u) << shift));
      return;
    }
    case PixelFormat::kIndexed4: {
      unsigned shift = (ux & 1) ? 0 : 4;
      row[ux >> 1] = static_cast<uint8_t>((row[ux >> 1] & ~(15u << shift)) | ((value & 15u) << shift));
      return;
    }
    case PixelFormat::kIndexed8: row[ux] = static_cast<uint8_t>(value); return;
    case PixelFormat::kRgb555:
    case PixelFormat::kRgb565:
      row[2 * ux] = static_cast<uint8_t>(value);
      row[2 * ux + 1] = static_cast<uint8_t>(value >> 8);
      return;
    case PixelFormat::kBgr24:
      row[3 * ux] = static_cast<uint8_t>(value);
      row[3 * ux + 1] = static_cast<uint8_t>(value >> 8);
      row[3 * ux + 2] = static_cast<uint8_t>(value >> 16);
      return;
    case PixelFormat::kXrgb32: std::memcpy(row + 4 * ux, &value, 4); return;
  }
}

uint32_t PixelBuffer::ReadPixel(int x, int y) const { return Decode(LoadStored(Row(y), x)); }

void PixelBuffer::WritePixel(int x, int y, uint32_t xrgb) {
  StoreStored(Row(y), x, Encode(xrgb));
  Touch();
}

void PixelBuffer::ReadRow(int y, int x, int count, uint32_t* out) const {
  const uint8_t* row = Row(y);
  switch (m_format) {
    case PixelFormat::kXrgb32: {
      const uint32_t* src = reinterpret_cast<const uint32_t*>(row) + x;
      for (int i = 0; i < count; ++i) {
        // The top byte is cleared, so code that wants alpha has to read it through Row32.
        out[i] = src[i] & 0xFFFFFFu;
      }
      return;
    }
    case PixelFormat::kRgb565: {
      const uint8_t* src = row + 2 * static_cast<size_t>(x);
      for (int i = 0; i < count; ++i) {
        out[i] = Rgb565ToXrgb(static_cast<uint16_t>(src[2 * i] | (src[2 * i + 1] << 8)));
      }
      return;
    }
    case PixelFormat::kIndexed8: {
      const uint8_t* src = row + x;
      const uint32_t* palette = m_palette.data();
      for (int i = 0; i < count; ++i) {
        // Needs no range check, since an 8-bit palette has 256 entries.
        out[i] = palette[src[i]];
      }
      return;
    }
    default:
      for (int i = 0; i < count; ++i) {
        out[i] = Decode(LoadStored(row, x + i));
      }
      return;
  }
}

void PixelBuffer::WriteRow(int y, int x, int count, const uint32_t* in) {
  uint8_t* row = Row(y);
  if (m_format == PixelFormat::kXrgb32) {
    // Copies whole words, so unlike WritePixel this keeps whatever the caller has in the top byte.
    std::memcpy(row + 4 * static_cast<size_t>(x), in, 4 * static_cast<size_t>(count));
  } else {
    for (int i = 0; i < count; ++i) {
      StoreStored(row, x + i, Encode(in[i]));
    }
  }
  Touch();
}

void PixelBuffer::FillRow(int y, int x, int count, uint32_t xrgb) {
  uint8_t* row = Row(y);
  // Encoding once spares a palette search or conversion for each pixel.
  uint32_t stored = Encode(xrgb);
  if (m_format == PixelFormat::kXrgb32) {
    std::fill_n(reinterpret_cast<uint32_t*>(row) + x, count, stored);
  } else if (m_format == PixelFormat::kIndexed8) {
    std::memset(row + x, static_cast<int>(stored), static_cast<size_t>(count));
  } else {
    for (int i = 0; i < count; ++i) {
      StoreStored(row, x + i, stored);
    }
  }
  Touch();
}

void PixelBuffer::InvertRow(int y, int x, int count) {
  uint8_t* row = Row(y);
  // Covers all bits of a pixel: 4 bits give 15, so index 3 becomes 12. The 32-bit case is separate
  // because shifting a 32-bit value by 32 is undefined, and its mask leaves the top byte alone.
  // Inverting twice restores the pixels.
  uint32_t mask = BitsPerPixel(m_format) >= 32 ? 0xFFFFFFu : (1u << BitsPerPixel(m_format)) - 1;
  if (m_format == PixelFormat::kBgr24) {
    mask = 0xFFFFFFu;
  }
  for (int i = 0; i < count; ++i) {
    StoreStored(row, x + i, LoadStored(row, x + i) ^ mask);
  }
  Touch();
}

}  // namespace nubrio::platform
