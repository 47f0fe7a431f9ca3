#include "platform/time/TimeZone.h"

#include <ctime>
#include <mutex>

#include "platform/time/FileTime.h"
#include "platform/time/SystemTime.h"

namespace nubrio::platform {

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kMaxTicks = 0x7FFF'FFFF'FFFF'FFFF;

std::once_flag g_zoneLoaded;

void EnsureZoneLoaded() {
  std::call_once(g_zoneLoaded, [] { tzset(); });
}

// Shifts a FILETIME by a number of seconds, refusing results outside the
// range a FILETIME can hold.
bool ShiftTicks(uint64_t ticks, int64_t seconds, uint64_t& out) {
  int64_t delta = 0;
  int64_t shifted = 0;
  if (ticks > static_cast<uint64_t>(kMaxTicks) || __builtin_mul_overflow(seconds, kTicksPerSecond, &delta) ||
      __builtin_add_overflow(static_cast<int64_t>(ticks), delta, &shifted) || shifted < 0) {
    return false;
  }
  out = static_cast<uint64_t>(shifted);
  return true;
}

// Whole seconds since 1970 of a FILETIME without its top bit (floor, so that
// the sub-second part never changes the offset chosen).
int64_t TicksToUnixSeconds(uint64_t ticks) {
  const int64_t sinceEpoch = static_cast<int64_t>(ticks) - kFileTimeUnixEpoch;
  return sinceEpoch / kTicksPerSecond - (sinceEpoch % kTicksPerSecond < 0 ? 1 : 0);
}

BOOL Fail() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

int64_t LocalOffsetAt(int64_t utcSeconds) {
  EnsureZoneLoaded();
  const time_t when = static_cast<time_t>(utcSeconds);
  tm fields{};
  if (localtime_r(&when, &fields) == nullptr) {
    return 0;
  }
  return fields.tm_gmtoff;
}

int64_t LocalSecondsToUtc(int64_t localSeconds) {
  // Zones change their offset at most once within a day, so the offsets a
  // day before and a day after are the only candidates.
  constexpr int64_t kDay = 86'400;
  const int64_t before = localSeconds - LocalOffsetAt(localSeconds - kDay);
  const int64_t after = localSeconds - LocalOffsetAt(localSeconds + kDay);
  const bool beforeFits = before + LocalOffsetAt(before) == localSeconds;
  const bool afterFits = after + LocalOffsetAt(after) == localSeconds;
  if (beforeFits && afterFits) {
    return before < after ? before : after;
  }
  return afterFits ? after : before;
}

void ReloadTimeZone() {
  EnsureZoneLoaded();
  tzset();
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (utc == nullptr || local == nullptr || FileTimeToTicks(*utc) > static_cast<uint64_t>(kMaxTicks)) {
    return Fail();
  }
  const uint64_t ticks = FileTimeToTicks(*utc);
  uint64_t shifted = 0;
  if (!ShiftTicks(ticks, LocalOffsetAt(TicksToUnixSeconds(ticks)), shifted)) {
    return Fail();
  }
  *local = TicksToFileTime(shifted);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  if (utc == nullptr || local == nullptr || FileTimeToTicks(*local) > static_cast<uint64_t>(kMaxTicks)) {
    return Fail();
  }
  const uint64_t ticks = FileTimeToTicks(*local);
  const int64_t localSeconds = TicksToUnixSeconds(ticks);
  uint64_t shifted = 0;
  if (!ShiftTicks(ticks, LocalSecondsToUtc(localSeconds) - localSeconds, shifted)) {
    return Fail();
  }
  *utc = TicksToFileTime(shifted);
  return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     SYSTEMTIME* local) {
  FILETIME utcTime;
  FILETIME localTime;
  if (zone != nullptr || !SystemTimeToFileTime(utc, &utcTime) ||
      !FileTimeToLocalFileTime(&utcTime, &localTime)) {
    return Fail();
  }
  return FileTimeToSystemTime(&localTime, local);
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                     SYSTEMTIME* utc) {
  FILETIME localTime;
  FILETIME utcTime;
  if (zone != nullptr || !SystemTimeToFileTime(local, &localTime) ||
      !LocalFileTimeToFileTime(&localTime, &utcTime)) {
    return Fail();
  }
  return FileTimeToSystemTime(&utcTime, utc);
}

}  // namespace nubrio::platform
