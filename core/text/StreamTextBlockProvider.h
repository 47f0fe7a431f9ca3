#pragma once

#include <cstdint>
#include <vector>

#include "core/text/TextBlockCache.h"
#include "core/text/TextStream.h"

namespace nubrio {

// The text of any TextStream served as blocks: one block per chunk, in the
// section given as the cache's parameter word. A block holds its chunk until
// the cache releases it, since the stream maps positions only inside chunks
// it has handed out.
class StreamTextBlockProvider : public TextBlockProvider {
 public:
  // The stream is not owned and must outlive the provider's blocks.
  explicit StreamTextBlockProvider(TextStream& stream) : m_stream(stream) {}
  ~StreamTextBlockProvider() override;

  [[nodiscard]] bool LoadBlock(std::uint32_t position, TextBlock& block, std::uint32_t parameter) override;
  void ReleaseBlock(std::uint32_t key) override;
  [[nodiscard]] std::uint32_t MapPosition(std::uint32_t key, std::uint32_t position,
                                          std::uint32_t parameter) override;
  [[nodiscard]] std::uint32_t MapIndex(std::uint32_t key, std::uint32_t index, std::uint32_t parameter) override;
  [[nodiscard]] bool MapsOneToOne(std::uint32_t key, std::uint32_t parameter) override;

  // Chunks held for loaded blocks.
  [[nodiscard]] std::size_t GetHeldCount() const;

 private:
  struct HeldChunk {
    bool held = false;
    std::uint16_t chunkId = 0;
    std::uint32_t recordStart = 0;
  };

  [[nodiscard]] const HeldChunk* Find(std::uint32_t key) const;

  TextStream& m_stream;
  std::vector<HeldChunk> m_chunks;  // indexed by block key
};

}  // namespace nubrio
