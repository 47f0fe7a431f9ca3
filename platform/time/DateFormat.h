#pragma once

// Dates and times as text through pictures, in English or French: the
// formatter behind GetDateFormatW and GetTimeFormatW.
//
// Picture letters (a run of one letter is one field):
//   date: d dd (day of month), ddd dddd (day name, short and full),
//         M MM (month number), MMM MMMM (month name), y yy (year in the
//         century), yyyy (the whole year);
//   time: h hh (12-hour clock), H HH (24-hour clock), m mm, s ss, t tt (the
//         AM/PM marker, one letter or whole).
// A doubled letter pads to two digits. Text between apostrophes is copied as
// it stands ('' gives one apostrophe); every other character is copied too,
// as are the letters of the other kind of picture.

#include <string>
#include <string_view>

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr DWORD DATE_SHORTDATE = 0x1;
inline constexpr DWORD DATE_LONGDATE = 0x2;

enum class PictureKind : uint8_t { Date, Time };

// The picture with the fields of time filled in; the names are French when
// the language's primary language is French, else English.
[[nodiscard]] std::u16string FormatDatePicture(std::u16string_view picture, const SYSTEMTIME& time,
                                               LANGID language, PictureKind kind);

// The picture a locale uses for the short date, the long date or the time.
[[nodiscard]] std::u16string_view DefaultPicture(LANGID language, PictureKind kind, DWORD dateFlags);

// Both write the text with its terminating zero into out and return the units
// written, terminator included; with size 0 they only return the units
// needed. A null time means now (local time); a null format means the
// locale's picture chosen by the flags. 0 on failure, with
// ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_FLAGS or ERROR_INVALID_PARAMETER.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, const WCHAR* format, WCHAR* out,
                   int size);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* format, WCHAR* out,
                   int size);

}  // namespace nubrio::platform
