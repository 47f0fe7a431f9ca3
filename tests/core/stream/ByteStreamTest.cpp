/*
 * Exercises a byte buffer that appends at its end and reads from a separate position, with a flag
 * that remembers failed reads. The tests fill a stream with known bytes, read them back or compare
 * the whole content through StreamBytes, and then check position, size and flag. Appending does
 * not move the read position, so several tests write and read without rewinding. The content lies
 * in pages of 32 bytes, which is why the sizes used sit around multiples of 32.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/stream/ByteStream.h"
#include "tests/core/stream/StreamBytes.h"

namespace nubrio {
namespace {

// A failed ASSERT in here ends only this helper; the calling test goes on.
void Load(ByteStream& stream, const std::vector<std::uint8_t>& bytes) {
  stream.Clear();
  ASSERT_TRUE(stream.WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  // Clear leaves the position where it was, so a stream used before has to be rewound by hand.
  stream.SetPosition(0);
}

// Each byte carries seven bits, the lowest group first, and bit 7 marks the last byte. 300 is 2 *
// 128 + 44, so it is written as 0x2C and then 0x80 + 2 = 0x82. Four groups hold 28 bits, so
// 0xFFFFFFFF needs a fifth byte with its top four bits, 0x8F.
TEST(ByteStream, VarUIntWireForms) {
  struct Case {
    std::uint32_t value;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {0, {0x80}},
      {127, {0xFF}},
      {128, {0x00, 0x81}},
      {300, {0x2C, 0x82}},
      {0x3FFF, {0x7F, 0xFF}},
      {0x4000, {0x00, 0x00, 0x81}},
      {0x1FFFFF, {0x7F, 0x7F, 0xFF}},
      {0x200000, {0x00, 0x00, 0x00, 0x81}},
      {0x0FFFFFFF, {0x7F, 0x7F, 0x7F, 0xFF}},
      {0x10000000, {0x00, 0x00, 0x00, 0x00, 0x81}},
      {0xFFFFFFFF, {0x7F, 0x7F, 0x7F, 0x7F, 0x8F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ByteStream stream;
    ASSERT_TRUE(stream.WriteVarUInt(c.value));
    EXPECT_EQ(test::StreamBytes(stream), c.bytes);
    EXPECT_EQ(VarUIntSize(c.value), c.bytes.size());
    // Not 0, so that the case of the value 0 shows that the read stores its result.
    std::uint32_t back = 1;
    ASSERT_TRUE(stream.ReadVarUInt(back));
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(stream.Position(), stream.Size());
  }
}

TEST(ByteStream, VarUIntFromBadInput) {
  ByteStream stream;
  std::uint32_t value = 0;
  // Cut short before the byte with bit 7.
  Load(stream, {0x2C, 0x02});
  EXPECT_FALSE(stream.ReadVarUInt(value));
  EXPECT_FALSE(stream.IsOk());
  // A long run of continuation bytes: groups past 32 bits add nothing.
  std::vector<std::uint8_t> longRun(40, 0x7F);
  longRun.push_back(0xFF);
  Load(stream, longRun);
  ASSERT_TRUE(stream.ReadVarUInt(value));
  EXPECT_EQ(value, 0xFFFFFFFFu);
  EXPECT_TRUE(stream.IsOk());
  // The last group holds a 1 that belongs at bit 42, outside the value. A shift count taken modulo
  // 32 would put it at bit 10 and give 1025.
  Load(stream, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81});
  ASSERT_TRUE(stream.ReadVarUInt(value));
  EXPECT_EQ(value, 1u);
}

TEST(ByteStream, WordsInBothOrders) {
  ByteStream stream;
  const std::uint32_t words[] = {0x11223344, 0xA0B0C0D0};
  stream.WriteWords(words, 2);
  stream.WriteWordsBigEndian(words, 1);
  EXPECT_EQ(test::StreamBytes(stream), (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11, 0xD0, 0xC0, 0xB0,
                                                                  0xA0, 0x11, 0x22, 0x33, 0x44}));
  std::uint32_t back[2] = {};
  ASSERT_TRUE(stream.ReadWords(back, 2));
  EXPECT_EQ(back[1], 0xA0B0C0D0u);
  std::uint16_t halves[2] = {};
  // The last four bytes were written as one big-endian word, 11 22 33 44; read as big-endian
  // halves they keep their order, the high half first.
  ASSERT_TRUE(stream.ReadU16sBigEndian(halves, 2));
  EXPECT_EQ(halves[0], 0x1122);
  EXPECT_EQ(halves[1], 0x3344);
  // All 12 bytes are used up: the read fails, sets the flag and leaves the position at the end.
  EXPECT_FALSE(stream.ReadWordsBigEndian(back, 1));
  EXPECT_FALSE(stream.IsOk());
  EXPECT_EQ(stream.Position(), 12u);
}

TEST(ByteStream, ReadsStopAtTheEndAndAlignWithinIt) {
  ByteStream stream;
  Load(stream, {1, 2, 3, 4, 5, 6});
  std::uint8_t buffer[6];
  ASSERT_TRUE(stream.ReadBytes(buffer, 5));
  // One byte is left and two are asked for. The read takes neither, so the position stays at 5.
  EXPECT_FALSE(stream.ReadBytes(buffer, 2));
  EXPECT_FALSE(stream.IsOk());
  EXPECT_EQ(stream.Position(), 5u);
  // Rounding 5 up to a multiple of 4 would give 8, past the six bytes, so the position stops at
  // the size.
  stream.AlignRead(4);
  EXPECT_EQ(stream.Position(), 6u);
  // A read of no bytes succeeds even at the end and after a failed read.
  EXPECT_TRUE(stream.ReadBytes(buffer, 0));

  Load(stream, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_TRUE(stream.ReadBytes(buffer, 1));
  EXPECT_TRUE(stream.ReadBytes(buffer, 6));
  EXPECT_TRUE(stream.Skip(1));
  EXPECT_EQ(stream.Position(), 8u);
  // 8 is already a multiple of 4, so nothing is skipped.
  stream.AlignRead(4);
  EXPECT_EQ(stream.Position(), 8u);
  // One byte is left. Unlike ReadBytes, a refused Skip does not set the failure flag.
  EXPECT_FALSE(stream.Skip(2));
  EXPECT_TRUE(stream.IsOk());
}

// A block is a big-endian 32-bit length, the bytes, and zeros up to the next multiple of four. The
// length does not count the zeros: five bytes give 4 + 5 + 3 = 12, which with the four of the
// empty block makes 16.
TEST(ByteStream, BlocksAndTheirPadding) {
  ByteStream empty;
  ByteStream five;
  five.WriteBytes("abcde", 5);
  ByteStream outer;
  outer.WriteBlock(empty);
  EXPECT_EQ(test::StreamBytes(outer), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  outer.WriteBlock(five);
  EXPECT_EQ(outer.Size(), 16u);
  EXPECT_EQ(test::StreamBytes(outer),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}));

  ByteStream inner;
  // Old content shows that reading an empty block empties the target.
  inner.WriteBytes("junk", 4);
  outer.SetPosition(0);
  ASSERT_TRUE(outer.ReadBlock(inner));
  EXPECT_EQ(inner.Size(), 0u);
  ASSERT_TRUE(outer.ReadBlock(inner));
  EXPECT_EQ(test::StreamBytes(inner), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e'}));
  // The padding is consumed with its block, so a following block would start right here.
  EXPECT_EQ(outer.Position(), 16u);

  // A stream may write itself as a block.
  outer.WriteBlock(outer);
  // The 16 bytes already there, 4 of length and 16 of content, which needs no padding.
  EXPECT_EQ(outer.Size(), 36u);
}

TEST(ByteStream, BlocksLongerThanTheStreamFail) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {0, 0, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8},  // 9 bytes announced, 8 there
      {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4},  // rounding up must not wrap to 0
      {0xFF, 0xFF, 0xFF, 0xFD},              // nor to a small length
      {0, 0},                                // no whole length
  };
  for (const std::vector<std::uint8_t>& bytes : cases) {
    ByteStream stream;
    Load(stream, bytes);
    ByteStream inner;
    // A refused block must not leave the target with its old content.
    inner.WriteBytes("old", 3);
    EXPECT_FALSE(stream.ReadBlock(inner));
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(inner.Size(), 0u);
  }
}

// Bytes a shrink gave up keep their old values in the pages; growing again
// must zero them in every page it reaches, whole pages and partial ones.
TEST(ByteStream, ResizeZeroFillsTheBytesItRegrows) {
  // The counts kept fall on a page border (0, 32), on either side of one (31, 33), just inside the
  // first page (1) and inside the third (70 = 2 * 32 + 6).
  for (std::uint32_t kept : {0u, 1u, 31u, 32u, 33u, 70u}) {
    ByteStream stream;
    const std::vector<std::uint8_t> filled(130, 0xAB);
    ASSERT_TRUE(stream.WriteBytes(filled.data(), 130));
    ASSERT_TRUE(stream.Resize(kept));
    ASSERT_TRUE(stream.Resize(130));
    std::vector<std::uint8_t> expected(130, 0);
    std::fill_n(expected.begin(), kept, 0xAB);
    EXPECT_EQ(test::StreamBytes(stream), expected) << "kept " << kept;
  }
}

TEST(ByteStream, ResizeZeroFillsAndMoveEmptiesTheSource) {
  ByteStream stream;
  stream.WriteBytes("abcdefgh", 8);
  ASSERT_TRUE(stream.Resize(2));
  ASSERT_TRUE(stream.Resize(40));
  std::vector<std::uint8_t> expected(40, 0);
  expected[0] = 'a';
  expected[1] = 'b';
  EXPECT_EQ(test::StreamBytes(stream), expected);

  stream.SetPosition(3);
  stream.SetFailed();
  ByteStream moved;
  // The move takes content, position and failure flag along, and leaves the source as a fresh
  // stream that can be written again.
  moved.MoveFrom(stream);
  EXPECT_EQ(moved.Size(), 40u);
  EXPECT_EQ(moved.Position(), 3u);
  EXPECT_FALSE(moved.IsOk());
  EXPECT_EQ(stream.Size(), 0u);
  EXPECT_EQ(stream.Position(), 0u);
  EXPECT_TRUE(stream.IsOk());
  stream.WriteBytes("x", 1);
  EXPECT_EQ(test::StreamBytes(stream), (std::vector<std::uint8_t>{'x'}));

  ByteStream copy;
  ASSERT_TRUE(copy.CopyFrom(moved));
  EXPECT_EQ(test::StreamBytes(copy), expected);
  EXPECT_EQ(copy.Position(), 3u);
  // Clear drops the content and the failure flag but keeps the position, here 3 in an empty
  // stream.
  copy.Clear();
  EXPECT_EQ(copy.Size(), 0u);
  EXPECT_TRUE(copy.IsOk());
  EXPECT_EQ(copy.Position(), 3u);
}

// Collects what CopyToSink hands over. The expected offset grows with the bytes received, so a
// gap, an overlap or a wrong order between calls fails; the 100 must match the offset the test
// passes.
class RecordingSink final : public ByteStreamSink {
 public:
  bool WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::uint32_t length) override {
    EXPECT_EQ(offset, 100 + received.size());
    received.insert(received.end(), bytes, bytes + length);
    ++calls;
    return true;
  }
  std::vector<std::uint8_t> received;
  int calls = 0;
};

TEST(ByteStream, CopyToSinkByPageRuns) {
  ByteStream stream;
  std::vector<std::uint8_t> bytes(70);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i);
  }
  Load(stream, bytes);
  ASSERT_TRUE(stream.Skip(10));
  RecordingSink sink;
  // The copy starts at the stream's position, 10, and a run ends at a page border: 32 - 10 = 22
  // bytes, a whole page of 32, then the 6 from 64 to 69.
  ASSERT_TRUE(stream.CopyToSink(sink, 100, 60));
  EXPECT_EQ(sink.received, std::vector<std::uint8_t>(bytes.begin() + 10, bytes.end()));
  EXPECT_EQ(sink.calls, 3);  // 22 + 32 + 6
  // The copy moved the position to the end, so not even one more byte can be had.
  EXPECT_FALSE(stream.CopyToSink(sink, 0, 1));
}

TEST(ByteStream, SameBytesAcrossPagesWhateverThePositions) {
  std::vector<std::uint8_t> bytes(100);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7);
  }
  ByteStream a;
  ByteStream b;
  Load(a, bytes);
  Load(b, bytes);
  ASSERT_TRUE(b.Skip(10));
  // One stream stands at 0 and the other at 10: the whole contents are compared, not the rest
  // behind the positions.
  EXPECT_TRUE(a.HasSameBytes(b));
  // A change in the last page, a shorter copy, and two empty streams.
  bytes[99] ^= 1;
  Load(b, bytes);
  EXPECT_FALSE(a.HasSameBytes(b));
  bytes.pop_back();
  Load(b, bytes);
  EXPECT_FALSE(a.HasSameBytes(b));
  EXPECT_TRUE(ByteStream().HasSameBytes(ByteStream()));
}

TEST(ByteStream, RawOperationsInReservedRoom) {
  ByteStream stream;
  // The raw appends below write 20 bytes in all, well within the room reserved once here.
  ASSERT_TRUE(stream.ReserveAppend(64));
  const std::uint16_t halves[] = {0x0102, 0x0304};
  const std::uint32_t word = 0x05060708;
  stream.AppendBytesRaw("\x09", 1);
  // One byte is there, so three zeros follow to bring the size to 4.
  stream.AlignWriteRaw(4);
  stream.AppendU16sRaw(halves, 2);
  stream.AppendU16sBigEndianRaw(halves, 2);
  stream.AppendWordsRaw(&word, 1);
  stream.AppendWordsBigEndianRaw(&word, 1);
  EXPECT_EQ(test::StreamBytes(stream),
            (std::vector<std::uint8_t>{9, 0, 0, 0, 2, 1, 4, 3, 1, 2, 3, 4, 8, 7, 6, 5, 5, 6, 7, 8}));
  std::uint8_t byte = 0;
  std::uint16_t twoHalves[2] = {};
  std::uint32_t oneWord = 0;
  stream.TakeBytesRaw(&byte, 1);
  // Steps over those three zeros; without it the halves would be read from offset 1.
  stream.AlignRead(4);
  stream.TakeU16sRaw(twoHalves, 2);
  EXPECT_EQ(twoHalves[1], 0x0304);
  stream.TakeU16sBigEndianRaw(twoHalves, 2);
  EXPECT_EQ(twoHalves[0], 0x0102);
  stream.TakeWordsRaw(&oneWord, 1);
  EXPECT_EQ(oneWord, word);
  stream.TakeWordsBigEndianRaw(&oneWord, 1);
  EXPECT_EQ(oneWord, word);
  EXPECT_TRUE(stream.IsOk());
  // Past the end a raw read has no result to return: it stores 0 over the old word and sets the
  // failure flag.
  stream.TakeWordsRaw(&oneWord, 1);
  EXPECT_EQ(oneWord, 0u);
  EXPECT_FALSE(stream.IsOk());
}

}  // namespace
}  // namespace nubrio
