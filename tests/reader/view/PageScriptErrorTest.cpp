// A page script that stops on an error says so as one that does not
// compile does, in an error box: the engine's sentence, then the error
// (with the name it did not know, for the errors that have one), the
// script's name and its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// The box of a run that stopped: the engine's sentence, then the error.
std::string RunErrorBox(const std::string& error) {
  return "message \"\" \"Some error happened while executing a script.\\n" + error + "\" -> ok";
}

// The page's first line is a link whose tap runs the script.
std::string PageWithScript(const std::string& script) {
  return "<html><body><a href=\"#top\" onclick=\"" + script + "\">run the script</a><p>More text.</p></body></html>";
}

TEST(PageScriptErrors, ARunThatStopsShowsItsErrorAndLine) {
  const struct {
    const char* name;
    std::string script;  // on the link, tapped
    std::string events;  // after the tap
    std::vector<std::string> boxes;
  } cases[] = {
      {"unknown name", "undefinedname + 1", "", {RunErrorBox("Error: Could not get value of object (global text, line 1)")}},
      {"on its second line", "var a = 1;\nundefinedname + 1", "",
       {RunErrorBox("Error: Could not get value of object (global text, line 2)")}},
      {"a member", "var o = 1; o.missing()", "", {RunErrorBox("Error: Member Unknown: missing (global text, line 1)")}},
      {"from the events verb", "var a = 1;", "script nothing.here\n",
       {RunErrorBox("Error: Could not get value of object (global text, line 1)")}},
      // As before: a script that does not compile says so, and one that
      // runs well says nothing.
      {"no compile", "var = ;", "", {"message \"\" \"Error while parsing script\" -> ok"}},
      {"runs well", "var a = 1 + 2;", "", {}},
  };
  for (const auto& c : cases) {
    test::ReaderRun run;
    const auto page = run.Root() / "books" / "page.html";
    std::filesystem::create_directories(page.parent_path());
    test::WriteFileText(page, PageWithScript(c.script));
    ASSERT_EQ(run.Run({page.string()}, "tap 30 10\n" + c.events + "print state\n"), RunResult::kLoopEnded) << c.name;
    const std::string output = run.TakeOutput();
    EXPECT_EQ(test::LinesStartingWith(output, "message "), c.boxes) << c.name << "\n" << output;
    // The reader goes on on its page.
    EXPECT_EQ(test::LinesStartingWith(output, "state ").size(), 1u) << c.name;
  }
}

}  // namespace
}  // namespace nubrio
