/*
 * Pins the byte swaps and the little-endian and big-endian reads and writes to literal byte
 * patterns, so that a wrong order shows whatever the order of the host.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/stream/ByteOrder.h"

namespace nubrio {
namespace {

TEST(ByteOrder, SwapsReverseTheFourBytes) {
  EXPECT_EQ(ByteSwap32(0x11223344u), 0x44332211u);
  EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
  EXPECT_EQ(ByteSwap32(ByteSwap32(0xDEADBEEFu)), 0xDEADBEEFu);
}

TEST(ByteOrder, ReadsUnalignedBytes) {
  // Reading from an odd offset must not depend on alignment.
  const std::array<uint8_t, 10> bytes = {0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88, 0xEE};
  EXPECT_EQ(ReadLittleEndian32(bytes.data() + 1), 0x04030201u);
  // The eight bytes run from index 1 to 8, so 0x88 comes last and becomes the top byte.
  EXPECT_EQ(ReadLittleEndian64(bytes.data() + 1), 0x8807060504030201ull);
  EXPECT_EQ(ReadBigEndian16(bytes.data() + 8), 0x88EEu);
  EXPECT_EQ(ReadBigEndian32(bytes.data() + 1), 0x01020304u);
  // Indexes 6 to 9: the read ends exactly at the end of the array.
  EXPECT_EQ(ReadBigEndian32(bytes.data() + 6), 0x060788EEu);
}

TEST(ByteOrder, BigEndianWritesRoundTrip) {
  std::array<uint8_t, 6> bytes{};
  WriteBigEndian16(bytes.data(), 0xA1B2);
  WriteBigEndian32(bytes.data() + 2, 0xC3D4E5F6u);
  EXPECT_EQ(bytes, (std::array<uint8_t, 6>{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}));
  EXPECT_EQ(ReadBigEndian16(bytes.data()), 0xA1B2u);
  EXPECT_EQ(ReadBigEndian32(bytes.data() + 2), 0xC3D4E5F6u);
}

}  // namespace
}  // namespace nubrio
