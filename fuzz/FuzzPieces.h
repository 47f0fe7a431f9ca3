#pragma once

#include <algorithm>
#include <cstddef>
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

// The input read from its front; a read past the end answers 0, so that a
// target always has a next choice to make.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : m_input(data, size) {}

  [[nodiscard]] bool AtEnd() const { return m_at >= m_input.size(); }
  [[nodiscard]] size_t Position() const { return m_at; }
  // Steps over count bytes, or to the end.
  void Skip(size_t count) { m_at += std::min(count, m_input.size() - std::min(m_at, m_input.size())); }
  uint8_t Byte() { return AtEnd() ? 0 : m_input[m_at++]; }
  // The next count bytes (at most 4) as a big-endian number.
  uint32_t BigEndian(size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
      value = value << 8 | Byte();
    }
    return value;
  }
  uint32_t WordBigEndian() { return BigEndian(4); }
  uint32_t WordLittleEndian() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      value |= uint32_t{Byte()} << shift;
    }
    return value;
  }

 private:
  std::span<const uint8_t> m_input;
  size_t m_at = 0;
};

}  // namespace nubrio::fuzz
