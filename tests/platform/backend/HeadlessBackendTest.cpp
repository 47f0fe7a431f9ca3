/*
 * Runs parsed event scripts and direct calls against the headless back end and checks the
 * messages, virtual times, console text, pixels and PNG files that result. The fixture opens one
 * recording window; a script test parses its text, hands it to the back end and then runs an
 * ordinary GetMessageW loop until that loop ends. The window procedure collects what arrives in a
 * file-wide list, emptied before each fixture test. Time is the back end's own clock, so the
 * expected times are exact sums of the script's waits. The PNG test at the end uses neither window
 * nor clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/PngFile.h"
#include "platform/ctl/Console.h"
#include "platform/ctl/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/time/Clock.h"
#include "platform/time/FileTime.h"
#include "platform/win/Win.h"
#include "tests/support/TestSupport.h"

namespace nubrio::platform {
namespace {

// File-wide because a window procedure is a plain function with no test object to reach.
std::vector<MSG> g_seen;
// Called for each WM_KEYDOWN while set. It outlives the test body, so a test that captures locals
// in it must clear it before returning.
std::function<void()> g_onKey;

// Keeps only pointer, timer, key and character messages, so creation, focus and paint traffic
// cannot upset the exact counts the tests expect.
LRESULT Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE || message == WM_TIMER ||
      message == WM_KEYDOWN || message == WM_CHAR) {
    // Stamped with the clock at the moment of dispatch. The tests compare this 32-bit value with
    // 64-bit clock readings, which holds while the clock is below 2^32 ms.
    g_seen.push_back(MSG{window, message, wParam, lParam, static_cast<DWORD>(CurrentClock().NowMs()), {}});
  }
  // Runs inside the dispatch of the key, so a message box opened here must return before the
  // script's loop goes on.
  if (message == WM_KEYDOWN && g_onKey) {
    g_onKey();
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    // BeginPaint also marks the window as painted; without it WM_PAINT would keep coming and the
    // loop would not fall idle.
    HDC dc = BeginPaint(window, &paint);
    RECT all{0, 0, 240, 320};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(window, &paint);
    return 0;
  }
  // Recorded messages go on to the default handling too, and so does WM_CLOSE, whose default is to
  // destroy the window.
  return DefWindowProcW(window, message, wParam, lParam);
}

class HeadlessBackendTest : public ::testing::Test {
 protected:
  // The backend member is constructed before this body runs, so the window calls below already
  // have a back end behind them.
  HeadlessBackendTest() {
    g_seen.clear();
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &Recorder;
    windowClass.lpszClassName = u"recorder";
    (void)RegisterClassW(&windowClass);
    // The default place must cover the screen's top-left corner: the shot test expects this
    // window's black at pixel 0.
    window = CreateWindowExW(0, u"recorder", u"", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  }

  // The program's own loop, as the reader runs it.
  static void RunLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
      // Turns a key press into its WM_CHAR; the sixth message of the first test depends on it.
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  HeadlessBackend backend;
  HWND window = nullptr;
};

// The tap gives two messages at once, the 250 ms wait lets the 100 ms timer fire at +100 and +200,
// and Enter at +250 gives a key and a character: six in all.
TEST_F(HeadlessBackendTest, ScriptsDriveTheMessageLoopOnTheVirtualClock) {
  test::TempDir dir;
  std::string shot = (dir / "shot.png").string();
  EventScript script;
  std::string error;
  ASSERT_TRUE(ParseEventScript("tap 10 20\nwait 250\nkey Enter\nshot " + shot + "\n", script, error));
  SetTimer(window, 1, 100);
  uint64_t start = backend.Clock().NowMs();
  // The timer is still set when the script runs out, and the loop must end all the same.
  backend.SetScript(script, true);
  RunLoop();
  ASSERT_EQ(g_seen.size(), 6u);
  EXPECT_EQ(g_seen[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(g_seen[0].lParam, MAKELPARAM(10, 20));
  EXPECT_EQ(g_seen[1].message, WM_LBUTTONUP);
  EXPECT_EQ(g_seen[2].message, WM_TIMER);
  EXPECT_EQ(g_seen[2].time, start + 100);  // timers fire at their own times
  EXPECT_EQ(g_seen[3].time, start + 200);
  EXPECT_EQ(g_seen[4].message, WM_KEYDOWN);
  EXPECT_EQ(g_seen[4].time, start + 250);
  EXPECT_EQ(g_seen[5].message, WM_CHAR);
  // The clock stands where the wait left it: neither the key nor the shot takes virtual time.
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(start + 250));
  EXPECT_TRUE(backend.ScriptError().empty());
  XrgbImage image;
  ASSERT_TRUE(ReadPngFile(shot, image, error)) << error;
  EXPECT_EQ(image.width, 240);
  EXPECT_EQ(image.height, 320);
  EXPECT_EQ(image.pixels[0], 0u);  // painted black before the shot
}

// Only the hold takes time, so everything after its press is due at start + 500. A move carries
// MK_LBUTTON between down and up, and 0 after the up.
TEST_F(HeadlessBackendTest, PointerAndTextEventsPlayAsAPersonWouldMakeThem) {
  EventScript script;
  std::string error;
  ASSERT_TRUE(ParseEventScript(
      "hold 10 20 500\ndown 30 40\nmove 50 60\nup 50 60\nmove 70 80\nchar h\xC3\xA9 x\n", script, error));
  uint64_t start = backend.Clock().NowMs();
  backend.SetScript(script, true);
  RunLoop();
  struct Expected {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    uint64_t at;
  };
  // Each run of text between blanks starts with one VK_PROCESSKEY press, then one WM_CHAR per
  // character: "hé" gives one press and two characters, the two UTF-8 bytes C3 A9 arriving as the
  // single unit 0xE9.
  const Expected expected[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), start},
      {WM_LBUTTONUP, 0, MAKELPARAM(10, 20), start + 500},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40), start + 500},
      {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 60), start + 500},
      {WM_LBUTTONUP, 0, MAKELPARAM(50, 60), start + 500},
      {WM_MOUSEMOVE, 0, MAKELPARAM(70, 80), start + 500},
      {WM_KEYDOWN, VK_PROCESSKEY, 1, start + 500},
      {WM_CHAR, u'h', 1, start + 500},
      {WM_CHAR, 0xE9, 1, start + 500},
      // A blank is the space bar, as a keyboard types it.
      {WM_KEYDOWN, VK_SPACE, 1, start + 500},
      {WM_CHAR, u' ', 1, start + 500},
      {WM_KEYDOWN, VK_PROCESSKEY, 1, start + 500},
      {WM_CHAR, u'x', 1, start + 500},
  };
  // Must stop the test on a mismatch, since the loop below indexes both lists by the same counter.
  ASSERT_EQ(g_seen.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_seen[i].message, expected[i].message);
    EXPECT_EQ(g_seen[i].wParam, expected[i].wParam);
    EXPECT_EQ(g_seen[i].lParam, expected[i].lParam);
    EXPECT_EQ(g_seen[i].time, expected[i].at);
  }
}

TEST_F(HeadlessBackendTest, AShotThatCannotBeSavedIsReported) {
  EventScript script;
  std::string error;
  ASSERT_TRUE(ParseEventScript("wait 10\nshot /nonexistent/folder/x.png\n", script, error));
  backend.SetScript(script, true);
  RunLoop();
  EXPECT_NE(backend.ScriptError().find("line 2: cannot write /nonexistent/folder/x.png"), std::string::npos)
      << backend.ScriptError();
}

TEST_F(HeadlessBackendTest, CloseAndQuitEndTheLoop) {
  EventScript script;
  std::string error;
  ASSERT_TRUE(ParseEventScript("close\ntap 1 1\n", script, error));
  backend.SetScript(script, true);
  RunLoop();
  EXPECT_FALSE(IsWindow(window));
  // The window is gone by now, so quit has to end the loop without one.
  ASSERT_TRUE(ParseEventScript("quit\nkey Left\n", script, error));
  backend.SetScript(script, true);
  RunLoop();
  EXPECT_TRUE(g_seen.empty());  // the loop ended before the key
}

// Message boxes print instead of showing, answered by the script's queue;
// `print` asks the program, which may not know the word.
TEST_F(HeadlessBackendTest, AnswersAndPrintsGoThroughTheConsole) {
  std::ostringstream console;
  SetConsoleOutput(&console);
  std::vector<int> answers;
  // Two boxes for each key, so keys A and B give four answers.
  g_onKey = [&answers] {
    answers.push_back(MessageBoxW(nullptr, u"Delete \"x\"?\nSure", u"Question", MB_OKCANCEL));
    answers.push_back(MessageBoxW(nullptr, u"Done", nullptr, MB_OK));
  };
  // Returning false tells the back end that the word is unknown, which it prints as "unknown print
  // colour".
  backend.SetPrintHandler([](std::string_view word, std::ostream& out) {
    if (word != "state") {
      return false;
    }
    out << "state fine\n";
    return true;
  });
  EventScript script;
  std::string error;
  // For key A the first queued cancel answers the OK/Cancel box and the second is used up by the
  // OK box. Key B finds the queue empty, and both boxes answer OK.
  ASSERT_TRUE(ParseEventScript("answer cancel\nanswer cancel\nkey A\nprint state\nprint colour\nkey B\n", script,
                               error));
  backend.SetScript(script, true);
  RunLoop();
  // The handler and the console both refer to locals of this test, so both are detached before
  // those go.
  g_onKey = nullptr;
  SetConsoleOutput(nullptr);
  // A box without Cancel answers OK whatever was queued; the queue moves on.
  EXPECT_EQ(answers, (std::vector<int>{IDCANCEL, IDOK, IDOK, IDOK}));
  // Quotes and line breaks are escaped, which keeps each box on one line; a null caption prints as
  // "Error".
  EXPECT_EQ(console.str(),
            "message \"Question\" \"Delete \\\"x\\\"?\\nSure\" -> cancel\n"
            "message \"Error\" \"Done\" -> ok\n"
            "state fine\n"
            "unknown print colour\n"
            "message \"Question\" \"Delete \\\"x\\\"?\\nSure\" -> ok\n"
            "message \"Error\" \"Done\" -> ok\n");
}

TEST_F(HeadlessBackendTest, TheScreenIsPresentedOnlyWhenItChanged) {
  // Lets the first paint settle, so that the count read next is a steady base.
  backend.RunUntilIdle();
  int presents = backend.Presents();
  backend.RunUntilIdle();
  EXPECT_EQ(backend.Presents(), presents);
  InvalidateRect(window, nullptr, FALSE);
  backend.RunUntilIdle();
  EXPECT_EQ(backend.Presents(), presents + 1);
  // Shrinking the window to 100x100 at (5, 5) uncovers the desktop at (0, 0), which needs one more
  // present.
  MoveWindow(window, 5, 5, 100, 100, FALSE);
  backend.RunUntilIdle();
  EXPECT_EQ(backend.Presents(), presents + 2);
  EXPECT_EQ(backend.PixelAt(0, 0), GetSysColor(COLOR_BACKGROUND));  // the desktop shows
  EXPECT_EQ(backend.PixelAt(5, 5), RGB(0, 0, 0));
}

TEST_F(HeadlessBackendTest, SystemTimeMovesWithTheVirtualClock) {
  FILETIME before;
  GetSystemTimeAsFileTime(&before);
  backend.Advance(1500);
  FILETIME after;
  GetSystemTimeAsFileTime(&after);
  // A FILETIME tick is 100 ns, so 1500 ms is 1500 * 10,000 = 15,000,000 ticks.
  EXPECT_EQ(FileTimeToTicks(after) - FileTimeToTicks(before), 15'000'000u);
}

TEST(PngFile, RoundTripsAndRefusesJunk) {
  test::TempDir dir;
  std::string path = (dir / "p.png").string();
  uint32_t pixels[6] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF};
  std::string error;
  ASSERT_TRUE(WritePng(path, 3, 2, pixels, error)) << error;
  XrgbImage image;
  ASSERT_TRUE(ReadPngFile(path, image, error)) << error;
  EXPECT_EQ(image.width, 3);
  // Compares whole 32-bit values, so the unused top byte must read back as zero as well.
  EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + 6), image.pixels);
  // Too short to hold even the eight-byte PNG signature.
  std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(ReadPng(junk, image, error));
  EXPECT_FALSE(error.empty());
  // Writing does not create a missing folder; it fails.
  EXPECT_FALSE(WritePng((dir / "missing" / "p.png").string(), 3, 2, pixels, error));
}

}  // namespace
}  // namespace nubrio::platform
