/*
 * Checks the free-space call on the device root and on a mounted storage card. The numbers must be
 * in order among themselves, and the total must match what a separate Python process reports for
 * the same host folder. Where Python gives no answer only the first check applies.
 */
#include "platform/fs/DiskSpace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/fs/DevicePath.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::platform {
namespace {

// The host's own report of a folder's total and free bytes, from Debian's
// python3; empty when it cannot be run.
std::string PythonDiskUsage(const std::filesystem::path& folder) {
  const std::string command =
      "python3 -c 'import shutil,sys; u=shutil.disk_usage(sys.argv[1]); print(u.total, u.free)' '" + folder.string() +
      "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return {};
  }
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  // If the command prints nothing, as when python3 is missing, fgets returns null and the caller
  // sees an empty string.
  return read ? std::string(line) : std::string();
}

TEST(DiskSpaceTest, RootAndCardsReportTheirHostFileSystem) {
  test::TempDeviceRoot root;
  const std::filesystem::path card = root / "card";
  std::filesystem::create_directories(card);
  SetStorageCards({card});
  for (const char16_t* folder : {u"\\", u"\\Storage Card"}) {
    ULARGE_INTEGER free;
    ULARGE_INTEGER total;
    ULARGE_INTEGER totalFree;
    ASSERT_TRUE(GetDiskFreeSpaceExW(folder, &free, &total, &totalFree));
    EXPECT_GT(total.QuadPart, 0u);
    // The caller's share may be smaller than all free space, for instance where a file system
    // keeps blocks in reserve, so the two are not compared for equality.
    EXPECT_LE(free.QuadPart, totalFree.QuadPart);
    EXPECT_LE(totalFree.QuadPart, total.QuadPart);
    const std::string oracle = PythonDiskUsage(*HostPathOf(folder));
    if (oracle.empty()) {
      continue;
    }
    unsigned long long pythonTotal = 0;
    unsigned long long pythonFree = 0;
    ASSERT_EQ(std::sscanf(oracle.c_str(), "%llu %llu", &pythonTotal, &pythonFree), 2);
    // The total does not move; the free space may, as others write.
    EXPECT_EQ(total.QuadPart, pythonTotal);
  }
  // Empties the global card list before the folder it points into goes away with root.
  SetStorageCards({});
}

TEST(DiskSpaceTest, NullResultsAndBadPaths) {
  test::TempDeviceRoot root;
  EXPECT_TRUE(GetDiskFreeSpaceExW(u"\\", nullptr, nullptr, nullptr));
  ULARGE_INTEGER total;
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"\\missing folder", nullptr, &total, nullptr));
  // A lone surrogate has no UTF-8 form, so no host path can be made from this name.
  const char16_t bad[] = {u'\\', 0xD800, 0};
  EXPECT_FALSE(GetDiskFreeSpaceExW(bad, nullptr, &total, nullptr));
}

}  // namespace
}  // namespace nubrio::platform
