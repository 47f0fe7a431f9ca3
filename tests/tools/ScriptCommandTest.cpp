/*
 * Checks the script command of the tool: number formatting, number reading, the lexer and
 * unquoting first, then whole programs that are run, saved, loaded and listed. Script puts the
 * command's name before the arguments and hands them to RunTool. The tests rely on the exit code
 * to tell failures apart, 2 for wrong arguments and 1 for a script that fails, while an error in a
 * timer is reported without failing the run. Tests that depend on the time zone or the language
 * set it through EnvironmentScope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/time/TimeZone.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

ToolResult Script(std::vector<std::string> args) {
  args.insert(args.begin(), "script");
  return RunTool(args);
}

TEST(ScriptCommand, PrintsWhatTheIssueAsksFor) {
  struct Case {
    std::vector<std::string> args;
    const char* printed;
  };
  // Numbers are printed with at most 15 significant digits, so 9.999999999999998 becomes 10; 1e21
  // is still written out, while 1e22 takes an exponent. Reading a number accepts a comma for the
  // point and a blank after the sign, and takes an empty text as 0, but not 0x10, although the
  // lexer knows hexadecimal. The small --block values split the input inside tokens and
  // references: with 4, "010" falls into "0" and "10", and must still come out as one token.
  const Case cases[] = {
      {{"numfmt", "0.1", "0.3333333333333333", "1e21", "1e22", "1.5e-7", "9.999999999999998", "1e-300"},
       "0.1 0.333333333333333 1000000000000000000000 1e22 1.5e-7 10 1e-300\n"},
      {{"tonumber", " -1,5 ", "", "abc", "- 5", "0x10", "1e3", ".5"}, "-1.5 0 NaN -5 NaN 1000 0.5\n"},
      {{"lex", "--block", "4", "var s = 0x1F + 010 + 1.5e3 + \"a\\\"b\";"},
       "1018 var | 74 s | 30 = | 79 0x1F | 48 + | 78 010 | 48 + | 75 1.5e3 | 48 + | 77 \"a\\\"b\" | 21 ;\n"},
      {{"unquote", "--strip", "--refs", "--block", "3", "'a&amp;b&#65;&#x42;&nosuch;'"}, "a&bAB&nosuch;\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Script(c.args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.printed);
  }
}

TEST(ScriptCommand, OtherInputs) {
  struct Case {
    std::vector<std::string> args;
    const char* printed;
  };
  // The lexer does not stop at what it does not know: it prints a ? with the character and goes
  // on, and an unclosed string runs to the end of the text. Without --strip the quotes stay, and
  // without --refs the references stay as they are written.
  const Case cases[] = {
      {{"numfmt", "-0", "-2147483648", "nan", "-inf"}, "0 -2147483648 NaN -Infinity\n"},
      {{"lex", "a # b\n\u00e9"}, "74 a | ? # | 74 b | ? \u00e9\n"},
      {{"lex", "if (x) s = 'unclosed"}, "1011 if | 28 ( | 74 x | 27 ) | 74 s | 30 = | 77 'unclosed\n"},
      {{"lex", ""}, "\n"},
      {{"unquote", "--block", "1", "\"&eacute;t\u00e9\""}, "\"&eacute;t\u00e9\"\n"},
      {{"unquote", "--refs", "&#x1F600;&zwnj;"}, "\U0001F600\u200C\n"},
      {{"unquote", ""}, "\n"},
  };
  for (const Case& c : cases) {
    const ToolResult result = Script(c.args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.printed);
  }
}

TEST(ScriptCommand, RefusesBadArguments) {
  // A missing text is refused, while an empty one is accepted in the test above. lex takes exactly
  // one text and a block of at least 1.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"numfmt"},
                                               {"numfmt", "1x"},
                                               {"tonumber"},
                                               {"lex"},
                                               {"lex", "--block", "0", "a"},
                                               {"lex", "a", "b"},
                                               {"unquote", "--block"},
                                               {"nosuch"}}) {
    const ToolResult result = Script(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(result.err.empty());
  }
}

}  // namespace
}  // namespace nubrio::tool

namespace nubrio::tool {
namespace {

// The bytes are read as unsigned, since a negative char would index before the table. The high
// half comes first: 0x81 gives "81".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

TEST(ScriptProgramCommands, RunPrintsAndReportsErrors) {
  // Pins how this language differs from common JavaScript: 2 * 3 equals 6 but is not strictly
  // equal to it. b++ leaves a alone, as numbers are copied, and 0.1 * 3 prints as 0.3 because of
  // the 15 digits.
  ToolResult result =
      Script({"run", "-e",
              "x = 2 * 3; a = 1; b = a; b++; result = (x === 6) + \" \" + (x == 6) + \" \" + a + \" \" + "
              "0.1 * 3 + \" \" + (0 || \"s\") + \" \" + typeof eval(\"var z;\");"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "false true 1 0.3 true undefined\n");
  // In a = b = 5 the 5 reaches a alone, and b still prints as 1. The 20 factorial has 15 digits
  // before its last zeros, so it prints exactly.
  result =
      Script({"run", "-e",
              "function f(n) { if (n < 2) return 1; return n * f(n - 1); } b = 1; a = b = 5; print(f(20)); "
              "print(2 / 3); print(a + \" \" + b);"});
  EXPECT_EQ(result.out, "2432902008176640000\n0.666666666666667\n5 1\n");
  result = Script({"run", "-e", "s = \"abc\";\nx = s.nosuch;"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "runtime error 4 line 2: Error: Member Unknown: nosuch\n");
  result = Script({"run", "-e", "return 1;"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "compile error 6 line 1: Error: Cannot use 'return' out of a function\n");
  result = Script({"run", "-e", "x = (1;"});
  EXPECT_EQ(result.err, "compile error 3 line 1: Error: Unexpected token, expected token was: )\n");
  // Stopping and going on after each step must change nothing, inside eval as well as outside it.
  result = Script(
      {"run", "--stop-every", "1", "-e", "function f(n) { return n + 1; } print(f(1), eval('f(2)'));"});
  EXPECT_EQ(result.out, "2 3\n");
}

TEST(ScriptProgramCommands, SaveAndLoad) {
  const ToolResult saved = Script({"save", "-e", "x = 1;"});
  // The saved form is compared byte for byte: files saved earlier must stay loadable, so a change
  // here is a change of the file format.
  EXPECT_EQ(
      Hex(saved.out),
      "0000000180808981697b83810100000900000000000000030100000700000001010000020000001e01000004000000018178");
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "nubrio-script-save";
  std::filesystem::create_directories(folder);
  std::string corrupt = saved.out;
  // The index now points at no literal. Loading has to find this before it runs anything, and ends
  // with a load error, not a runtime error.
  corrupt[19] = 5;  // the first literal index
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the tool opens it.
  std::ofstream(folder / "bad.bin", std::ios::binary) << corrupt;
  ToolResult loaded = Script({"load", (folder / "bad.bin").string()});
  EXPECT_EQ(loaded.exitCode, 1);
  EXPECT_EQ(loaded.err, "load error 18: Error: Data is corrupted (or incoherent)\n");
  // A file that lacks just its last byte must be refused in the same way.
  std::ofstream(folder / "cut.bin", std::ios::binary) << saved.out.substr(0, saved.out.size() - 1);
  EXPECT_EQ(Script({"load", (folder / "cut.bin").string()}).err,
            "load error 18: Error: Data is corrupted (or incoherent)\n");
  // A program with a function, a local variable and a fraction, loaded through --bytewise: g(20)
  // is 41 and g(1.5) is 4.
  const ToolResult program = Script(
      {"save", "-e", "function g(a) { var t = a * 2; return t + 1; } result = g(20) + \" \" + g(1.5);"});
  std::ofstream(folder / "p.bin", std::ios::binary) << program.out;
  loaded = Script({"load", "--bytewise", (folder / "p.bin").string()});
  EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
  EXPECT_EQ(loaded.out, "41 4\n");
  const ToolResult listing = Script({"dis", "-e", "x = 1;"});
  EXPECT_NE(listing.out.find("push-integer  1"), std::string::npos);
  std::filesystem::remove_all(folder);
}

// The environment variable for one test, put back afterwards; zone
// changes reach the platform's time zone at once.
class EnvironmentScope {
 public:
  // A null value removes the variable for the time of the scope. The old value is copied before
  // anything is set, because the pointer from getenv need not stay valid after setenv.
  EnvironmentScope(const char* name, const char* value) : m_name(name) {
    const char* saved = std::getenv(name);
    m_had = saved != nullptr;
    m_saved = m_had ? saved : "";
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
    // Must come after the change, since the reload takes up the new value.
    platform::ReloadTimeZone();
  }
  // Scopes that overlap must end in the reverse order of their start, as local variables do, so
  // that each puts back what it found.
  ~EnvironmentScope() {
    if (m_had) {
      setenv(m_name.c_str(), m_saved.c_str(), 1);
    } else {
      unsetenv(m_name.c_str());
    }
    platform::ReloadTimeZone();
  }
  // A copy would put the old value back twice, the first time while the scope is still in use.
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

 private:
  std::string m_name;
  std::string m_saved;
  // Tells a variable that was not set from one that was set to an empty text, which m_saved alone
  // cannot.
  bool m_had = false;
};

TEST(ScriptProgramCommands, DatesInTheirZones) {
  {
    // Lives in a block of its own, so that TZ is put back before the second zone is set.
    const EnvironmentScope zone("TZ", "Europe/Paris");
    const ToolResult result =
        Script({"run", "-e",
                "d = new Date(99, 0); result = d.getFullYear() + \"/\" + d.getMonth() + \"/\" + "
                "d.getDate() + \" \" + d.getTimeZoneOffset() + \" \" + d.toUTCString() + \" | \" + "
                "d.toString();"});
    // A year of 99 means 1999 and months count from 0. The offset is positive east of UTC, 60 for
    // Paris, so local midnight on 1 January is 23:00 UTC of the day before.
    EXPECT_EQ(result.out, "1999/0/1 60 Thu, 31 Dec 1998 23:00:00 UTC | Fri Jan 1 00:00:00 UTC+0100 1999\n");
  }
  const EnvironmentScope zone("TZ", "America/New_York");
  const ToolResult result = Script(
      {"run", "-e",
       "d = new Date(2024, 0, 31, 12); d.setMonth(d.getMonth() - 1); e = new Date(NaN); e.setMonth(1); f = "
       "e.getTime(); e.setFullYear(2000); result = d.getFullYear() + \"-\" + d.getMonth() + \"-\" + "
       "d.getDate() + "
       "\" \" + f + \" \" + e.toString() + \" \" + Date.UTC(2000, 0) + \" \" + Date.parse(\"Thu, 1 Jan 1970 "
       "00:00:00 "
       "UTC\");"});
  // Month 0 less 1 is December of the year before, and its 31 days let the day stay 31. setMonth
  // leaves an invalid date invalid, so f is NaN; setFullYear makes it valid again, at the start of
  // 1 January in local time.
  EXPECT_EQ(result.out, "2023-11-31 NaN Sat Jan 1 00:00:00 UTC-0500 2000 946684800000 0\n");
}

TEST(ScriptProgramCommands, NavigatorAndDeviceOnTheScreenGiven) {
  const char* text =
      "result = navigator.appVersion + \"|\" + navigator.language + \"|\" + device.language + \"|\" + "
      "device.platform + \"|\" + device.screenWidth + \"x\" + device.screenHeight + \"|\" + "
      "device.hasPointer + "
      "device.hasNumericKeyboard + device.hasFullKeyboard + \"|\" + typeof device.getenv(\"PATH\") + \"|\" + "
      "TYPE_STRING + TYPE_UINT + TYPE_UBYTE + TYPE_POOLED_STRING;";
  // LC_ALL takes precedence over LANG, so it must be unset for the values of LANG below to count.
  const EnvironmentScope all("LC_ALL", nullptr);
  {
    const EnvironmentScope language("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(Script({"run", "--screen", "480x640", "-e", text}).out,
              "5.2 build 563(WinCE)|fr|fr|WinCE|480x640|truefalsefalse|undefined|0256\n");
  }
  const EnvironmentScope language("LANG", "C");
  // With the locale "C" the two properties differ: navigator gives "en" and device "en-us". With
  // French set both give "fr".
  EXPECT_EQ(Script({"run", "--screen", "480x640", "-e", text}).out,
            "5.2 build 563(WinCE)|en|en-us|WinCE|480x640|truefalsefalse|undefined|0256\n");
  // A screen with no height, or one as small as 8x8, is a wrong argument and not a script error.
  EXPECT_EQ(Script({"run", "--screen", "480", "-e", text}).exitCode, 2);
  EXPECT_EQ(Script({"run", "--screen", "8x8", "-e", text}).exitCode, 2);
}

TEST(ScriptProgramCommands, TimersOnTheVirtualClock) {
  // The order follows the virtual clock: i1 at 100, w at 120, i2 at 200, t at 250, i3 at 300,
  // after which the interval clears itself. clearTimeout removes u, but clearInterval does not
  // remove the timeout w. The text of the last interval does not compile; that shows in the error
  // output, while the other timers go on and the exit code stays 0.
  const ToolResult result = Script({"run", "--advance", "1000", "-e",
                                    "n = 0; function tick() { n++; print(\"i\" + n); if (n == 3) "
                                    "clearInterval(iv); } iv = setInterval(\"tick()\", "
                                    "100); setTimeout(\"print(\\\"t\\\")\", 250); u = "
                                    "setTimeout(\"print(\\\"u\\\")\", 50); clearTimeout(u); w = "
                                    "setTimeout(\"print(\\\"w\\\")\", 120); clearInterval(w); "
                                    "setInterval(\"bad(\", 30); print(typeof iv);"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "number\ni1\nw\ni2\nt\ni3\n");
  // Found at position 0 means that the output begins with these words; the rest is left open.
  EXPECT_EQ(result.err.rfind("timer error ", 0), 0u) << result.err;
  EXPECT_EQ(Script({"run", "--advance", "50", "-e", "setTimeout('x = nothing;', 10);"}).err,
            "timer error 7 line 1: Error: Could not get value of object\n");
  // Without --advance the clock never moves.
  EXPECT_EQ(Script({"run", "-e", "setTimeout('print(1)', 10); print(2);"}).out, "2\n");
}

// However a script grows what it holds, the heap's budget ends the run (or
// the timer's text) with error 1 before the process grows without end.
TEST(ScriptProgramCommands, TheMemoryBudgetStopsEveryWayOfGrowing) {
  const test::TempDeviceRoot root;
  const char* kStopped = "runtime error 1 line 1: Error: Not Enough Memory\n";
  // Growth comes by a different way in each case: joining, joining inside eval, parts of one text
  // of 2^20 characters, property names of more than 65536 characters, a field of a record set, and
  // a timer. The timer doubles its text at most 100 times in 1000 ms, which is far more than
  // enough to spend the budget.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"-e", "var s = 'x'; while (1) { s = s + s; }"}, kStopped},
      {{"-e", "var s = 'x'; while (1) { s = eval('s + s'); }"}, kStopped},
      // Parts of a text count their characters even when they share them.
      {{"-e",
        "var s = 'x'; for (var i = 0; i < 20; i++) { s = s + s; } var o = new Object(); "
        "for (i = 0; ; i++) { o[i] = s.substring(i); }"},
       kStopped},
      {{"-e",
        "var s = 'x'; for (var i = 0; i < 16; i++) { s = s + s; } var o = new Object(); "
        "for (i = 0; ; i++) { o[s + i] = 1; }"},
       kStopped},
      {{"-e",
        "db = OpenDatabase('oeb:database?name=grow'); db.CreateTable('t'); db.AddField('t', 's', 0); "
        "rs = db.OpenTable('t'); rs.AddNew(); rs.s = 'xy'; while (1) { rs.s = rs.s + rs.s; }"},
       kStopped},
      {{"--advance", "1000", "-e", "var s = 'x'; setInterval('s = s + s', 10);"},
       "timer error 1 line 1: Error: Not Enough Memory\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "run");
    const ToolResult result = Script(args);
    EXPECT_EQ(result.err, c.error) << c.args.back();
  }
}

// Each link of a chain is the last hold on the next: the links are freed
// one after the other, so a million of them end with the budget's error
// (the chain is freed when the run ends), never with a signal.
TEST(ScriptProgramCommands, AMillionLinkChainEndsWithTheBudgetsError) {
  // With --steps 0 no step bound can end the loop first, so that the error has to come from the
  // memory budget.
  const ToolResult result =
      Script({"run", "--steps", "0", "-e",
              "var o = new Object(); "
              "for (var i = 0; i < 1000000; i++) { var p = new Object(); p.next = o; o = p; }"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "runtime error 1 line 1: Error: Not Enough Memory\n");
}

// Every run of a timer drops pairs of objects that hold each other, more of
// them in all than the budget holds: the heap finds them again when it is
// spent, so the timer keeps running.
TEST(ScriptProgramCommands, ATimerThatDropsCyclesKeepsRunning) {
  // The interval runs at 100, 200 and so on up to 4900 before the timeout at 4950 prints, hence
  // 49. By then 49 * 2000 pairs, or 196000 objects, have been dropped.
  const ToolResult result = Script(
      {"run", "--advance", "5000", "-e",
       "var runs = 0; setTimeout('print(runs)', 4950); setInterval('runs++; for (var i = 0; i < 2000; i++) "
       "{ var a = new Object(); var b = new Object(); a.b = b; b.a = a; }', 100);"});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "49\n");
}

// --steps bounds the run and each timer's text as the reader bounds a
// page's; 0 lifts the bound, and the reader's is the default.
TEST(ScriptProgramCommands, StepsBoundRunsAndTimers) {
  // A script that runs out of steps ends with 1 and prints nothing to the output; a timer that
  // does so is stopped alone, and the run still ends with 0. Pausing with --stop-every must
  // neither change the result nor use up the bound: 0 + 1 + 2 + 3 + 4 gives 10 as ever.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--steps", "1000", "-e", "while (1) { }"}, 1, "", "nubrio-tool: the script did not end within 1000 steps (--steps)\n"},
      {{"-e", "for (var i = 0; i < 500000; i++) { }"},
       1,
       "",
       "nubrio-tool: the script did not end within 1000000 steps (--steps)\n"},
      {{"--steps", "0", "-e", "for (var i = 0; i < 500000; i++) { } print(i);"}, 0, "500000\n", ""},
      {{"--steps", "1000", "--stop-every", "7", "-e", "var n = 0; for (var i = 0; i < 5; i++) { n = n + i; } print(n);"},
       0,
       "10\n",
       ""},
      {{"--steps", "1000", "--advance", "100", "-e", "setTimeout('while (1) { }', 10); print(1);"},
       0,
       "1\n",
       "timer stopped: it did not end within 1000 steps\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "run");
    const ToolResult result = Script(args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back();
    EXPECT_EQ(result.out, c.out) << c.args.back();
    EXPECT_EQ(result.err, c.err) << c.args.back();
  }
  // 0 is the lowest value accepted; a negative, unreadable or empty one is a wrong argument.
  for (const char* bad : {"-1", "x", ""}) {
    EXPECT_EQ(Script({"run", "--steps", bad, "-e", "x = 1;"}).exitCode, 2) << bad;
  }
  // A stored program that never ends meets the same bound.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "nubrio-script-steps";
  std::filesystem::create_directories(folder);
  // save compiles the endless loop without running it, so it returns at once; the bound is first
  // needed by load.
  std::ofstream(folder / "loop.bin", std::ios::binary) << Script({"save", "-e", "while (1) { }"}).out;
  const ToolResult loaded = Script({"load", "--steps", "500", (folder / "loop.bin").string()});
  EXPECT_EQ(loaded.exitCode, 1);
  EXPECT_EQ(loaded.err, "nubrio-tool: the script did not end within 500 steps (--steps)\n");
  std::filesystem::remove_all(folder);
}

TEST(ScriptProgramCommands, ErrorsOfTheNewNames) {
  // All four pass the compiler and fail when run. Date.UTC needs a month beside the year and
  // setTimeout needs a delay; platform belongs to device and not to navigator; and NaN is a name
  // that cannot be assigned to.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"x = Date.UTC(2000);", "runtime error 13 line 1: Error: Bad parameter count\n"},
      {"x = navigator.platform;", "runtime error 4 line 1: Error: Member Unknown: platform\n"},
      {"NaN = 1;", "runtime error 6 line 1: Error: Could not set value of object\n"},
      {"setTimeout(\"f()\");", "runtime error 13 line 1: Error: Bad parameter count\n"},
  };
  for (const auto& c : cases) {
    const ToolResult result = Script({"run", "-e", c.text});
    EXPECT_EQ(result.exitCode, 1) << c.text;
    EXPECT_EQ(result.err, c.error) << c.text;
  }
}

}  // namespace
}  // namespace nubrio::tool
