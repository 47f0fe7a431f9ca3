#pragma once

// The places of a frame set's frames in a saved place's stream, ahead of
// the content's own state (after the focused frame path when there is
// one): "FRMS", version 1, the number of frames, the index of the focused
// frame (all ones for none), then for each frame its URL with its anchor (a count of UTF-16 units, then the
// units, two to a word), its position value, its flag word and its own
// state (a count of bytes, then the bytes, padded to a word), all
// big-endian. Streams come from annotation files, so every count is held
// to a cap and to what the stream still holds.

#include <cstdint>
#include <memory>
#include <vector>

#include "reader/view/HistoryEntry.h"

namespace nubrio {

class ByteStream;

inline constexpr std::uint32_t kFrameStatesTag = 0x46524D53;  // "FRMS"
inline constexpr std::uint32_t kFrameStatesVersion = 1;
// A frame set holds no more frames than its declaration lets it.
inline constexpr std::uint32_t kMaxSavedFrames = 16;
inline constexpr std::uint32_t kMaxSavedUrlUnits = 4096;
inline constexpr std::uint32_t kMaxSavedFrameState = 64 * 1024;

enum class FrameStates : std::uint8_t {
  kAbsent,  // the stream goes on with something else (or ends)
  kRead,
  kBad,  // another version, a count past a cap or past the stream
};

inline constexpr std::uint32_t kNoSavedFocus = 0xFFFFFFFF;

// Appends the record; false when a place is past a cap or the stream
// cannot grow.
[[nodiscard]] bool WriteFrameStateRecord(ByteStream& stream, const std::vector<const HistoryEntry*>& places,
                                         std::uint32_t focused);
// Reads the record at the read position, which is left after it; when the
// record is absent or bad the read position is kept. A focused index past
// the places reads as none.
[[nodiscard]] FrameStates ReadFrameStateRecord(ByteStream& stream, std::vector<std::unique_ptr<HistoryEntry>>& places,
                                               std::uint32_t& focused);

}  // namespace nubrio
