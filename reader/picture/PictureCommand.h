#pragma once

#include <cstdint>

namespace nubrio::PictureCommand {

// The reader actions that reach the picture as commands: 13 and 14 (larger
// and smaller text) zoom as kZoomIn and kZoomOut do; 26-39 are the
// picture's own, and its bar's buttons send them.
inline constexpr std::uint32_t kZoomInPointer = 26;
inline constexpr std::uint32_t kZoomOutPointer = 27;
inline constexpr std::uint32_t kZoomToFit = 28;
inline constexpr std::uint32_t kZoomOneToOne = 29;
inline constexpr std::uint32_t kZoomIn = 30;
inline constexpr std::uint32_t kZoomToWidth = 31;
inline constexpr std::uint32_t kZoomOut = 32;
inline constexpr std::uint32_t kPanPointer = 37;
inline constexpr std::uint32_t kScroll = 39;
inline constexpr std::uint32_t kFirst = 26;
inline constexpr std::uint32_t kLast = 39;

}  // namespace nubrio::PictureCommand
