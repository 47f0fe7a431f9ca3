/*
 * Turns the chunks of a stream into blocks and keeps each chunk taken until its block is released.
 * LoadBlock records the chunk in a slot whose index becomes the block's key, and the mapping calls
 * use that key to find the chunk's record start again. Released slots are reused, so keys of
 * loaded blocks stay stable.
 */
#include "core/text/StreamTextBlockProvider.h"

#include <algorithm>
#include <new>

namespace nubrio {

StreamTextBlockProvider::~StreamTextBlockProvider() {
  for (const HeldChunk& chunk : m_chunks) {
    if (chunk.held) {
      m_stream.ReleaseChunk(chunk.chunkId);
    }
  }
}

bool StreamTextBlockProvider::LoadBlock(std::uint32_t position, TextBlock& block, std::uint32_t parameter) {
  // The slot is secured before the chunk is taken, so running out of memory here leaves no chunk
  // to give back.
  auto slot = std::find_if(m_chunks.begin(), m_chunks.end(), [](const HeldChunk& c) { return !c.held; });
  if (slot == m_chunks.end()) {
    try {
      m_chunks.emplace_back();
    } catch (const std::bad_alloc&) {
      return false;
    }
    slot = m_chunks.end() - 1;
  }
  ChunkDescriptor chunk;
  if (!m_stream.GetChunk(position, chunk, parameter, false)) {
    return false;
  }
  // Positions and raw units may differ in number: a chunk at 100 with 50 raw units whose end maps
  // to 140 gives length 40 and rawLength 50.
  const std::uint32_t end = m_stream.ChunkToSectionOffset(chunk.recordStart, chunk.length, parameter);
  if (chunk.Units() == nullptr || chunk.length == 0 || end == TextStream::kNoPosition || end <= chunk.start) {
    m_stream.ReleaseChunk(chunk.chunkId);
    return false;
  }
  *slot = {true, chunk.chunkId, chunk.recordStart};
  block.start = chunk.start;
  block.length = end - chunk.start;
  block.key = static_cast<std::uint32_t>(slot - m_chunks.begin());
  block.rawData = chunk.Units();
  block.rawLength = chunk.length;
  return true;
}

// A key that is unknown or already released is ignored, so a chunk is not released twice.
void StreamTextBlockProvider::ReleaseBlock(std::uint32_t key) {
  if (key < m_chunks.size() && m_chunks[key].held) {
    m_chunks[key].held = false;
    m_stream.ReleaseChunk(m_chunks[key].chunkId);
  }
}

std::uint32_t StreamTextBlockProvider::MapPosition(std::uint32_t key, std::uint32_t position, std::uint32_t parameter) {
  const HeldChunk* chunk = Find(key);
  return chunk != nullptr ? m_stream.SectionOffsetToChunk(chunk->recordStart, position, parameter)
                          : kNoPosition;
}

std::uint32_t StreamTextBlockProvider::MapIndex(std::uint32_t key, std::uint32_t index, std::uint32_t parameter) {
  const HeldChunk* chunk = Find(key);
  return chunk != nullptr ? m_stream.ChunkToSectionOffset(chunk->recordStart, index, parameter) : kNoPosition;
}

bool StreamTextBlockProvider::MapsOneToOne(std::uint32_t key, std::uint32_t parameter) {
  const HeldChunk* chunk = Find(key);
  return chunk != nullptr && m_stream.MapsChunkOneToOne(chunk->recordStart, parameter);
}

std::size_t StreamTextBlockProvider::GetHeldCount() const {
  return static_cast<std::size_t>(
      std::count_if(m_chunks.begin(), m_chunks.end(), [](const HeldChunk& c) { return c.held; }));
}

// The pointer goes into the vector, so it must not be kept across a LoadBlock, which may grow it.
const StreamTextBlockProvider::HeldChunk* StreamTextBlockProvider::Find(std::uint32_t key) const {
  return key < m_chunks.size() && m_chunks[key].held ? &m_chunks[key] : nullptr;
}

}  // namespace nubrio
