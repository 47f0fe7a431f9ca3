/*
 * Runs short script texts against the Date builtin and compares the global result they leave, or
 * the number of the runtime error they end in, with an expected text. ZoneScope switches TZ, which
 * belongs to the whole process, and the tables go through Check, which holds one scope while
 * Result runs the texts in turn. The first test bypasses Check: it runs a whole script file and
 * compares its output with a recorded one for each zone. Expected values depend on the zone, so
 * the scope must exist before a script runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <TestPaths.h>

#include "platform/time/TimeZone.h"
#include "tests/script/support/ScriptRun.h"

namespace nubrio {
namespace {

// TZ for one test, put back afterwards.
class ZoneScope {
 public:
  // The old value is copied into m_saved before setenv, because the pointer from getenv may no
  // longer be valid once the variable changes. The reload has to follow setenv, or it would read
  // the previous zone.
  explicit ZoneScope(const char* zone) {
    const char* saved = std::getenv("TZ");
    m_had = saved != nullptr;
    m_saved = m_had ? saved : "";
    setenv("TZ", zone, 1);
    platform::ReloadTimeZone();
  }
  // Puts back an absent TZ with unsetenv instead of setting it to an empty text: the two mean
  // different zones to common C libraries. The reload comes last here too, so that later tests in
  // the process see the restored zone.
  ~ZoneScope() {
    if (m_had) {
      setenv("TZ", m_saved.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    platform::ReloadTimeZone();
  }
  // A copy would restore TZ a second time, possibly after another scope has set it.
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  // Tells a TZ that was unset from one that was set but empty; m_saved is empty in both cases.
  bool m_had = false;
  std::string m_saved;
};

// The global "result" after the text, or "error N" for a runtime error.
std::string Result(const std::string& text) {
  const test::ScriptRunOutcome outcome = test::RunScript(text);
  // EXPECT and not ASSERT, since a failing ASSERT returns without a value and cannot stand in a
  // function that returns a string. Passing the text along names the failing script.
  EXPECT_EQ(outcome.compileCode, ScriptCompileCode::kNone) << text;
  EXPECT_EQ(outcome.liveCells, 0u) << text;
  return outcome.runCode != 0 ? "error " + std::to_string(outcome.runCode) : outcome.result;
}

struct Case {
  const char* text;
  const char* result;
};

// The scope is a named local so that it lasts through the whole loop; an unnamed temporary would
// restore TZ before the first case ran.
void Check(const char* zone, std::initializer_list<Case> cases) {
  const ZoneScope scope(zone);
  for (const Case& c : cases) {
    EXPECT_EQ(Result(c.text), c.result) << zone << ": " << c.text;
  }
}

// Calendar fields of dates from 1970 to 2037 and across the changes of
// summer time, Date.UTC, the constructor, setters and parsed texts, as node
// printed them in each zone (tests/script/dates, written by its
// generate.js).
TEST(DateObject, AgreesWithJavaScriptInTwoZones) {
  const std::filesystem::path folder = std::filesystem::path(NUBRIO_SOURCE_DIR) / "tests/script/dates";
  // Binary mode keeps line ends as they are on disk, so the comparison is byte for byte. A file
  // that cannot be opened reads as an empty text, which is why the expected output is checked for
  // emptiness below.
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
  const std::string script = read(folder / "dates.js");
  for (const char* zone : {"America/New_York", "Europe/Paris"}) {
    std::string name = zone;
    // A slash would make a folder of the zone's name: America/New_York is read from
    // dates.America_New_York.out.
    name[name.find('/')] = '_';
    const std::string expected = read(folder / ("dates." + name + ".out"));
    ASSERT_FALSE(expected.empty()) << name;
    const ZoneScope scope(zone);
    const test::ScriptRunOutcome outcome = test::RunScript(script);
    // A failing ASSERT returns from the test, and the destructor of scope still puts TZ back on
    // that way out.
    ASSERT_EQ(outcome.runCode, 0u) << zone << " line " << outcome.line << ": " << outcome.detail;
    EXPECT_EQ(outcome.output, expected) << zone;
    EXPECT_EQ(outcome.liveCells, 0u);
  }
}

TEST(DateObject, ConstructionAndUtc) {
  // Paris is an hour ahead of UTC in January 1970, so time 0 prints as 01:00:00. The parsed text
  // 10:00+02:00 is 08:00 UTC, whatever the zone. A fraction goes down, -1.5 to -2, and 8.64e15
  // itself is already out of range. On an instance, parse and UTC are known names whose call is
  // refused with error 9, while an unknown name gives error 4.
  Check("Europe/Paris",
        {
            {"d = new Date(99, 0); result = d.getFullYear() + ' ' + d.getMonth() + ' ' + d.getDate() + ' ' + "
             "d.getHours();",
             "1999 0 1 0"},
            {"result = new Date(100, 0).getFullYear();", "100"},
            {"result = new Date(2000, 0, 1, 0, 0, 0, 0, 0);", "error 13"},
            {"result = new Date(0).toUTCString();", "Thu, 1 Jan 1970 00:00:00 UTC"},
            {"result = new Date(0).toString();", "Thu Jan 1 01:00:00 UTC+0100 1970"},
            {"result = new Date(0).toDateString() + '|' + new Date(0).toTimeString();",
             "Thu Jan 1 1970|01:00:00 UTC+0100"},
            {"result = new Date('2006-01-15T10:00+02:00').getTime();", "1137312000000"},
            {"result = new Date('tomorrow');", "error 11"},
            {"result = new Date(new Date(5)).getTime();", "5"},
            {"result = new Date(8.64e15).getTime();", "NaN"},
            {"result = new Date(-1.5).getTime();", "-2"},
            {"result = Date.UTC(2000);", "error 13"},
            {"result = Date.UTC(2000, 0);", "946684800000"},
            {"result = Date.UTC(2000, 0, 1, 0, 0, 0, 0, 0);", "error 13"},
            {"result = Date.UTC(99, 11, 31, 23, 59, 59, 999);", "946684799999"},
            {"result = Date.parse('Thu, 1 Jan 1970 00:00:00 UTC');", "0"},
            {"result = Date.parse('no date');", "error 11"},
            {"result = Date.parse();", "error 13"},
            {"result = new Date(0).parse('Thu, 1 Jan 1970 00:00:00 UTC');", "error 9"},
            {"result = new Date(0).UTC(2000, 0);", "error 9"},
            {"result = typeof Date + ' ' + typeof new Date(0);", "object object"},
            {"result = typeof Date();", "string"},
            {"d = new Date(0); result = d();", "error 9"},
            {"result = Date.getTime();", "error 4"},
            {"result = new Date(0).fromCharCode(1);", "error 4"},
        });
}

TEST(DateObject, GettersAndTheirArguments) {
  // 15:30 on 14 July is summer time in Paris, two hours ahead, hence UTC hour 13 and offset 120.
  // The offset is positive east of Greenwich, the opposite sign to standard JavaScript.
  // Subtraction takes the date as a number, while adding it to a string takes its text.
  Check(
      "Europe/Paris",
      {
          {"d = new Date(2024, 6, 14, 15, 30, 45, 500); result = d.getDay() + ' ' + d.getUTCHours() + ' ' + "
           "d.getMilliseconds() + ' ' + d.getTimeZoneOffset();",
           "0 13 500 120"},
          {"result = new Date(2024, 0, 1).getTimeZoneOffset();", "60"},
          {"result = new Date(0).getUTCHours(1);", "error 13"},
          {"result = new Date(0).getTime(0);", "error 13"},
          {"d = new Date(0); result = (d - 1) + ' ' + ('' + d);", "-1 Thu Jan 1 01:00:00 UTC+0100 1970"},
          {"d = new Date(NaN); result = d.getDay() + ' ' + d.getUTCFullYear() + ' ' + d.getTimeZoneOffset() "
           "+ "
           "' ' + d.toString() + ' ' + d.getTime();",
           "NaN NaN NaN NaN NaN"},
      });
  // West of Greenwich the offset is negative: five hours in winter, four in summer.
  Check("America/New_York", {
                                {"result = new Date(2024, 0, 1).getTimeZoneOffset();", "-300"},
                                {"result = new Date(2024, 6, 1).getTimeZoneOffset();", "-240"},
                            });
}

TEST(DateObject, Setters) {
  // Fields past their range carry over: 31 May moved to February is 31 February 2024, and with 29
  // days in that month it lands on 2 March, month 2. The UTC hours case sums 90000000 + 3660000 +
  // 61000 + 1001 = 93722001 ms. A full year of 5 means 1905, and setTime returns nothing, unlike
  // standard JavaScript.
  Check(
      "America/New_York",
      {
          {"d = new Date(2024, 4, 31); d.setMonth(1); result = d.getFullYear() + ' ' + d.getMonth() + ' ' + "
           "d.getDate();",
           "2024 2 2"},
          {"d = new Date(2024, 0, 31, 12); d.setMonth(d.getMonth() - 1); result = d.getFullYear() + '-' + "
           "d.getMonth() + '-' + d.getDate();",
           "2023-11-31"},
          {"d = new Date(2024, 0, 15); d.setMonth(5); result = d.getFullYear() + ' ' + d.getDate();",
           "2024 15"},
          {"d = new Date(2024, 0, 15); d.setFullYear(5); result = d.getFullYear();", "1905"},
          {"d = new Date(2024, 0, 15); d.setUTCFullYear(2001, 1, 3); result = d.getUTCFullYear() + ' ' + "
           "d.getUTCMonth() + ' ' + d.getUTCDate();",
           "2001 1 3"},
          {"d = new Date(0); result = d.setHours();", "error 13"},
          {"d = new Date(0); result = d.setSeconds(1, 2, 3);", "error 13"},
          {"d = new Date(0); result = d.setHours(1, 2, 3, 4, 5);", "error 13"},
          {"d = new Date(0); result = d.setTime(5);", "undefined"},
          {"d = new Date(0); d.setTime('x'); result = d.getTime();", "NaN"},
          {"d = new Date(0); d.setTime(8.64e15); result = d.getTime();", "NaN"},
          {"d = new Date(0); d.setUTCHours(25, 61, 61, 1001); result = d.getTime();", "93722001"},
          {"d = new Date(0); d.setUTCDate(2147483647); result = d.getTime();", "NaN"},
      });
}

// An invalid date has no fields to keep: every setter leaves it invalid,
// except setTime and the full-year setters, which start from 1970-01-01
// 00:00:00.000 in their own frame.
TEST(DateObject, SettersOnAnInvalidDate) {
  // The zone is away from UTC so that the two frames differ: setFullYear gives local midnight at
  // UTC-0500, while setUTCFullYear(2000, 5) gives 1 June 2000 at 00:00 UTC, 959817600000. The 29
  // February case needs year, month and day applied together, as 1970 has no such day.
  Check(
      "America/New_York",
      {
          {"e = new Date(NaN); e.setMonth(1); e.setDate(2); e.setHours(3); e.setMinutes(4); e.setSeconds(5); "
           "e.setMilliseconds(6); e.setUTCMonth(1); e.setUTCHours(1); result = e.getTime();",
           "NaN"},
          {"e = new Date(NaN); e.setFullYear(2000); result = e.toString();",
           "Sat Jan 1 00:00:00 UTC-0500 2000"},
          {"e = new Date(NaN); e.setUTCFullYear(2000, 5); result = e.getTime();", "959817600000"},
          {"e = new Date(NaN); e.setFullYear(2000, 1, 29); result = e.getMonth() + ' ' + e.getDate();",
           "1 29"},
          {"e = new Date(NaN); e.setTime(0); result = e.getTime();", "0"},
      });
}

}  // namespace
}  // namespace nubrio
