// Date texts into time values: the ISO form and the forms that
// TimeValue::Format writes, strictly or leniently.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "core/text/TextString.h"
#include "core/time/Calendar.h"
#include "core/time/TimeValue.h"

namespace nubrio {

namespace {

// Numbers longer than this are no part of a date.
constexpr std::size_t kMaxDigits = 9;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

std::optional<int> FindName(std::u16string_view word, std::span<const std::u16string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (EqualsIgnoringCase(word, names[i])) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlankChar(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlankChar(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// A cursor over the text that reads numbers, words and single characters.
class DateReader {
 public:
  explicit DateReader(std::u16string_view text, bool skipBlanks) : m_text(text), m_skipBlanks(skipBlanks) {}

  [[nodiscard]] bool AtEnd() {
    SkipBlanks();
    return m_at == m_text.size();
  }
  [[nodiscard]] char16_t Peek() {
    SkipBlanks();
    return m_at < m_text.size() ? m_text[m_at] : u'\0';
  }
  [[nodiscard]] bool PeekNumber() { return IsDigit(Peek()); }
  // A year: digits, or '-' and digits for years before year 1.
  [[nodiscard]] bool PeekYear() {
    return PeekNumber() || (Peek() == u'-' && m_at + 1 < m_text.size() && IsDigit(m_text[m_at + 1]));
  }
  // The year and whether it was written as a year of the century: one or
  // two digits without a sign.
  [[nodiscard]] std::optional<std::int64_t> Year(bool& ofCentury) {
    const bool negative = Take(u'-');
    std::size_t digits = 0;
    const std::optional<std::int64_t> value = Number(&digits);
    ofCentury = value && !negative && digits <= 2;
    return value && negative ? std::optional<std::int64_t>(-*value) : value;
  }
  // The next character when no blank comes before it.
  [[nodiscard]] char16_t PeekAdjacent() const { return m_at < m_text.size() ? m_text[m_at] : u'\0'; }
  [[nodiscard]] bool PeekWord() { return IsLetter(Peek()); }
  // A number directly followed by ':' starts a time.
  [[nodiscard]] bool PeekTime() {
    if (!PeekNumber()) {
      return false;
    }
    std::size_t end = m_at;
    while (end < m_text.size() && IsDigit(m_text[end])) {
      ++end;
    }
    return end < m_text.size() && m_text[end] == u':';
  }
  bool Take(char16_t c) {
    if (Peek() != c) {
      return false;
    }
    ++m_at;
    return true;
  }
  // The next number, with how many digits it had.
  [[nodiscard]] std::optional<std::int64_t> Number(std::size_t* digits = nullptr) {
    SkipBlanks();
    const std::size_t start = m_at;
    std::int64_t value = 0;
    while (m_at < m_text.size() && IsDigit(m_text[m_at]) && m_at - start < kMaxDigits + 1) {
      value = value * 10 + (m_text[m_at++] - u'0');
    }
    const std::size_t count = m_at - start;
    if (count == 0 || count > kMaxDigits) {
      return std::nullopt;
    }
    if (digits != nullptr) {
      *digits = count;
    }
    return value;
  }
  [[nodiscard]] std::u16string_view Word() {
    SkipBlanks();
    const std::size_t start = m_at;
    while (m_at < m_text.size() && IsLetter(m_text[m_at])) {
      ++m_at;
    }
    return m_text.substr(start, m_at - start);
  }

 private:
  void SkipBlanks() {
    while (m_skipBlanks && m_at < m_text.size() && IsBlankChar(m_text[m_at])) {
      ++m_at;
    }
  }

  std::u16string_view m_text;
  std::size_t m_at = 0;
  bool m_skipBlanks;
};

struct ParsedDate {
  std::int64_t year = 1970;
  std::int64_t month = 0;
  std::int64_t day = 1;
  std::int64_t hours = 0;
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
  double offsetMs = 0;  // local time minus UTC
  bool yearOfCentury = false;
};

std::optional<TimeValue> Compose(const ParsedDate& date) {
  bool invalid = false;
  const std::int64_t day = MakeDay(date.year, date.month, date.day, invalid);
  if (invalid) {
    return std::nullopt;
  }
  const TimeValue t =
      TimeValue::Clip(static_cast<double>(day) * kMsPerDay +
                      MakeTime(static_cast<double>(date.hours), static_cast<double>(date.minutes),
                               static_cast<double>(date.seconds), 0) -
                      date.offsetMs);
  return t.IsValid() ? std::optional<TimeValue>(t) : std::nullopt;
}

// A field introduced by its separator: digits within [low, high].
bool ReadField(DateReader& reader, std::int64_t low, std::int64_t high, std::int64_t& field) {
  const std::optional<std::int64_t> value = reader.Number();
  if (!value || *value < low || *value > high) {
    return false;
  }
  field = *value;
  return true;
}

// +hh, +hh:mm or +hhmm after an ISO time; '+' is ahead of UTC.
bool ReadIsoZone(DateReader& reader, double& offsetMs) {
  const char16_t sign = reader.Peek();
  if (reader.Take(u'Z') || reader.Take(u'T') || reader.AtEnd()) {
    return true;
  }
  if (!reader.Take(u'+') && !reader.Take(u'-')) {
    return false;
  }
  std::size_t digits = 0;
  const std::optional<std::int64_t> value = reader.Number(&digits);
  if (!value || (digits != 1 && digits != 2 && digits != 4)) {
    return false;
  }
  std::int64_t hours = digits == 4 ? *value / 100 : *value;
  std::int64_t minutes = digits == 4 ? *value % 100 : 0;
  if (digits != 4 && reader.Take(u':') && !ReadField(reader, 0, 59, minutes)) {
    return false;
  }
  if (hours > 12 || minutes > 59) {
    return false;
  }
  offsetMs = static_cast<double>((hours * 60 + minutes) * (sign == u'-' ? -1 : 1)) * kMsPerMinute;
  return true;
}

// year[-month[-day[Thh:mm[:ss[.fraction]]]]][Z | T | +hh[:mm] | -hh[:mm]]
std::optional<TimeValue> ParseIso(std::u16string_view text) {
  if (text.size() <= 3) {
    return std::nullopt;
  }
  DateReader reader(text, false);
  ParsedDate date;
  std::int64_t month = 1;
  const std::optional<std::int64_t> year = reader.Number();
  if (!year) {
    return std::nullopt;
  }
  date.year = *year;
  bool timeComplete = false;
  if (reader.Take(u'-')) {
    if (!ReadField(reader, 1, 12, month)) {
      return std::nullopt;
    }
    if (reader.Take(u'-')) {
      if (!ReadField(reader, 1, 31, date.day)) {
        return std::nullopt;
      }
      if (reader.Take(u'T')) {
        if (!ReadField(reader, 0, 23, date.hours) || !reader.Take(u':') ||
            !ReadField(reader, 0, 59, date.minutes)) {
          return std::nullopt;
        }
        if (reader.Take(u':') && !ReadField(reader, 0, 59, date.seconds)) {
          return std::nullopt;
        }
        if (reader.Take(u'.') && !reader.Number()) {
          return std::nullopt;
        }
        timeComplete = true;
      }
    }
  }
  date.month = month - 1;
  if (timeComplete && !ReadIsoZone(reader, date.offsetMs)) {
    return std::nullopt;
  }
  if (!reader.AtEnd()) {
    return std::nullopt;
  }
  return Compose(date);
}

struct NamedZone {
  std::u16string_view name;
  int hours;
};
constexpr NamedZone kNamedZones[] = {{u"EDT", -4}, {u"EST", -5}, {u"CDT", -5}, {u"CST", -6},
                                     {u"MDT", -6}, {u"MST", -7}, {u"PDT", -7}, {u"PST", -8}};

// ±hhmm; '+' is ahead of UTC. A lenient offset with more than 23 hours
// counts as none.
bool ReadNumericZone(DateReader& reader, bool lenient, double& offsetMs) {
  const char16_t sign = reader.Peek();
  if (sign != u'+' && sign != u'-') {
    return true;
  }
  (void)reader.Take(sign);
  const std::optional<std::int64_t> value = reader.Number();
  if (!value || *value % 100 >= 60) {
    return false;
  }
  const std::int64_t hours = *value / 100;
  if (hours > 23) {
    return lenient;
  }
  offsetMs += static_cast<double>((hours * 60 + *value % 100) * (sign == u'-' ? -1 : 1)) * kMsPerMinute;
  return true;
}

// After a time: the zone word ("UTC", or in lenient mode any word, with
// the American zone names known) and a numeric offset where allowed.
bool ReadGeneralZone(DateReader& reader, bool lenient, bool allowOffset, double& offsetMs) {
  bool word = false;
  if (reader.PeekWord()) {
    word = true;
    const std::u16string_view word = reader.Word();
    if (!lenient && !EqualsIgnoringCase(word, u"UTC")) {
      return false;
    }
    for (const NamedZone& zone : kNamedZones) {
      if (lenient && EqualsIgnoringCase(word, zone.name)) {
        offsetMs = zone.hours * kMsPerHour;
      }
    }
  } else if (!lenient) {
    return false;
  }
  // An offset joins the zone word ("UTC+0100"); a blank after the word
  // starts the year, which may be negative.
  if (!allowOffset || (word && reader.PeekAdjacent() != u'+' && reader.PeekAdjacent() != u'-')) {
    return true;
  }
  return ReadNumericZone(reader, lenient, offsetMs);
}

bool ReadTime(DateReader& reader, bool lenient, ParsedDate& date) {
  const std::optional<std::int64_t> hours = reader.Number();
  if (!hours || *hours > 23 || !reader.Take(u':') || !ReadField(reader, 0, 59, date.minutes)) {
    return false;
  }
  date.hours = *hours;
  if (reader.Take(u':')) {
    return ReadField(reader, 0, 59, date.seconds);
  }
  return lenient;
}

bool ReadYear(DateReader& reader, ParsedDate& date) {
  if (!reader.PeekYear()) {
    return false;
  }
  const std::optional<std::int64_t> year = reader.Year(date.yearOfCentury);
  if (!year) {
    return false;
  }
  date.year = *year;
  return true;
}

bool ReadMonth(DateReader& reader, ParsedDate& date) {
  const std::optional<int> month = FindName(reader.Word(), kMonthNames);
  if (!month) {
    return false;
  }
  date.month = *month;
  return true;
}

// Www Mmm D YYYY, Www Mmm D hh:mm:ss UTC[±hhmm] YYYY, Www, D Mmm YYYY
// [hh:mm:ss UTC], hh:mm:ss UTC[±hhmm]; lenient mode also takes texts without
// the day name (D Mmm YYYY ...), without seconds and with other zones.
std::optional<TimeValue> ParseGeneral(std::u16string_view text, bool lenient) {
  DateReader reader(text, true);
  ParsedDate date;
  bool withDate = false;
  bool comma = false;
  if (reader.PeekWord()) {
    if (!FindName(reader.Word(), kDayNames)) {
      return std::nullopt;
    }
    withDate = true;
    comma = reader.Take(u',');
  } else if (lenient && reader.PeekNumber() && !reader.PeekTime()) {
    withDate = true;
    comma = true;
  }
  bool yearRead = false;
  if (withDate) {
    if (comma) {
      if (!ReadField(reader, 1, 31, date.day) || !ReadMonth(reader, date) || !ReadYear(reader, date)) {
        return std::nullopt;
      }
      yearRead = true;
    } else {
      if (!ReadMonth(reader, date) || !ReadField(reader, 1, 31, date.day)) {
        return std::nullopt;
      }
      if (reader.PeekYear() && !reader.PeekTime()) {
        if (!ReadYear(reader, date)) {
          return std::nullopt;
        }
        yearRead = true;
      }
    }
  }
  const bool withTime = reader.PeekTime();
  if (withTime) {
    if (!ReadTime(reader, lenient, date) ||
        !ReadGeneralZone(reader, lenient, !comma || lenient, date.offsetMs)) {
      return std::nullopt;
    }
    if (withDate && !yearRead) {
      if (!ReadYear(reader, date)) {
        return std::nullopt;
      }
      yearRead = true;
    }
  }
  if ((!withDate && !withTime) || (withDate && !yearRead) || !reader.AtEnd()) {
    return std::nullopt;
  }
  // Only a year written with one or two digits stands for a year of this
  // century: "1999" and "0099" are those years.
  if (lenient && yearRead && date.yearOfCentury) {
    date.year += 2000;
  }
  return Compose(date);
}

}  // namespace

bool LooksLikeIsoDate(std::u16string_view text) {
  const auto dashes = std::count(text.begin(), text.end(), u'-');
  return text.size() == 4 || dashes >= 2 || (dashes == 1 && text.find(u':') == std::u16string_view::npos);
}

TimeValue TimeValue::Parse(std::u16string_view text, bool lenient, bool tryIso) {
  text = TrimBlanks(text);
  if (tryIso && LooksLikeIsoDate(text)) {
    if (std::optional<TimeValue> iso = ParseIso(text)) {
      return *iso;
    }
  }
  return ParseGeneral(text, lenient).value_or(Invalid());
}

}  // namespace nubrio
