#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace nubrio::fuzz {

// Pieces framed as [big-endian u16 size][bytes]... (a size past the input
// takes what is left); empty pieces once the input is used up.
class FramedPieces {
 public:
  explicit FramedPieces(std::span<const uint8_t> input) : m_input(input) {}

  [[nodiscard]] bool AtEnd() const { return m_at + 2 > m_input.size(); }
  std::span<const uint8_t> Next() {
    if (AtEnd()) return {};
    const size_t length = std::min<size_t>(static_cast<size_t>(m_input[m_at] << 8 | m_input[m_at + 1]),
                                           m_input.size() - m_at - 2);
    std::span<const uint8_t> piece = m_input.subspan(m_at + 2, length);
    m_at += 2 + length;
    return piece;
  }

 private:
  std::span<const uint8_t> m_input;
  size_t m_at = 0;
};

}  // namespace nubrio::fuzz
