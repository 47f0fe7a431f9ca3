// The reader run as a person runs it on a mark-up book of several
// megabytes: End reads the book to its end in steps between the window's
// messages, so that Escape gives the move up and a quit ends the run before
// the end is reached; a link to a far anchor and a bookmark near the end
// that keeps no states are read up to in the same steps, and a link's
// named anchor is sought in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "tests/fixtures/gen/NovelFixture.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

struct Shown {
  long page = 0;
  long start = 0;
  long end = 0;
  std::string history;
};

class LongWalkProgramTest : public ::testing::Test {
 protected:
  LongWalkProgramTest() {
    root = folder.Path() / "R";
    fs::create_directories(root / "books");
    html = test::NovelHtml(6u << 20);
    test::WriteFileText(root / "books" / "novel.html", html);
  }

  // Runs the reader on the events (on the book when asked); the pages
  // "print state" showed, in order.
  std::vector<Shown> Run(const std::string& events, bool openBook, const std::string& book = "novel.html") {
    test::WriteFileText(folder / "run.events", events);
    std::vector<std::string> arguments = {"--headless", "--root",   root.string(),
                                          "--font",     "test",     "--events",
                                          (folder / "run.events").string()};
    if (openBook) {
      arguments.push_back((root / "books" / book).string());
    }
    const test::ProgramResult run = test::RunProgram(arguments, folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    static const std::regex kPage(R"(state url=\S+ kind=1 page=(-?\d+) start=(\d+) end=(\d+) history=(\S+) )");
    std::vector<Shown> shown;
    for (std::sregex_iterator at(run.output.begin(), run.output.end(), kPage), end; at != end; ++at) {
      shown.push_back(Shown{std::stol((*at)[1]), std::stol((*at)[2]), std::stol((*at)[3]), (*at)[4]});
    }
    return shown;
  }

  // books/linked.html: the novel with a link at the top of its first page
  // to an anchor near its end; the anchor's text position.
  std::size_t WriteLinkedBook() {
    std::string linked = html;
    linked.insert(linked.find("<body>") + 6, "\n<p><a href=\"#far\">To the far place</a></p>");
    const std::string anchor = "<p><a name=\"far\">";
    linked.insert(linked.rfind("</body>"), anchor + "Far</a> place.</p>\n");
    test::WriteFileText(root / "books" / "linked.html", linked);
    return linked.rfind(anchor) + anchor.size();
  }

  test::CommandResult Tool(const std::string& arguments) {
    const fs::path tool = fs::path(NUBRIO_BINARY_DIR) / "tools" / "nubrio-tool";
    return test::RunCommand("NUBRIO_ROOT='" + root.string() + "' '" + tool.string() + "' " + arguments);
  }

  test::TempDir folder;
  fs::path root;
  std::string html;
};

bool Holds(const Shown& page, std::size_t position) {
  return static_cast<std::size_t>(page.start) <= position && position < static_cast<std::size_t>(page.end);
}

TEST_F(LongWalkProgramTest, EscapeGivesTheMoveToTheEndUpAndEndMadeAgainGetsThere) {
  const std::vector<Shown> shown =
      Run("print state\nkey End\nkey Esc\nwait 1000\nprint state\nkey End\nwait 1000\nprint state\n", true);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].start, shown[0].start);
  EXPECT_EQ(shown[2].end, static_cast<long>(html.size()));
}

TEST_F(LongWalkProgramTest, AQuitWhileTheBookIsReadToItsEndEndsTheRunWhereItWas) {
  const std::vector<Shown> first = Run("print state\nkey End\nquit\n", true);
  ASSERT_EQ(first.size(), 1u);
  // The next start shows the place the run ended at.
  const std::vector<Shown> next = Run("print state\n", false);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].start, first[0].start);
}

