#pragma once

// The ids of the reader's string-table texts that the views and the frame
// show by number (French texts sit at the English id plus 1000).

#include <cstdint>

namespace nubrio {

namespace StringId {
inline constexpr std::uint32_t kNotEnoughMemory = 5034;
inline constexpr std::uint32_t kPleaseWaitMemoryCard = 5108;
// Texts the reader shows without an id of their own in the string table;
// the ids are ours.
inline constexpr std::uint32_t kCouldNotOpen = 5900;
inline constexpr std::uint32_t kInformation = 5901;
inline constexpr std::uint32_t kNoAnnotation = 5902;
inline constexpr std::uint32_t kNoSuchFile = 5920;
inline constexpr std::uint32_t kFolderNotBook = 5921;
inline constexpr std::uint32_t kSaveFailed = 5922;
// "Error", the caption of the reader's error boxes.
inline constexpr std::uint32_t kError = 5018;
// A page script stopped on an error: the engine's sentence, then the error
// with the script's name and line.
inline constexpr std::uint32_t kScriptRunError = 5923;
}  // namespace StringId

}  // namespace nubrio
