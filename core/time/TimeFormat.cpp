// Time values as text: the plain and UTC forms, the device's locale form,
// and the small hours-and-minutes helpers.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/text/TextString.h"
#include "core/time/Calendar.h"
#include "core/time/TimeText.h"
#include "core/time/TimeValue.h"
#include "platform/time/DateFormat.h"

namespace nubrio {

namespace {

// In char16_t units with the terminator. A date or time too long for it makes the platform call
// return 0, which the callers treat as failure.
constexpr int kPictureBufferSize = 128;

void AppendClock(std::u16string& out, const TimeFields& fields) {
  AppendTwoDigits(out, fields.hours);
  out.push_back(u':');
  AppendTwoDigits(out, fields.minutes);
  out.push_back(u':');
  AppendTwoDigits(out, fields.seconds);
}

// The zone offset in whole minutes as +hhmm or -hhmm.
void AppendZoneOffset(std::u16string& out, double offsetMs) {
  // Parts of a minute are cut off before the sign is chosen, so an offset of -30 seconds prints as
  // +0000. The sign is written apart from the magnitude: -19'800'000 ms is -330 minutes, printed
  // as -0530.
  const auto minutes = static_cast<std::int64_t>(std::trunc(offsetMs / kMsPerMinute));
  out.push_back(minutes < 0 ? u'-' : u'+');
  const std::int64_t magnitude = std::llabs(minutes);
  AppendTwoDigits(out, static_cast<int>(magnitude / 60));
  AppendTwoDigits(out, static_cast<int>(magnitude % 60));
}

// The plain style puts the year last, "Thu Jan 1 00:00:00 UTC+0100 1970"; the other puts a comma
// after the day name and the day first, "Thu, 1 Jan 1970 00:00:00 UTC". ParseGeneral tells the two
// apart by that comma, so the order and punctuation here must change together with the parser.
std::u16string FormatPlainOrUtc(const TimeValue& time, const TimeFields& fields, bool utc, bool withDate,
                                bool withTime, TimeStyle style) {
  const bool plain = style == TimeStyle::Plain;
  std::u16string out;
  if (withDate) {
    out += kDayNames[fields.weekday];
    if (plain) {
      out += u' ';
      out += kMonthNames[fields.month];
      out += u' ';
      AppendDecimal(out, fields.day);
    } else {
      out += u", ";
      AppendDecimal(out, fields.day);
      out += u' ';
      out += kMonthNames[fields.month];
      out += u' ';
      AppendDecimal(out, fields.year);
    }
    if (withTime) {
      out += u' ';
    }
  }
  if (withTime) {
    AppendClock(out, fields);
    // The plain style names UTC for local times as well, since the offset that follows is counted
    // from it. The other style leaves a local time unmarked.
    if (utc || plain) {
      out += u" UTC";
    }
    // No blank goes between "UTC" and the offset: the parser takes a sign for an offset only when
    // it touches the zone word, and otherwise for the start of a negative year.
    if (plain && !utc) {
      AppendZoneOffset(out, time.GetZoneOffset());
    }
  }
  if (plain && withDate) {
    out += u' ';
    AppendDecimal(out, fields.year);
  }
  return out;
}

// The device's long date and time pictures; years the pictures cannot show
// fall back to the plain form.
std::u16string FormatLocale(const TimeValue& time, const TimeFields& fields, bool utc, bool withDate,
                            bool withTime) {
  platform::SYSTEMTIME st;
  st.wYear = static_cast<platform::WORD>(fields.year);
  // The month index starts at 0 in TimeFields and at 1 in SYSTEMTIME.
  st.wMonth = static_cast<platform::WORD>(fields.month + 1);
  st.wDay = static_cast<platform::WORD>(fields.day);
  st.wDayOfWeek = static_cast<platform::WORD>(fields.weekday);
  st.wHour = static_cast<platform::WORD>(fields.hours);
  st.wMinute = static_cast<platform::WORD>(fields.minutes);
  st.wSecond = static_cast<platform::WORD>(fields.seconds);
  st.wMilliseconds = static_cast<platform::WORD>(fields.milliseconds);
  char16_t date[kPictureBufferSize] = {};
  char16_t clock[kPictureBufferSize] = {};
  // Tested before st is used: a year outside this range may have been changed by the cast to WORD
  // above. The tests below run left to right, so such a year makes no platform call, and a part
  // not asked for is neither formatted nor able to cause the fallback.
  const bool fits = fields.year >= 1601 && fields.year <= 30827;
  if (!fits ||
      (withDate && platform::GetDateFormatW(platform::LOCALE_SYSTEM_DEFAULT, platform::DATE_LONGDATE, &st,
                                            nullptr, date, kPictureBufferSize) == 0) ||
      (withTime && platform::GetTimeFormatW(platform::LOCALE_SYSTEM_DEFAULT, 0, &st, nullptr, clock,
                                            kPictureBufferSize) == 0)) {
    return FormatPlainOrUtc(time, fields, utc, withDate, withTime, TimeStyle::Plain);
  }
  std::u16string out;
  if (withDate) {
    out += date;
  }
  if (withDate && withTime) {
    out += u' ';
  }
  if (withTime) {
    out += clock;
  }
  if (utc) {
    out += u" UTC";
  }
  return out;
}

// Writes today's date into text, since the null time argument means the current local date. A null
// picture selects the user's short date form; with a picture the flags must be 0, because the
// platform accepts a format flag only without one.
void AssignDate(TextString& text, const char16_t* picture) {
  const platform::DWORD flags = picture == nullptr ? platform::DATE_SHORTDATE : 0;
  char16_t date[kPictureBufferSize] = {};
  if (platform::GetDateFormatW(platform::LOCALE_USER_DEFAULT, flags, nullptr, picture, date,
                               kPictureBufferSize) == 0) {
    // A failed call leaves the text empty instead of showing whatever reached the buffer.
    date[0] = u'\0';
  }
  text.AssignWide(date);
  text.SelectAll();
}

}  // namespace

// A time out of range is written as "NaN" and is no failure: the result tells only whether out
// took the text. The status is cleared first so that an earlier error in out is not reported as
// one of this call.
bool TimeValue::Format(TextString& out, bool utc, bool withDate, bool withTime, TimeStyle style) const {
  std::u16string text;
  if (!IsInRange()) {
    text = u"NaN";
  } else {
    const TimeFields fields = GetFields(utc);
    text = style == TimeStyle::Locale ? FormatLocale(*this, fields, utc, withDate, withTime)
                                      : FormatPlainOrUtc(*this, fields, utc, withDate, withTime, style);
  }
  out.ClearStatus();
  out.AssignWide(text.c_str());
  out.SelectAll();
  return out.IsOk();
}

// Gives minutes since midnight, 0 to 1439, or -1 for anything malformed. "7:05" splits into 7 and
// 5 and gives 7 * 60 + 5 = 425. The limits are exclusive, so "24:00" is refused, and a second
// colon fails as a character that is no digit.
int ParseHoursMinutes(std::u16string_view text) {
  const std::size_t colon = text.find(u':');
  if (colon == std::u16string_view::npos) {
    return -1;
  }
  auto parse = [](std::u16string_view digits, int limit) {
    if (digits.empty() || digits.size() > 2) {
      return -1;
    }
    int value = 0;
    for (char16_t c : digits) {
      if (c < u'0' || c > u'9') {
        return -1;
      }
      value = value * 10 + (c - u'0');
    }
    return value < limit ? value : -1;
  };
  const int hours = parse(text.substr(0, colon), 24);
  const int minutes = parse(text.substr(colon + 1), 60);
  return hours < 0 || minutes < 0 ? -1 : hours * 60 + minutes;
}

// Both numbers are padded, so 65 gives "01:05". 1440 is let through as "24:00", the end of a day,
// though ParseHoursMinutes does not read that back; larger counts give an empty text.
TextString FormatMinutesAsHoursMinutes(std::uint32_t minutes) {
  std::u16string text;
  if (minutes <= 1440) {
    AppendTwoDigits(text, static_cast<int>(minutes / 60));
    text += u':';
    AppendTwoDigits(text, static_cast<int>(minutes % 60));
  }
  TextString out;
  out.AssignWide(text.c_str());
  out.SelectAll();
  return out;
}

// The text is input and output: what it holds on entry is the date picture, and the formatted date
// replaces it. An empty text, or one that cannot be converted to UTF-16, gets the short date. The
// picture is a separate object, so its characters do not depend on the text being overwritten.
void AssignCurrentDate(TextString& text) {
  if (text.IsViewEmpty()) {
    AssignDate(text, nullptr);
    return;
  }
  TextString picture(text);
  if (!picture.ConvertToUtf16()) {
    AssignDate(text, nullptr);
    return;
  }
  AssignDate(text, picture.GetWide());
}

// Ignores what the text holds, where AssignCurrentDate would take it as a picture.
void AssignCurrentShortDate(TextString& text) { AssignDate(text, nullptr); }

}  // namespace nubrio
