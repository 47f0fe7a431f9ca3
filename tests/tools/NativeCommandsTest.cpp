/*
 * Drives the native user interface pieces without a person: resources, dialogs, property sheets,
 * menus, file dialogs, edit boxes and message boxes. A test gives a command and a script of
 * events; RunWithEvents stores the script in a file and passes it with --events. The tool plays
 * the events in order and prints what the controls report, so the output is a log whose order
 * matters. One test compares a painted dialog with a stored picture instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/PngFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// The words are taken by value because the option is appended to them. The folder lives until
// RunTool has returned, so the script stays readable during the whole run.
ToolResult RunWithEvents(std::vector<std::string> words, const std::string& events) {
  test::TempDir dir;
  test::WriteFileText(dir / "events.txt", events);
  words.push_back("--events");
  words.push_back((dir / "events.txt").string());
  return RunTool(words);
}

TEST(ResCommand, StringsIconsAndTheirSizes) {
  EXPECT_EQ(RunTool({"res", "string", "5221"}).out, "This list is empty\n");
  EXPECT_EQ(RunTool({"res", "string", "6234"}).out, "cette liste est vide\n");
  // 128 is absent from this list, which the failing "res icon 128" below relies on.
  EXPECT_EQ(RunTool({"res", "icons"}).out,
            "126 127 129 130 137 138 139 140 141 142 143 149 150 151 152 153 154 155 178 179 180 181 182 190 191 "
            "192 193 194 195 196 197 198 199 200 201 202 205 208 212 213 214 215 216 220 221 222 223 224 225 226 "
            "227 228 229 230 231 232 233 234 237 238 239 240 241\n");
  EXPECT_EQ(RunTool({"res", "icon", "234"}).out, "icon 234 16x16 32x32\n");
  EXPECT_EQ(RunTool({"res", "bitmaps"}).out, "178 239\n");
  // Indentation shows nesting: Help, 9013, sits in a popup inside the Demo popup. The menu test
  // further down steps through this same tree.
  EXPECT_EQ(RunTool({"res", "menu", "9010"}).out,
            "menu 9010\n  popup 0 \"Demo\"\n    item 9011 \"Open\"\n    item 9012 \"Close\"\n    separator\n"
            "    popup 0 \"More\"\n      item 9013 \"Help\"\n");
  // An id that does not exist exits with 1, a missing id with 2.
  EXPECT_EQ(RunTool({"res", "string", "4999"}).exitCode, 1);
  EXPECT_EQ(RunTool({"res", "icon", "128"}).exitCode, 1);
  EXPECT_EQ(RunTool({"res", "dialog"}).exitCode, 2);
}

TEST(DialogCommand, KeysWorkTheDemoDialog) {
  // Typing goes to the edit 1001, which has the focus at the start. Tab reaches the check box,
  // Space sets it, Tab reaches the combo and Down picks its second entry, sel=1. The dialog is
  // printed before Enter, while it is still open.
  ToolResult run = RunWithEvents({"dialog", "9001"},
                                 "char hello\nkey Tab\nkey Space\nkey Tab\nkey Down\nprint dialog\nkey Enter\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "init 9001\n"
            "dialog 9001 focus=1003\n"
            "1091 static \"Demo\"\n"
            "1001 edit \"hello\"\n"
            "1002 check \"Bold\" check=1\n"
            "1003 combo \"Two\" sel=1\n"
            "1004 button \"Apply\"\n"
            "ok 9001\n"
            "result true\n");
  // Escape cancels; Enter on a push button clicks it instead of OK.
  EXPECT_EQ(RunWithEvents({"dialog", "9001"}, "key Esc\n").out, "init 9001\nresult false\n");
  // Backwards from the first field the focus wraps round to the button 1004. The dialog can still
  // be printed after Enter, which shows that the click did not close it.
  const std::string clicked = RunWithEvents({"dialog", "9001"}, "key shift+Tab\nkey Enter\nprint dialog\nkey Esc\n").out;
  // Searching backwards from position 0 can match at the start alone, so this checks the beginning
  // of the output.
  EXPECT_EQ(clicked.rfind("init 9001\ndialog 9001 focus=1004\n", 0), 0u) << clicked;
  EXPECT_NE(clicked.find("result false"), std::string::npos) << clicked;
}

TEST(DialogCommand, SheetPagesTurnAndApplyInOrder) {
  // ctrl+Tab makes and shows the second page, where Space sets the check box. Enter then applies
  // the pages in sheet order, not starting from the current one.
  ToolResult run = RunWithEvents({"dialog", "--sheet", "9002,9003"}, "key ctrl+Tab\nkey Space\nkey Enter\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "init 9002\nsetactive 9002\ninit 9003\nsetactive 9003\nok 9002 check=0\nok 9003 check=1\nresult true\n");
  // Only pages that were shown are made and applied.
  EXPECT_EQ(RunWithEvents({"dialog", "--sheet", "9002,9003"}, "key Enter\n").out,
            "init 9002\nsetactive 9002\nok 9002 check=0\nresult true\n");
}

TEST(MenuCommand, KeysChooseInASubMenuOrDismiss) {
  // Three times Down goes to Open, Close and More, as the separator is stepped over. Right opens
  // the sub-menu with Help already chosen. A dismissed menu reports command 0.
  EXPECT_EQ(RunWithEvents({"menu", "9010"}, "key Down\nkey Down\nkey Down\nkey Right\nkey Enter\n").out,
            "command 9013\n");
  EXPECT_EQ(RunWithEvents({"menu", "9010"}, "key Esc\n").out, "command 0\n");
  // Up from nothing goes to the last item; Left closes the sub-menu.
  EXPECT_EQ(RunWithEvents({"menu", "9010"}, "key Up\nkey Right\nkey Left\nkey Up\nkey Enter\n").out,
            "command 9012\n");
}

class FileDialogCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_root / "books" / "sub");
    // c.html does not match the *.txt filter the dialogs are given, so the folder holds a file
    // that does not belong in the list.
    for (const char* name : {"a.txt", "b.txt", "c.html"}) {
      test::WriteFileText(m_root / "books" / name, "x");
    }
  }
  ToolResult Run(const std::string& mode, const std::string& events) {
    return RunWithEvents({"filedialog", mode, "--root", m_root.Path().string(), "--folder", "\\books", "--filter", "Text|*.txt"},
                         events);
  }
  test::TempDir m_root;
};

TEST_F(FileDialogCommand, OpensFoldersGoesUpAndChooses) {
  // The list starts on the folder "sub". Enter goes into it and Backspace comes back with it
  // selected again, so two steps down pass a.txt and reach b.txt.
  EXPECT_EQ(Run("open", "key Enter\nkey Backspace\nkey Down\nkey Down\nkey Enter\n").out, "file \\books\\b.txt\n");
  EXPECT_EQ(Run("open", "key Esc\n").out, "file cancelled\n");
  EXPECT_EQ(Run("open", "print dialog\nkey Esc\n").out,
            "dialog 5980 focus=5981\n5981 list \"sub\" sel=0\n5982 static \"Name:\"\n5983 edit \"\"\n"
            "5984 static \"Type:\"\n5985 combo \"Text\" sel=0\n1 button \"OK\"\n2 button \"Cancel\"\nfile cancelled\n");
}

TEST_F(FileDialogCommand, SavesANewNameAndAsksBeforeReplacing) {
  // Tab leaves the list for the name field; a bare name is completed with the folder shown.
  EXPECT_EQ(Run("save", "key Tab\nchar new.txt\nkey Enter\n").out, "file \\books\\new.txt\n");
  // The answer is queued ahead of the keys that raise the question. After "no" the dialog stays
  // open, so Esc is needed to end it.
  EXPECT_EQ(Run("save", "answer no\nkey Tab\nchar a.txt\nkey Enter\nkey Esc\n").out,
            "message \"Save As\" \"a.txt already exists. Do you want to replace it?\" -> no\nfile cancelled\n");
  // A queued file answers the whole dialog with no keys played, and the path is returned as given,
  // outside the starting folder too.
  EXPECT_EQ(Run("save", "answer file \\elsewhere\\x.txt\n").out, "file \\elsewhere\\x.txt\n");
  EXPECT_EQ(Run("open", "answer file cancel\n").out, "file cancelled\n");
}

TEST(EditBoxCommand, LeavingKeysAndChangesReachTheView) {
  // Each typed character reports key 25. The caret is then behind "abc": three Lefts move it
  // silently, and the fourth, at the start, is passed on as 12. Tab and shift+Tab give 1035 and
  // 1036; the last three lines come from Enter and Esc.
  ToolResult run = RunWithEvents(
      {"editbox"}, "char abc\nkey Left\nkey Left\nkey Left\nkey Left\nkey Tab\nkey shift+Tab\nkey Enter\nkey Esc\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "target key 25\ntarget key 25\ntarget key 25\ntarget key 12\ntarget key 1035\ntarget key 1036\n"
            "target key 23\ntarget key 26 action 55\ntarget key 26 action 23\n");
  // Right at the end of the text moves on; inside it the caret moves.
  EXPECT_EQ(RunWithEvents({"editbox"}, "char ab\nkey Left\nkey Right\nkey Right\nkey Up\nkey Down\nkey PgDn\n").out,
            "target key 25\ntarget key 25\ntarget key 4\ntarget key 1036\ntarget key 1035\ntarget key 11\n");
}

TEST(MessageBoxCommand, AnswersQueuedOrLeftToTheKeys) {
  // "answer wait" leaves the box open for the keys that follow; Tab moves to the second button and
  // Enter presses it.
  EXPECT_EQ(RunWithEvents({"msgbox", "--style", "1", "C", "T"}, "answer wait\nkey Tab\nkey Enter\n").out,
            "message \"C\" \"T\" -> cancel\n");
  EXPECT_EQ(RunWithEvents({"msgbox", "--style", "4", "C", "T"}, "answer no\n").out, "message \"C\" \"T\" -> no\n");
  // An answer with no button of its own is turned into one the box has: with style 4 cancel
  // becomes no and ok becomes yes, and without a style cancel becomes ok.
  EXPECT_EQ(RunWithEvents({"msgbox", "--style", "4", "C", "T"}, "answer cancel\n").out, "message \"C\" \"T\" -> no\n");
  EXPECT_EQ(RunWithEvents({"msgbox", "--style", "4", "C", "T"}, "answer ok\n").out, "message \"C\" \"T\" -> yes\n");
  EXPECT_EQ(RunWithEvents({"msgbox", "C", "T"}, "answer cancel\n").out, "message \"C\" \"T\" -> ok\n");
  EXPECT_EQ(RunWithEvents({"msgbox", "--style", "3", "C", "T"}, "answer wait\nkey Esc\n").out,
            "message \"C\" \"T\" -> cancel\n");
}

TEST(QuantityCommand, UnitsOfSizesAndDurations) {
  struct Case {
    const char* value;
    const char* unit;
    const char* text;
  };
  // Minutes split at 60, so 125 is 2 hours and 5 minutes, and below 60 no hours are shown. From
  // 1024 KB on, the size is in MB with a decimal comma and is cut, not rounded: 2047 / 1024 is
  // 1.999 and prints 1,9. An unknown unit gives an empty line.
  for (const Case& c : std::vector<Case>{{"125", "2", "2 Hours 5 Minutes\n"},
                                         {"45", "2", "45 Minutes\n"},
                                         {"60", "2", "1 Hours 0 Minutes\n"},
                                         {"512", "1", "512 KB\n"},
                                         {"1023", "1", "1023 KB\n"},
                                         {"1024", "1", "1,0 MB\n"},
                                         {"1536", "1", "1,5 MB\n"},
                                         {"2047", "1", "1,9 MB\n"},
                                         {"77", "0", "77\n"},
                                         {"77", "9", "\n"}}) {
    EXPECT_EQ(RunTool({"quantity", c.value, c.unit}).out, c.text) << c.value << ' ' << c.unit;
  }
}

// The dialog in DejaVu Sans is the same picture headless and in a desktop
// window.
TEST(DialogCommand, PaintsAsItsGoldenPicture) {
  test::TempDir dir;
  const std::string shot = (dir / "d.png").string();
  // The shot must come before Esc, as the dialog is gone afterwards.
  const std::string events = "char hello\nshot " + shot + "\nkey Esc\n";
  ASSERT_EQ(RunWithEvents({"dialog", "9001", "--font", "dejavu"}, events).exitCode, 0);
  platform::XrgbImage made;
  platform::XrgbImage golden;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(shot, made, error)) << error;
  ASSERT_TRUE(platform::ReadPngFile(test::SourcePath("tests/golden/dialog-9001.png").string(), golden, error)) << error;
  // Equality is exact, pixel by pixel, so any change to the font's drawing or the dialog's layout
  // needs a new golden file.
  EXPECT_EQ(made.pixels, golden.pixels);
#if NUBRIO_HAVE_SDL2
  if (test::HostProgramExists("xvfb-run")) {
    // A file name of its own keeps the headless picture from passing for the desktop one if no
    // shot is taken.
    const std::string desktop = (dir / "sdl.png").string();
    test::WriteFileText(dir / "sdl.txt", "char hello\nshot " + desktop + "\nkey Esc\n");
    // Runs the built program in a process of its own under a virtual X display. Its path is
    // relative, so the test has to be started from the folder that contains tools/nubrio-tool.
    test::CommandResult run = test::RunCommand("xvfb-run -a tools/nubrio-tool dialog 9001 --font dejavu --sdl --events '" +
                                               (dir / "sdl.txt").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    platform::XrgbImage sdl;
    ASSERT_TRUE(platform::ReadPngFile(desktop, sdl, error)) << error;
    EXPECT_EQ(sdl.pixels, golden.pixels);
  }
#endif
}

}  // namespace
}  // namespace nubrio::tool
