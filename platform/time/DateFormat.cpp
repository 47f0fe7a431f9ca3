/*
 * Turns a date or time into text by walking a picture, one run of equal letters at a time. Both
 * public entry points share one path: check flags and size, take the given time or the current
 * one, check the fields the picture kind uses, choose the picture, format into a string, then copy
 * that out or report its length. Names and default pictures come from two constant tables picked
 * by language.
 */
#include "platform/time/DateFormat.h"

#include <algorithm>

#include "platform/text/Locale.h"
#include "platform/time/Clock.h"
#include "platform/time/SystemTime.h"

namespace nubrio::platform {

namespace {

// Indexed from Sunday for days and from January for months, both starting at 0.
struct LocaleNames {
  const char16_t* days[7];
  const char16_t* shortDays[7];
  const char16_t* months[12];
  const char16_t* shortMonths[12];
  const char16_t* am;
  const char16_t* pm;
  const char16_t* shortDate;
  const char16_t* longDate;
  const char16_t* time;
};

constexpr LocaleNames kEnglish = {
    {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
    {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
    {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
     u"October", u"November", u"December"},
    {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
    u"AM",
    u"PM",
    u"M/d/yyyy",
    u"dddd, MMMM d, yyyy",
    u"h:mm:ss tt",
};

// The empty markers make t and tt add nothing in French; the default time picture uses the 24-hour
// clock instead.
constexpr LocaleNames kFrench = {
    {u"dimanche", u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi"},
    {u"dim.", u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam."},
    {u"janvier", u"f\u00e9vrier", u"mars", u"avril", u"mai", u"juin", u"juillet", u"ao\u00fbt", u"septembre",
     u"octobre", u"novembre", u"d\u00e9cembre"},
    {u"janv.", u"f\u00e9vr.", u"mars", u"avr.", u"mai", u"juin", u"juil.", u"ao\u00fbt", u"sept.", u"oct.",
     u"nov.", u"d\u00e9c."},
    u"",
    u"",
    u"dd/MM/yyyy",
    u"dddd d MMMM yyyy",
    u"HH:mm:ss",
};

const LocaleNames& NamesFor(LANGID language) {
  return PRIMARYLANGID(language) == LANG_FRENCH ? kFrench : kEnglish;
}

void AppendNumber(std::u16string& out, unsigned value, bool pad) {
  if (pad && value < 10) {
    out.push_back(u'0');
  }
  // Digits come out lowest first and are appended in reverse; the do loop runs once even for 0,
  // which gives "0". With pad, 7 becomes "07".
  std::u16string digits;
  do {
    digits.push_back(static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  out.append(digits.rbegin(), digits.rend());
}

// Appends the field that a run of count letters stands for; false when the
// letter is not a field of this kind of picture.
bool AppendDateField(std::u16string& out, char16_t letter, size_t count, const SYSTEMTIME& time,
                     const LocaleNames& names) {
  switch (letter) {
    case u'd':
      if (count <= 2) {
        AppendNumber(out, time.wDay, count == 2);
      } else {
        // Three letters give the short name, four or more the full one. The remainder keeps the
        // index inside the table, since FormatDatePicture does not check the fields it is given.
        out += (count == 3 ? names.shortDays : names.days)[time.wDayOfWeek % 7];
      }
      return true;
    case u'M':
      if (count <= 2) {
        AppendNumber(out, time.wMonth, count == 2);
      } else {
        // Maps months 1-12 to indexes 0-11: January is (1 + 11) % 12 = 0, December 23 % 12 = 11.
        // The remainder also keeps an unchecked month inside the table.
        out += (count == 3 ? names.shortMonths : names.months)[(time.wMonth + 11) % 12];
      }
      return true;
    case u'y':
      // For 2005, y gives "5", yy gives "05", and three or more letters give "2005".
      AppendNumber(out, count <= 2 ? time.wYear % 100u : time.wYear, count == 2);
      return true;
    default:
      return false;
  }
}

bool AppendTimeField(std::u16string& out, char16_t letter, size_t count, const SYSTEMTIME& time,
                     const LocaleNames& names) {
  const bool pad = count >= 2;
  switch (letter) {
    case u'h':
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      AppendNumber(out, time.wHour % 12 == 0 ? 12u : time.wHour % 12u, pad);
      return true;
    case u'H':
      AppendNumber(out, time.wHour, pad);
      return true;
    case u'm':
      AppendNumber(out, time.wMinute, pad);
      return true;
    case u's':
      AppendNumber(out, time.wSecond, pad);
      return true;
    case u't': {
      std::u16string_view marker = time.wHour < 12 ? names.am : names.pm;
      // substr at 0 is valid on an empty marker too, so a single t works in French.
      out += count == 1 ? marker.substr(0, 1) : marker;
      return true;
    }
    default:
      return false;
  }
}

// Copies a quoted literal that starts after the opening apostrophe at
// position; returns the position after the closing one (or the end).
size_t AppendQuoted(std::u16string& out, std::u16string_view picture, size_t position) {
  while (position < picture.size()) {
    if (picture[position] != u'\'') {
      out.push_back(picture[position++]);
    } else if (position + 1 < picture.size() && picture[position + 1] == u'\'') {
      out.push_back(u'\'');
      position += 2;
    } else {
      return position + 1;
    }
  }
  return position;
}

LANGID LanguageOf(LCID locale) {
  // The two default locales are markers without a language of their own, so they are resolved
  // first; for other locales the low 16 bits are the language.
  if (locale == LOCALE_SYSTEM_DEFAULT) {
    return static_cast<LANGID>(GetSystemDefaultLCID());
  }
  if (locale == LOCALE_USER_DEFAULT) {
    return static_cast<LANGID>(GetUserDefaultLCID());
  }
  return static_cast<LANGID>(locale & 0xFFFF);
}

// Checks only the half the picture kind uses, unlike IsValidSystemTime: a date can be formatted
// from a structure whose hour is out of range, and a time from one with no date filled in.
bool HasValidFields(const SYSTEMTIME& time, PictureKind kind) {
  if (kind == PictureKind::Date) {
    return time.wYear >= 1601 && time.wYear <= 30827 && time.wMonth >= 1 && time.wMonth <= 12 &&
           time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth);
  }
  return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

int CopyOut(std::u16string_view text, WCHAR* out, int size) {
  const size_t needed = text.size() + 1;
  // Tested before out, so a caller can measure with a null buffer. The text "3/5/2024" needs 9
  // units, terminator included.
  if (size == 0) {
    return static_cast<int>(needed);
  }
  // The whole text must fit; a short buffer is left untouched rather than given a cut-off text.
  if (out == nullptr || needed > static_cast<size_t>(size)) {
    SetLastError(out == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = u'\0';
  return static_cast<int>(needed);
}

int FormatWithPicture(LCID locale, DWORD flags, const SYSTEMTIME* given, const WCHAR* format, WCHAR* out,
                      int size, PictureKind kind) {
  const DWORD allowed = kind == PictureKind::Date ? (DATE_SHORTDATE | DATE_LONGDATE) : 0;
  // Refuses unknown flags, the short and long date together, and any flag beside an explicit
  // picture. Times accept no flags at all, as allowed is then 0.
  if ((flags & ~allowed) != 0 || flags == (DATE_SHORTDATE | DATE_LONGDATE) ||
      (format != nullptr && flags != 0)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SYSTEMTIME time;
  if (given != nullptr) {
    time = *given;
  } else {
    GetLocalTime(&time);
  }
  if (!HasValidFields(time, kind)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (kind == PictureKind::Date) {
    // The weekday is worked out from the date, so the caller's wDayOfWeek has no effect on the day
    // name.
    time.wDayOfWeek = static_cast<WORD>(WeekdayFromDays(DaysFromCivil(time.wYear, time.wMonth, time.wDay)));
  }
  const LANGID language = LanguageOf(locale);
  const std::u16string_view picture =
      format != nullptr ? std::u16string_view(format) : DefaultPicture(language, kind, flags);
  return CopyOut(FormatDatePicture(picture, time, language, kind), out, size);
}

}  // namespace

std::u16string FormatDatePicture(std::u16string_view picture, const SYSTEMTIME& time, LANGID language,
                                 PictureKind kind) {
  const LocaleNames& names = NamesFor(language);
  std::u16string out;
  size_t position = 0;
  while (position < picture.size()) {
    const char16_t letter = picture[position];
    if (letter == u'\'') {
      position = AppendQuoted(out, picture, position + 1);
      continue;
    }
    // The run length decides the form of the field. For 5 March 2024, M/d/yyyy splits into M, /,
    // d, / and yyyy, and gives "3/5/2024".
    size_t count = 1;
    while (position + count < picture.size() && picture[position + count] == letter) {
      ++count;
    }
    const bool field = kind == PictureKind::Date ? AppendDateField(out, letter, count, time, names)
                                                 : AppendTimeField(out, letter, count, time, names);
    // Not a field of this kind, so the run is copied at its full length; separators take this way
    // too.
    if (!field) {
      out.append(count, letter);
    }
    position += count;
  }
  return out;
}

std::u16string_view DefaultPicture(LANGID language, PictureKind kind, DWORD dateFlags) {
  const LocaleNames& names = NamesFor(language);
  if (kind == PictureKind::Time) {
    return names.time;
  }
  // Without DATE_LONGDATE, and so with flags of 0, the short date is used.
  return (dateFlags & DATE_LONGDATE) != 0 ? names.longDate : names.shortDate;
}

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, const WCHAR* format, WCHAR* out,
                   int size) {
  return FormatWithPicture(locale, flags, date, format, out, size, PictureKind::Date);
}

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* format, WCHAR* out,
                   int size) {
  return FormatWithPicture(locale, flags, time, format, out, size, PictureKind::Time);
}

}  // namespace nubrio::platform
