#pragma once

// What the benchmark programs share: percentiles of timed samples, the
// dense screen the reader's figures run on, and temporary folders that go
// when the program ends.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/fs/DevicePath.h"

namespace nubrio::bench {

// The sample at the given share of the sorted samples (0.5 the median), 0
// when there is none.
inline double Percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// 480x640 at 192 dpi: the handheld the reader's figures are quoted for.
inline platform::BackendOptions DenseScreen() {
  platform::BackendOptions options;
  options.width = 480;
  options.height = 640;
  options.dpi = 192;
  return options;
}

// Removes the folder and everything in it when the program exits.
inline void RemoveAtExit(const std::filesystem::path& folder) {
  static std::mutex guard;
  static std::vector<std::filesystem::path> folders;
  const std::lock_guard<std::mutex> lock(guard);
  if (folders.empty()) {
    std::atexit([] {
      for (const std::filesystem::path& each : folders) {
        std::error_code ignored;
        std::filesystem::remove_all(each, ignored);
      }
    });
  }
  folders.push_back(folder);
}

// A folder of this run's own, set as the device root the first time it is
// asked for (for this process and for the programs it starts) and removed
// at exit: two benchmark programs running at once (two developers, or one
// beside the tests) never write over each other's inputs while the other
// has them mapped.
inline const std::filesystem::path& RunRoot() {
  static const std::filesystem::path root = [] {
    char folder[] = "/tmp/nubrio-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
      std::abort();
    }
    RemoveAtExit(folder);
    ::setenv("NUBRIO_ROOT", folder, 1);
    platform::SetDeviceRoot(folder);
    return std::filesystem::path(folder);
  }();
  return root;
}

}  // namespace nubrio::bench
