/*
 * Serves the inner provider's blocks and shortens the one that crosses the end: with an end of
 * 100, a block covering 80 to 120 keeps length 20.
 */
#include "core/text/ClippedTextBlockProvider.h"

namespace nubrio {

bool ClippedTextBlockProvider::LoadBlock(std::uint32_t position, TextBlock& block, std::uint32_t parameter) {
  if (position >= m_end || !m_inner.LoadBlock(position, block, parameter)) {
    return false;
  }
  if (std::uint64_t{block.start} + block.length <= m_end) {
    return true;
  }
  const std::uint32_t first = m_inner.MapPosition(block.key, block.start, parameter);
  const std::uint32_t last = m_inner.MapPosition(block.key, m_end, parameter);
  if (first == kNoPosition || last == kNoPosition || last < first || last - first > block.rawLength ||
      m_end <= block.start) {
    // The inner block is already loaded, so a refusal here must give it back.
    m_inner.ReleaseBlock(block.key);
    return false;
  }
  block.rawLength = last - first;
  block.length = m_end - block.start;
  return true;
}

}  // namespace nubrio
