/*
 * Turns the pixel data of a bitmap file into rows of one palette index per byte and passes them to
 * the image. Uncompressed rows are fetched in display order, whatever order the file has.
 * Run-length data is followed in file order instead, moving the image's current row as the codes
 * demand. There, pixels gather in the row buffer between a pending start and the current column,
 * and are emitted before the position jumps or the row changes.
 */
#include "gui/image/BmpRowDecoder.h"

#include <algorithm>
#include <cstring>

#include "gui/image/GifImage.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kRowStart = 4;
// A run may reach this many columns past the row's width before the file
// counts as broken; some writers pad their rows so.
constexpr std::uint32_t kRunSlack = 3;

}  // namespace

// The row starts 4 bytes into the buffer, which leaves width + 15 bytes behind m_row. The
// run-length decoder writes at most width + 3 of them, so its bounds check and this size must
// change together.
BmpRowDecoder::BmpRowDecoder(GifImage& image) : m_image(image) {
  m_rowBuffer.assign(std::size_t{image.m_width} + kRunSlack + 16, 0);
  m_row = m_rowBuffer.data() + kRowStart;
}

// A decoder serves one run, because the column and pending start are set to 0 at construction and
// not here.
int BmpRowDecoder::Run() {
  switch (m_image.m_compression) {
    case BmpCompression::kNone: return RunUncompressed();
    case BmpCompression::kRle8: return RunLengthEncoded(false);
    case BmpCompression::kRle4: return RunLengthEncoded(true);
  }
  return 1;
}

int BmpRowDecoder::RunUncompressed() {
  const std::uint32_t bits = m_image.m_bitsPerIndex;
  const std::uint32_t width = m_image.m_width;
  const std::uint32_t height = m_image.m_height;
  // File rows are padded to 4 bytes: 10 pixels of 4 bits are 40 bits, which take 8 bytes.
  const std::uint64_t rowBytes = ((std::uint64_t{width} * bits + 31) / 32) * 4;
  const std::uint64_t start = static_cast<std::uint64_t>(m_image.m_imageData - m_image.m_data);
  const std::uint64_t size = m_image.m_size;
  for (std::uint32_t r = 0; r < height; ++r) {
    const std::uint64_t sourceRow = m_image.m_topDown ? r : height - 1 - r;
    const std::uint64_t at = start + sourceRow * rowBytes;
    // A short file keeps the rows it has; its missing rows are not drawn.
    const std::uint64_t available = at < size ? std::min<std::uint64_t>(rowBytes, size - at) : 0;
    // With 3 bytes left of a 4-bit row 10 pixels wide, 3 * 8 / 4 = 6 pixels are emitted.
    const std::uint32_t pixels =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(width, available * 8 / bits));
    if (pixels > 0) {
      const std::uint8_t* in = m_image.m_data + at;
      if (bits == 8) {
        std::memcpy(m_row, in, pixels);
      } else {
        const std::uint32_t mask = (1u << bits) - 1;
        for (std::uint32_t x = 0; x < pixels; ++x) {
          const std::uint32_t bit = x * bits;
          // The leftmost pixel sits in the highest bits. At 2 bits, pixel 5 starts at bit 10, so
          // byte 1 is shifted right by 8 - 2 - 2 = 4.
          m_row[x] = static_cast<std::uint8_t>((in[bit / 8] >> (8 - bits - bit % 8)) & mask);
        }
      }
      m_image.EmitRow(m_row, 0, pixels);
    }
    // Runs for missing rows too, so that the rows after them keep their place.
    m_image.AdvanceRow();
  }
  return 0;
}

void BmpRowDecoder::EmitPending() {
  // Slack columns past the width may be in the buffer but are cut off here.
  const std::uint32_t end = std::min<std::uint32_t>(m_column, m_image.m_width);
  if (end > m_pendingStart) {
    m_image.EmitRow(m_row, m_pendingStart, end - m_pendingStart);
  }
  m_pendingStart = m_column;
}

