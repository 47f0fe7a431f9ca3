#pragma once

// The open flags shared by files (DiskFile, MappedFile) and Palm databases.

#include <cstdint>

#include "platform/Types.h"

namespace nubrio::OpenFlag {

inline constexpr uint32_t kRead = 1;
inline constexpr uint32_t kWrite = 2;
// The creation mode is the value under this mask.
inline constexpr uint32_t kCreationMask = 28;
inline constexpr uint32_t kCreateNew = 4;
inline constexpr uint32_t kOpenExisting = 8;
inline constexpr uint32_t kOpenAlways = 12;
inline constexpr uint32_t kTruncateExisting = 16;
inline constexpr uint32_t kCreateAlways = 20;
inline constexpr uint32_t kShareRead = 32;
inline constexpr uint32_t kShareWrite = 64;
// Files: deleted when closed. Palm databases: held in memory only.
inline constexpr uint32_t kDeleteOnClose = 128;
inline constexpr uint32_t kMemoryOnly = 128;
inline constexpr uint32_t kHidden = 0x100;
// Palm databases: a shared file, closed between write-backs.
inline constexpr uint32_t kSharedFile = 0x400;

// The attributes argument of the open operations.
inline constexpr uint32_t kAttributeReadOnly = 0x100;
inline constexpr uint32_t kAttributeDefault = 128;

// The platform's creation disposition for the creation mode of flags; open
// existing when the mode is none of the five.
[[nodiscard]] platform::DWORD CreationDisposition(uint32_t flags);
// The platform's sharing bits for flags.
[[nodiscard]] platform::DWORD ShareMode(uint32_t flags);

}  // namespace nubrio::OpenFlag
