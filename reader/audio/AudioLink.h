#pragma once

// An audio link: "name#3;5,7" names the audio (a file, or a book whose
// records hold the tracks) and, after the "#", the record numbers of its
// tracks, separated by ";" or ",". Without a "#" the name is one track.
// A link names at most kMaxAudioLinkRecords records: the numbers after
// those are not read, however long the link is.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text/StringSlice.h"

namespace nubrio {

inline constexpr std::size_t kMaxAudioLinkRecords = 256;

struct AudioLink {
  StringSlice name;
  std::vector<std::int32_t> records;
};

// Each number reads as a C library's decimal conversion would: blanks, a
// sign, the digits up to the first other character (0 when there are
// none), held to the range of 32 bits. False only when memory runs out.
[[nodiscard]] bool ParseAudioLink(const StringSlice& link, AudioLink& parsed);

}  // namespace nubrio