// A link's named anchor is sought in steps too: once the book has been
// read to its end (End), going to the anchor's page needs no more reading,
// yet the page shown stays while the anchor is sought. Then the search
// ends in the page asked for, or is given up by Escape or a quit.
TEST_F(LongWalkProgramTest, ALinksAnchorIsSoughtInStepsThatEscapeAndAQuitGiveUp) {
  const std::size_t anchorText = WriteLinkedBook();

  struct Case {
    const char* name;
    std::string end;
    // Whether the run ends there, the place it ended at read by the next
    // start.
    bool quits;
    // Whether the page shown at last holds the anchor; else it is the
    // first page still.
    bool arrives;
  };
  const Case cases[] = {
      {"the search ends", "wait 1000\nprint state\n", false, true},
      {"Escape during the search", "key Esc\nwait 1000\nprint state\n", false, false},
      {"a quit during the search", "quit\n", true, false},
  };
  for (const Case& c : cases) {
    fs::remove(root / "books" / "linked.vrp");
    std::vector<Shown> shown =
        Run("key End\nwait 1000\nkey Home\nprint state\ntap 50 15\nprint state\n" + c.end, true, "linked.html");
    if (c.quits) {
      const std::vector<Shown> next = Run("print state\n", false);
      shown.insert(shown.end(), next.begin(), next.end());
    }
    ASSERT_EQ(shown.size(), 3u) << c.name;
    EXPECT_LT(shown[0].start, static_cast<long>(html.find("<h1>") + 4)) << c.name;
    EXPECT_EQ(shown[1].start, shown[0].start) << c.name;
    if (c.arrives) {
      EXPECT_TRUE(Holds(shown[2], anchorText)) << c.name << ": " << shown[2].start << ".." << shown[2].end;
    } else {
      EXPECT_EQ(shown[2].start, shown[0].start) << c.name;
    }
    if (!c.quits) {
      // The link's entry, kept as the link keeps it.
      EXPECT_EQ(shown[2].history, shown[1].history) << c.name;
    }
  }
}

// Each far move a person makes: the page shown meanwhile stays until the
// book is read up to the place; then the page asked for is shown.
TEST_F(LongWalkProgramTest, FarPlacesAskedForWaitForTheBookToBeReadUpToThem) {
  const std::size_t anchorText = WriteLinkedBook();
  // A bookmark near the end, added by the tool: it keeps no states. Its
  // page starts at a paragraph; the marked words stand on that page.
  test::WriteFileText(root / "books" / "marked.html", html);
  ASSERT_EQ(Run("close\n", true, "marked.html").size(), 0u);
  const std::size_t pageAt = html.rfind("<p>", html.size() - 5000);
  const std::size_t marked = pageAt + 20;
  const test::CommandResult added =
      Tool("annotations add '" + (root / "books" / "marked.html").string() + "' " + std::to_string(marked) + " " +
           std::to_string(marked + 10) + " " + std::to_string(pageAt) + " 0 15 1 Far");
  ASSERT_EQ(added.exitCode, 0) << added.output;
  // A paragraph's text near the end, opened at.
  const std::size_t opened = html.rfind("<p>", html.size() - 3000) + 3;

  struct Case {
    const char* name;
    std::string book;
    const char* move;
    // The place the page shown at last holds, or the number it has.
    std::size_t place;
    long page;
  };
  constexpr std::size_t kAnyPlace = std::string::npos;
  constexpr long kAnyNumber = 0;
  const Case cases[] = {
      {"a link to a far anchor", "linked.html", "tap 50 15", anchorText, kAnyNumber},
      {"a bookmark that keeps no states", "marked.html", "script bookmarks.next()", marked, kAnyNumber},
      {"a page script's goto_page", "novel.html", "script document.goto_page(5000)", kAnyPlace, 5000},
      {"a book opened at a far position", "novel.html##-pos" + std::to_string(opened), "", opened, kAnyNumber},
  };
  for (const Case& c : cases) {
    const std::vector<Shown> shown =
        Run("print state\n" + std::string(c.move) + "\nprint state\nwait 1000\nprint state\n", true, c.book);
    ASSERT_EQ(shown.size(), 3u) << c.name;
    // The first page, where the book's body begins.
    EXPECT_LT(shown[0].start, static_cast<long>(html.find("<h1>") + 4)) << c.name;
    EXPECT_EQ(shown[1].start, shown[0].start) << c.name;
    EXPECT_GT(shown[2].start, static_cast<long>(html.size() / 3)) << c.name;
    if (c.place != kAnyPlace) {
      EXPECT_TRUE(Holds(shown[2], c.place)) << c.name << ": " << shown[2].start << ".." << shown[2].end;
    }
    if (c.page != kAnyNumber) {
      EXPECT_EQ(shown[2].page, c.page) << c.name;
    }
  }
}

}  // namespace
}  // namespace nubrio
