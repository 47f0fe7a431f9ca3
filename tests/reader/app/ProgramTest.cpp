#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/backend/PngFile.h"
#include "platform/fs/DevicePath.h"
#include "platform/win/InstanceLink.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/PictureFixtures.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
  }

  void WriteEvents(const std::string& name, const std::string& text) { test::WriteFileText(folder / name, text); }

  // The events file's path.
  std::string Events(const std::string& name, const std::string& text) {
    WriteEvents(name, text);
    return (folder / name).string();
  }
  std::string Book(const std::string& name) const { return (root / "books" / name).string(); }

  test::TempDir folder;
  fs::path root;
};

// The fields of a "print state" line.
struct StateLine {
  std::string url;
  int kind = -1;
  long page = -2;
  long start = -2;
  long end = -2;
  std::string rest;
};

std::vector<StateLine> ParseStates(const std::string& output) {
  static const std::regex kLine(R"(state url=(\S+) kind=(\d+) page=(-?\d+) start=(-?\d+) end=(-?\d+) (.*))");
  std::vector<StateLine> states;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_match(line, match, kLine)) {
      states.push_back(StateLine{match[1], std::stoi(match[2]), std::stol(match[3]), std::stol(match[4]),
                                 std::stol(match[5]), match[6]});
    } else {
      ADD_FAILURE() << "not a state line: " << line;
    }
  }
  return states;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

TEST_F(ProgramTest, BadOptionsAreUsageErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--size", "10x10"}, {"--font", "dejavu"}, {"--colour"}, {"a.txt", "b.txt"},
        {"--events", "no-such-events-file"}}) {
    test::ProgramResult result = test::RunProgram(args, folder.Path());
    EXPECT_EQ(result.exitCode, 2) << args[0];
    EXPECT_EQ(result.output, "") << args[0];
  }
}

// Without a display and without events the first page is the run's
// result, written in the calling folder.
TEST_F(ProgramTest, AHeadlessRunWritesTheFirstPage) {
  test::ProgramResult result = test::RunProgram({"--headless", "--root", root.string()}, folder.Path());
  EXPECT_EQ(result.exitCode, 0);
  fs::path png = fs::weakly_canonical(folder.Path()) / "nubrio-page1.png";
  EXPECT_EQ(result.output, "page 1 written to " + png.string() + "\n");
  platform::XrgbImage image;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(png.string(), image, error)) << error;
  EXPECT_EQ(image.width, 240);
  EXPECT_EQ(image.height, 320);
  // The welcome book's first page: dark text on a light page.
  ASSERT_FALSE(image.pixels.empty());
  std::size_t light = 0;
  for (std::uint32_t pixel : image.pixels) {
    light += (pixel & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
  }
  EXPECT_GT(light, image.pixels.size() / 2);
  EXPECT_LT(light, image.pixels.size());
}

