#include "platform/time/TimeZone.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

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

namespace {

int64_t AskOffsetAt(int64_t utcSeconds) {
  const time_t when = static_cast<time_t>(utcSeconds);
  tm fields{};
  if (localtime_r(&when, &fields) == nullptr) {
    return 0;
  }
  return fields.tm_gmtoff;
}

// The zone's offsets over spans of about a year, found once: asked every
// week, and where two answers differ, asked by halves for the second of the
// change. Zones change their offset far less often than weekly, so between
// two changes found the offset holds. Each thread keeps its own; reloading
// the zone drops them all.
constexpr int64_t kWeek = 7 * 86'400;
constexpr int64_t kSpanWeeks = 53;
constexpr size_t kMaxSpans = 1024;

std::atomic<uint64_t> g_zoneGeneration{0};

struct ZoneSpan {
  std::vector<std::pair<int64_t, int64_t>> changes;  // (first second, offset from then on)
};

struct ZoneCache {
  uint64_t generation = 0;
  std::unordered_map<int64_t, ZoneSpan> spans;
};

thread_local ZoneCache t_zoneCache;

ZoneSpan FindChanges(int64_t first) {
  ZoneSpan span;
  int64_t before = first;
  int64_t offset = AskOffsetAt(first);
  span.changes.emplace_back(first, offset);
  for (int64_t week = 1; week <= kSpanWeeks; ++week) {
    const int64_t at = first + week * kWeek;
    const int64_t next = AskOffsetAt(at);
    if (next != offset) {
      int64_t low = before;  // offset holds here
      int64_t high = at;     // next holds here
      while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (AskOffsetAt(middle) == offset ? low : high) = middle;
      }
      span.changes.emplace_back(high, next);
      offset = next;
    }
    before = at;
  }
  return span;
}

}  // namespace

int64_t LocalOffsetAt(int64_t utcSeconds) {
  EnsureZoneLoaded();
  ZoneCache& cache = t_zoneCache;
  const uint64_t generation = g_zoneGeneration.load(std::memory_order_relaxed);
  if (cache.generation != generation || cache.spans.size() >= kMaxSpans) {
    cache.spans.clear();
    cache.generation = generation;
  }
  constexpr int64_t kSpanSeconds = kSpanWeeks * kWeek;
  const int64_t index = utcSeconds / kSpanSeconds - (utcSeconds % kSpanSeconds < 0 ? 1 : 0);
  auto found = cache.spans.find(index);
  if (found == cache.spans.end()) {
    found = cache.spans.emplace(index, FindChanges(index * kSpanSeconds)).first;
  }
  const auto& changes = found->second.changes;
  int64_t offset = changes.front().second;
  for (const auto& [start, value] : changes) {
    if (start > utcSeconds) {
      break;
    }
    offset = value;
  }
  return offset;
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
  g_zoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

uint64_t GetTimeZoneGeneration() { return g_zoneGeneration.load(std::memory_order_relaxed); }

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
