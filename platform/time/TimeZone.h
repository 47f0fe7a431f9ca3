#pragma once

// Local time follows the host's time zone: the TZ variable when it is set
// (a zone name such as Europe/Paris or a rule such as CET-1CEST,M3.5.0,M10.5.0/3),
// else the system's zone. Each conversion uses the offset in force at the
// time converted, daylight saving included.

#include <cstdint>

#include "platform/Types.h"

namespace nubrio::platform {

// Only the current zone is known here; the zone arguments must be null.
struct TIME_ZONE_INFORMATION;

// Seconds to add to a UTC time (seconds since 1970) to get the local time.
[[nodiscard]] int64_t LocalOffsetAt(int64_t utcSeconds);

// The UTC time (seconds since 1970) of a local time. A local time that a
// clock change skips maps to the offset before the change; one that occurs
// twice maps to its first occurrence.
[[nodiscard]] int64_t LocalSecondsToUtc(int64_t localSeconds);

// Reads TZ again (after a test or tool changes it).
void ReloadTimeZone();
// Changes each time the zone is reloaded: local times worked out before a
// different number are stale.
[[nodiscard]] uint64_t GetTimeZoneGeneration();

// Conversions of whole values; FALSE with ERROR_INVALID_PARAMETER for null
// pointers, non-null zones or results outside the FILETIME range.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     SYSTEMTIME* local);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                     SYSTEMTIME* utc);

}  // namespace nubrio::platform
