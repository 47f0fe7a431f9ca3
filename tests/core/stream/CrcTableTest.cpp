/*
 * Checks the table-driven CRC-32 against known table entries and check values, and pins that
 * Update inverts nothing itself: the caller starts with all ones and complements the result.
 */
#include <gtest/gtest.h>

#include "core/stream/CrcTable.h"

namespace nubrio {
namespace {

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(CrcTable, EntriesOfTheReflectedPolynomial) {
  EXPECT_EQ(CrcTable::Entry(0), 0u);
  EXPECT_EQ(CrcTable::Entry(1), 0x77073096u);
  // The one set bit of 128 reaches the bottom after seven shifts, so only the eighth step brings
  // in the polynomial.
  EXPECT_EQ(CrcTable::Entry(128), CrcTable::kPolynomial);
  EXPECT_EQ(CrcTable::Entry(255), 0x2D02EF8Du);
}

TEST(CrcTable, PublishedCheckValues) {
  EXPECT_EQ(~CrcTable::Update(0xFFFFFFFFu, AsBytes("abc")), 0x352441C2u);
  EXPECT_EQ(~CrcTable::Update(0xFFFFFFFFu, AsBytes("123456789")), 0xCBF43926u);
}

TEST(CrcTable, NoInversionInsideUpdate) {
  EXPECT_EQ(CrcTable::Update(0x12345678u, {}), 0x12345678u);
  // The length is given because a literal would end at its NUL.
  EXPECT_EQ(CrcTable::Update(0, AsBytes(std::string_view("\0", 1))), 0u);
  // Feeding the bytes in two runs gives the same value as in one.
  const uint32_t whole = CrcTable::Update(0, AsBytes("hello world"));
  const uint32_t split = CrcTable::Update(CrcTable::Update(0, AsBytes("hello")), AsBytes(" world"));
  EXPECT_EQ(whole, split);
}

}  // namespace
}  // namespace nubrio
