/*
 * Turns the packed open flags into the creation and sharing arguments the platform's file calls
 * take.
 */
#include "core/files/OpenFlags.h"

#include "platform/fs/FileApi.h"

namespace nubrio::OpenFlag {

platform::DWORD CreationDisposition(uint32_t flags) {
  // Flags 46 are 2 + 12 + 32; the mask 28 leaves 12, which is kOpenAlways.
  switch (flags & kCreationMask) {
    case kCreateNew: return platform::CREATE_NEW;
    case kOpenAlways: return platform::OPEN_ALWAYS;
    case kTruncateExisting: return platform::TRUNCATE_EXISTING;
    case kCreateAlways: return platform::CREATE_ALWAYS;
    default: return platform::OPEN_EXISTING;
  }
}

platform::DWORD ShareMode(uint32_t flags) {
  return ((flags & kShareRead) != 0 ? platform::FILE_SHARE_READ : 0) |
         ((flags & kShareWrite) != 0 ? platform::FILE_SHARE_WRITE : 0);
}

}  // namespace nubrio::OpenFlag
