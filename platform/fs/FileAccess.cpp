#include "platform/fs/FileAccess.h"

#include <sys/stat.h>

namespace nubrio::platform {

mode_t ReplacementMode(const std::filesystem::path& replaced) {
  struct stat info {};
  if (::stat(replaced.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return kPrivateFileMode;
  }
  // Set-id and sticky bits are no one's business in a saved file.
  return info.st_mode & 0777;
}

bool GiveReplacementMode(int fd, const std::filesystem::path& replaced) {
  return ::fchmod(fd, ReplacementMode(replaced)) == 0;
}

}  // namespace nubrio::platform
