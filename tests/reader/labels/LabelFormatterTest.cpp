/*
 * Checks the page number, percent and time pair formatters against whole expected labels, all
 * through one helper that formats into a string already holding text.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/TextString.h"
#include "reader/labels/LabelFormatter.h"

namespace nubrio {
namespace {

std::u16string Label(const LabelFormatter& formatter, std::uint32_t a, std::uint32_t b) {
  // The string starts non-empty so that a formatter that appends, or leaves it untouched, fails
  // the comparison.
  TextString out("old text", 1252);
  formatter.Format(out, a, b);
  const char16_t* wide = out.GetWide();
  return wide != nullptr ? std::u16string(wide) : std::u16string();
}

TEST(LabelFormatter, EachFormatterReplacesItsOutput) {
  struct Case {
    const LabelFormatter* formatter;
    std::uint32_t a;
    std::uint32_t b;
    const char16_t* label;
  };
  // 2 of 3 is 66%, cut down from 66.67; 6000 seconds stay 100:00, with no hours; the time pair
  // puts b before a.
  const Case cases[] = {
      {g_pageNumberFormatter, 12, 0, u"Pg. 0"},
      {g_pageNumberFormatter, 0, 4294967295u, u"Pg. 4294967295"},
      {g_percentFormatter, 0, 7, u"0%"},
      {g_percentFormatter, 3, 2, u"66%"},
      {g_percentFormatter, 1, 4294967295u, u"429496729500%"},
      {g_timePairFormatter, 59, 4294967295u, u"N/A | 00:59"},
      {g_timePairFormatter, 6000, 125, u"02:05 | 100:00"},
      {g_timePairFormatter, 0, 59 * 60 + 59, u"59:59 | 00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Label(*c.formatter, c.a, c.b), c.label);
  }
}

}  // namespace
}  // namespace nubrio
