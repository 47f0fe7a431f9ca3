/*
 * Turns a bitmap held in memory into ARGB rows and feeds them to a RowReducer, which builds the
 * image. ReadLayout runs first and settles the geometry, palette or channel masks in a BmpLayout,
 * refusing any file whose pixels would reach past the bytes. The later steps index by that layout
 * without checking bounds again, so none may run unless it returned kDecoded. DecodeBmp then
 * converts one stored row at a time into a single reused buffer. The layout points into the
 * caller's bytes, which must outlive the decode.
 */
#include "platform/imaging/BmpDecoder.h"

#include <bit>
#include <vector>

#include "platform/imaging/RowReducer.h"

namespace nubrio::platform {

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// From this size on the header holds the colour masks, and from the next
// the alpha mask.
constexpr uint32_t kMasksInHeaderSize = 52;
constexpr uint32_t kAlphaInHeaderSize = 56;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

uint32_t Little16(const uint8_t* at) { return uint32_t{at[0]} | (uint32_t{at[1]} << 8); }

uint32_t Little32(const uint8_t* at) { return Little16(at) | (Little16(at + 2) << 16); }

// One channel of a bit-field pixel: where its bits are and how to widen
// them to 8.
struct Channel {
  uint32_t mask = 0;
  uint32_t shift = 0;
  uint32_t top = 0;  // the largest value the channel holds

  // False for a mask whose bits are not one run.
  [[nodiscard]] bool Set(uint32_t bits) {
    mask = bits;
    if (bits == 0) {
      return true;
    }
    shift = static_cast<uint32_t>(std::countr_zero(bits));
    top = bits >> shift;
    // A run of ones plus one shares no bit with itself: 0x1F & 0x20 is 0, while a split mask such
    // as 101 gives 5 & 6 = 4 and fails.
    return (top & (top + 1)) == 0;
  }
  // Scales to 0..255 with rounding: 16 in a 5-bit channel gives (16 * 255 + 15) / 31 = 132. The
  // product is 64-bit because a mask may be up to 32 bits wide. Must not be called on a channel
  // set from a zero mask, whose top of 0 would be the divisor.
  [[nodiscard]] uint32_t Read(uint32_t pixel) const {
    const uint32_t value = (pixel & mask) >> shift;
    return static_cast<uint32_t>((uint64_t{value} * 255 + top / 2) / top);
  }
};

struct BmpLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  bool topDown = false;
  uint32_t bits = 0;
  uint64_t pixelOffset = 0;
  uint64_t stride = 0;
  // Colour table (1 to 8 bits): entries of 3 (OS/2) or 4 bytes, blue first.
  const uint8_t* palette = nullptr;
  uint32_t paletteCount = 0;
  uint32_t paletteEntrySize = 4;
  // Bit fields (16 and 32 bits); an alpha mask of 0 means opaque.
  Channel red;
  Channel green;
  Channel blue;
  Channel alpha;
};

// Leaves the alpha mask at 0, so the spare bits of a plain 16 or 32-bit pixel are ignored and the
// picture is opaque.
bool SetDefaultMasks(BmpLayout& layout) {
  if (layout.bits == 16) {
    return layout.red.Set(0x7C00) && layout.green.Set(0x03E0) && layout.blue.Set(0x001F);
  }
  return layout.red.Set(0xFF0000) && layout.green.Set(0xFF00) && layout.blue.Set(0xFF);
}

// The masks of a bit-field bitmap: inside the header from its third
// version on, else right after it.
bool ReadMasks(std::span<const uint8_t> bytes, uint32_t headerSize, uint32_t compression, BmpLayout& layout) {
  const bool alphaGiven = headerSize >= kAlphaInHeaderSize || compression == kAlphaBitFields;
  const uint64_t count = alphaGiven ? 4 : 3;
  // Byte 54 serves both cases: the longer headers keep their masks there, and a 40-byte header
  // ends there.
  const uint64_t at = kFileHeaderSize + kInfoHeaderSize;
  if (at + 4 * count > bytes.size()) {
    return false;
  }
  const uint8_t* masks = bytes.data() + at;
  // Masks must fit the pixel: at 16 bits anything from 0x10000 up is refused. The shift is done in
  // 64 bits because the depth may be 32.
  const uint64_t limit = uint64_t{1} << layout.bits;
  for (uint64_t i = 0; i < count; ++i) {
    if (Little32(masks + 4 * i) >= limit) {
      return false;
    }
  }
  // Alpha may be absent, but a colour mask of 0 is refused, since Read would divide by zero.
  return layout.red.Set(Little32(masks)) && layout.green.Set(Little32(masks + 4)) &&
         layout.blue.Set(Little32(masks + 8)) && layout.alpha.Set(alphaGiven ? Little32(masks + 12) : 0) &&
         layout.red.mask != 0 && layout.green.mask != 0 && layout.blue.mask != 0;
}

