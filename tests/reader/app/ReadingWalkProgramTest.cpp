// Things a reader meets, through the nubrio program as an events file
// drives it: a wide table scrolled to its last column with every cell
// uncovered, a form filled and sent from the keyboard, a selection copied
// to the clipboard (and, in a desktop window, to the desktop's), a server
// page inside a book, a page's timers and its controls' load handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/PngFile.h"
#include "tests/fixtures/gen/ServerPageFixtures.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/reader/support/ProgramRun.h"
#include "tests/reader/support/ResourceIcons.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

// The table's icon, drawn beside a clipped table.
constexpr int kTableIcon = 221;
constexpr int kUncheckedIcon = 226;
constexpr int kCheckedIcon = 227;
constexpr int kCheckedPressedIcon = 228;
constexpr int kUncheckedPressedIcon = 229;
constexpr int kDropButtonIcon = 233;

class ReadingWalkProgramTest : public ::testing::Test {
 protected:
  ReadingWalkProgramTest() {
    root = folder.Path() / "R";
    test::WriteShellFixtures(root / "books");
  }

  test::ProgramResult Run(const std::string& book, const std::string& events) {
    test::WriteFileText(folder / "run.events", events);
    return test::RunProgram({"--headless", "--root", root.string(), "--font", "test", "--events",
                             (folder / "run.events").string(), (root / "books" / book).string()},
                            folder.Path());
  }

  std::string Shot(const std::string& name) const { return (folder / name).string(); }

  platform::XrgbImage ReadShot(const std::string& name) const {
    platform::XrgbImage image;
    std::string error;
    EXPECT_TRUE(platform::ReadPngFile(Shot(name), image, error)) << error;
    return image;
  }

  test::TempDir folder;
  fs::path root;
};

// The table is wider than the page: Ctrl+Right scrolls it 40 pixels a
// press up to its last column, Ctrl+Left back; "move_table" scrolls it by
// its own amounts, held at both ends; the table's icon stands beside it.
TEST_F(ReadingWalkProgramTest, AWideTableScrollsToItsLastColumn) {
  std::string rows;
  for (int i = 0; i < 4; ++i) {
    rows += "<tr><td>abcdefghijklmnopqrstuvwxyz</td><td>ABCDEFGHIJKLMNOPQRSTUVWXYZ</td></tr>";
  }
  test::WriteFileText(root / "books" / "wide.html",
                      "<html><body><p>Before</p><table cellpadding=0>" + rows + "</table></body></html>");
  const test::ProgramResult run =
      Run("wide.html", "print tables\nkey ctrl+Right\nprint tables\nkey ctrl+Right\nkey ctrl+Right\n"
                       "key ctrl+Right\nkey ctrl+Right\nprint tables\nkey ctrl+Left\nprint tables\n"
                       "host window move_table n:25 n:-200\nprint tables\nhost window move_table n:25 n:500\n"
                       "print tables\nshot " + Shot("last.png") + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "table"),
            (std::vector<std::string>{"table 25 x=0/168 y=0/0 selected=0", "table 25 x=40/168 y=0/0 selected=0",
                                      "table 25 x=168/168 y=0/0 selected=0", "table 25 x=128/168 y=0/0 selected=0",
                                      "table 25 x=0/168 y=0/0 selected=0",
                                      "table 25 x=168/168 y=0/0 selected=0"}));
  platform::XrgbImage shot;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(Shot("last.png"), shot, error)) << error;
  const test::Icon icon = test::ReadIcon(kTableIcon);
  ASSERT_GT(icon.size, 0);
  EXPECT_TRUE(test::FindIcon(shot, icon, false).has_value());
}

// How many pixels of each colour the upper half of a shot holds (the page's
// text, above the bar and its icons).
std::map<std::uint32_t, int> CountColours(const platform::XrgbImage& shot,
                                          const std::vector<std::uint32_t>& colours) {
  std::map<std::uint32_t, int> counts;
  for (int y = 0; y < shot.height / 2; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t pixel = test::Pixel(shot, x, y);
      if (std::find(colours.begin(), colours.end(), pixel) != colours.end()) {
        ++counts[pixel];
      }
    }
  }
  return counts;
}

