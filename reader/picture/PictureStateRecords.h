#pragma once

// The small records that the picture view ("IMVW": magic, version 1, the
// view's state word) and the cover view ("COVR": tag, version 1) append to
// a history entry's state stream. All words are big-endian.

#include <cstdint>

namespace nubrio {

class ByteStream;

inline constexpr std::uint32_t kPictureViewMagic = 0x494D5657;  // "IMVW"
inline constexpr std::uint32_t kCoverViewMagic = 0x434F5652;    // "COVR"
inline constexpr std::uint32_t kStateRecordVersion = 1;

// False when the stream cannot grow.
[[nodiscard]] bool WritePictureViewRecord(std::uint32_t stateWord, ByteStream& stream);
// Needs 12 bytes left; reads the magic and the version and, only when both
// match, the state word. On failure stateWord keeps its value.
[[nodiscard]] bool ReadPictureViewRecord(ByteStream& stream, std::uint32_t& stateWord);

[[nodiscard]] bool WriteCoverViewRecord(ByteStream& stream);
// Needs 8 bytes left beginning with the tag and version 1.
[[nodiscard]] bool ReadCoverViewRecord(ByteStream& stream);

}  // namespace nubrio