// A start-up step that fails ends the run with an error code, and the
// error output says what failed; no page is written.
TEST_F(ProgramTest, AFailedStartSaysWhatFailedAndExitsWithAnError) {
  // A folder where the configuration file belongs.
  fs::create_directories(root / "Windows" / "VRP_global_configuration.vrp");
  // The shell puts the program's error output on the pipe the test reads.
  test::ChildProcess run({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", test::ProgramPath().string(),
                          "--headless", "--root", root.string()},
                         folder.Path(), test::ChildEnvironment{{"DISPLAY", "WAYLAND_DISPLAY"}, {}});
  std::string output;
  EXPECT_EQ(run.Finish(output), 1);
  EXPECT_EQ(output.rfind("nubrio: cannot start: cannot open the configuration file ", 0), 0u) << output;
  EXPECT_NE(output.find("VRP_global_configuration.vrp"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(folder / "nubrio-page1.png"));
}

TEST_F(ProgramTest, QuitWithNoInstanceStartsNothing) {
  test::ProgramResult result = test::RunProgram({"--headless", "--root", root.string(), "/quit"}, folder.Path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_FALSE(fs::exists(folder / "nubrio-page1.png"));
  EXPECT_FALSE(fs::exists(root / "Windows"));
}

// Keys and an edge tap turn the pages of a plain text; each page starts
// where the one before ended, a page seen again has the same bounds, and a
// later run with no file returns to the page the last one closed on.
TEST_F(ProgramTest, KeysAndTapsTurnPagesAndTheNextRunReturnsToThePlace) {
  const std::string turns = Events("turns.events",
                                   "print state\nkey PgDn\nprint state\nkey PgDn\nprint state\nkey PgUp\n"
                                   "print state\nkey PgDn\nprint state\ntap 235 160\nprint state\n");
  test::ProgramResult run = test::RunProgram(
      {"--headless", "--root", root.string(), "--font", "test", "--events", turns, Book("long.txt")}, folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<StateLine> states = ParseStates(run.output);
  ASSERT_EQ(states.size(), 6u) << run.output;
  const long pages[] = {1, 2, 3, 2, 3, 4};
  for (std::size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i].url, "\\books\\long.txt");
    EXPECT_EQ(states[i].kind, 1);
    EXPECT_EQ(states[i].page, pages[i]) << i;
    EXPECT_GT(states[i].end, states[i].start) << i;
    EXPECT_EQ(states[i].rest, "history=0/0 bar=0 posbar=1 title=\"long.txt - Nubrio Reader\"");
  }
  EXPECT_EQ(states[0].start, 0);
  for (std::size_t i : {1u, 2u, 5u}) {
    EXPECT_EQ(states[i].start, states[i - 1].end) << i;
  }
  EXPECT_EQ(states[3].start, states[1].start);
  EXPECT_EQ(states[3].end, states[1].end);
  EXPECT_EQ(states[4].start, states[2].start);
  EXPECT_EQ(states[4].end, states[2].end);

  const std::string look = Events("look.events", "print state\n");
  test::ProgramResult again =
      test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--events", look}, folder.Path());
  ASSERT_EQ(again.exitCode, 0);
  std::vector<StateLine> last = ParseStates(again.output);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].url, states[5].url);
  EXPECT_EQ(last[0].start, states[5].start);
  EXPECT_EQ(last[0].end, states[5].end);
}

// The same lines as a compressed "TEXt"/"REAd" book page as the text file
// does. (Each is read on a root of its own: books of one name share their
// side file, and so their place.)
TEST_F(ProgramTest, ACompressedTextBookPagesAsItsText) {
  const std::string turn = Events("turn.events", "key PgDn\nprint state\n");
  std::vector<StateLine> states;
  for (const char* book : {"long.txt", "long.pdb"}) {
    const fs::path bookRoot = folder / book;
    test::WriteShellFixtures(bookRoot / "books");
    test::ProgramResult run = test::RunProgram({"--headless", "--root", bookRoot.string(), "--font", "test",
                                                "--events", turn, (bookRoot / "books" / book).string()},
                                               folder.Path());
    ASSERT_EQ(run.exitCode, 0);
    std::vector<StateLine> one = ParseStates(run.output);
    ASSERT_EQ(one.size(), 1u) << book;
    states.push_back(one[0]);
  }
  EXPECT_EQ(states[1].url, "\\books\\long.pdb");
  EXPECT_EQ(states[1].kind, 1);
  EXPECT_EQ(states[1].page, 2);
  EXPECT_EQ(states[1].start, states[0].start);
  EXPECT_EQ(states[1].end, states[0].end);
}

