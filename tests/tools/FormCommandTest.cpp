/*
 * Feeds small HTML pages and scripted events to the tool's form command and checks what it prints
 * on submitting, relayout, saving state and logging. FormRun holds a temporary device root, writes
 * the page and the events into it and runs the command there. Taps are pixel positions, so the
 * markup, the 240x320 page and the test:16 font belong together: changing one can move a control
 * away from its tap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

const char* kFormPage =
    "<html><body><form name=f action=\"https://example.org/act?x=1\"%s><input name=a><br><input name=d><br>"
    "<input type=checkbox name=c value=on><br><input type=submit><br><select name=s><option>one<option value=2 "
    "selected>two</select></form></body></html>";

// The slot directly follows the closing quote of the action, so attributes must start with a
// space. Text beyond 1023 bytes would be cut without notice.
std::string Page(const char* formAttributes) {
  char text[1024];
  std::snprintf(text, sizeof text, kFormPage, formAttributes);
  return text;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line + "\n";
  }
  return out;
}

struct FormRun {
  test::TempDeviceRoot root;

  // Each call overwrites the page and the events but keeps the root, so a second call sees files
  // the first one left there.
  ToolResult Run(const std::string& page, const std::vector<std::string>& events) {
    test::WriteFileText(root / "form.html", page);
    test::WriteFileText(root / "events", Lines(events));
    return RunTool({"form", (root / "form.html").string(), "--page", "240x320", "--font", "test:16", "--events",
                    (root / "events").string(), "--root", root.Path().string()});
  }
};

// Types "b c" into a and é into d, then ticks the checkbox c.
const std::vector<std::string> kTyping = {"tap 50 10", "char b c", "tap 50 30", "char \xC3\xA9", "tap 8 48"};

TEST(FormCommand, SubmitNavigatesWithAnExactQueryAndResets) {
  FormRun run;
  std::vector<std::string> events = kTyping;
  events.push_back("tap 30 70");
  events.push_back("print fields");
  const ToolResult result = run.Run(Page(""), events);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The action already has a query, so the fields are joined with "&". The é goes out as the
  // single byte %E9, the space as %20; the nameless submit button adds nothing, and s sends the
  // value of its selected option, 2. The fields printed afterwards are back at their defaults.
  EXPECT_EQ(result.out, Lines({"navigate \"https://example.org/act?x=1&a=b%20c&d=%E9&c=on&s=2\"", "form f",
                               "field \"a\" kind=2 default=\"\" value=\"\" control=1",
                               "field \"d\" kind=2 default=\"\" value=\"\" control=1",
                               "field \"c\" kind=4 default=\"unchecked\" value=\"unchecked\" control=1",
                               "field \"\" kind=14 default=\"\" value=\"\" control=1",
                               "field \"s\" kind=12 default=\"N1;2\" value=\"N1;2\" control=1"}));
}

TEST(FormCommand, RelayoutKeepsWhatWasTyped) {
  FormRun run;
  const ToolResult result = run.Run(Page(""), {"tap 50 10", "char b c", "relayout", "print fields"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("field \"a\" kind=2 default=\"\" value=\"b c\" control=1\n"), std::string::npos)
      << result.out;
}

TEST(FormCommand, BlockedSubmitSendsNothingAndKeepsTheValues) {
  FormRun run;
  std::vector<std::string> events = kTyping;
  events.push_back("tap 30 70");
  events.push_back("print fields");
  const ToolResult result = run.Run(Page(" onsubmit=\"false\""), events);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.find("navigate"), std::string::npos) << result.out;
  // Printed values are UTF-8, so é is two bytes here although a submitted query carries it as %E9.
  for (const char* value : {"value=\"b c\"", "value=\"\xC3\xA9\"", "value=\"checked\""}) {
    EXPECT_NE(result.out.find(value), std::string::npos) << value << "\n" << result.out;
  }
}

TEST(FormCommand, PersistentStateSurvivesARestart) {
  FormRun run;
  const std::string state = (run.root / "S").string();
  // The tap puts the focus in a, and End moves the caret behind "q r" so that "!" lands last,
  // wherever the tap had set it.
  const ToolResult first =
      run.Run(Page(" VRP:PERSISTENT=YES"),
              {"script document.f.a.value = \"q r\"", "tap 50 10", "key End", "char !", "save-state " + state});
  EXPECT_EQ(first.exitCode, 0) << first.err;
  // This run types nothing: "q r!" can only come from what the first run left under the shared
  // root.
  const ToolResult second = run.Run(Page(" VRP:PERSISTENT=YES"), {"restore-state " + state, "print fields"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.out.find("field \"a\" kind=2 default=\"\" value=\"q r!\" control=1\n"), std::string::npos)
      << second.out;
}

TEST(FormCommand, StoredFormsGoToTheLog) {
  FormRun run;
  // The button comes first, so the same tap hits it whatever the slot near the end of the form
  // adds.
  const char* page =
      "<html><body><form name=g action=\"http://example.org/log\" method=post><input type=submit><br>"
      "<input name=a value=\"b c\"><input type=hidden name=h value=x>%s</form></body></html>";
  char text[512];
  std::snprintf(text, sizeof text, page, "");
  const ToolResult stored = run.Run(text, {"tap 30 13"});
  EXPECT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_EQ(stored.out, Lines({"log entry action=\"http://example.org/log\" method=0 encoding=1",
                               "log field \"a\" \"b c\"", "log field \"h\" \"x\"",
                               "message 5048 \"The form was validated. It will be sent during next synchronization.\""}));
  // A root of its own keeps the first run's log out of this one. The extra hidden field drops the
  // message and is not logged itself.
  FormRun quiet;
  std::snprintf(text, sizeof text, page, "<input type=hidden name=vrprdr_silent value=yes>");
  const ToolResult silent = quiet.Run(text, {"tap 30 13"});
  EXPECT_EQ(silent.out, Lines({"log entry action=\"http://example.org/log\" method=0 encoding=1",
                               "log field \"a\" \"b c\"", "log field \"h\" \"x\""}));
}

}  // namespace
}  // namespace nubrio::tool
