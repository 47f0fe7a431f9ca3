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

}  // namespace nubrio::bench