// One instance per device root: a start with nothing to show brings the
// running one forward and ends; a start with a book closes the running one
// (which saves its place) and shows the book; /quit only ends the one that
// runs.
TEST_F(ProgramTest, OneInstancePerRoot) {
  const std::string serving = Events("a.events", "key PgDn\nprint state\nserve 20000\n");
  test::ProgramRun first({"--headless", "--root", root.string(), "--font", "test", "--events", serving,
                          Book("long.txt")},
                         folder.Path());
  std::string line;
  ASSERT_TRUE(first.ReadLine(line));
  std::vector<StateLine> firstState = ParseStates(line);
  ASSERT_EQ(firstState.size(), 1u);
  EXPECT_EQ(firstState[0].page, 2);

  test::ProgramResult front = test::RunProgram({"--headless", "--root", root.string()}, folder.Path());
  EXPECT_EQ(front.exitCode, 0);
  EXPECT_EQ(front.output, "");
  EXPECT_FALSE(fs::exists(folder / "nubrio-page1.png"));

  const std::string look = Events("look.events", "print state\n");
  test::ProgramResult second = test::RunProgram(
      {"--headless", "--root", root.string(), "--font", "test", "--events", look, Book("one.txt")}, folder.Path());
  EXPECT_EQ(second.exitCode, 0);
  std::vector<StateLine> secondState = ParseStates(second.output);
  ASSERT_EQ(secondState.size(), 1u);
  EXPECT_EQ(secondState[0].url, "\\books\\one.txt");
  EXPECT_EQ(secondState[0].kind, 1);
  EXPECT_EQ(secondState[0].page, 1);
  EXPECT_EQ(secondState[0].start, 0);
  std::string rest;
  EXPECT_EQ(first.Finish(rest), 0);
  EXPECT_EQ(rest, "");

  test::ProgramResult back = test::RunProgram(
      {"--headless", "--root", root.string(), "--font", "test", "--events", look, Book("long.txt")}, folder.Path());
  std::vector<StateLine> backState = ParseStates(back.output);
  ASSERT_EQ(backState.size(), 1u);
  EXPECT_EQ(backState[0].start, firstState[0].start);

  const std::string waiting = Events("c.events", "print state\nserve 20000\n");
  test::ProgramRun third({"--headless", "--root", root.string(), "--font", "test", "--events", waiting},
                         folder.Path());
  ASSERT_TRUE(third.ReadLine(line));
  test::ProgramResult quit = test::RunProgram({"--root", root.string(), "/quit"}, folder.Path());
  EXPECT_EQ(quit.exitCode, 0);
  EXPECT_EQ(quit.output, "");
  EXPECT_EQ(third.Finish(rest), 0);
  EXPECT_FALSE(fs::exists(folder / "nubrio-page1.png"));
}

