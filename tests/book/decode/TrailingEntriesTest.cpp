/*
 * Checks the parsers of the bytes that follow a record's text on small hand-made arrays. Sizes are
 * read from the record's end towards its start: first the entries the flag bits announce, then the
 * multibyte trailer, which counts for code page 65001 and not for 1252. The varint and index item
 * parsers report how many bytes they used, and 0 for input that is cut short.
 */
#include "book/decode/TrailingEntries.h"

#include <gtest/gtest.h>

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(TrailingEntriesTest, SizesOfEntriesAndTheMultibyteTrailer) {
  // Text "ab\xC3", the continued byte \xA9 and its count, then the entry of
  // bit 2 (two bytes + size) and last the entry of bit 1 (one byte + size).
  Bytes record = {'a', 'b', 0xC3, 0xA9, 0x01, 0x44, 0x44, 0x83, 0x22, 0x82};
  // Read from the end, 0x82 claims 2 bytes with itself, then 0x83 claims 3, together 5. For 65001
  // the 0x01 before them adds one byte and itself, giving 7.
  EXPECT_EQ(GetTrailingEntriesSize(record, 0x6), 5u);
  EXPECT_EQ(GetTrailingEntriesSize(record, 0x7), 5u);  // bit 0 is not an entry
  EXPECT_EQ(GetTrailingSize(record, 0x6, 65001), 7u);
  EXPECT_EQ(GetTrailingSize(record, 0x6, 1252), 5u);
  auto entry = FindTrailingEntry(record, 0x6, 2);
  ASSERT_TRUE(entry);
  EXPECT_EQ(Bytes(entry->begin(), entry->end()), Bytes({0x44, 0x44}));
  EXPECT_FALSE(FindTrailingEntry(record, 0x6, 3));
  // 0x13 counts as 3 plus the count byte itself, so 4 comes back for a record of 2 bytes: this
  // size is not bounded by the record.
  EXPECT_EQ(GetMultibyteTrailerSize(Bytes{'a', 0x13}, 65001), 4u);
  EXPECT_EQ(GetMultibyteTrailerSize(Bytes{}, 65001), 0u);
}

TEST(TrailingEntriesTest, EntriesLargerThanTheRecordFail) {
  const Bytes cases[] = {
      {'a', 0x90},             // 16 bytes claimed, 2 there
      {0x01, 0x7F, 0x7F, 0x7F},  // four bytes without a first byte: size past the record
      {},
  };
  for (const Bytes& record : cases) {
    EXPECT_FALSE(GetTrailingEntriesSize(record, 0x2));
    EXPECT_FALSE(FindTrailingEntry(record, 0x2, 1));
  }
  EXPECT_FALSE(GetTrailingSize(Bytes{0x05}, 0, 65001));  // a trailer of 6 in 1 byte
  EXPECT_EQ(GetTrailingEntriesSize(Bytes{}, 0), 0u);
}

TEST(TrailingEntriesTest, VarintsBothWays) {
  uint32_t count = 0;
  // The byte with the high bit set ends the walk: (1 << 7) | 0x48 is 200. Without such a byte the
  // walk stops after four.
  EXPECT_EQ(ReadBackwardVarint(Bytes{0x00, 0x81, 0x48}, 3, count), 200u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(ReadBackwardVarint(Bytes{0x01, 0x02, 0x03, 0x04, 0x05}, 5, count), (2u << 21) | (3u << 14) | (4u << 7) | 5u);
  EXPECT_EQ(count, 4u);

  for (uint32_t value : {0u, 1u, 127u, 128u, 300u, 0xFFFFFFFFu}) {
    uint8_t buffer[8] = {};
    size_t written = EncodeVarint(buffer, value);
    ASSERT_GT(written, 0u);
    uint32_t decoded = 0;
    EXPECT_EQ(DecodeVarint(std::span<const uint8_t>(buffer, written), decoded), written);
    EXPECT_EQ(decoded, value);
  }
  uint8_t small[1];
  EXPECT_EQ(EncodeVarint(small, 300), 0u);
  uint32_t value = 0;
  EXPECT_EQ(DecodeVarint(Bytes{}, value), 0u);
}

TEST(TrailingEntriesTest, ParsesIndexItems) {
  struct Case {
    Bytes bytes;
    size_t used;
    TrailingItem expected;
  };
  // Without flags, bits 4 to 6 of the first byte hold the offset and 0x08 its sign. Flags 1 and 4
  // with no byte after them give 0.
  const Case cases[] = {
      {{0x80 | 0x50}, 1, {.offset = 5}},
      {{0x80 | 0x58}, 1, {.offset = -5}},
      {{0x80 | (3 << 3) | 2, 0x87}, 2, {.valueA = 7, .valueB = 3}},
      {{0x80 | 4, 9}, 2, {.count = 9}},
      {{0x80 | 1, 0x81, 0x00}, 2, {.third = 1}},
      {{0x80 | 1}, 0, {}},
      {{0x80 | 4}, 0, {}},
  };
  for (const Case& c : cases) {
    TrailingItem item;
    EXPECT_EQ(ParseTrailingItem(c.bytes, item), c.used);
    if (c.used != 0) {
      EXPECT_EQ(item.offset, c.expected.offset);
      EXPECT_EQ(item.valueA, c.expected.valueA);
      EXPECT_EQ(item.valueB, c.expected.valueB);
      EXPECT_EQ(item.count, c.expected.count);
      EXPECT_EQ(item.third, c.expected.third);
    }
  }
}

}  // namespace
}  // namespace nubrio
