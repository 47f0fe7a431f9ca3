#include "core/stream/CrcTable.h"

namespace nubrio {
namespace {

// The table is computed at compile time: one shared copy, nothing to
// allocate, nothing that can fail.
constexpr std::array<uint32_t, 256> BuildCrcEntries() {
  std::array<uint32_t, 256> entries{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 1) != 0 ? (value >> 1) ^ CrcTable::kPolynomial : value >> 1;
    }
    entries[i] = value;
  }
  return entries;
}

}  // namespace

constinit const std::array<uint32_t, 256> CrcTable::kEntries = BuildCrcEntries();

uint32_t CrcTable::Update(uint32_t crc, std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) {
    crc = kEntries[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

uint32_t CrcTable::Entry(uint8_t index) { return kEntries[index]; }

}  // namespace nubrio
