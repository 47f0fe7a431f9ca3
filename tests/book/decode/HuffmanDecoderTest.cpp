/*
 * Tests the Huffman record decoder with tables from the fixture encoder, for real text, and with a
 * tiny handmade code whose every bit can be followed by eye. A test fills a Tables value, hands it
 * to a decoder through SetUp, and only then decodes. Spoiled tables must be refused at setup,
 * while bad dictionary entries, a full output and runaway nesting show up during decoding.
 */
#include "book/decode/HuffmanDecoder.h"

#include <gtest/gtest.h>

#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/HuffmanEncoder.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

// Owns the bytes of one HUFF record and its CDIC records. The decoder is given views of them, so
// each test keeps its Tables alive while it decodes.
struct Tables {
  Bytes huff;
  std::vector<Bytes> cdics;

  bool SetUp(HuffmanDecoder& decoder) const {
    std::vector<std::span<const uint8_t>> spans(cdics.begin(), cdics.end());
    return decoder.Setup(huff, spans);
  }
};

// A two-symbol code (bit 1 = index 0, bit 0 = index 1) with a dictionary of
// two entries as given (by default index 1 is the final byte 'x').
Tables TinyTables(const Bytes& entryZero, const Bytes& entryOne = {0x80, 0x01, 'x'}) {
  Tables t;
  t.huff = {'H', 'U', 'F', 'F'};
  t.huff.resize(24, 0);
  // Header offsets are big-endian while the table values are little-endian. The first table
  // follows the 24 header bytes and takes 256 * 4 = 1024, so the ranges start at 1048.
  test::PutBigEndian32(t.huff, 16, 24);
  test::PutBigEndian32(t.huff, 20, 24 + 1024);
  auto appendLe = [&](uint32_t v) {
    for (int s = 0; s < 32; s += 8) t.huff.push_back(static_cast<uint8_t>(v >> s));
  };
  // All 256 entries are alike, since both codes are one bit long.
  for (int i = 0; i < 256; ++i) appendLe(0x181);
  for (int length = 1; length <= 32; ++length) {
    appendLe(0);
    appendLe(length == 1 ? 1 : 0);
  }
  Bytes cdic = {'C', 'D', 'I', 'C'};
  test::AppendBigEndian32(cdic, 16);
  test::AppendBigEndian32(cdic, 2);
  test::AppendBigEndian32(cdic, 1);
  // Entry offsets count from byte 16, where the offsets themselves begin. The first entry
  // therefore sits at 4, after two offsets of two bytes, and a three-byte entry puts the second at
  // 7.
  test::AppendBigEndian16(cdic, 4);
  test::AppendBigEndian16(cdic, static_cast<uint32_t>(4 + entryZero.size()));
  cdic.insert(cdic.end(), entryZero.begin(), entryZero.end());
  cdic.insert(cdic.end(), entryOne.begin(), entryOne.end());
  t.cdics.push_back(cdic);
  return t;
}

// Returns just the bytes produced, also after a failure, so a test can check what was kept
// separately from success.
Bytes Decode(const HuffmanDecoder& decoder, const Bytes& input, size_t capacity, bool* complete = nullptr) {
  Bytes out(capacity);
  size_t length = 0;
  bool ok = decoder.DecodeRecord(input, out, length);
  if (complete != nullptr) *complete = ok;
  out.resize(length);
  return out;
}

TEST(HuffmanDecoderTest, RoundTripsTextThroughNestedEntries) {
  std::string html = test::SampleBookHtml(12000, 7);
  std::vector<Bytes> texts;
  for (size_t at = 0; at < html.size(); at += 4096) {
    texts.emplace_back(html.begin() + static_cast<std::ptrdiff_t>(at),
                       html.begin() + static_cast<std::ptrdiff_t>(std::min(html.size(), at + 4096)));
  }
  test::HuffmanEncoder encoder(texts, {.codeBits = 5});
  Tables tables{encoder.HuffRecord(), encoder.CdicRecords()};
  // Five code bits allow 32 entries to a dictionary record, so the text must need several and
  // indexes have to cross from one to the next.
  ASSERT_GT(tables.cdics.size(), 1u);
  HuffmanDecoder decoder;
  ASSERT_TRUE(tables.SetUp(decoder));
  for (const Bytes& text : texts) {
    bool complete = false;
    EXPECT_EQ(Decode(decoder, encoder.Encode(text), 4096, &complete), text);
    EXPECT_TRUE(complete);
  }
}