// A socket that holds the reader's instance name and answers nothing, as
// one another program of the user's bound there might: a start with
// nothing to show says that the other does not answer and ends; a start
// with a book, finding no reader holding the name's lock, takes the name
// over. Never do two readers run unguarded.
TEST_F(ProgramTest, ANameHeldByASilentSocketIsReportedOrTakenOver) {
  test::TempDir runtime;
  fs::permissions(runtime.Path(), fs::perms::owner_all);
  const std::string runtimeSetting = "XDG_RUNTIME_DIR=" + runtime.Path().string();
  const char* runtimeWas = std::getenv("XDG_RUNTIME_DIR");
  const std::string runtimeKept = runtimeWas != nullptr ? runtimeWas : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  const fs::path rootWas = platform::GetDeviceRoot();
  platform::SetDeviceRoot(root);
  const fs::path name = platform::InstanceSocketPath(u"Nubrio Reader");
  platform::SetDeviceRoot(rootWas);
  if (runtimeWas != nullptr) {
    ::setenv("XDG_RUNTIME_DIR", runtimeKept.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  ASSERT_FALSE(name.empty());

  int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.c_str(), name.native().size());
  ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::listen(silent, 8), 0);
  std::atomic<bool> stop = false;
  std::thread hangUp([&] {
    while (!stop) {
      pollfd wait{silent, POLLIN, 0};
      if (::poll(&wait, 1, 50) > 0) {
        ::close(::accept(silent, nullptr, nullptr));
      }
    }
  });

  test::ChildProcess front({"sh", "-c", "exec \"$0\" --headless --root \"$1\" 2>&1", test::ProgramPath().string(),
                            root.string()},
                           folder.Path(), test::ChildEnvironment{{"DISPLAY", "WAYLAND_DISPLAY"}, {runtimeSetting}});
  std::string said;
  EXPECT_EQ(front.Finish(said), 1);
  EXPECT_NE(said.find("does not answer"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(folder / "nubrio-page1.png"));

  const std::string look = Events("look.events", "print state\n");
  test::ProgramRun book({"--headless", "--root", root.string(), "--font", "test", "--events", look, Book("one.txt")},
                        folder.Path(), false, {runtimeSetting});
  std::string shown;
  EXPECT_EQ(book.Finish(shown), 0);
  EXPECT_EQ(ParseStates(shown).size(), 1u) << shown;
  stop = true;
  hangUp.join();
  ::close(silent);
}

// The reading road: a page turned by a tap, a link followed to another
// file, a web link handed to the shell (recorded, never run), then back
// and forward through the history. The first page's bounds come back.
constexpr const char* kLinkRoad =
    "print state\ntap 235 160\nprint state\nkey PgUp\ntap 120 20\nprint state\ntap 120 20\nprint shell\n"
    "key Backspace\nprint state\nkey shift+Backspace\nprint state\n";

void CheckLinkRoad(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 6u) << output;
  EXPECT_EQ(lines[3], "shell verb=\"Open\" file=\"http://example.org/\" params=\"\"");
  lines.erase(lines.begin() + 3);
  std::vector<StateLine> states = ParseStates(Join(lines));
  ASSERT_EQ(states.size(), 5u);
  const StateLine& first = states[0];
  EXPECT_EQ(first.url, "\\books\\a.html");
  EXPECT_EQ(first.page, 1);
  EXPECT_EQ(first.rest, "history=0/0 bar=0 posbar=1 title=\"a.html - Nubrio Reader\"");
  EXPECT_EQ(states[1].page, 2);
  EXPECT_EQ(states[1].start, first.end);
  EXPECT_EQ(states[1].rest, first.rest);
  EXPECT_EQ(states[2].url, "\\books\\b.html");
  EXPECT_EQ(states[2].page, 1);
  EXPECT_EQ(states[2].rest, "history=1/1 bar=0 posbar=1 title=\"b.html - Nubrio Reader\"");
  EXPECT_EQ(states[3].url, first.url);
  EXPECT_EQ(states[3].start, first.start);
  EXPECT_EQ(states[3].end, first.end);
  EXPECT_EQ(states[3].rest, "history=0/2 bar=0 posbar=1 title=\"a.html - Nubrio Reader\"");
  EXPECT_EQ(states[4].url, states[2].url);
  EXPECT_EQ(states[4].start, states[2].start);
  EXPECT_EQ(states[4].rest, "history=1/2 bar=0 posbar=1 title=\"b.html - Nubrio Reader\"");
  for (const StateLine& state : states) {
    EXPECT_EQ(state.kind, 1);
  }
}

TEST_F(ProgramTest, LinksAreFollowedWebLinksRecordedAndTheHistoryWalkedBothWays) {
  const std::string road = Events("road.events", kLinkRoad);
  test::ProgramResult run = test::RunProgram(
      {"--headless", "--root", root.string(), "--font", "test", "--events", road, Book("a.html")},
      folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  CheckLinkRoad(run.output);
}

// A link that does not open leaves the history as it was, so that Back
// still goes where it went before; one that opens records the place left.
TEST_F(ProgramTest, ALinkThatDoesNotOpenLeavesTheHistoryAsItWas) {
  fs::create_directories(root / "books" / "folder");
  struct Case {
    const char* target;
    const char* history;
    // Where Back goes from there.
    const char* back;
  };
  const Case cases[] = {
      {"missing.html", "history=1/1", "url=\\books\\a.html "},
      {"folder", "history=1/1", "url=\\books\\a.html "},
      {"b.html", "history=2/2", "url=\\books\\c.html "},
  };
  // From a.html to c.html first, so that the history holds a place.
  const std::string road =
      Events("road.events", "tap 120 20\nprint state\ntap 120 20\nprint state\nkey Backspace\nprint state\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    test::WriteFileText(root / "books" / "a.html",
                        "<html><body><p><a href=\"c.html\">" + std::string(80, 'a') + "</a></p></body></html>");
    test::WriteFileText(root / "books" / "c.html", "<html><body><p><a href=\"" + std::string(c.target) + "\">" +
                                                       std::string(80, 'c') + "</a></p></body></html>");
    test::ProgramResult run = test::RunProgram(
        {"--headless", "--root", root.string(), "--font", "test", "--events", road, Book("a.html")}, folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> states;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("state ")) {
        states.push_back(line);
      }
    }
    ASSERT_EQ(states.size(), 3u) << run.output;
    EXPECT_NE(states[0].find(" history=1/1 "), std::string::npos) << states[0];
    EXPECT_NE(states[1].find(std::string(" ") + c.history + " "), std::string::npos) << states[1];
    EXPECT_NE(states[2].find(c.back), std::string::npos) << states[2];
  }
}