bool ReadPalette(std::span<const uint8_t> bytes, uint64_t paletteOffset, uint32_t coloursUsed,
                 BmpLayout& layout) {
  const uint32_t most = 1u << layout.bits;
  // Zero means a full table, and a larger count than the indices can reach is trimmed: 4 bits give
  // at most 16 entries.
  layout.paletteCount = coloursUsed == 0 || coloursUsed > most ? most : coloursUsed;
  // Files cut short of their table keep the entries before the pixels.
  const uint64_t room = layout.pixelOffset > paletteOffset ? layout.pixelOffset - paletteOffset : 0;
  if (room / layout.paletteEntrySize < layout.paletteCount) {
    layout.paletteCount = static_cast<uint32_t>(room / layout.paletteEntrySize);
  }
  if (layout.paletteCount == 0 ||
      paletteOffset + uint64_t{layout.paletteCount} * layout.paletteEntrySize > bytes.size()) {
    return false;
  }
  layout.palette = bytes.data() + paletteOffset;
  return true;
}

// Everything but the pixels; false for a header that does not describe
// pixels inside the bytes.
DecodeResult ReadLayout(std::span<const uint8_t> bytes, BmpLayout& layout) {
  // These 26 bytes cover the shortest header, so its fields can be read before the header size is
  // known.
  if (!IsBmp(bytes) || bytes.size() < kFileHeaderSize + kCoreHeaderSize) {
    return DecodeResult::kBadFormat;
  }
  const uint8_t* data = bytes.data();
  layout.pixelOffset = Little32(data + 10);
  const uint32_t headerSize = Little32(data + 14);
  int64_t height = 0;
  uint32_t compression = kRgb;
  uint32_t coloursUsed = 0;
  if (headerSize == kCoreHeaderSize) {
    layout.width = Little16(data + 18);
    height = Little16(data + 20);
    layout.bits = Little16(data + 24);
    layout.paletteEntrySize = 3;
  } else if (headerSize >= kInfoHeaderSize && kFileHeaderSize + headerSize <= bytes.size()) {
    layout.width = Little32(data + 18);
    height = static_cast<int32_t>(Little32(data + 22));
    layout.bits = Little16(data + 28);
    compression = Little32(data + 30);
    coloursUsed = Little32(data + 46);
  } else {
    return DecodeResult::kBadFormat;
  }
  layout.topDown = height < 0;
  // The height is held in 64 bits so that negating the lowest 32-bit value does not overflow.
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
  if (layout.width == 0 || rows == 0) {
    return DecodeResult::kBadFormat;
  }
  if (layout.width > kMaxSourceSide || rows > kMaxSourceSide ||
      uint64_t{layout.width} * rows > kMaxSourcePixels) {
    return DecodeResult::kTooLarge;
  }
  layout.height = static_cast<uint32_t>(rows);
  const uint32_t bits = layout.bits;
  bool known = false;
  if (bits == 1 || bits == 2 || bits == 4 || bits == 8) {
    known = compression == kRgb && ReadPalette(bytes, kFileHeaderSize + headerSize, coloursUsed, layout);
  } else if (bits == 24) {
    known = compression == kRgb;
  } else if (bits == 16 || bits == 32) {
    known = compression == kRgb ? SetDefaultMasks(layout)
                                : (compression == kBitFields || compression == kAlphaBitFields) &&
                                      ReadMasks(bytes, headerSize, compression, layout);
  }
  if (!known) {
    return DecodeResult::kBadFormat;
  }
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving (120 + 31) / 32 * 4 = 16
  // bytes, of which 15 hold pixels.
  layout.stride = (uint64_t{layout.width} * bits + 31) / 32 * 4;
  // The last row may go without its padding.
  const uint64_t lastRowBytes = (uint64_t{layout.width} * bits + 7) / 8;
  if (layout.pixelOffset < kFileHeaderSize + kCoreHeaderSize ||
      layout.pixelOffset + layout.stride * (layout.height - 1) + lastRowBytes > bytes.size()) {
    return DecodeResult::kBadFormat;
  }
  return DecodeResult::kDecoded;
}

