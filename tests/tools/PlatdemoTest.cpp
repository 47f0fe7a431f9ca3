#include <gtest/gtest.h>

#include <sstream>

#include "platform/backend/PngFile.h"
#include "tests/support/TestSupport.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

struct DemoRun {
  int status = 0;
  std::string out;
  std::string err;
};

DemoRun Platdemo(std::vector<std::string> args) {
  args.insert(args.begin(), "platdemo");
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  DemoRun run;
  run.status = RunToolCommandLine(args, in, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(Platdemo, DrawsTheCardAndPrintsItsProbes) {
  test::TempDir dir;
  std::string png = (dir / "card.png").string();
  DemoRun run = Platdemo({"--screen", "240x320", "--font", "test", "--png", png});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {"extent \"Hamburg\" test:16 = 56x16\n", "probe rectangle fill (35,39) = #ff0000\n",
                           "probe rectangle outline (10,24) = #000000\n", "probe line start (130,24) = #00a000\n",
                           "probe line end (180,54) = #ffffff\n", "probe ellipse (210,39) = #ffff00\n",
                           "probe dib8 stretched (165,113) = #ff0000\n", "timers fired 3\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
  }
  platform::XrgbImage image;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(png, image, error)) << error;
  EXPECT_EQ(image.width, 240);
  EXPECT_EQ(image.pixels[39 * 240 + 35], 0xFF0000u);
}

TEST(Platdemo, RefusesBadOptionsAndEventsFiles) {
  EXPECT_EQ(Platdemo({"--screen", "20000x5"}).status, 2);
  EXPECT_EQ(Platdemo({"--font", "comic"}).status, 2);
  EXPECT_EQ(Platdemo({"--bogus"}).status, 2);
  test::TempDir dir;
  test::WriteFileText(dir / "events.txt", "tap 1 2\njump\n");
  DemoRun run = Platdemo({"--events", (dir / "events.txt").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("events.txt: line 2: unknown event \"jump\""), std::string::npos) << run.err;
}

// The desktop window must show exactly what the headless screen holds:
// the shot reads the window's own pixels back. The window runs on a real
// clock; its events start when the card's timers have reported, however
// slowly the machine runs. The X server picks a free display itself and
// names it once it is ready (two servers started at once never take the
// same one).
TEST(Platdemo, TheDesktopWindowShowsTheHeadlessCard) {
  if (const std::string why = test::WhyNoDesktopWindow(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  test::TempDir dir;
  std::string events = (dir / "events.txt").string();
  test::WriteFileText(events, "tap 100 200\nwait 50\nkey Left\n");
  std::string headless = (dir / "headless.png").string();
  std::string window = (dir / "window.png").string();
  test::CommandResult first =
      test::RunCommand("tools/nubrio-tool platdemo --events '" + events + "' --png '" + headless + "'");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // The shell prints its process id, which exec hands to the server, before
  // the server prints its display.
  test::CommandResult second = test::RunCommand(
      "sh -c 'echo $$; exec Xvfb -displayfd 1 -screen 0 640x800x24 -nolisten tcp 2>/dev/null' | "
      "{ read server; read display; DISPLAY=:$display tools/nubrio-tool platdemo --sdl --scale 2 --events '" +
      events + "' --shot '" + window + "' 2>&1; status=$?; kill $server; exit $status; }");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("timers fired 3"), std::string::npos) << second.output;
  platform::XrgbImage a;
  platform::XrgbImage b;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(headless, a, error)) << error;
  ASSERT_TRUE(platform::ReadPngFile(window, b, error)) << error;
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
  }
  EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace nubrio::tool
