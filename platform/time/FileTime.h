#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace nubrio::platform {

// FILETIME counts 100-nanosecond intervals since 1601-01-01 UTC; the host
// counts from 1970-01-01.
inline constexpr int64_t kFileTimeTicksPerSecond = 10'000'000;
inline constexpr int64_t kFileTimeUnixEpoch = 116'444'736'000'000'000;  // 1970-01-01 in ticks

[[nodiscard]] constexpr uint64_t FileTimeToTicks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

[[nodiscard]] constexpr FILETIME TicksToFileTime(uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Host time (seconds and nanoseconds since 1970) as a FILETIME; times before
// 1601 clamp to 0.
[[nodiscard]] constexpr FILETIME UnixTimeToFileTime(int64_t seconds, int64_t nanoseconds) {
  // Seconds before 1601 or so far ahead that the tick count overflows clamp.
  constexpr int64_t kMinSeconds = -kFileTimeUnixEpoch / kFileTimeTicksPerSecond;
  constexpr int64_t kMaxSeconds = (INT64_MAX - kFileTimeUnixEpoch) / kFileTimeTicksPerSecond - 1;
  if (seconds < kMinSeconds) {
    return FILETIME{};
  }
  if (seconds > kMaxSeconds) {
    seconds = kMaxSeconds;
  }
  int64_t ticks = kFileTimeUnixEpoch + seconds * kFileTimeTicksPerSecond + nanoseconds / 100;
  return TicksToFileTime(static_cast<uint64_t>(ticks < 0 ? 0 : ticks));
}

}  // namespace nubrio::platform
