#pragma once

#include <cstdint>

namespace nubrio {

// Hands out chunk ids from [first, last], wrapping back to first, and never
// an id that a holder still has: a released id may come back only once
// nothing holds it, so a late release can never free another chunk.
class ChunkIdCounter {
 public:
  ChunkIdCounter(uint16_t first, uint16_t last) : m_first(first), m_last(last), m_next(first) {}

  // The next id for which inUse(id) is false; 0 when every id is held.
  template <typename InUse>
  [[nodiscard]] uint16_t Next(InUse inUse) {
    uint32_t span = uint32_t{m_last} - m_first + 1;
    for (uint32_t tried = 0; tried < span; ++tried) {
      uint16_t id = m_next;
      m_next = id == m_last ? m_first : static_cast<uint16_t>(id + 1);
      if (!inUse(id)) return id;
    }
    return 0;
  }

 private:
  uint16_t m_first;
  uint16_t m_last;
  uint16_t m_next;
};

}  // namespace nubrio