// A table wider than the page at the reader's own margins: its icon and
// arrows stand beside the window it is seen through, so that scrolling it
// with the keys and with "move_table" shows every cell's text whole. Each
// cell's text has a colour of its own; the same words on a page of their
// own give each colour's full count, which the table must reach at some
// place of its scrolling in both of its rows.
TEST_F(ReadingWalkProgramTest, EveryCellOfAWideTableComesIntoViewUncovered) {
  const std::vector<std::uint32_t> colours = {0xFF0000, 0x00A000, 0x0000FF, 0xFF00FF,
                                              0x00A0A0, 0xA0A000, 0x800000, 0x000080};
  std::string cells;
  std::string words;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", colours[i]);
    const std::string word =
        "<font color=\"#" + std::string(colour) + "\">" + std::string(1, char('A' + i)) + "bcd</font>";
    cells += "<td>" + word + "</td>";
    words += word + " ";
  }
  test::WriteFileText(root / "books" / "words.html", "<html><body><p>" + words + "</p></body></html>");
  test::WriteFileText(root / "books" / "wide.html", "<html><body><p>Before</p><table><tr>" + cells +
                                                        "</tr><tr>" + cells + "</tr></table></body></html>");
  std::string events = "shot " + Shot("words.png") + "\nhost window open t:wide.html\nprint tables\n";
  std::vector<std::string> shots;
  const auto shoot = [&] {
    shots.push_back("table" + std::to_string(shots.size()) + ".png");
    events += "shot " + Shot(shots.back()) + "\n";
  };
  shoot();
  events += "key ctrl+Right\n";
  shoot();
  events += "host window move_table n:25 n:40\n";
  shoot();
  events += "print tables\nhost window move_table n:25 n:-200\nprint tables\n";
  shoot();
  const test::ProgramResult run = Run("words.html", events);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "table "),
            (std::vector<std::string>{"table 25 x=0/72 y=0/0 selected=0", "table 25 x=72/72 y=0/0 selected=0",
                                      "table 25 x=0/72 y=0/0 selected=0"}));

  const std::map<std::uint32_t, int> whole = CountColours(ReadShot("words.png"), colours);
  std::map<std::uint32_t, int> best;
  const test::Icon icon = test::ReadIcon(kTableIcon);
  for (const std::string& name : shots) {
    SCOPED_TRACE(name);
    const platform::XrgbImage shot = ReadShot(name);
    EXPECT_TRUE(test::FindIcon(shot, icon, false).has_value());
    for (const auto& [colour, count] : CountColours(shot, colours)) {
      best[colour] = std::max(best[colour], count);
    }
  }
  for (const std::uint32_t colour : colours) {
    SCOPED_TRACE(colour);
    ASSERT_GT(whole.count(colour), 0u);
    EXPECT_EQ(best[colour], 2 * whole.at(colour));
  }
}

// A drag down the page selects; the selection's menu offers Copy second,
// and the copy is on the clipboard.
constexpr char kCopySelection[] =
    "down 30 100\nmove 30 160\nup 30 160\nkey Down\nkey Down\nkey Enter\nprint clipboard\nprint desktop-clipboard\n";

