#pragma once

// Byte-order helpers. Every number in a Palm database header, a book record,
// an index record or a tagged record is big-endian and goes through the
// big-endian helpers here; the little-endian reads serve the byte stream and
// other unaligned little-endian data. All reads take their bytes one by one,
// so the source may be unaligned; the caller checks that the bytes exist.

#include <cstdint>

namespace nubrio {

[[nodiscard]] constexpr uint32_t ByteSwap32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

// The same operation under the name the record readers use.
[[nodiscard]] constexpr uint32_t SwapBytes32(uint32_t value) { return ByteSwap32(value); }

[[nodiscard]] constexpr uint16_t ReadLittleEndian16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

[[nodiscard]] constexpr uint32_t ReadLittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Two 32-bit reads, low word first.
[[nodiscard]] constexpr uint64_t ReadLittleEndian64(const uint8_t* bytes) {
  return static_cast<uint64_t>(ReadLittleEndian32(bytes)) |
         (static_cast<uint64_t>(ReadLittleEndian32(bytes + 4)) << 32);
}

[[nodiscard]] constexpr uint16_t ReadBigEndian16(const uint8_t* bytes) {
  return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

[[nodiscard]] constexpr uint32_t ReadBigEndian32(const uint8_t* bytes) {
  return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
         (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

constexpr void WriteLittleEndian16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

constexpr void WriteLittleEndian32(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
  bytes[2] = static_cast<uint8_t>(value >> 16);
  bytes[3] = static_cast<uint8_t>(value >> 24);
}

constexpr void WriteBigEndian16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value);
}

constexpr void WriteBigEndian32(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 24);
  bytes[1] = static_cast<uint8_t>(value >> 16);
  bytes[2] = static_cast<uint8_t>(value >> 8);
  bytes[3] = static_cast<uint8_t>(value);
}

}  // namespace nubrio
