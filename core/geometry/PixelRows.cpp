/*
 * The row copy turns pixel positions into byte positions, then works in three steps: a merged
 * first byte, the plain bytes between, and a merged last byte. It counts in bytes and shifts no
 * bits, so the source pixels must already sit at the bit positions they take in the target. A byte
 * outside either span is skipped without ending the copy. The palette tables are built separately
 * and share no state with it.
 */
#include "core/geometry/PixelRows.h"

#include <algorithm>

namespace nubrio {

namespace {

// The byte holding pixel p at the given depth; -1 for depths not handled.
int64_t ByteOfPixel(uint16_t bitsPerPixel, uint32_t pixel) {
  switch (bitsPerPixel) {
    case 1:
      return pixel >> 3;
    case 2:
      return pixel >> 2;
    case 4:
      return pixel >> 1;
    case 8:
      return pixel;
    case 16:
      return int64_t{pixel} * 2;
    default:
      return -1;
  }
}

}  // namespace

void CopyPixelRow(const PixelRowTarget& target, std::span<const uint8_t> source, uint32_t count, uint16_t x,
                  uint16_t sourcePixelOffset, uint32_t row) {
  auto pixel = static_cast<uint16_t>(x + sourcePixelOffset);
  int64_t sourceAt = ByteOfPixel(target.bitsPerPixel, sourcePixelOffset);
  int64_t destinationAt = ByteOfPixel(target.bitsPerPixel, pixel);
  if (sourceAt < 0 || target.bits.empty()) {
    return;
  }
  destinationAt += int64_t{target.bytesPerRow} * row;
  auto sourceByte = [&](int64_t at) -> int {
    return at >= 0 && at < static_cast<int64_t>(source.size()) ? source[static_cast<size_t>(at)] : -1;
  };
  auto put = [&](int64_t at, uint8_t value) {
    if (at >= 0 && at < static_cast<int64_t>(target.bits.size())) {
      target.bits[static_cast<size_t>(at)] = value;
    }
  };
  auto get = [&](int64_t at) -> uint8_t {
    return at >= 0 && at < static_cast<int64_t>(target.bits.size()) ? target.bits[static_cast<size_t>(at)]
                                                                    : 0;
  };
  if (target.mergeFirstByte && count > 0) {
    // With firstByteFromBefore the plain run still starts at sourceAt, so sourceAt is not
    // advanced. At source offset 0 the byte before does not exist, and the target byte stays as it
    // was.
    int taken = sourceByte(target.firstByteFromBefore ? sourceAt - 1 : sourceAt);
    if (!target.firstByteFromBefore) {
      ++sourceAt;
    }
    if (taken >= 0) {
      put(destinationAt, static_cast<uint8_t>((get(destinationAt) & ~target.firstByteMask) |
                                              (taken & target.firstByteMask)));
    }
    // The merged byte leaves the count, so a run of one byte is merged under firstByteMask alone
    // and the last-byte step is skipped.
    --count;
    if (count > 0) {
      ++destinationAt;
    }
  }
  uint32_t plain = target.mergeLastByte && count > 0 ? count - 1 : count;
  for (uint32_t i = 0; i < plain; ++i) {
    int byte = sourceByte(sourceAt + i);
    if (byte >= 0) {
      put(destinationAt + i, static_cast<uint8_t>(byte));
    }
  }
  if (target.mergeLastByte && count > 0) {
    int last = sourceByte(sourceAt + plain);
    int64_t at = destinationAt + plain;
    if (last >= 0) {
      // This mask works the opposite way to firstByteMask: its set bits keep the target. With 0x0F
      // the high four bits come from the source and the low four stay.
      put(at, static_cast<uint8_t>((last & ~target.lastByteMask) | (get(at) & target.lastByteMask)));
    }
  }
}

std::vector<uint8_t> BuildPaletteTable(uint16_t bitsPerPixel, std::span<const uint8_t> palette,
                                       uint32_t colourCount, PaletteFormat format) {
  bool grey = bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4;
  if (!grey && bitsPerPixel != 16) {
    return {};
  }
  size_t entrySize = format == PaletteFormat::kRgb ? 3 : 4;
  colourCount = std::min<uint32_t>({colourCount, 256, static_cast<uint32_t>(palette.size() / entrySize)});
  std::vector<uint8_t> table(grey ? 256 : 512, 0);
  for (uint32_t i = 0; i < colourCount; ++i) {
    const uint8_t* colour = palette.data() + entrySize * i;
    if (grey) {
      // The weights 1, 2, 1 give at most 1020, a 10-bit sum, and the shift keeps its top
      // bitsPerPixel bits: at 4 bits, 1020 >> 6 = 15. Red and blue weigh the same, so the byte
      // order of the format does not matter here.
      table[i] = static_cast<uint8_t>((colour[0] + 2 * colour[1] + colour[2]) >> (10 - bitsPerPixel));
      continue;
    }
    uint8_t red = format == PaletteFormat::kRgb ? colour[0] : colour[2];
    uint8_t green = colour[1];
    uint8_t blue = format == PaletteFormat::kRgb ? colour[2] : colour[0];
    uint16_t word = static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
    table[2 * i] = static_cast<uint8_t>(word >> 8);
    table[2 * i + 1] = static_cast<uint8_t>(word & 0xFF);
  }
  return table;
}

}  // namespace nubrio
