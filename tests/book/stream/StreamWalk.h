#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "core/encoding/Encoding.h"
#include "core/text/TextStream.h"

namespace nubrio::test {

inline std::string UnitsToUtf8(const char16_t* units, size_t count) {
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(units), count * 2);
  size_t size = 0;
  (void)ConvertToUtf8(bytes, kCodePageUtf16, nullptr, size);
  std::string text(size, '\0');
  if (size > 0) (void)ConvertToUtf8(bytes, kCodePageUtf16, reinterpret_cast<uint8_t*>(text.data()), size);
  return text;
}

// The whole text of section 0, chunk by chunk (each released before the
// next), as UTF-8; the walk's failure is written into the text.
inline std::string WalkStreamText(TextStream& stream) {
  std::string text;
  uint32_t length = stream.GetTextLength();
  for (uint32_t offset = 0; offset < length;) {
    ChunkDescriptor chunk;
    if (!stream.GetChunk(offset, chunk, 0, false)) return text + "<fail at " + std::to_string(offset) + ">";
    text += UnitsToUtf8(chunk.Units(), chunk.length);
    stream.ReleaseChunk(chunk.chunkId);
    uint32_t next = chunk.recordStart + chunk.decodedLength;
    if (next <= offset) return text + "<stuck at " + std::to_string(offset) + ">";
    offset = next;
  }
  return text;
}

// Two offsets of one chunk get the same chunk, lent twice: the count of
// chunks held (as the stream tells it) goes to 1, then 0, as it comes back.
template <typename HeldCount>
void ExpectOneChunkLentTwice(TextStream& stream, uint32_t first, uint32_t second, uint32_t start,
                             HeldCount held) {
  ChunkDescriptor a;
  ChunkDescriptor b;
  ASSERT_TRUE(stream.GetChunk(first, a, 0, false));
  ASSERT_TRUE(stream.GetChunk(second, b, 0, false));
  EXPECT_EQ(a.start, start);
  EXPECT_EQ(a.chunkId, b.chunkId);
  EXPECT_EQ(a.data, b.data);
  stream.ReleaseChunk(a.chunkId);
  EXPECT_EQ(held(), 1u);
  stream.ReleaseChunk(b.chunkId);
  EXPECT_EQ(held(), 0u);
}

}  // namespace nubrio::test
