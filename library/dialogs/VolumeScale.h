#pragma once

// The volume slider's mapping between the player's 16-bit volume and the
// slider's 0 to 32767: the slider moves along the square root of the
// volume, so that the quiet end gets most of its travel.

#include <cstdint>
#include <optional>

namespace nubrio {

namespace VolumeScale {
inline constexpr std::uint32_t kLargestPosition = 32767;
inline constexpr std::uint32_t kLargestVolume = 65535;

// The slider position that shows a volume: the inverse of VolumeOfPosition
// (a position moved to and back reads the volume it set), rounded.
[[nodiscard]] std::uint32_t PositionOfVolume(std::uint32_t volume);
// The volume a position sets; none for position 0 or a result outside 1
// to 65535, which leave the volume as it was.
[[nodiscard]] std::optional<std::uint32_t> VolumeOfPosition(std::uint32_t position);
}  // namespace VolumeScale

}  // namespace nubrio
