#pragma once

// The blocks of a saved place's stream that the document view itself reads
// and writes: the focused frame path ("EBAR", version 1, a count and the
// path's words, all big-endian) at the stream's start, and the "LTTS"
// section of a saved two-pane window at the end of the content's state.
// Streams come from annotation files, so nothing read is trusted.

#include <cstdint>
#include <vector>

namespace nubrio {

class ByteStream;

inline constexpr std::uint32_t kFrameBlockTag = 0x45424152;  // "EBAR"
inline constexpr std::uint32_t kFrameBlockVersion = 1;
inline constexpr std::uint32_t kPaneRecordTag = 0x4C545453;  // "LTTS"

enum class FrameBlock : std::uint8_t {
  kAbsent,  // the stream holds only the content's state
  kRead,
  kBad,  // another version, or more words than the stream holds
};

// Appends the block; false when the stream cannot grow.
[[nodiscard]] bool WriteFrameBlock(ByteStream& stream, const std::vector<std::uint32_t>& path);
// Reads the block from the stream's start and leaves the read position
// after it, or at 0 when there is none.
[[nodiscard]] FrameBlock ReadFrameBlock(ByteStream& stream, std::vector<std::uint32_t>& path);
// Whether the stream holds the section, scanning from the read position
// (rounded up to a multiple of 4); offset is then where the window's
// record goes on after its three tags. The read position is kept.
[[nodiscard]] bool FindSavedPane(ByteStream& stream, std::uint32_t& offset);

}  // namespace nubrio