// A converted book: a contents page whose two links go to the places of
// their tasks by text position, each task far enough on to be on a page of
// its own.
void WriteContentsBook(const fs::path& file) {
  std::string text = "<html><body><p>Contents</p><p><a filepos=@@@@@@@@@1>Task 1: Reading</a></p>"
                     "<p><a filepos=@@@@@@@@@2>Task 2: Conversion</a></p>";
  for (const char task : {'1', '2'}) {
    const std::size_t target = text.size();
    text.replace(text.find(std::string("@@@@@@@@@") + task), 10, std::string(10 - std::to_string(target).size(), '0') +
                                                                      std::to_string(target));
    text += std::string("<p>Task ") + task + "</p>";
    for (int i = 0; i < 40; ++i) {
      text += "<p>A paragraph of the task that takes a line or two of the page.</p>";
    }
  }
  text += "</body></html>";
  test::BuildBook(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                  test::BookFixtureOptions{})
      .database.WriteTo(file);
}

// Back returns from a link followed inside a book as from a link to another
// file; from a picture opened on its own it leads to the library, as from
// any document opened first.
TEST_F(ProgramTest, BackReturnsFromABooksOwnLinkAndLeavesAPictureForTheLibrary) {
  WriteContentsBook(root / "books" / "guide.pdb");
  test::BmpFixture picture;
  picture.palette = test::BmpRampPalette(4);
  picture.indices.assign(12, 2);
  test::WriteFileBytes(root / "books" / "picture.bmp", picture.Build());
  const std::string road = Events("road.events", "print state\ntap 60 62\nprint state\nkey Backspace\nprint state\n");
  test::ProgramResult book = test::RunProgram(
      {"--headless", "--root", root.string(), "--font", "test", "--events", road, Book("guide.pdb")}, folder.Path());
  ASSERT_EQ(book.exitCode, 0) << book.output;
  std::vector<StateLine> states = ParseStates(book.output);
  ASSERT_EQ(states.size(), 3u) << book.output;
  EXPECT_GT(states[1].page, states[0].page);
  EXPECT_EQ(states[1].rest.substr(0, 12), "history=1/1 ");
  EXPECT_EQ(states[2].page, states[0].page);
  EXPECT_EQ(states[2].start, states[0].start);
  EXPECT_EQ(states[2].rest.substr(0, 12), "history=0/2 ");

  const std::string back = Events("back.events", "print state\nkey Backspace\nprint state\n");
  test::ProgramResult shown = test::RunProgram(
      {"--headless", "--root", root.string(), "--font", "test", "--events", back, Book("picture.bmp")}, folder.Path());
  ASSERT_EQ(shown.exitCode, 0) << shown.output;
  states = ParseStates(shown.output);
  ASSERT_EQ(states.size(), 2u) << shown.output;
  EXPECT_EQ(states[0].url, "\\books\\picture.bmp");
  EXPECT_EQ(states[0].kind, 3);
  EXPECT_EQ(states[1].url, "-");
  EXPECT_NE(states[1].rest.find(" bar=1 "), std::string::npos) << states[1].rest;
}

// A place named by its position opens at the page that holds it.
TEST_F(ProgramTest, APositionAnchorOpensThePageThatHoldsIt) {
  const std::string look = Events("look.events", "print state\n");
  test::ProgramResult run = test::RunProgram({"--headless", "--root", root.string(), "--font", "test",
                                              "--events", look, Book("long.txt") + "##-pos5000"},
                                             folder.Path());
  ASSERT_EQ(run.exitCode, 0);
  std::vector<StateLine> states = ParseStates(run.output);
  ASSERT_EQ(states.size(), 1u) << run.output;
  EXPECT_EQ(states[0].url, "\\books\\long.txt##-pos5000");
  EXPECT_EQ(states[0].kind, 1);
  EXPECT_LE(states[0].start, 5000);
  EXPECT_GT(states[0].end, 5000);
}

