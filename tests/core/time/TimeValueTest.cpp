/*
 * Checks that times held as milliseconds since 1970 in a double are written, read and changed
 * correctly, in UTC and in local time. Expected values come from the Utc helper, text cases run
 * through Formatted or ExpectParses, and NaN stands for a time that is not valid. Local results
 * depend on the zone and locale in force, so the tests that need them set these up first, and the
 * current time comes from a FixedClock. A round trip ties the two directions together, since
 * strict parsing must read back what Format writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "core/text/TextString.h"
#include "core/time/Calendar.h"
#include "core/time/TimeValue.h"
#include "platform/time/FileTime.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScopedEnvironment.h"

namespace nubrio {
namespace {

// Expects Format to succeed even for a NaN time, and narrows its text to ASCII with '?' for other
// units, so that a case can compare with a plain literal.
std::string Formatted(double t, bool utc, bool withDate, bool withTime, TimeStyle style) {
  TextString text;
  EXPECT_TRUE(TimeValue(t).Format(text, utc, withDate, withTime, style));
  EXPECT_TRUE(text.IsUtf16());
  std::string out;
  for (const char16_t* c = text.GetWide(); *c != 0; ++c) {
    out += *c < 128 ? static_cast<char>(*c) : '?';
  }
  return out;
}

// Takes the month from 1, while MakeDay counts from 0, and returns milliseconds since 1970:
// Utc(1970, 1, 1, 9) is 32,400,000.
double Utc(std::int64_t year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0) {
  bool invalid = false;
  return static_cast<double>(MakeDay(year, month - 1, day, invalid)) * kMsPerDay +
         MakeTime(hours, minutes, seconds, 0);
}

struct ParseCase {
  const char16_t* text;
  double expected;  // NaN: the parse fails
};

void ExpectParses(std::span<const ParseCase> cases, bool lenient, bool tryIso) {
  for (const ParseCase& c : cases) {
    const TimeValue t = TimeValue::Parse(c.text, lenient, tryIso);
    const std::u16string text(c.text);
    // NaN equals nothing, itself included, so a parse that must fail is checked through IsValid.
    if (std::isnan(c.expected)) {
      EXPECT_FALSE(t.IsValid()) << std::string(text.begin(), text.end());
    } else {
      EXPECT_EQ(t.Value(), c.expected) << std::string(text.begin(), text.end());
    }
  }
}

TEST(TimeValueFormat, PlainUtcAndLocaleForms) {
  test::ScopedTimeZone zone(test::kParisRules);
  test::ScopedEnvironment english("LC_ALL", "C");
  EXPECT_EQ(Formatted(0, true, true, true, TimeStyle::Utc), "Thu, 1 Jan 1970 00:00:00 UTC");
  // Midnight UTC is 01:00 in Paris in winter; the plain form puts the offset before the year.
  EXPECT_EQ(Formatted(0, false, true, true, TimeStyle::Plain), "Thu Jan 1 01:00:00 UTC+0100 1970");
  EXPECT_EQ(Formatted(0, true, true, true, TimeStyle::Plain), "Thu Jan 1 00:00:00 UTC 1970");
  EXPECT_EQ(Formatted(0, false, true, false, TimeStyle::Plain), "Thu Jan 1 1970");
  EXPECT_EQ(Formatted(0, false, false, true, TimeStyle::Plain), "01:00:00 UTC+0100");
  // Summer time adds two hours, which moves 22:05:09 into the next day. In local time the Utc
  // style leaves out the zone.
  EXPECT_EQ(Formatted(Utc(2006, 7, 14, 22, 5, 9), false, true, true, TimeStyle::Utc),
            "Sat, 15 Jul 2006 00:05:09");
  EXPECT_EQ(Formatted(0, false, true, true, TimeStyle::Locale), "Thursday, January 1, 1970 1:00:00 AM");
  EXPECT_EQ(Formatted(0, true, false, true, TimeStyle::Locale), "12:00:00 AM UTC");
  EXPECT_EQ(Formatted(NAN, true, true, true, TimeStyle::Utc), "NaN");
  EXPECT_EQ(Formatted(1e300, false, true, true, TimeStyle::Plain), "NaN");
  EXPECT_EQ(Formatted(-INFINITY, true, true, true, TimeStyle::Locale), "NaN");
  // Years beyond the locale pictures fall back to the plain form.
  EXPECT_EQ(Formatted(Utc(-500, 3, 1), true, true, false, TimeStyle::Locale), "Fri Mar 1 -500");
  {
    test::ScopedEnvironment french("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(Formatted(0, false, true, false, TimeStyle::Locale), "jeudi 1 janvier 1970");
  }
  // Five hours behind UTC, the epoch falls at 19:00 on the day before.
  test::ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(Formatted(0, false, false, true, TimeStyle::Plain), "19:00:00 UTC-0500");
}

TEST(TimeValueParse, IsoForms) {
  // A missing month or day counts as 1, and a fraction of a second is dropped. The offset is
  // subtracted to reach UTC: 10:00+02:00 is 08:00 and 10:00-0230 is 12:30. An hour without
  // minutes, hour 24 and an offset of 13 hours fail.
  const ParseCase cases[] = {
      {u"2006-01-15", Utc(2006, 1, 15)},
      {u"2006", Utc(2006, 1, 1)},
      {u"2006-03", Utc(2006, 3, 1)},
      {u"2006-01-15T10:00+02:00", Utc(2006, 1, 15, 8)},
      {u"2006-01-15T10:00-0230", Utc(2006, 1, 15, 12, 30)},
      {u"2006-01-15T10:00:30.123Z", Utc(2006, 1, 15, 10, 0, 30)},
      {u" 2006-01-15T23:59:59 ", Utc(2006, 1, 15, 23, 59, 59)},
      {u"2006-13-01", NAN},
      {u"2006-01-32", NAN},
      {u"2006-01-15T10", NAN},
      {u"2006-01-15T24:00", NAN},
      {u"2006-01-15T10:00+13:00", NAN},
      {u"2006-01-15x", NAN},
  };
  ExpectParses(cases, false, true);
  EXPECT_TRUE(LooksLikeIsoDate(u"2006"));
  EXPECT_TRUE(LooksLikeIsoDate(u"2006-01"));
  EXPECT_FALSE(LooksLikeIsoDate(u"10:00 -0500"));
}

TEST(TimeValueParse, StrictFormsReadWhatFormatWrites) {
  test::ScopedTimeZone zone(test::kParisRules);
  // Whole seconds, because the text forms carry no milliseconds and anything finer would be lost
  // in the round trip.
  const double times[] = {0, Utc(2006, 7, 14, 22, 5, 9), Utc(1999, 12, 31, 23, 59, 59), Utc(-44, 3, 15, 12)};
  for (double t : times) {
    for (bool utc : {false, true}) {
      TextString text;
      ASSERT_TRUE(TimeValue(t).Format(text, utc, true, true, utc ? TimeStyle::Utc : TimeStyle::Plain));
      const std::u16string_view view(text.GetWide());
      EXPECT_EQ(TimeValue::Parse(view, false, false).Value(), t) << std::string(view.begin(), view.end());
    }
  }
  // A date alone is midnight UTC even though the zone is Paris, and a time alone falls on 1
  // January 1970. Day and month names match in either case, and offset minutes of 60 are refused.
  const ParseCase strict[] = {
      {u"Thu Jan 1 1970", 0},
      {u"thu JAN 1 10:00:00 UTC-0130 1970", Utc(1970, 1, 1, 11, 30)},
      {u"10:00:00 UTC+0100", Utc(1970, 1, 1, 9)},
      {u"Thursday, 1 Jan 1970 00:00:00 UTC", NAN},
      {u"Thu, 1 Jan 1970 00:00:00 GMT", NAN},
      {u"Thu, 1 Jan 1970 00:00 UTC", NAN},
      {u"Thu, 1 Jan 1970 00:00:00 UTC+0100", NAN},
      {u"1 Jan 1970", NAN},
      {u"Thu Jan 1 10:00:00 UTC", NAN},
      {u"Thu Jan 1 1970 extra", NAN},
      {u"Thu Foo 1 1970", NAN},
      {u"Thu Jan 1 10:00:00 UTC+0160 1970", NAN},
  };
  ExpectParses(strict, false, true);
}

TEST(TimeValueParse, LenientForms) {
  // Zone names stand for hours from UTC: 10:00 EDT is 14:00 and 10:00 PST is 18:00. The years 06
  // and 9 become 2006 and 2009, while 0099 and -99 are taken as they stand. The offset in XYZ+2500
  // has no effect, which leaves 10:00.
  const ParseCase cases[] = {
      {u"1 Jan 1999 10:00 EDT", Utc(1999, 1, 1, 14)},
      {u"Fri, 1 Jan 1999 10:00:00 PST", Utc(1999, 1, 1, 18)},
      {u"1 Jan 06", Utc(2006, 1, 1)},
      {u"1 Jan 1999", Utc(1999, 1, 1)},
      {u"1 Jan 0100", Utc(100, 1, 1)},
      {u"1 Jan 0099", Utc(99, 1, 1)},
      {u"1 Jan 9", Utc(2009, 1, 1)},
      {u"1 Jan -99", Utc(-99, 1, 1)},
      {u"15 Jan 2006 10:00 +0200", Utc(2006, 1, 15, 8)},
      {u"15 Jan 2006 10:00 GMT-0130", Utc(2006, 1, 15, 11, 30)},
      {u"15 Jan 2006 10:00 XYZ+2500", Utc(2006, 1, 15, 10)},
      {u"Sun Jan 15 10:00 CST 2006", Utc(2006, 1, 15, 16)},
      {u"Thursday Jan 1 1970", NAN},
  };
  ExpectParses(cases, true, true);
}

TEST(TimeValue, SetFieldsInLocalTimeAndUtc) {
  test::ScopedTimeZone zone(test::kParisRules);
  const TimeValue start(Utc(2006, 1, 15, 9, 30));  // 10:30 in Paris
  TimeFieldChanges month;
  // Months count from 0 here, so 6 is July. The local 10:30 is kept while the offset grows from
  // one hour to two, so the UTC time moves from 9:30 to 8:30.
  month.month = 6;
  const TimeValue july = start.SetFields(false, month);
  EXPECT_EQ(july.Value(), Utc(2006, 7, 15, 8, 30));  // 10:30 summer time
  EXPECT_EQ(july.GetZoneOffset(), 7200000);
  EXPECT_EQ(july.GetFields(false).hours, 10);

  TimeFieldChanges hours;
  // Hours past 23 carry into the next day, and the 30 minutes are kept from the start time.
  hours.hours = 25;
  EXPECT_EQ(start.SetFields(true, hours).Value(), Utc(2006, 1, 16, 1, 30));

  // An invalid time has no fields to keep, so changing the month alone leaves it invalid; giving
  // all seven fields, as below, makes it valid.
  EXPECT_FALSE(TimeValue::Invalid().SetFields(true, month).IsValid());
  TimeFieldChanges all{2000, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(TimeValue::Invalid().SetFields(true, all).Value(), Utc(2000, 1, 1));
  TimeFieldChanges far;
  // Year 300000 lies about 9.4e15 ms after 1970, beyond the range a TimeValue accepts.
  far.year = 300000;
  EXPECT_FALSE(start.SetFields(true, far).IsValid());

  // Far beyond the years a FILETIME holds, the nearest offset applies.
  EXPECT_TRUE(std::isfinite(TimeValue(8.6e15).GetZoneOffset()));
  EXPECT_EQ(TimeValue(-8.6e15).GetZoneOffset(), 3600000);
  EXPECT_EQ(ConvertTimeZone(TimeZoneDirection::ToUtc, 3600000), 0);
}

TEST(TimeValue, NowAndTheCurrentDate) {
  test::ScopedTimeZone zone(test::kParisRules);
  test::ScopedEnvironment english("LC_ALL", "C");
  // One millisecond is 10,000 ticks, so the count is scaled before it is added to 1970 in ticks.
  const test::FixedClock clock(platform::kFileTimeUnixEpoch +
                               static_cast<std::uint64_t>(Utc(2006, 1, 15, 10, 20, 30)) * 10000);
  EXPECT_EQ(TimeValue::Now().Value(), Utc(2006, 1, 15, 10, 20, 30));
  TextString date(u"yyyy-MM-dd");
  // The text goes in as the date picture and comes out as the date.
  AssignCurrentDate(date);
  EXPECT_TRUE(date.EqualsWide(u"2006-01-15"));
  AssignCurrentShortDate(date);
  EXPECT_TRUE(date.EqualsWide(u"1/15/2006"));

  EXPECT_EQ(ParseHoursMinutes(u"07:05"), 425);
  EXPECT_EQ(ParseHoursMinutes(u"23:59"), 1439);
  EXPECT_EQ(ParseHoursMinutes(u"24:00"), -1);
  EXPECT_EQ(ParseHoursMinutes(u"7"), -1);
  EXPECT_EQ(ParseHoursMinutes(u"7:"), -1);
  EXPECT_TRUE(FormatMinutesAsHoursMinutes(425).EqualsWide(u"07:05"));
  // 1440 is accepted here although ParseHoursMinutes refuses 24:00; one minute more gives an empty
  // text.
  EXPECT_TRUE(FormatMinutesAsHoursMinutes(1440).EqualsWide(u"24:00"));
  EXPECT_TRUE(FormatMinutesAsHoursMinutes(1441).IsEmpty());
}

}  // namespace
}  // namespace nubrio
