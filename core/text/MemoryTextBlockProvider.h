#pragma once

#include <cstdint>
#include <string_view>

#include "core/text/StringSlice.h"
#include "core/text/TextBlockCache.h"

namespace nubrio {

// A text in memory served in blocks of a settable size: positions are the
// text's UTF-16 units and block n covers [n * size, (n + 1) * size). Script
// text compiled from a string and the tests that cut a text into small
// blocks read through it.
class MemoryTextBlockProvider : public TextBlockProvider {
 public:
  static constexpr std::uint32_t kDefaultBlockSize = 4096;

  MemoryTextBlockProvider() = default;
  // Shares the slice's characters.
  explicit MemoryTextBlockProvider(const StringSlice& text, std::uint32_t blockSize = kDefaultBlockSize);

  void SetText(const StringSlice& text) { m_text = text; }
  // At least 1; blocks loaded before keep their size.
  void SetBlockSize(std::uint32_t blockSize) { m_blockSize = blockSize > 0 ? blockSize : 1; }
  [[nodiscard]] std::uint32_t GetBlockSize() const { return m_blockSize; }
  [[nodiscard]] const StringSlice& GetText() const { return m_text; }

  [[nodiscard]] bool LoadBlock(std::uint32_t position, TextBlock& block, std::uint32_t parameter) override;
  void ReleaseBlock(std::uint32_t /*key*/) override {}
  [[nodiscard]] std::uint32_t MapPosition(std::uint32_t key, std::uint32_t position,
                                          std::uint32_t parameter) override;
  [[nodiscard]] std::uint32_t MapIndex(std::uint32_t key, std::uint32_t index, std::uint32_t parameter) override;

 private:
  StringSlice m_text;
  std::uint32_t m_blockSize = kDefaultBlockSize;
};

}  // namespace nubrio