// The help names every option, the keys that turn pages and where the
// reader keeps its files, and starts nothing.
TEST_F(ProgramTest, HelpNamesTheOptionsThePageKeysAndTheFiles) {
  for (const char* flag : {"--help", "-h"}) {
    test::ProgramResult result = test::RunProgram({"--root", root.string(), flag}, folder.Path());
    EXPECT_EQ(result.exitCode, 0) << flag;
    for (const char* word : {"--headless", "--sdl", "--root", "--size", "--font", "--events", "--png", "--audio",
                             "/quit", "/restart", "PgDn", "PgUp", "Space", "F11", "Ctrl+Q", "wheel", "right third",
                             "device root", "configuration", "SIGTERM"}) {
      EXPECT_NE(result.output.find(word), std::string::npos) << flag << " lacks " << word;
    }
    EXPECT_NE(result.output.find(fs::absolute(root).string()), std::string::npos) << result.output;
  }
  EXPECT_FALSE(fs::exists(root / "Windows"));
  EXPECT_FALSE(fs::exists(folder / "nubrio-page1.png"));
}

// Once a message box or a bar over the page closes, the page has the keys
// and the pen again: the first key or edge tap turns it.
TEST_F(ProgramTest, WhenABoxOrABarOverThePageClosesTheFirstKeyOrTapTurnsIt) {
  struct Case {
    const char* opensAndCloses;
    const char* turn;
  };
  const Case cases[] = {
      {"answer wait\ntap 30 12\nkey Enter\n", "key PgDn"},  // a failed link's message box
      {"answer wait\ntap 30 12\nkey Enter\n", "tap 235 160"},
      {"action 4\nchar Nowhere\nkey Esc\n", "key PgDn"},  // the find bar
      {"action 20\nkey Esc\n", "key PgDn"},                 // the go-to-page bar
  };
  std::string html = "<html><body><p><a href=\"missing.html\">Nowhere</a></p>";
  for (int i = 0; i < 60; ++i) {
    html += "<p>A paragraph of text " + std::to_string(i) + " to turn pages over.</p>";
  }
  html += "</body></html>";
  int run = 0;
  for (const Case& c : cases) {
    // A book of its own each time: its side file keeps its place.
    const fs::path bookFolder = folder / ("book" + std::to_string(run++));
    fs::create_directories(bookFolder);
    test::WriteFileText(bookFolder / "broken.html", html + "\n");
    const std::string events =
        Events("close.events", std::string(c.opensAndCloses) + "print state\n" + c.turn + "\nprint state\n");
    test::ProgramResult result = test::RunProgram({"--headless", "--root", root.string(), "--font", "test",
                                                   "--events", events, (bookFolder / "broken.html").string()},
                                                  folder.Path());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    static const std::regex kPage(R"(^state .* kind=1 page=(\d+) )");
    std::istringstream lines(result.output);
    std::vector<long> pages;
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (std::regex_search(line, match, kPage)) {
        pages.push_back(std::stol(match[1]));
      }
    }
    if (std::string_view(c.opensAndCloses).starts_with("answer")) {
      EXPECT_NE(result.output.find("message "), std::string::npos) << result.output;
    }
    EXPECT_EQ(pages, (std::vector<long>{1, 2})) << c.opensAndCloses << c.turn << '\n' << result.output;
  }
}

// The docked bars stand on the soft-key bar, never over it, and every word
// on them fits, at the device's densities and at a larger text size.
TEST_F(ProgramTest, TheDockedBarsStandOnTheSoftKeysAndTheirWordsFit) {
  struct Case {
    const char* size;
    const char* keys;
  };
  const Case cases[] = {{"240x320@96", ""},
                        {"480x640@192", ""},
                        {"320x240@96", ""},
                        {"480x640@192", "key ctrl+plus\nkey ctrl+plus\nkey ctrl+plus\n"}};
  for (const Case& c : cases) {
    for (const char* bar : {"action 4", "action 20"}) {
      const std::string events =
          Events("bar.events", std::string(c.keys) + bar + "\nprint layout\n");
      test::ProgramResult run = test::RunProgram(
          {"--headless", "--root", root.string(), "--size", c.size, "--events", events, Book("a.html")},
          folder.Path());
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.output, "layout ok\n") << c.size << ' ' << c.keys << bar;
    }
  }
}