uint32_t PaletteColour(const BmpLayout& layout, uint32_t index) {
  // The table may be shorter than the index range, so an index past its end becomes opaque black
  // instead of a read outside the table.
  if (index >= layout.paletteCount) {
    return 0xFF000000u;
  }
  const uint8_t* entry = layout.palette + uint64_t{index} * layout.paletteEntrySize;
  return 0xFF000000u | (uint32_t{entry[2]} << 16) | (uint32_t{entry[1]} << 8) | entry[0];
}

uint32_t FieldColour(const BmpLayout& layout, uint32_t pixel) {
  // The mask test also keeps Read from dividing by zero when there is no alpha channel.
  const uint32_t alpha = layout.alpha.mask != 0 ? layout.alpha.Read(pixel) : 0xFF;
  return (alpha << 24) | (layout.red.Read(pixel) << 16) | (layout.green.Read(pixel) << 8) |
         layout.blue.Read(pixel);
}

// Built from single bytes, so a row may start at any address, aligned or not.
uint32_t StoredPixel(const BmpLayout& layout, const uint8_t* row, uint32_t x) {
  return layout.bits == 16 ? Little16(row + 2 * uint64_t{x}) : Little32(row + 4 * uint64_t{x});
}

// Writers that give a bitmap an alpha mask and leave every alpha bit clear
// mean an opaque picture, not an invisible one.
bool AnyAlpha(std::span<const uint8_t> bytes, const BmpLayout& layout) {
  for (uint32_t y = 0; y < layout.height; ++y) {
    const uint8_t* row = bytes.data() + layout.pixelOffset + layout.stride * y;
    for (uint32_t x = 0; x < layout.width; ++x) {
      if ((StoredPixel(layout, row, x) & layout.alpha.mask) != 0) {
        return true;
      }
    }
  }
  return false;
}

void ConvertRow(const BmpLayout& layout, const uint8_t* from, uint32_t* to) {
  const uint32_t width = layout.width;
  switch (layout.bits) {
    case 16:
    case 32:
      for (uint32_t x = 0; x < width; ++x) {
        to[x] = FieldColour(layout, StoredPixel(layout, from, x));
      }
      break;
    case 24:
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* pixel = from + 3 * uint64_t{x};
        to[x] = 0xFF000000u | (uint32_t{pixel[2]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[0];
      }
      break;
    default: {
      // Indices, the leftmost pixel in the highest bits of its byte.
      const uint32_t bits = layout.bits;
      const uint32_t perByte = 8 / bits;
      const uint32_t mask = (1u << bits) - 1;
      for (uint32_t x = 0; x < width; ++x) {
        // With 4 bits, x = 0 shifts by 4 and x = 1 by 0; with 1 bit, x = 9 takes byte 1 shifted by
        // 6.
        const uint32_t shift = 8 - bits * (x % perByte + 1);
        to[x] = PaletteColour(layout, (from[x / perByte] >> shift) & mask);
      }
      break;
    }
  }
}

}  // namespace

bool IsBmp(std::span<const uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

DecodeResult DecodeBmp(std::span<const uint8_t> bytes, uint64_t maxPixels, ArgbImage& image) {
  BmpLayout layout;
  const DecodeResult read = ReadLayout(bytes, layout);
  if (read != DecodeResult::kDecoded) {
    return read;
  }
  // Clearing the mask is enough, because FieldColour then yields 0xFF for every pixel. Only 16 and
  // 32-bit layouts can have an alpha mask, the two depths StoredPixel handles.
  if (layout.alpha.mask != 0 && !AnyAlpha(bytes, layout)) {
    layout.alpha.mask = 0;
  }
  RowReducer reducer;
  std::vector<uint32_t> row;
  if (!reducer.Start(layout.width, layout.height,
                     RowReducer::FactorFor(layout.width, layout.height, maxPixels), image)) {
    return DecodeResult::kTooLarge;
  }
  row.resize(layout.width);
  // Rows in the order they are stored.
  for (uint32_t stored = 0; stored < layout.height; ++stored) {
    ConvertRow(layout, bytes.data() + layout.pixelOffset + layout.stride * stored, row.data());
    // The reducer is told the row's place in the picture: in a bottom-up file of 10 rows, stored
    // row 0 is row 9. Row numbers therefore arrive in descending order for such files.
    reducer.AddRow(layout.topDown ? stored : layout.height - 1 - stored, row.data());
  }
  reducer.Finish();
  return DecodeResult::kDecoded;
}

}  // namespace nubrio::platform
