// The reader's "open" action asks for a book through the open-file dialog
// and goes to the one chosen; a cancelled dialog leaves the book read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

TEST(ChooseFile, TheOpenActionGoesToTheChosenBookAndACancelStays) {
  struct Case {
    const char* answer;
    const char* shownUrl;
  };
  for (const Case& c : {Case{"\\books\\short.html", "url=\\books\\short.html "},
                        Case{"cancel", "url=\\books\\long.txt "}}) {
    SCOPED_TRACE(c.answer);
    test::ReaderRun run;
    test::WriteShellFixtures(run.Root() / "books");
    std::ofstream(run.Root() / "books" / "short.html") << "<html><body><p>Chosen</p></body></html>";
    (void)run.Run({(run.Root() / "books" / "long.txt").string()},
                  std::string("answer file ") + c.answer + "\naction 25\nprint state\n");
    const std::string output = run.TakeOutput();
    EXPECT_NE(output.find(c.shownUrl), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace nubrio
