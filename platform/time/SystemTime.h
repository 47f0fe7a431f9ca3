#pragma once

// Calendar fields and FILETIME values, in the proleptic Gregorian calendar
// that FILETIME counts in (1601-01-01 to 30827-12-31).

#include <cstdint>

#include "platform/Types.h"

namespace nubrio::platform {

// Days from 1970-01-01 to the given date (month 1-12); negative before it.
[[nodiscard]] int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);

struct CivilDate {
  int64_t year;
  unsigned month;  // 1-12
  unsigned day;    // 1-31
};
[[nodiscard]] CivilDate CivilFromDays(int64_t daysSince1970);

// 0 = Sunday.
[[nodiscard]] unsigned WeekdayFromDays(int64_t daysSince1970);

[[nodiscard]] unsigned DaysInMonth(int64_t year, unsigned month);

// Whether every field lies in its range (the day of the week is not read).
[[nodiscard]] bool IsValidSystemTime(const SYSTEMTIME& time);

// FALSE with ERROR_INVALID_PARAMETER for a null pointer, a FILETIME with its
// top bit set, or fields out of range.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);

}  // namespace nubrio::platform
