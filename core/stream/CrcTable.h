#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace nubrio {

// The CRC-32 table of the reflected polynomial 0xEDB88320. Update applies no
// initial or final inversion: callers choose the start value and whether to
// invert the result (file names made safe start from 0, the published
// check value starts from 0xFFFFFFFF and inverts).
class CrcTable {
 public:
  static constexpr uint32_t kPolynomial = 0xEDB88320u;

  [[nodiscard]] static uint32_t Update(uint32_t crc, std::span<const uint8_t> bytes);
  [[nodiscard]] static uint32_t Entry(uint8_t index);

 private:
  static const std::array<uint32_t, 256> kEntries;
};

}  // namespace nubrio
