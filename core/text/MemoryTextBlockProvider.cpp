#include "core/text/MemoryTextBlockProvider.h"

#include <algorithm>

namespace nubrio {

MemoryTextBlockProvider::MemoryTextBlockProvider(const StringSlice& text, std::uint32_t blockSize) : m_text(text) {
  SetBlockSize(blockSize);
}

// A block's key is its start; the positions of a block are the text's own
// indexes, so mapping is the identity.
bool MemoryTextBlockProvider::LoadBlock(std::uint32_t position, TextBlock& block, std::uint32_t /*parameter*/) {
  const std::uint32_t length = m_text.Length();
  if (position >= length) {
    return false;
  }
  const std::uint32_t start = position - position % m_blockSize;
  block.start = start;
  block.length = std::min(m_blockSize, length - start);
  block.key = start;
  block.rawData = m_text.Data() + start;
  block.rawLength = block.length;
  return true;
}

std::uint32_t MemoryTextBlockProvider::MapPosition(std::uint32_t /*key*/, std::uint32_t position,
                                                   std::uint32_t /*parameter*/) {
  return position;
}

std::uint32_t MemoryTextBlockProvider::MapIndex(std::uint32_t /*key*/, std::uint32_t index,
                                                std::uint32_t /*parameter*/) {
  return index;
}

}  // namespace nubrio
