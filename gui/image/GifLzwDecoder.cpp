/*
 * Turns the LZW codes of a GIF image into rows of palette indexes. Bytes are drawn from the
 * sub-blocks, gathered into codes of growing width, and each accepted code is expanded through a
 * table of prefix and suffix links into the row buffer. A full row goes to the image's EmitRow and
 * AdvanceRow, and decoding stops once the image has counted all its rows. A row left partly filled
 * when the data ends is not emitted.
 */
#include "gui/image/GifLzwDecoder.h"

#include <cstring>

#include "gui/image/GifImage.h"

namespace nubrio {

namespace {

// Room before and after the row, as the converter may read a little past
// either end of a segment.
constexpr std::uint32_t kRowSlack = 13;
constexpr std::uint32_t kRowStart = 4;

}  // namespace

GifLzwDecoder::GifLzwDecoder(GifImage& image) : m_image(image) {
  m_position = static_cast<std::uint64_t>(image.m_imageData - image.m_data);
  m_rowBuffer.assign(std::size_t{image.m_width} + kRowSlack, 0);
  m_row = m_rowBuffer.data() + kRowStart;
}

GifLzwDecoder::Read GifLzwDecoder::NextByte(std::uint32_t& byte) {
  const std::uint64_t size = m_image.m_size;
  if (m_blockLeft == 0) {
    if (m_position >= size) {
      return Read::kError;
    }
    m_blockLeft = m_image.m_data[m_position++];
    if (m_blockLeft == 0) {
      return Read::kEnd;
    }
    if (m_position + m_blockLeft > size) {
      return Read::kError;
    }
  }
  byte = m_image.m_data[m_position++];
  --m_blockLeft;
  return Read::kCode;
}

// Codes are packed from the low bits up: at width 3 the byte 0x8C yields 4, then 1, and leaves two
// bits for the next code. At most 11 + 8 = 19 bits are held, so the buffer does not overflow.
GifLzwDecoder::Read GifLzwDecoder::NextCode(std::uint32_t& code) {
  while (m_bitCount < m_codeWidth) {
    std::uint32_t byte = 0;
    Read read = NextByte(byte);
    if (read != Read::kCode) {
      return read;
    }
    m_bitBuffer |= byte << m_bitCount;
    m_bitCount += 8;
  }
  code = m_bitBuffer & ((1u << m_codeWidth) - 1);
  m_bitBuffer >>= m_codeWidth;
  m_bitCount -= m_codeWidth;
  return Read::kCode;
}

// Needs m_clear to be set. With a minimum size of 8 the width is 9, the limit 512 and the first
// free entry 258. Old entries are not erased; Run refuses codes above m_nextFree, so they stay out
// of reach.
void GifLzwDecoder::ResetTable() {
  m_codeWidth = m_image.m_minimumCodeSize + 1u;
  m_limit = 1u << m_codeWidth;
  m_nextFree = m_clear + 2;
}

// The caller makes sure m_nextFree is below kTableSize. Filling entry 511 moves m_nextFree to 512,
// so the next code is read with 10 bits; at 12 bits the width stays.
void GifLzwDecoder::Define(std::uint32_t prefix, std::uint8_t suffix) {
  m_prefix[m_nextFree] = static_cast<std::uint16_t>(prefix);
  m_suffix[m_nextFree] = suffix;
  m_first[m_nextFree] = m_first[prefix];
  m_length[m_nextFree] = static_cast<std::uint16_t>(m_length[prefix] + 1);
  ++m_nextFree;
  if (m_nextFree >= m_limit && m_codeWidth < kMaxCodeWidth) {
    ++m_codeWidth;
    m_limit <<= 1;
  }
}

bool GifLzwDecoder::FinishRow() {
  m_image.EmitRow(m_row, 0, m_image.m_width);
  m_image.AdvanceRow();
  m_column = 0;
  return !m_image.AllRowsDone();
}

bool GifLzwDecoder::Output(std::uint32_t code) {
  const std::uint32_t width = m_image.m_width;
  std::uint32_t length = m_length[code];
  if (m_column + length <= width) {
    // The common case: the string lands inside the row, written backwards.
    std::uint8_t* out = m_row + m_column + length;
    // Ends by position, not by prefix, since a literal's prefix of 0 is itself a valid code.
    for (std::uint32_t at = code; out != m_row + m_column; at = m_prefix[at]) {
      *--out = m_suffix[at];
    }
    m_column += length;
    return m_column < width || FinishRow();
  }
  std::uint8_t* out = m_stack + length;
  for (std::uint32_t at = code; out != m_stack; at = m_prefix[at]) {
    *--out = m_suffix[at];
  }
  const std::uint8_t* in = m_stack;
  // Splits a string across rows: at width 10, column 8 and length 5, two indexes finish the row
  // and three open the next.
  while (length > 0) {
    std::uint32_t take = width - m_column < length ? width - m_column : length;
    std::memcpy(m_row + m_column, in, take);
    m_column += take;
    in += take;
    length -= take;
    if (m_column == width && !FinishRow()) {
      return false;
    }
  }
  return true;
}

int GifLzwDecoder::Run() {
  m_clear = 1u << m_image.m_minimumCodeSize;
  const std::uint32_t end = m_clear + 1;
  for (std::uint32_t i = 0; i < m_clear; ++i) {
    m_prefix[i] = 0;
    m_suffix[i] = static_cast<std::uint8_t>(i);
    m_first[i] = static_cast<std::uint8_t>(i);
    m_length[i] = 1;
  }
  ResetTable();
  bool havePrevious = false;
  std::uint32_t previous = 0;
  for (;;) {
    std::uint32_t code = 0;
    Read read = NextCode(code);
    if (read != Read::kCode) {
      return read == Read::kEnd ? 0 : 1;
    }
    if (code == m_clear) {
      ResetTable();
      havePrevious = false;
      continue;
    }
    if (code == end) {
      return 0;
    }
    if (code > m_nextFree) {
      return 1;
    }
    if (!havePrevious) {
      // Nothing to build the next free entry from: only a literal will do.
      if (code >= m_clear) {
        return 1;
      }
    } else if (code == m_nextFree) {
      if (m_nextFree >= kTableSize) {
        return 1;
      }
      // The code names the entry about to be made, which is the previous string plus its own first
      // index: after 5 7 it means 5 7 5. It must be defined before Output reads it.
      Define(previous, m_first[previous]);
    } else if (m_nextFree < kTableSize) {
      // A full table takes no more entries; decoding goes on with the ones it has until a clear
      // code.
      Define(previous, m_first[code]);
    }
    if (!Output(code)) {
      return 0;
    }
    previous = code;
    havePrevious = true;
  }
}

}  // namespace nubrio
