/*
 * Maps volumes to slider positions by the square of their share, and back by the square root.
 */
#include "library/dialogs/VolumeScale.h"

#include <algorithm>
#include <cmath>

namespace nubrio::VolumeScale {

std::uint32_t PositionOfVolume(std::uint32_t volume) {
  // Volumes above the largest are cut to it. Volume 32768 is about half, so its position is about
  // a quarter, 8192.
  const double share = static_cast<double>(std::min(volume, kLargestVolume)) / kLargestVolume;
  return static_cast<std::uint32_t>(std::lround(kLargestPosition * share * share));
}

std::optional<std::uint32_t> VolumeOfPosition(std::uint32_t position) {
  if (position == 0 || position > kLargestPosition) {
    return std::nullopt;
  }
  const double volume = (std::sqrt(static_cast<double>(position)) / std::sqrt(double{kLargestPosition})) * kLargestVolume;
  if (volume < 1 || volume > kLargestVolume) {
    return std::nullopt;
  }
  // The fraction is dropped: position 1 gives 362.04, hence 362.
  return static_cast<std::uint32_t>(volume);
}

}  // namespace nubrio::VolumeScale