void BmpRowDecoder::MoveRows(std::int64_t rows) {
  // Bottom-up files run upwards from their last row.
  m_image.m_currentRow += m_image.m_topDown ? rows : -rows;
}

int BmpRowDecoder::RunLengthEncoded(bool fourBits) {
  const std::uint64_t size = m_image.m_size;
  std::uint64_t at = static_cast<std::uint64_t>(m_image.m_imageData - m_image.m_data);
  const std::uint8_t* data = m_image.m_data;
  const std::uint32_t limit = m_image.m_width + kRunSlack;
  const std::uint16_t transparent = m_image.m_effectiveTransparency ? m_image.m_transparentIndex
                                                                      : GifImage::kNoTransparency;
  if (!m_image.m_topDown) {
    // Bottom-up data begins with the lowest row of the picture; top-down data starts from the row
    // the image already holds.
    m_image.m_currentRow = std::int64_t{m_image.m_originRow} + m_image.m_height - 1;
  }
  // Rows that cannot reach the output any more end the work.
  const std::int64_t lowest = std::int64_t{m_image.m_originRow} - 1;
  // One row beyond either edge is still allowed, because an end-of-row code after the last row
  // steps there before the end-of-bitmap code is read.
  const std::int64_t highest = std::int64_t{m_image.m_originRow} + m_image.m_height;
  std::memset(m_row, 0, m_image.m_width);
  while (at + 1 < size) {
    if (m_image.m_currentRow < lowest || m_image.m_currentRow > highest) {
      return 0;
    }
    const std::uint32_t count = data[at];
    const std::uint32_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      if (m_column + count > limit) {
        return 1;
      }
      // In 4-bit data one byte holds two alternating indices, and the run is skipped only if both
      // are transparent. With transparent index 3, the byte 0x33 is skipped and 0x31 is written.
      const bool skip = fourBits ? transparent == (value >> 4) && transparent == (value & 15)
                                 : transparent == value;
      if (skip) {
        EmitPending();
        // The pending start moves along with the column, so old buffer contents under the skipped
        // run are not emitted.
        m_column += count;
        m_pendingStart = m_column;
        continue;
      }
      for (std::uint32_t i = 0; i < count; ++i) {
        // A 4-bit run of 3 with value 0x12 writes 1, 2, 1.
        m_row[m_column++] = static_cast<std::uint8_t>(fourBits ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      }
      continue;
    }
    // Code 0 ends the row and code 1 the bitmap; both emit first, since the emission goes to the
    // image's current row.
    if (value == 0 || value == 1) {
      m_column = std::max(m_column, m_pendingStart);
      EmitPending();
      MoveRows(1);
      m_column = 0;
      m_pendingStart = 0;
      if (value == 1) {
        return 0;
      }
      continue;
    }
    // Code 2 is a jump: the next two bytes say how many columns right and how many rows onward.
    // The column is kept across the rows, and the pixels jumped over are left undrawn.
    if (value == 2) {
      if (at + 1 >= size) {
        return 0;
      }
      EmitPending();
      m_column += data[at];
      m_pendingStart = m_column;
      MoveRows(data[at + 1]);
      at += 2;
      if (m_column > limit) {
        return 1;
      }
      continue;
    }
    const std::uint32_t literal = value;
    // Two 4-bit pixels share a byte, so 5 literal pixels take 3 bytes.
    const std::uint64_t bytes = fourBits ? (literal + 1) / 2 : literal;
    if (m_column + literal > limit) {
      return 1;
    }
    if (at + bytes > size) {
      return 0;
    }
    for (std::uint32_t i = 0; i < literal; ++i) {
      const std::uint8_t byte = data[at + (fourBits ? i / 2 : i)];
      m_row[m_column++] = fourBits ? static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 15) : byte;
    }
    // Literal data is padded to an even length: 3 bytes advance the position by 4.
    at += (bytes + 1) & ~std::uint64_t{1};
  }
  // Data that stops without an end code still gets its last row drawn.
  EmitPending();
  return 0;
}

}  // namespace nubrio