TEST_F(ReadingWalkProgramTest, ASelectionIsCopiedToTheClipboard) {
  const test::ProgramResult run = Run("long.txt", kCopySelection);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "actions "), std::vector<std::string>{"actions 45 49 42 43 44 16 52 53"});
  EXPECT_NE(run.output.find("clipboard \"Line 7\r\nLine 8\r\nLine 9\r\nLine\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("desktop-clipboard none\n"), std::string::npos) << run.output;
}

TEST_F(ReadingWalkProgramTest, InADesktopWindowTheCopyReachesTheDesktopsClipboard) {
#if !NUBRIO_HAVE_SDL2
  GTEST_SKIP() << "this build has no desktop window";
#endif
  if (!test::HostProgramExists("xvfb-run")) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  test::WriteFileText(folder / "copy.events", kCopySelection);
  const test::CommandResult run = test::RunCommand(
      "xvfb-run -a '" + test::ProgramPath().string() + "' --sdl --root '" + root.string() +
      "' --size 240x320 --font test --events '" + (folder / "copy.events").string() + "' '" +
      (root / "books" / "long.txt").string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("desktop-clipboard \"Line 7\r\nLine 8\r\nLine 9\r\nLine\""), std::string::npos)
      << run.output;
}

// A link into a book names a server page it holds: the reader runs it and
// shows what it writes.
TEST_F(ReadingWalkProgramTest, AServerPageInsideABookRunsAndShows) {
  test::WriteFileText(root / "books" / "links.html",
                      "<html><body><p><a href=\"shop.prc/shop/list.asp?n=2\">the rows</a></p></body></html>");
  test::BuildServerPageBook({}).WriteTo(root / "books" / "shop.prc");
  const test::ProgramResult run = Run("links.html", "tap 30 15\nprint state\nprint content\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> states = test::LinesStartingWith(run.output, "state ");
  ASSERT_EQ(states.size(), 1u) << run.output;
  EXPECT_EQ(states[0].rfind("state url=\\books\\shop.prc\\shop\\list.asp kind=1 page=1 start=0 ", 0), 0u) << states[0];
  EXPECT_EQ(test::LinesStartingWith(run.output, "message "), std::vector<std::string>{});
}

// "Once" sets a timeout to page 3, "Every" an interval of a page a step:
// each changes the page at its due time by the virtual clock, and neither
// runs once the page is left, nor after coming back to it.
TEST_F(ReadingWalkProgramTest, APagesTimersTurnItAtTheirTimesUntilItCloses) {
  std::string paragraphs;
  for (int i = 1; i < 80; ++i) {
    paragraphs += "<p>Paragraph " + std::to_string(i) + " of the timed page, long enough to fill a line or two.</p>";
  }
  test::WriteFileText(root / "books" / "timers.html",
                      "<html><body><p><a onclick=\"setTimeout('document.goto_page(3)', 1000)\">Once</a> "
                      "<a onclick=\"setInterval('document.goto_page_relative(1)', 500)\">Every</a></p>" +
                          paragraphs + "</body></html>");
  const test::ProgramResult run =
      Run("timers.html", "tap 30 15\nwait 900\nprint state\nwait 200\nprint state\nscript document.goto_page(1)\n"
                         "tap 75 15\nwait 500\nprint state\nwait 500\nprint state\nhost window open t:long.txt\n"
                         "wait 2000\nprint state\nhost history back\nwait 1000\nprint state\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> pages;
  for (const std::string& state : test::LinesStartingWith(run.output, "state ")) {
    const std::size_t url = state.find("url=");
    const std::size_t page = state.find(" page=");
    pages.push_back(state.substr(url + 4, state.find(' ', url) - url - 4) + " " +
                    state.substr(page + 6, state.find(' ', page + 1) - page - 6));
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"\\books\\timers.html 1", "\\books\\timers.html 3",
                                             "\\books\\timers.html 2", "\\books\\timers.html 3",
                                             "\\books\\long.txt 1", "\\books\\timers.html 3"}))
      << run.output;
}

// A control's ONLOAD runs each time its page comes to be shown (opened,
// turned to, come back to), not when the page is drawn again (the page
// opened again from the history starts from its fields' first values); a
// page that a load handler turns to runs none of its own, so handlers that
// turn the page stop after one page.
TEST_F(ReadingWalkProgramTest, LoadHandlersRunOnceEachTimeTheirPageIsShown) {
  struct Case {
    const char* name;
    std::string first;  // the first control's handler
    std::string rest;   // the handler of every later control
    std::string events;
    std::vector<std::string> expected;  // popup runs and pages
  };
  const std::string counted = "document.f.a.value = document.f.a.value + 'x'";
  const std::string turn = "document.goto_page_relative(1)";
  const std::string show = "script alert(document.f.a.value)\nprint popups\nkey Escape\n";
  const Case cases[] = {
      {"counted", counted, "",
       show + "shot " + Shot("again.png") + "\n" + show + "script document.goto_page(2)\nscript document.goto_page(1)\n" +
           show + "host window open t:long.txt\nhost history back\n" + show,
       {"run 0 \"x\"", "run 0 \"x\"", "run 0 \"xx\"", "run 0 \"x\""}},
      {"turning", turn, turn, "print state\n", {"page=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body = "<p><input type=text name=a value=\"\" onload=\"" + c.first + "\"></p>";
    for (int i = 1; i < 80; ++i) {
      body += "<p>Paragraph " + std::to_string(i) + " <input type=text name=a" + std::to_string(i) + " onload=\"" +
              c.rest + "\"> of the page, long enough to fill a line or two.</p>";
    }
    test::WriteFileText(root / "books" / "load.html", "<html><body><form name=f>" + body + "</form></body></html>");
    const test::ProgramResult run = Run("load.html", c.events);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> seen = test::LinesStartingWith(run.output, "run ");
    for (const std::string& state : test::LinesStartingWith(run.output, "state ")) {
      const std::size_t page = state.find(" page=");
      seen.push_back(state.substr(page + 1, state.find(' ', page + 1) - page - 1));
    }
    EXPECT_EQ(seen, c.expected) << run.output;
  }
}

constexpr char kFormPage[] =
    "<html><body><p>A form:</p><form action=\"x.html\"><input type=\"text\" name=\"q\" value=\"ab\">"
    "<input type=\"checkbox\" name=\"c\"><select name=\"s\"><option>first<option selected>second</select>"
    "<input type=\"submit\" value=\"Go\"></form></body></html>";
// Where the test face lays the text field out on the 240 by 320 screen.
constexpr char kTapField[] = "tap 60 34\n";
// What the page the form opens was opened with.
constexpr char kShowQuery[] = "script alert(location.search)\nprint popups\n";

// A form with a field, a check box, a list and a button, and the page it
// is sent to.
class FormProgramTest : public ReadingWalkProgramTest {
 protected:
  FormProgramTest() {
    test::WriteFileText(root / "books" / "form.html", kFormPage);
    test::WriteFileText(root / "books" / "x.html", "<html><body><p>Sent.</p></body></html>");
  }
};

// The URL each "print state" line names.
std::vector<std::string> Urls(const std::string& output) {
  std::vector<std::string> urls;
  for (const std::string& state : test::LinesStartingWith(output, "state ")) {
    const std::size_t at = state.find("url=") + 4;
    urls.push_back(state.substr(at, state.find(' ', at) - at));
  }
  return urls;
}

// Whether a picture is a square box: the corners of what it paints are
// painted too, where a round mark leaves them clear.
bool IsSquareBox(const test::Icon& icon) {
  int left = icon.size;
  int top = icon.size;
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < icon.size; ++y) {
    for (int x = 0; x < icon.size; ++x) {
      if (icon.At(x, y)) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    }
  }
  return right >= 0 && right - left == bottom - top && icon.At(left, top) && icon.At(right, top) &&
         icon.At(left, bottom) && icon.At(right, bottom);
}

// The glyphs of the test face (solid boxes) on the row through the middle
// of the combo's field: the runs of black between its frame and its drop
// button.
int GlyphsInCombo(const platform::XrgbImage& shot) {
  const auto button = test::FindIcon(shot, test::ReadIcon(kDropButtonIcon), false);
  if (!button) {
    return -1;
  }
  const int y = button->second + 8;
  int glyphs = 0;
  int run = 0;
  for (int x = 0; x < button->first; ++x) {
    if (test::Pixel(shot, x, y) == 0) {
      ++run;
      continue;
    }
    // A frame is a line or two; a glyph is wider.
    glyphs += run > 3 ? 1 : 0;
    run = 0;
  }
  return glyphs;
}

// In a focused field every key types or edits (Space a blank, Backspace
// and the arrows within the field) and the book stays open; Enter sends
// the form with what the field holds, as its Go button would.
TEST_F(FormProgramTest, AFocusedFieldTakesTheTypingAndEnterSendsTheForm) {
  const test::ProgramResult run =
      Run("form.html", std::string(kTapField) +
                           "key End\nchar c d\nkey Backspace\nkey Left\nchar X\nprint state\n"
                           "key Enter\nprint state\n" +
                           kShowQuery);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Urls(run.output), (std::vector<std::string>{"\\books\\form.html", "\\books\\x.html"}))
      << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "run "),
            std::vector<std::string>{"run 0 \"?q=abcX%20&s=second\""});
}

