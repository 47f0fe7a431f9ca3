#pragma once

// The blocks of another provider cut at an end position, so that a reader
// of a part of a text (a page stored inside a book) never sees what
// follows it.

#include <cstdint>

#include "core/text/TextBlockCache.h"

namespace nubrio {

class ClippedTextBlockProvider : public TextBlockProvider {
 public:
  // The inner provider is not owned and must outlive this one.
  ClippedTextBlockProvider(TextBlockProvider& inner, std::uint32_t end) : m_inner(inner), m_end(end) {}

  [[nodiscard]] bool LoadBlock(std::uint32_t position, TextBlock& block, std::uint32_t parameter) override;
  void ReleaseBlock(std::uint32_t key) override { m_inner.ReleaseBlock(key); }
  [[nodiscard]] std::uint32_t MapPosition(std::uint32_t key, std::uint32_t position,
                                          std::uint32_t parameter) override {
    return m_inner.MapPosition(key, position, parameter);
  }
  [[nodiscard]] std::uint32_t MapIndex(std::uint32_t key, std::uint32_t index, std::uint32_t parameter) override {
    return m_inner.MapIndex(key, index, parameter);
  }

 private:
  TextBlockProvider& m_inner;
  std::uint32_t m_end;
};

}  // namespace nubrio
