/*
 * Checks the saved records of two views: the picture's carries a 32-bit word, the cover's carries
 * none. Both are written to a byte stream, which is rewound before reading, and malformed bytes
 * must be refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/stream/ByteStream.h"
#include "reader/picture/PictureStateRecords.h"

namespace nubrio {
namespace {

void Fill(ByteStream& stream, const std::vector<std::uint8_t>& bytes) {
  EXPECT_TRUE(stream.WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  // Without the rewind a refusal could come from reading at the end of the stream, not from the
  // bytes under test.
  stream.SetPosition(0);
}

TEST(PictureStateRecords, RoundTrip) {
  ByteStream stream;
  ASSERT_TRUE(WritePictureViewRecord(0xA1B2C3D4, stream));
  ASSERT_TRUE(WriteCoverViewRecord(stream));
  EXPECT_EQ(stream.Size(), 20u);
  EXPECT_EQ(stream.ByteAt(0), 'I');
  // The picture record fills bytes 0 to 11, so its reader must stop exactly at 12 for the cover's
  // to succeed.
  EXPECT_EQ(stream.ByteAt(12), 'C');
  stream.SetPosition(0);
  std::uint32_t word = 0;
  EXPECT_TRUE(ReadPictureViewRecord(stream, word));
  EXPECT_EQ(word, 0xA1B2C3D4u);
  EXPECT_TRUE(ReadCoverViewRecord(stream));
}

TEST(PictureStateRecords, WrongMagicVersionOrLengthIsRefusedAndKeepsTheWord) {
  const std::vector<std::vector<std::uint8_t>> pictures = {
      {'I', 'M', 'V', 'W', 0, 0, 0, 2, 0, 0, 0, 9},
      {'I', 'M', 'V', 'X', 0, 0, 0, 1, 0, 0, 0, 9},
      {'I', 'M', 'V', 'W', 0, 0, 0, 1, 0, 0, 0},
      {},
  };
  for (const std::vector<std::uint8_t>& bytes : pictures) {
    ByteStream stream;
    Fill(stream, bytes);
    // The caller's word must survive a failed read, even when the record breaks off inside it, as
    // the 11-byte one does.
    std::uint32_t word = 77;
    EXPECT_FALSE(ReadPictureViewRecord(stream, word)) << bytes.size();
    EXPECT_EQ(word, 77u);
  }
  const std::vector<std::vector<std::uint8_t>> covers = {
      {'C', 'O', 'V', 'R', 0, 0, 0, 2},
      {'C', 'O', 'V', 'S', 0, 0, 0, 1},
      {'C', 'O', 'V', 'R', 0, 0, 0},
  };
  for (const std::vector<std::uint8_t>& bytes : covers) {
    ByteStream stream;
    Fill(stream, bytes);
    EXPECT_FALSE(ReadCoverViewRecord(stream)) << bytes.size();
  }
}

}  // namespace
}  // namespace nubrio
