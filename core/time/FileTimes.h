#pragma once

// The system's other time forms: FILETIME (100-nanosecond units since
// 1601-01-01), whole seconds since 1970 (files and records) or since
// 1904-01-01 (Palm database headers), and their text forms.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Types.h"

namespace nubrio {

class TextString;
class TimeValue;

using platform::FILETIME;

// Seconds since 1970; fits tells whether they lie in [0, 2^32).
[[nodiscard]] std::int64_t FileTimeToUnixSeconds(const FILETIME& fileTime, bool& fits);
// Seconds since 1904-01-01; fits as above.
[[nodiscard]] std::int64_t FileTimeToPalmSeconds(const FILETIME& fileTime, bool& fits);
// Both clamp to the range a FILETIME can hold.
[[nodiscard]] FILETIME UnixSecondsToFileTime(std::int64_t seconds, std::int64_t milliseconds);
[[nodiscard]] FILETIME PalmSecondsToFileTime(std::int64_t seconds, std::int64_t milliseconds);

[[nodiscard]] FILETIME GetUtcFileTime();
[[nodiscard]] FILETIME GetLocalFileTime();
[[nodiscard]] std::uint32_t GetUtcMinutesSince1970();
[[nodiscard]] std::uint32_t GetLocalMinutesSince1970();

[[nodiscard]] TimeValue FileTimeToTimeValue(const FILETIME& fileTime);

// Calendar fields as the platform keeps them (month 1-12).
struct FileTimeFields {
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int milliseconds = 0;
};
[[nodiscard]] bool FileTimeToFields(const FILETIME& fileTime, FileTimeFields& fields);
[[nodiscard]] bool FieldsToFileTime(const FileTimeFields& fields, FILETIME& fileTime);

// Milliseconds since 1970 split into whole days and the rest of the day.
void FileTimeToDaysAndMs(const FILETIME& fileTime, std::int64_t& days, std::int64_t& milliseconds);

// -1, 0 or 1 as signed 64-bit values.
[[nodiscard]] int CompareFileTimes(const FILETIME& a, const FILETIME& b);
[[nodiscard]] std::int64_t FileTimeSecondsBetween(const FILETIME& a, const FILETIME& b);
[[nodiscard]] double FileTimeSecondsBetweenAsDouble(const FILETIME& a, const FILETIME& b);
// Clamped to the range a FILETIME can hold.
[[nodiscard]] FILETIME AddSecondsToFileTime(const FILETIME& fileTime, std::int64_t seconds);

// 8 raw bytes at base + offset (low word first, each little-endian); a null
// base only measures. offset advances by 8.
void SerializeFileTime(const FILETIME& value, std::uint8_t* base, std::size_t& offset);
// Reads 8 bytes at cursor when remaining allows; false (nothing read) when not.
[[nodiscard]] bool DeserializeFileTime(FILETIME& value, const std::uint8_t*& cursor, std::size_t& remaining);

// year/month/day, with the time: " hours:minutes:seconds:milliseconds"; no
// number padded.
[[nodiscard]] TextString FormatFileTimeShort(const FILETIME& fileTime, bool withTime);
// The form of dates in mail and web headers: "Sun, 06 Nov 1994 08:49:37 GMT".
[[nodiscard]] TextString FormatHttpDate(const FILETIME& fileTime);
// Seven numbers separated by single characters (year, month, day, hours,
// minutes, seconds, milliseconds), the form FormatFileTimeShort writes.
[[nodiscard]] std::optional<FILETIME> ParseFileTimeText(std::u16string_view text);

// Each byte replaced by table[byte].
void TranslateBytes(const std::uint8_t* source, std::uint8_t* destination, std::size_t n,
                    const std::uint8_t (&table)[256]);

}  // namespace nubrio
