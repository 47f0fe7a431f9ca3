/*
 * Turns the gap between two times into a phrase from the string table. The gap becomes whole days,
 * those become a date counted from 1601-01-01, and that date's year, month and day choose the
 * string.
 */
#include "library/RelativeDate.h"

#include "core/time/Calendar.h"
#include "library/LibraryText.h"

namespace nubrio {

namespace {

std::u16string WithNumber(uint32_t id, uint64_t number) {
  std::u16string text = LoadLibraryString(id);
  std::u16string digits;
  // Runs at least once, so 0 gives "0".
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
    number /= 10;
  } while (number != 0);
  size_t marker = text.find(u"%1");
  return marker == std::u16string::npos ? text : text.replace(marker, 2, digits);
}

}  // namespace

std::u16string RelativeDateText(uint32_t then, uint32_t now) {
  if (then > now) {
    return {};
  }
  constexpr int64_t kSecondsPerDay = 86400;
  constexpr int64_t kEpochYear = 1601;
  // Full 86400-second days, so midnight plays no part.
  int64_t days = (static_cast<int64_t>(now) - then) / kSecondsPerDay;
  // Months count from 0 here and days from 1: 31 days reach 1 February, month 1, while 400 days
  // reach February 1602, giving 12 + 1 = 13.
  CalendarDate span = DateFromDayNumber(DaysFromYear(kEpochYear) + days);
  int64_t years = span.year - kEpochYear;
  int64_t months = span.month;
  if (years == 0 && months == 0) {
    int64_t dayCount = span.day - 1;
    return dayCount == 0   ? LoadLibraryString(kTodayText)
           : dayCount == 1 ? LoadLibraryString(kYesterdayText)
                           : WithNumber(kDaysAgoText, static_cast<uint64_t>(dayCount));
  }
  if (years == 0 && months == 1) {
    return LoadLibraryString(kOneMonthAgoText);
  }
  return WithNumber(kMonthsAgoText, static_cast<uint64_t>(12 * years + months));
}

}  // namespace nubrio