// A headless screen takes a new size at once: the page is laid out again
// around the place read, as after a turn of the device's screen.
TEST_F(ProgramTest, ANewScreenSizeReLaysThePageAroundThePlace) {
  const std::string events = Events("size.events", "key PgDn\nkey PgDn\nprint state\nresize 320 240\nprint state\n"
                                                   "resize 240 320\nprint state\n");
  test::ProgramResult run = test::RunProgram(
      {"--headless", "--root", root.string(), "--font", "test", "--events", events, Book("long.txt")}, folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<StateLine> states = ParseStates(run.output);
  ASSERT_EQ(states.size(), 3u);
  EXPECT_LE(states[1].start, states[0].start);
  EXPECT_GT(states[1].end, states[0].start);
  EXPECT_NE(states[1].end - states[1].start, states[0].end - states[0].start);
  EXPECT_LE(states[2].start, states[0].start);
  EXPECT_GT(states[2].end, states[0].start);
}

// A reader waiting for other instances ends on SIGTERM as on Ctrl+Q: it
// keeps its place and exits 0.
TEST_F(ProgramTest, SigtermClosesAHeadlessReaderAsCtrlQDoes) {
  const std::string serving = Events("serve.events", "key PgDn\nprint state\nserve 120000\nprint state\n");
  test::ProgramRun run({"--headless", "--root", root.string(), "--font", "test", "--events", serving,
                        Book("long.txt")},
                       folder.Path());
  std::string line;
  ASSERT_TRUE(run.ReadLine(line));
  std::vector<StateLine> before = ParseStates(line);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_TRUE(run.Signal(SIGTERM));
  std::string rest;
  EXPECT_EQ(run.Finish(rest), 0);
  EXPECT_EQ(rest, "");
  const std::string look = Events("look.events", "print state\n");
  test::ProgramResult again =
      test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--events", look}, folder.Path());
  std::vector<StateLine> after = ParseStates(again.output);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].start, before[0].start);
}

// A reader killed once its first page shows leads the next start to the
// library; one closed as usual reopens its book.
TEST_F(ProgramTest, AReaderKilledAfterItsFirstPageStartsNextOnTheLibrary) {
  auto arguments = [&](const std::string& events, const std::vector<std::string>& book) {
    std::vector<std::string> all = {"--headless", "--root", root.string(), "--font", "test", "--events", events};
    all.insert(all.end(), book.begin(), book.end());
    return all;
  };
  const std::string look = Events("look.events", "print state\n");
  auto start = [&](const std::vector<std::string>& book) {
    test::ProgramResult run = test::RunProgram(arguments(look, book), folder.Path());
    EXPECT_EQ(run.exitCode, 0);
    std::vector<StateLine> states = ParseStates(run.output);
    return states.size() == 1 ? states[0] : StateLine{};
  };
  (void)start({Book("long.txt")});
  EXPECT_EQ(start({}).url, "\\books\\long.txt");

  // Killed once it said where it stands, after its first page.
  test::ProgramRun killed(arguments(Events("serve.events", "print state\nserve 120000\n"), {Book("one.txt")}),
                          folder.Path());
  std::string line;
  ASSERT_TRUE(killed.ReadLine(line));
  EXPECT_EQ(line.rfind("state url=\\books\\one.txt ", 0), 0u) << line;
  ASSERT_TRUE(killed.Signal(SIGKILL));
  std::string rest;
  EXPECT_EQ(killed.Finish(rest), -1);

  const StateLine after = start({});
  EXPECT_EQ(after.url, "-");
  EXPECT_NE(after.rest.find(" bar=1 "), std::string::npos) << after.rest;
  // That start closed as usual: the next one reopens what it showed last.
  (void)start({Book("one.txt")});
  EXPECT_EQ(start({}).url, "\\books\\one.txt");
}

