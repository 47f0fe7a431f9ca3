/*
 * Checks how dates and times are turned into text, first from explicit pictures and then through
 * the locale calls that write into a caller's buffer. FormatDatePicture is given the language and
 * the kind of picture directly, while GetDateFormatW and GetTimeFormatW also choose default
 * formats, check their arguments and report errors. Both tests start from the same Sunday in
 * February 2006.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/time/DateFormat.h"
#include "tests/support/ScopedEnvironment.h"

namespace nubrio::platform {
namespace {

constexpr LANGID kEnglish = 0x0409;
constexpr LANGID kFrench = 0x040C;

// Month, day, minute and second have one digit each, so the padded and unpadded forms of a picture
// give different text.
SYSTEMTIME Sample(WORD hour) {
  SYSTEMTIME time{};
  time.wYear = 2006;
  time.wMonth = 2;
  time.wDay = 5;
  time.wDayOfWeek = 0;
  time.wHour = hour;
  time.wMinute = 7;
  time.wSecond = 9;
  return time;
}

TEST(DateFormat, PicturesInEnglishAndFrench) {
  struct Case {
    const char16_t* picture;
    LANGID language;
    PictureKind kind;
    WORD hour;
    const char16_t* expected;
  };
  // Quoted text is copied, a doubled quote inside it gives one quote, and a missing end quote lets
  // it run to the end. Letters that belong to the other kind are copied as well: h in a date, dd
  // in a time. On the 12-hour clock 14 becomes 2 and 0 becomes 12.
  const Case cases[] = {
      {u"d dd ddd dddd", kEnglish, PictureKind::Date, 0, u"5 05 Sun Sunday"},
      {u"M MM MMM MMMM", kEnglish, PictureKind::Date, 0, u"2 02 Feb February"},
      {u"y yy yyyy", kEnglish, PictureKind::Date, 0, u"6 06 2006"},
      {u"dddd d MMMM yyyy", kFrench, PictureKind::Date, 0, u"dimanche 5 f\u00e9vrier 2006"},
      {u"ddd MMM", kFrench, PictureKind::Date, 0, u"dim. f\u00e9vr."},
      {u"'day' d 'o''clock' h", kEnglish, PictureKind::Date, 0, u"day 5 o'clock h"},
      {u"'unterminated d", kEnglish, PictureKind::Date, 0, u"unterminated d"},
      {u"h hh H HH m mm s ss t tt", kEnglish, PictureKind::Time, 14, u"2 02 14 14 7 07 9 09 P PM"},
      {u"h:mm tt", kEnglish, PictureKind::Time, 0, u"12:07 AM"},
      {u"HH:mm:ss dd", kFrench, PictureKind::Time, 9, u"09:07:09 dd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDatePicture(c.picture, Sample(c.hour), c.language, c.kind), c.expected)
        << std::string(c.picture, c.picture + std::char_traits<char16_t>::length(c.picture));
  }
}

TEST(DateFormat, LocaleFormatsAndBuffers) {
  SYSTEMTIME date = Sample(15);
  date.wDayOfWeek = 3;  // wrong on purpose: the formatter works the weekday out
  WCHAR buffer[64];
  ASSERT_GT(GetDateFormatW(kEnglish, DATE_LONGDATE, &date, nullptr, buffer, 64), 0);
  EXPECT_EQ(std::u16string(buffer), u"Sunday, February 5, 2006");
  ASSERT_GT(GetDateFormatW(kFrench, DATE_SHORTDATE, &date, nullptr, buffer, 64), 0);
  EXPECT_EQ(std::u16string(buffer), u"05/02/2006");
  ASSERT_GT(GetTimeFormatW(kEnglish, 0, &date, nullptr, buffer, 64), 0);
  EXPECT_EQ(std::u16string(buffer), u"3:07:09 PM");
  {
    test::ScopedEnvironment french("LC_ALL", "fr_FR.UTF-8");
    // The default locale is resolved at the time of the call, so the override turns the 12-hour
    // form above into the French 24-hour one.
    ASSERT_GT(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &date, nullptr, buffer, 64), 0);
    EXPECT_EQ(std::u16string(buffer), u"15:07:09");
  }

  // A zero size asks for the length, which counts the terminator: four digits and one more. A
  // buffer of 5 therefore works and one of 4 fails.
  const int needed = GetDateFormatW(kEnglish, 0, &date, u"yyyy", nullptr, 0);
  EXPECT_EQ(needed, 5);
  EXPECT_EQ(GetDateFormatW(kEnglish, 0, &date, u"yyyy", buffer, 5), 5);
  EXPECT_EQ(GetDateFormatW(kEnglish, 0, &date, u"yyyy", buffer, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // A format flag and an explicit picture exclude each other.
  EXPECT_EQ(GetDateFormatW(kEnglish, DATE_LONGDATE, &date, u"yyyy", buffer, 64), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  SYSTEMTIME bad = date;
  // The whole date is checked, even though the picture uses only the year.
  bad.wMonth = 13;
  EXPECT_EQ(GetDateFormatW(kEnglish, 0, &bad, u"yyyy", buffer, 64), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A time picture does not look at the date.
  EXPECT_GT(GetTimeFormatW(kEnglish, 0, &bad, u"HH", buffer, 64), 0);
}

}  // namespace
}  // namespace nubrio::platform
