/*
 * Writes and reads the frame path block at the start of a saved place's stream, and searches the
 * stream for the pane section. After ReadFrameBlock has read a block or found none, the read
 * position stands where the content's state begins. FindSavedPane scans on from the current
 * position by absolute offsets and does not move it. A count or length from the stream is held
 * against the bytes present before it is used.
 */
#include "library/host/SavedPlace.h"

#include "core/stream/ByteStream.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kFrameBlockHead = 12;
constexpr std::uint32_t kPaneTags = 12;

std::uint32_t WordAt(const ByteStream& stream, std::uint32_t at) {
  return (std::uint32_t{stream.ByteAt(at)} << 24) | (std::uint32_t{stream.ByteAt(at + 1)} << 16) |
         (std::uint32_t{stream.ByteAt(at + 2)} << 8) | stream.ByteAt(at + 3);
}

}  // namespace

bool WriteFrameBlock(ByteStream& stream, const std::vector<std::uint32_t>& path) {
  std::uint64_t words = std::uint64_t{3} + path.size();
  // The size is worked out in 64 bits and the whole block reserved first, so a refusal here leaves
  // no partial block in the stream.
  if (words * 4 > 0xFFFFFFFFull || !stream.ReserveAppend(static_cast<std::uint32_t>(words * 4))) {
    return false;
  }
  const std::uint32_t head[3] = {kFrameBlockTag, kFrameBlockVersion, static_cast<std::uint32_t>(path.size())};
  stream.AppendWordsBigEndianRaw(head, 3);
  stream.AppendWordsBigEndianRaw(path.data(), static_cast<std::uint32_t>(path.size()));
  return true;
}

FrameBlock ReadFrameBlock(ByteStream& stream, std::vector<std::uint32_t>& path) {
  path.clear();
  stream.SetPosition(0);
  if (stream.Remaining() < kFrameBlockHead) {
    return FrameBlock::kAbsent;
  }
  std::uint32_t head[3];
  stream.TakeWordsBigEndianRaw(head, 3);
  if (head[0] != kFrameBlockTag) {
    stream.SetPosition(0);
    return FrameBlock::kAbsent;
  }
  // The count is compared with what remains before it is multiplied, so a
  // count near 2^32 cannot wrap into a small size.
  if (head[1] != kFrameBlockVersion || head[2] > stream.Remaining() / 4) {
    // The path is empty in this case, and the read position stays after the head instead of going
    // back to 0.
    return FrameBlock::kBad;
  }
  path.resize(head[2]);
  stream.TakeWordsBigEndianRaw(path.data(), head[2]);
  return FrameBlock::kRead;
}

bool FindSavedPane(ByteStream& stream, std::uint32_t& offset) {
  std::uint64_t at = (std::uint64_t{stream.Position()} + 3) & ~std::uint64_t{3};
  const std::uint64_t size = stream.Size();
  while (at < size && size - at > kPaneTags) {
    std::uint64_t first = at;
    bool tags = true;
    for (int i = 0; i < 3 && tags; ++i) {
      tags = WordAt(stream, static_cast<std::uint32_t>(at)) == kPaneRecordTag;
      at += 4;
    }
    // A section has its length word before the tags.
    if (!tags || first < 4) {
      continue;
    }
    std::uint64_t lengthAt = first - 4;
    std::uint64_t length = WordAt(stream, static_cast<std::uint32_t>(lengthAt));
    // The length counts from the first tag: with the tags at 8 in a stream of 40 bytes, the word
    // at 4 must lie between 12 and 32, and offset becomes 20.
    if (length >= kPaneTags && length <= size - (lengthAt + 4)) {
      offset = static_cast<std::uint32_t>(first + kPaneTags);
      return true;
    }
  }
  return false;
}

}  // namespace nubrio