// Tab leaves the field for the check box, which Space and Enter each
// toggle, drawn as a box with or without its tick; Tab goes on through the
// list, which shows its chosen option, to Go, which Enter presses.
TEST_F(FormProgramTest, TabStepsThroughTheControlsThatTheKeysWork) {
  const test::ProgramResult run =
      Run("form.html", "shot " + Shot("start.png") + "\n" + kTapField + "key Tab\nkey Space\nshot " +
                           Shot("ticked.png") + "\nkey Enter\nshot " + Shot("unticked.png") +
                           "\nkey Enter\nkey Tab\nkey Tab\n"
                           "key Enter\nprint state\n" +
                           kShowQuery);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Urls(run.output), std::vector<std::string>{"\\books\\x.html"}) << run.output;
  EXPECT_EQ(test::LinesStartingWith(run.output, "run "),
            std::vector<std::string>{"run 0 \"?q=ab&c=&s=second\""});

  const test::Icon unchecked = test::ReadIcon(kUncheckedIcon);
  const test::Icon checked = test::ReadIcon(kCheckedIcon);
  ASSERT_GT(unchecked.size, 0);
  for (const int id : {kUncheckedIcon, kCheckedIcon, kCheckedPressedIcon, kUncheckedPressedIcon}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(IsSquareBox(test::ReadIcon(id)));
  }
  const struct {
    const char* shot;
    bool ticked;
  } boxes[] = {{"start.png", false}, {"ticked.png", true}, {"unticked.png", false}};
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.shot);
    const platform::XrgbImage shot = ReadShot(box.shot);
    EXPECT_EQ(test::FindIcon(shot, checked, false).has_value(), box.ticked);
    EXPECT_EQ(test::FindIcon(shot, unchecked, false).has_value(), !box.ticked);
  }
  // "second", six glyphs of the test face.
  EXPECT_EQ(GlyphsInCombo(ReadShot("start.png")), 6);
}

}  // namespace
}  // namespace nubrio
