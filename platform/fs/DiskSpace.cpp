/*
 * Answers a free-space query by turning the device path into a host folder, asking statvfs about
 * it and converting block counts to bytes. The results are written only after both steps succeed,
 * so a failed call leaves them untouched.
 */
#include "platform/fs/DiskSpace.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <limits>
#include <string_view>

#include "platform/fs/DevicePath.h"
#include "platform/fs/FileObject.h"

namespace nubrio::platform {

namespace {

// Blocks times the fragment size, held at the largest value rather than
// wrapping on a file system that reports more than 64 bits can hold.
std::uint64_t Bytes(std::uint64_t blocks, std::uint64_t blockSize) {
  // Dividing the maximum first shows whether the product would overflow without computing it; the
  // zero test keeps the division defined.
  if (blockSize != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / blockSize) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return blocks * blockSize;
}

}  // namespace

BOOL GetDiskFreeSpaceExW(const WCHAR* directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree) {
  const std::optional<std::filesystem::path> host =
      HostPathOf(directory != nullptr ? std::u16string_view(directory) : std::u16string_view(u"\\"));
  if (!host) {
    return FALSE;
  }
  struct statvfs figures {};
  if (::statvfs(host->c_str(), &figures) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  // statvfs counts blocks in f_frsize units, so 1000 blocks of 4096 give 4,096,000 bytes; f_bsize
  // stands in when that field is zero.
  const std::uint64_t unit = figures.f_frsize != 0 ? figures.f_frsize : figures.f_bsize;
  if (freeToCaller != nullptr) {
    freeToCaller->QuadPart = Bytes(figures.f_bavail, unit);
  }
  if (total != nullptr) {
    total->QuadPart = Bytes(figures.f_blocks, unit);
  }
  if (totalFree != nullptr) {
    totalFree->QuadPart = Bytes(figures.f_bfree, unit);
  }
  return TRUE;
}

}  // namespace nubrio::platform
