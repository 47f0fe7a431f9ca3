/*
 * Tests the LZ77 record decoder token by token, then on encoded text, and last on input it must
 * refuse. A failed decode still reports the bytes written before the bad token, and the size query
 * has to agree with real decoding on good input.
 */
#include "book/decode/Lz77Decoder.h"

#include <gtest/gtest.h>

#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/Lz77Encoder.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Decode(const Bytes& input, size_t capacity, bool* complete = nullptr) {
  Bytes out(capacity);
  size_t length = 0;
  bool ok = DecodeLz77Record(input, out, length);
  if (complete != nullptr) *complete = ok;
  out.resize(length);
  return out;
}

TEST(Lz77DecoderTest, DecodesEachTokenClass) {
  struct Case {
    Bytes input;
    Bytes expected;
  };
  // A copy is a pair whose low three bits are the length less 3, with the distance in the eleven
  // bits above. 0x80 0x1F is distance 3 and length 10, so "abc" grows to 13 bytes.
  const Case cases[] = {
      {{0x41, 0x80, 0x08}, {0x41, 0x41, 0x41, 0x41}},  // a copy overlapping what it writes
      {{0xC1}, {0x20, 0x41}},
      {{0x03, 0x80, 0xFF, 0x41}, {0x80, 0xFF, 0x41}},
      {{0x00, 0x09, 0x7F}, {0x00, 0x09, 0x7F}},
      {{0x61, 0x62, 0x63, 0x80, 0x1F}, {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a'}},
  };
  for (const Case& c : cases) {
    bool complete = false;
    EXPECT_EQ(Decode(c.input, 64, &complete), c.expected);
    EXPECT_TRUE(complete);
    EXPECT_EQ(GetLz77DecodedSize(c.input), c.expected.size());
  }
}

TEST(Lz77DecoderTest, RoundTripsEncodedTextOfAnyLength) {
  std::string html = test::SampleBookHtml(9000, 3);
  // These bytes cannot stand for themselves in packed text, where they would read as run counts,
  // copies or space pairs. Only the last length reaches them.
  html += std::string("\x01\x02\x85\x86\x87\x88\x89\x8A\x8B\xFF", 10);
  for (size_t length : {size_t{0}, size_t{1}, size_t{15}, size_t{17}, size_t{4096}, html.size()}) {
    Bytes text(html.begin(), html.begin() + static_cast<std::ptrdiff_t>(length));
    Bytes packed = test::EncodeLz77(text);
    EXPECT_EQ(GetLz77DecodedSize(packed), text.size());
    bool complete = false;
    // The room is exactly the text's size, so filling the output with the last token must not
    // count as running out.
    EXPECT_EQ(Decode(packed, text.size(), &complete), text) << length;
    EXPECT_TRUE(complete);
  }
}

TEST(Lz77DecoderTest, StopsAtBadInputKeepingWhatItDecoded) {
  struct Case {
    const char* what;
    Bytes input;
    size_t capacity;
    Bytes kept;
  };
  // A token is taken whole or not at all: the space pair needs two bytes with one left, so not
  // even its space is written.
  const Case cases[] = {
      {"output full", {0x41, 0x42, 0x43}, 2, {0x41, 0x42}},
      {"space pair without room", {0x41, 0xC1}, 2, {0x41}},
      {"copy before the start", {0x41, 0x80, 0x10}, 16, {0x41}},
      {"copy of distance 0", {0x41, 0x80, 0x00}, 16, {0x41}},
      {"raw run past the input", {0x41, 0x05, 0x42}, 16, {0x41}},
      {"copy missing its second byte", {0x41, 0x80}, 16, {0x41}},
  };
  for (const Case& c : cases) {
    bool complete = true;
    EXPECT_EQ(Decode(c.input, c.capacity, &complete), c.kept) << c.what;
    EXPECT_FALSE(complete) << c.what;
  }
}

TEST(Lz77DecoderTest, FastPathChecksCopyDistanceAndRoom) {
  // Long enough to enter the fast loop; the bad copy comes early.
  Bytes input(64, 0x61);
  input[20] = 0x87;
  input[21] = 0xF8;  // distance 255, only 20 bytes written
  bool complete = true;
  Bytes out = Decode(input, 256, &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(out.size(), 20u);

  Bytes text(5000, 'z');
  // Where decoding stops depends on how the copies fall, so only the limit and the content are
  // checked.
  Bytes packed = test::EncodeLz77(text);
  out = Decode(packed, 4000, &complete);
  EXPECT_FALSE(complete);
  EXPECT_LE(out.size(), 4000u);
  EXPECT_EQ(out, Bytes(out.size(), 'z'));
}

}  // namespace
}  // namespace nubrio
