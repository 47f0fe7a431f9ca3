// The pixel converter behind both decoders: scale maps, palette maps, and
// the emission of a decoded row (or row segment) into the output buffer.
#include <algorithm>
#include <cstring>
#include <span>

#include "core/geometry/PixelRows.h"
#include "gui/image/GifImage.h"

namespace nubrio {

namespace {

// Source rows (or columns) that survive a reduction of num/den, each with
// the output row it lands on; the rest are dropped.
std::vector<std::uint16_t> ReductionMap(std::uint32_t sourceCount, std::uint32_t numerator,
                                        std::uint32_t denominator) {
  std::vector<std::uint16_t> map(sourceCount, GifImage::kDropped);
  // Starting at half the denominator centres the choice and rounds the count. Four rows at 1/2
  // start with 1 and give 0, dropped, 1, dropped. The numerator does not exceed the denominator,
  // so one subtraction per step is enough.
  std::uint32_t accumulator = denominator / 2;
  std::uint16_t next = 0;
  for (std::uint32_t i = 0; i < sourceCount; ++i) {
    accumulator += numerator;
    if (accumulator >= denominator) {
      map[i] = next++;
      accumulator -= denominator;
    }
  }
  return map;
}

// Green weighs double, so the sum reaches 1020, a 10-bit value, and the shift keeps its top bits.
// Pure red sums to 255, giving 63 at 8 bits and 3 at 4 bits.
std::uint8_t GreyOf(const std::uint8_t rgb[3], std::uint32_t bits) {
  return static_cast<std::uint8_t>((rgb[0] + 2 * rgb[1] + rgb[2]) >> (10 - bits));
}

}  // namespace

bool GifImage::BuildScaleMaps() {
  if (m_scaleYNum < m_scaleYDen) {
    m_rowMap = ReductionMap(m_height, m_scaleYNum, m_scaleYDen);
  }
  if (m_scaleXNum < m_scaleXDen) {
    m_columnMap = ReductionMap(m_width, m_scaleXNum, m_scaleXDen);
  }
  return true;
}

bool GifImage::BuildPaletteMaps() {
  // Entries past the palette's colours map to 0.
  if (m_paletteMapping && !m_rawIndices) {
    if (m_outputBits == 16) {
      // With 256 entries, an index byte can be looked up without a range test, even if the palette
      // is shorter.
      m_wordMap.assign(256, 0);
      for (std::uint32_t i = 0; i < m_paletteCount; ++i) {
        std::uint8_t rgb[3];
        GetPaletteColour(i, rgb);
        auto value = static_cast<std::uint16_t>(((rgb[0] & 0xF8) << 8) | ((rgb[1] & 0xFC) << 3) | (rgb[2] >> 3));
        // The two bytes are laid down high first whatever the machine's byte order, so the map is
        // to be copied as bytes, not read as numbers. Red 255, green 128, blue 0 gives 0xFC00,
        // stored as FC 00.
        const std::uint8_t stored[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
        std::memcpy(&m_wordMap[i], stored, 2);
      }
    } else {
      m_byteMap.assign(256, 0);
      for (std::uint32_t i = 0; i < m_paletteCount; ++i) {
        std::uint8_t rgb[3];
        GetPaletteColour(i, rgb);
        m_byteMap[i] = GreyOf(rgb, m_outputBits);
      }
    }
    if (m_outputBits < 8 && m_callback != nullptr) {
      m_greyMap.assign(256, 0);
      for (std::uint32_t i = 0; i < m_paletteCount; ++i) {
        std::uint8_t rgb[3];
        GetPaletteColour(i, rgb);
        m_greyMap[i] = GreyOf(rgb, 8);
      }
    }
  }
  m_runIndexes.assign(std::size_t{m_width} + 8, 0);
  if (m_buffer != nullptr) {
    // Pixels are packed at their output column rather than from 0, so the buffer spans the full
    // output width at two bytes per pixel, the largest depth.
    m_packed.assign(std::size_t{m_stride} + std::size_t{m_outputWidth} * 2 + 8, 0);
  }
  return true;
}

void GifImage::EmitRow(std::uint8_t* indexRow, std::uint32_t start, std::uint32_t count) {
  if (m_callback != nullptr) {
    const void* map = !m_greyMap.empty()   ? static_cast<const void*>(m_greyMap.data())
                      : !m_wordMap.empty() ? static_cast<const void*>(m_wordMap.data())
                      : !m_byteMap.empty() ? static_cast<const void*>(m_byteMap.data())
                                           : nullptr;
    // The callback gets the indexes before scaling, clipping and transparency, and the source row
    // number, also for rows that the reduction will drop.
    m_callback(m_context, indexRow, static_cast<std::int16_t>(count),
               static_cast<std::int16_t>(m_currentRow - m_originRow), map);
  }
  if (m_buffer == nullptr || count == 0) {
    return;
  }
  const std::uint32_t end = std::min<std::uint32_t>(start + count, m_width);
  // With columns one to one and no transparent pixels, the segment is stored as a single run
  // straight from the decoder's row.
  if (m_columnMap.empty() && !m_effectiveTransparency) {
    if (start < end) {
      StoreRun(indexRow + start, start, end - start);
    }
    return;
  }
  // Runs of kept, opaque pixels; dropped columns do not break a run, since
  // the kept ones land on consecutive output columns.
  std::uint32_t runLength = 0;
  std::uint32_t runColumn = 0;
  for (std::uint32_t column = start; column < end; ++column) {
    std::uint32_t destination = m_columnMap.empty() ? column : m_columnMap[column];
    if (destination == kDropped) {
      continue;
    }
    std::uint8_t index = indexRow[column];
    // A kept transparent pixel uses up an output column without being written, so it has to end
    // the run. Indexes 5 5 T 7, with T transparent, become a run of two at column 0 and a run of
    // one at column 3.
    if (m_effectiveTransparency && index == m_transparentIndex) {
      if (runLength > 0) {
        StoreRun(m_runIndexes.data(), runColumn, runLength);
        runLength = 0;
      }
      continue;
    }
    if (runLength == 0) {
      runColumn = destination;
    }
    m_runIndexes[runLength++] = index;
  }
  if (runLength > 0) {
    StoreRun(m_runIndexes.data(), runColumn, runLength);
  }
}

// Clips one run, converts it once into m_packed and stores the result on each output row it
// belongs to. Columns and rows are taken in output coordinates, with the right and bottom edges
// exclusive.
void GifImage::StoreRun(const std::uint8_t* indexes, std::uint32_t destColumn, std::uint32_t count) {
  std::int64_t first = std::int64_t{m_originX} + destColumn;
  // With origin -3, ten pixels from column 0 and a clip of 0 to 5, first is -3, from is 0 and to
  // is 5: three indexes are skipped and five are stored.
  std::int64_t from = std::max<std::int64_t>(first, m_left);
  std::int64_t to = std::min<std::int64_t>(first + count, m_right);
  if (from >= to) {
    return;
  }
  // Which output rows the row lands on, before any conversion work.
  std::int64_t rows[8];
  int rowCount = 0;
  int copies = 1;
  // Each pass fills the gap down to the next row known so far: in pass 0, row 0 also covers rows 1
  // to 7. Eight is the largest count, which is what rows[] has room for.
  if (m_effectiveReplication && m_interlaced) {
    static constexpr int kCopies[4] = {8, 4, 2, 1};
    copies = kCopies[std::min<std::uint32_t>(m_pass, 3)];
  }
  for (int i = 0; i < copies; ++i) {
    std::int64_t row = m_currentRow + i;
    // Copies past the picture's last row would land on output below it.
    if (i > 0 && row >= std::int64_t{m_originRow} + m_height) {
      break;
    }
    // The row map is indexed by source row, so the origin is taken off first and added back to the
    // reduced row. Replicated copies that fall on dropped rows are skipped.
    if (!m_rowMap.empty()) {
      std::int64_t source = row - m_originRow;
      if (source < 0 || source >= m_height || m_rowMap[static_cast<std::size_t>(source)] == kDropped) {
        continue;
      }
      row = std::int64_t{m_originRow} + m_rowMap[static_cast<std::size_t>(source)];
    }
    // The vertical clip is tested after the reduction, as it applies to output rows.
    if (row >= m_top && row < m_bottom) {
      rows[rowCount++] = row;
    }
  }
  if (rowCount == 0) {
    return;
  }
  const std::uint8_t* in = indexes + (from - first);
  const auto pixels = static_cast<std::uint32_t>(to - from);
  const auto firstPixel = static_cast<std::uint32_t>(from);
  const bool mapped = m_paletteMapping && !m_rawIndices;
  std::uint8_t* packed = m_packed.data();
  if (m_outputBits == 16) {
    std::uint8_t* out = packed + 2 * std::size_t{firstPixel};
    for (std::uint32_t i = 0; i < pixels; ++i, out += 2) {
      if (mapped) {
        std::memcpy(out, &m_wordMap[in[i]], 2);
      } else {
        // Unmapped indexes keep the high-byte-first layout: zero, then the index.
        out[0] = 0;
        out[1] = in[i];
      }
    }
  } else if (m_outputBits == 8) {
    std::uint8_t* out = packed + firstPixel;
    if (mapped) {
      for (std::uint32_t i = 0; i < pixels; ++i) {
        out[i] = m_byteMap[in[i]];
      }
    } else {
      std::memcpy(out, in, pixels);
    }
  } else {
    const std::uint32_t bits = m_outputBits;
    const std::uint32_t valueMask = (1u << bits) - 1;
    const std::uint32_t firstByte = firstPixel * bits / 8;
    const std::uint32_t lastByte = (firstPixel + pixels - 1) * bits / 8;
    // The values below are ORed in, so bits left by an earlier run have to be cleared first.
    std::memset(packed + firstByte, 0, lastByte - firstByte + 1);
    for (std::uint32_t i = 0; i < pixels; ++i) {
      // The mask matters for unmapped indexes, which may be wider than the depth: index 5 at 2
      // bits becomes 1.
      std::uint32_t value = (mapped ? m_byteMap[in[i]] : in[i]) & valueMask;
      std::uint32_t bit = (firstPixel + i) * bits;
      // The leftmost pixel takes the highest bits. At 2 bits, pixel 5 starts at bit 10: byte 1,
      // shifted left by 8 - 2 - 2 = 4.
      packed[bit / 8] = static_cast<std::uint8_t>(packed[bit / 8] | (value << (8 - bits - bit % 8)));
    }
  }
  for (int i = 0; i < rowCount; ++i) {
    StoreRow(packed, firstPixel, pixels, static_cast<std::uint32_t>(rows[i]));
  }
}

void GifImage::StoreRow(const std::uint8_t* packed, std::uint32_t firstPixel, std::uint32_t count,
                        std::uint32_t row) {
  if (m_outputBits >= 8) {
    // Whole bytes: a plain copy when the row lies inside the buffer.
    const std::uint64_t bytesPerPixel = m_outputBits / 8u;
    const std::uint64_t at = std::uint64_t{row} * m_stride + firstPixel * bytesPerPixel;
    const std::uint64_t length = count * bytesPerPixel;
    // Both the row's width and the buffer's total size must hold the run; otherwise the copy is
    // left to CopyPixelRow with the target's bounds.
    if (firstPixel + std::uint64_t{count} <= m_outputWidth && at + length <= std::uint64_t{m_stride} * m_outputHeight) {
      std::memcpy(m_buffer + at, packed + firstPixel * bytesPerPixel, static_cast<std::size_t>(length));
      return;
    }
  }
  PixelRowTarget target;
  target.bitsPerPixel = m_outputBits;
  target.bytesPerRow = m_stride;
  target.bits = std::span<std::uint8_t>(m_buffer, std::size_t{m_stride} * m_outputHeight);
  std::uint32_t bytes = 0;
  if (m_outputBits >= 8) {
    bytes = count * (m_outputBits / 8);
  } else {
    // Bytes shared with pixels outside the run are merged, not overwritten.
    const std::uint32_t bits = m_outputBits;
    const std::uint32_t firstBit = firstPixel * bits;
    const std::uint32_t endBit = (firstPixel + count) * bits;
    const std::uint32_t firstByte = firstBit / 8;
    const std::uint32_t lastByte = (endBit - 1) / 8;
    bytes = lastByte - firstByte + 1;
    auto bitsFrom = [](std::uint32_t from, std::uint32_t to) {  // within one byte, MSB first
      std::uint32_t mask = 0;
      for (std::uint32_t b = from; b < to; ++b) {
        mask |= 0x80u >> b;
      }
      return static_cast<std::uint8_t>(mask);
    };
    // A run inside one byte has both its edges in the same mask: at 2 bits, pixels 1 and 2 cover
    // bits 2 to 5, mask 0x3C. Taking 1 off before the remainder and adding it after makes an end
    // at bit 8 count as 8, not 0.
    if (bytes == 1) {
      target.mergeFirstByte = true;
      target.firstByteMask = bitsFrom(firstBit % 8, (endBit - 1) % 8 + 1);
    } else {
      target.mergeFirstByte = firstBit % 8 != 0;
      target.firstByteMask = bitsFrom(firstBit % 8, 8);
      target.mergeLastByte = endBit % 8 != 0;
      target.lastByteMask = bitsFrom(endBit % 8 == 0 ? 8 : endBit % 8, 8);
    }
  }
  CopyPixelRow(target, std::span<const std::uint8_t>(packed, m_packed.size()), bytes, 0,
               static_cast<std::uint16_t>(firstPixel), row);
}

// Called once per finished row, after EmitRow; the count it keeps is what AllRowsDone compares
// with the height.
void GifImage::AdvanceRow() {
  ++m_rowsEmitted;
  if (m_isGif && m_interlaced) {
    static constexpr int kStep[4] = {8, 8, 4, 2};
    static constexpr int kRestart[4] = {4, 2, 1, 0};
    const std::int64_t end = std::int64_t{m_originRow} + m_height;
    m_currentRow += kStep[std::min<std::uint32_t>(m_pass, 3)];
    // A loop rather than a single test, since a low picture can have passes without rows. At
    // height 5 the order is 0, 4, 2, 1, 3; at height 3, row 4 of pass 1 is already outside, so row
    // 2 follows row 0.
    while (m_currentRow >= end && m_pass < 3) {
      m_currentRow = std::int64_t{m_originRow} + kRestart[m_pass];
      ++m_pass;
    }
    return;
  }
  // Run-length bitmaps that are not top-down move up the output row by row; the other
  // non-interlaced pictures move down.
  if (!m_isGif && m_compression != BmpCompression::kNone && !m_topDown) {
    --m_currentRow;
  } else {
    ++m_currentRow;
  }
}

}  // namespace nubrio
