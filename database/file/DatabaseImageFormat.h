#pragma once

// The fixed parts of a database file: a Palm database of type "DUMP" and
// creator "XELO" whose record 0 starts with a 12-byte header.

#include <cstdint>

#include "core/palm/PalmDatabase.h"

namespace nubrio {

inline constexpr DatabaseType kDatabaseFileType{FourCc("DUMP")};
inline constexpr DatabaseCreator kDatabaseFileCreator{FourCc("XELO")};

inline constexpr std::uint8_t kImageMagic[4] = {'D', 'U', 'M', 'P'};
inline constexpr std::uint32_t kImageHeaderSize = 12;
// Written by saves; loads take every version below kFirstUnknownVersion.
inline constexpr std::uint32_t kImageVersion = 1;
inline constexpr std::uint32_t kFirstUnknownVersion = 2;

}  // namespace nubrio
