/*
 * Averages boxes of source pixels into single pixels as rows arrive. Start sizes the image, AddRow
 * adds each row to one line of sums, and Flush turns those sums into a finished row whenever
 * another box row begins. Finish must follow the last row, or the last box row stays unwritten.
 * The image given to Start is filled in place and must outlive these calls.
 */
#include "platform/imaging/RowReducer.h"

#include <algorithm>
#include <new>

namespace nubrio::platform {

uint32_t RowReducer::FactorFor(uint32_t width, uint32_t height, uint64_t maxPixels) {
  uint32_t factor = 1;
  // A side never shrinks below one pixel, so maxPixels must be at least 1 for the loop to end. For
  // 6000 x 4000 and a cap of 8388608, factor 1 gives 24000000 pixels and factor 2 gives 6000000,
  // so 2 is returned.
  while (uint64_t{ReducedSide(width, factor)} * ReducedSide(height, factor) > maxPixels) {
    ++factor;
  }
  return factor;
}

bool RowReducer::Start(uint32_t width, uint32_t height, uint32_t factor, ArgbImage& image) {
  m_image = &image;
  m_width = width;
  m_factor = std::max<uint32_t>(factor, 1);
  m_pendingRow = -1;
  image.width = ReducedSide(width, m_factor);
  image.height = ReducedSide(height, m_factor);
  try {
    image.pixels.assign(uint64_t{image.width} * image.height, 0);
    m_sums.assign(m_factor > 1 ? image.width : 0, Sums{});
  } catch (const std::bad_alloc&) {
    image = ArgbImage{};
    return false;
  }
  return true;
}

void RowReducer::AddRow(uint32_t y, const uint32_t* row) {
  const uint32_t boxRow = y / m_factor;
  if (boxRow >= m_image->height) {
    return;
  }
  if (m_factor == 1) {
    std::copy(row, row + m_width,
              m_image->pixels.begin() + static_cast<ptrdiff_t>(uint64_t{boxRow} * m_width));
    return;
  }
  // There is only one line of sums, so all source rows of a box must arrive together, in either
  // direction.
  if (boxRow != m_pendingRow) {
    Flush();
    m_pendingRow = boxRow;
  }
  for (uint32_t x = 0; x < m_width; ++x) {
    const uint32_t pixel = row[x];
    const uint32_t alpha = pixel >> 24;
    Sums& sums = m_sums[x / m_factor];
    sums.alpha += alpha;
    sums.red += alpha * ((pixel >> 16) & 0xFF);
    sums.green += alpha * ((pixel >> 8) & 0xFF);
    sums.blue += alpha * (pixel & 0xFF);
    ++sums.count;
  }
}

void RowReducer::Finish() { Flush(); }

void RowReducer::Flush() {
  if (m_pendingRow < 0) {
    return;
  }
  uint32_t* out = m_image->pixels.data() + uint64_t{static_cast<uint32_t>(m_pendingRow)} * m_image->width;
  for (uint32_t x = 0; x < m_image->width; ++x) {
    Sums& sums = m_sums[x];
    uint32_t pixel = 0;
    // Colours are divided by the summed alpha, alpha by the pixel count, both rounded. One opaque
    // red pixel among three transparent ones gives alpha (255 + 2) / 4 = 64 and red (65025 + 127)
    // / 255 = 255, thus 0x40FF0000: fainter, but not darker. A box without alpha stays 0, which
    // also avoids dividing by zero.
    if (sums.alpha != 0) {
      const uint64_t half = sums.alpha / 2;
      const auto average = [&](uint64_t sum) { return static_cast<uint32_t>((sum + half) / sums.alpha); };
      const auto alpha = static_cast<uint32_t>((sums.alpha + sums.count / 2) / sums.count);
      pixel = (alpha << 24) | (average(sums.red) << 16) | (average(sums.green) << 8) | average(sums.blue);
    }
    out[x] = pixel;
    sums = Sums{};
  }
  m_pendingRow = -1;
}

}  // namespace nubrio::platform