// A book opened from outside the book folders joins the library once its
// first page shows: killed then, the reader lists it at its next start,
// beside the one opened so before.
TEST_F(ProgramTest, ABookOpenedFromAnotherFolderIsListedAfterTheReaderIsKilled) {
  auto arguments = [&](const std::string& events, const std::vector<std::string>& book) {
    std::vector<std::string> all = {"--headless", "--root",   root.string(), "--font",
                                    "test",       "--events", events};
    all.insert(all.end(), book.begin(), book.end());
    return all;
  };
  fs::create_directories(root / "other");
  test::WriteFileText(root / "other" / "before.txt", "A book opened before.\n");
  test::WriteFileText(root / "other" / "killed.txt", "A book read when the reader was killed.\n");
  const test::ProgramResult before = test::RunProgram(
      arguments(Events("look.events", "print state\n"), {(root / "other" / "before.txt").string()}),
      folder.Path());
  ASSERT_EQ(before.exitCode, 0) << before.output;

  test::ProgramRun killed(arguments(Events("serve.events", "print state\nserve 120000\n"),
                                    {(root / "other" / "killed.txt").string()}),
                          folder.Path());
  std::string line;
  ASSERT_TRUE(killed.ReadLine(line));
  EXPECT_EQ(line.rfind("state url=\\other\\killed.txt ", 0), 0u) << line;
  ASSERT_TRUE(killed.Signal(SIGKILL));
  std::string rest;
  EXPECT_EQ(killed.Finish(rest), -1);

  const test::ProgramResult next = test::RunProgram(
      arguments(Events("library.events", "action 0\nprint listwindow\n"), {}), folder.Path());
  ASSERT_EQ(next.exitCode, 0) << next.output;
  const std::vector<std::string> rows = test::LinesStartingWith(next.output, "row ");
  for (const char* name : {"row \"before.txt\"", "row \"killed.txt\""}) {
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [name](const std::string& row) { return row.starts_with(name); }))
        << name << "\n"
        << next.output;
  }
}

// A desktop window of the headless screen's size shows what the headless
// screen shows.
TEST_F(ProgramTest, UnderAVirtualDisplayTheWindowShowsTheHeadlessPage) {
#if !NUBRIO_HAVE_SDL2
  GTEST_SKIP() << "this build has no desktop window";
#endif
  if (!test::HostProgramExists("xvfb-run")) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  fs::path headless = folder / "headless.png";
  fs::path desktop = folder / "desktop.png";
  WriteEvents("headless.events", "shot " + headless.string() + "\n");
  WriteEvents("desktop.events", "shot " + desktop.string() + "\n");
  test::ProgramResult first = test::RunProgram(
      {"--headless", "--root", root.string(), "--font", "test", "--events", (folder / "headless.events").string()},
      folder.Path());
  ASSERT_EQ(first.exitCode, 0);
  std::string command = "xvfb-run -a '" + test::ProgramPath().string() + "' --sdl --root '" + root.string() +
                        "' --size 240x320 --font test --events '" + (folder / "desktop.events").string() + "'";
  ASSERT_EQ(test::RunCommand(command).exitCode, 0);
  platform::XrgbImage expected;
  platform::XrgbImage shown;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(headless.string(), expected, error)) << error;
  ASSERT_TRUE(platform::ReadPngFile(desktop.string(), shown, error)) << error;
  EXPECT_EQ(shown.width, 240);
  EXPECT_EQ(shown.height, 320);
  EXPECT_TRUE(shown.pixels == expected.pixels);
}

// The reading road from the desktop window says what the headless run says.
TEST_F(ProgramTest, UnderAVirtualDisplayTheLinkRoadIsTheSame) {
#if !NUBRIO_HAVE_SDL2
  GTEST_SKIP() << "this build has no desktop window";
#endif
  if (!test::HostProgramExists("xvfb-run")) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  const std::string road = Events("road.events", kLinkRoad);
  std::string command = "xvfb-run -a '" + test::ProgramPath().string() + "' --sdl --root '" + root.string() +
                        "' --size 240x320 --font test --events '" + road + "' '" + Book("a.html") + "'";
  test::CommandResult run = test::RunCommand(command);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  CheckLinkRoad(run.output);
}

}  // namespace
}  // namespace nubrio
