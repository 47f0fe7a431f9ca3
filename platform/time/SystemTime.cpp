/*
 * Converts between day counts, calendar fields and FILETIME ticks by integer arithmetic alone. The
 * day count relative to 1970 is the common ground: each FILETIME conversion splits or joins days
 * and time of day, and leaves the calendar part to the civil-date functions. Fields and ticks are
 * checked before any arithmetic, which keeps the 64-bit sums in range.
 */
#include "platform/time/SystemTime.h"

#include "platform/time/FileTime.h"

namespace nubrio::platform {

namespace {

constexpr int64_t kTicksPerDay = 864'000'000'000;
constexpr int64_t kTicksPerMillisecond = 10'000;
constexpr int64_t kDays1601To1970 = 134'774;
constexpr int64_t kMaxYear = 30827;
constexpr uint64_t kMaxTicks = 0x7FFF'FFFF'FFFF'FFFF;

// Floor division for the era arithmetic below.
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Civil-from-days and days-from-civil work in 400-year eras starting on
// 1 March, so that the leap day falls at the end of each year.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // January and February count as the end of the previous year.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;
  const int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
  // Months run from March = 0, and (153 * m + 2) / 5 is the number of days before month m: 31 for
  // April (m = 1), 61 for May (m = 2).
  const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For 1970-01-01
  // itself, era 4 and day 135080 of it give 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64_t daysSince1970) {
  const int64_t z = daysSince1970 + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t dayOfEra = z - era * 146097;
  // Takes out the leap days before dividing by 365, so that the last day of an era stays in its
  // last year: 146096 - 100 + 4 - 1 = 145999, which gives 399 and not 400.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverse of the month formula above: day 30 gives month 0 (31 March), day 31 gives month 1 (1
  // April).
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const unsigned day = static_cast<unsigned>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const unsigned month = static_cast<unsigned>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  return CivilDate{yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Adding 7 after the first remainder corrects negative counts: day -5 gives -1, then 6, a
// Saturday.
unsigned WeekdayFromDays(int64_t daysSince1970) {
  // 1970-01-01 was a Thursday.
  return static_cast<unsigned>(((daysSince1970 + 4) % 7 + 7) % 7);
}

unsigned DaysInMonth(int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) {
    // With 0 days, no day number from 1 up passes the range checks of the callers.
    return 0;
  }
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidSystemTime(const SYSTEMTIME& time) {
  return time.wYear >= 1601 && time.wYear <= kMaxYear && time.wMonth >= 1 && time.wMonth <= 12 &&
         time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth) && time.wHour < 24 &&
         time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  // The limit on ticks keeps the signed cast below non-negative, so the divisions split days and
  // time of day cleanly.
  if (fileTime == nullptr || systemTime == nullptr || FileTimeToTicks(*fileTime) > kMaxTicks) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t ticks = static_cast<int64_t>(FileTimeToTicks(*fileTime));
  // Tick 0 gives day -134774, which is 1601-01-01.
  const int64_t days = ticks / kTicksPerDay - kDays1601To1970;
  // Anything below a millisecond is dropped, so a round trip through SYSTEMTIME can lose up to
  // 9999 ticks.
  const int64_t milliseconds = (ticks % kTicksPerDay) / kTicksPerMillisecond;
  const CivilDate date = CivilFromDays(days);
  systemTime->wYear = static_cast<WORD>(date.year);
  systemTime->wMonth = static_cast<WORD>(date.month);
  systemTime->wDay = static_cast<WORD>(date.day);
  systemTime->wDayOfWeek = static_cast<WORD>(WeekdayFromDays(days));
  systemTime->wHour = static_cast<WORD>(milliseconds / 3'600'000);
  systemTime->wMinute = static_cast<WORD>(milliseconds / 60'000 % 60);
  systemTime->wSecond = static_cast<WORD>(milliseconds / 1000 % 60);
  systemTime->wMilliseconds = static_cast<WORD>(milliseconds % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  if (systemTime == nullptr || fileTime == nullptr || !IsValidSystemTime(*systemTime)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The check on the year, 1601 or later, makes this count zero or more.
  const int64_t days =
      DaysFromCivil(systemTime->wYear, systemTime->wMonth, systemTime->wDay) + kDays1601To1970;
  const int64_t milliseconds =
      ((systemTime->wHour * 60 + systemTime->wMinute) * 60 + systemTime->wSecond) * int64_t{1000} +
      systemTime->wMilliseconds;
  *fileTime =
      TicksToFileTime(static_cast<uint64_t>(days * kTicksPerDay + milliseconds * kTicksPerMillisecond));
  return TRUE;
}

}  // namespace nubrio::platform