TEST(HuffmanDecoderTest, PaddingShorterThanACodeIsDropped) {
  // 0x40 = 0 1 0 0 0 0 0 0: 'x', then entry 0 ("ab"), then six more 'x'.
  // A 3-byte code at the end would need more bits than are left.
  Tables t = TinyTables({0x80, 0x02, 'a', 'b'});
  HuffmanDecoder decoder;
  ASSERT_TRUE(t.SetUp(decoder));
  EXPECT_EQ(Decode(decoder, {0x40}, 64), Bytes({'x', 'a', 'b', 'x', 'x', 'x', 'x', 'x', 'x'}));
}

TEST(HuffmanDecoderTest, RefusesBrokenTables) {
  Tables good = TinyTables({0x80, 0x01, 'a'});
  struct Case {
    const char* what;
    void (*spoil)(Tables&);
  };
  // The ranges take 256 bytes, so moving them to 1200 ends at 1456 in a record of 1304. For the
  // first table, 0xFFFFFFF0 + 1024 wraps to 1008 in 32 bits, which would look in range.
  const Case cases[] = {
      {"HUFF magic", [](Tables& t) { t.huff[0] = 'h'; }},
      {"CDIC magic", [](Tables& t) { t.cdics[0][3] = 'X'; }},
      {"first-level table past the record", [](Tables& t) { test::PutBigEndian32(t.huff, 16, 0xFFFFFFF0); }},
      {"code ranges past the record", [](Tables& t) { test::PutBigEndian32(t.huff, 20, 1200); }},
      {"code bits of 32", [](Tables& t) { test::PutBigEndian32(t.cdics[0], 12, 32); }},
      {"CDIC header past the record", [](Tables& t) { test::PutBigEndian32(t.cdics[0], 4, 0x10000); }},
      {"no CDIC record", [](Tables& t) { t.cdics.clear(); }},
  };
  for (const Case& c : cases) {
    Tables spoiled = good;
    c.spoil(spoiled);
    HuffmanDecoder decoder;
    EXPECT_FALSE(spoiled.SetUp(decoder)) << c.what;
    EXPECT_FALSE(decoder.IsReady()) << c.what;
    bool complete = true;
    EXPECT_TRUE(Decode(decoder, {0xFF}, 8, &complete).empty());
    EXPECT_FALSE(complete);
  }
}

TEST(HuffmanDecoderTest, StopsAtBadEntriesAndFullOutput) {
  HuffmanDecoder decoder;
  Tables outOfRange = TinyTables({0x80, 0x40, 'a'});  // 64 bytes announced, 1 there
  // Setup succeeds because an entry's length is checked only when a code names it. In 0x7F the
  // first bit gives 'x', and the second names the bad entry.
  ASSERT_TRUE(outOfRange.SetUp(decoder));
  bool complete = true;
  EXPECT_EQ(Decode(decoder, {0x7F}, 64, &complete), Bytes({'x'}));
  EXPECT_FALSE(complete);

  Tables fine = TinyTables({0x80, 0x01, 'a'});
  ASSERT_TRUE(fine.SetUp(decoder));
  EXPECT_EQ(Decode(decoder, {0xFF}, 3, &complete), Bytes({'a', 'a', 'a'}));
  EXPECT_FALSE(complete);
}

TEST(HuffmanDecoderTest, SelfNestingEntriesEndQuickly) {
  // Entry 0 naming itself ends at the depth limit; an entry of 512 empty
  // entries, named 512 times, ends at the work cap.
  HuffmanDecoder decoder;
  // The byte 0x80 names entry 0 again and then 'x' seven times. Hitting the depth limit yields
  // nothing, yet counts as complete, unlike the work cap below.
  Tables deep = TinyTables({0x00, 0x01, 0x80});
  ASSERT_TRUE(deep.SetUp(decoder));
  bool complete = false;
  EXPECT_TRUE(Decode(decoder, {0xFF}, 64, &complete).empty());
  EXPECT_TRUE(complete);

  // The 64 zero bytes are 512 codes for the empty entry. Naming this entry 512 times asks for
  // 262144 steps without any output, so a full buffer could never end it.
  Bytes wide = {0x00, 0x40};
  wide.resize(2 + 64, 0x00);
  Tables bomb = TinyTables(wide, {0x80, 0x00});
  ASSERT_TRUE(bomb.SetUp(decoder));
  Bytes out = Decode(decoder, Bytes(64, 0xFF), 4096, &complete);
  EXPECT_FALSE(complete);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace nubrio
