/*
 * Exercises three groups of nubrio-tool commands: the view tree demonstration, picture decoding
 * and the generated fonts. The view tests replay one list of events and expect one transcript,
 * both in this process and in a desktop window. The picture tests draw two PPM images, let
 * independent programs encode them and require the tool's decode to return the same bytes. The
 * font test writes databases and sets words in them. Tests that need outside programs skip when
 * one is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// The events and the lines of the view tree demonstration, one a line.
constexpr const char* kViewEvents =
    "tap 30 30\ntap 60 120\ndown 30 30\nmove 200 300\nup 200 300\ntap 30 210\ntap 30 30\ntap 10 300\n"
    "key Enter\ntap 30 210\nkey Enter\n";
// The order of lines is part of the check. After "down 30 30" the move and the release at 200,300
// still go to B, but no "M open" follows as it does after a tap. The tap at 10,300 while M is open
// prints just "M closed". The first Enter finds no focus and is unhandled, the second reaches C.
// The last two lines are the state at the end.
constexpr const char* kViewLines =
    "B down 30,30\nB focus 1\nB up 30,30\nB focus 0\nM open\nI down 60,120\nI up 60,120\nM closed\n"
    "B down 30,30\nB focus 1\nB move 200,300\nB up 200,300\nC down 30,210\nB focus 0\nC focus 1\nC up 30,210\n"
    "B down 30,30\nC focus 0\nB focus 1\nB up 30,30\nB focus 0\nM open\nM closed\nkey 13 unhandled\n"
    "C down 30,210\nC focus 1\nC up 30,210\nC key 13\nkey 13 handled\nfocus C\ndraws P=1 B=1 C=1\n";

// Run in process, so this needs no display, and the whole transcript is compared at once.
TEST(ViewsCommand, RoutesPointerFocusPopupAndKeysByTheTreeRules) {
  test::TempDir dir;
  test::WriteFileText(dir / "events.txt", kViewEvents);
  ToolResult run = RunTool({"views", "--events", (dir / "events.txt").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, kViewLines);
}

TEST(ViewsCommand, TheDesktopWindowRoutesTheSame) {
#if !NUBRIO_HAVE_SDL2
  GTEST_SKIP() << "built without SDL2";
#endif
  if (!test::HostProgramExists("xvfb-run")) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  test::TempDir dir;
  test::WriteFileText(dir / "events.txt", kViewEvents);
  // The -a option lets xvfb-run pick a free display number, so that parallel runs do not collide.
  // The tool's path is relative, so the working directory must be the one that holds tools/.
  test::CommandResult run =
      test::RunCommand("xvfb-run -a tools/nubrio-tool views --sdl --events '" + (dir / "events.txt").string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, kViewLines);
}

TEST(ViewsCommand, RefusesAMissingOrBadEventsFile) {
  EXPECT_EQ(RunTool({"views"}).exitCode, 2);
  test::TempDir dir;
  // No event is called "jump". The command line itself is fine, so this is exit 1, unlike the
  // missing option above.
  test::WriteFileText(dir / "events.txt", "jump\n");
  EXPECT_EQ(RunTool({"views", "--events", (dir / "events.txt").string()}).exitCode, 1);
}

// Pictures made by independent tools from two PPM files: a.ppm of 200
// colours, b.ppm of 16.
class PictureCommand : public ::testing::Test {
 protected:
  // Skipping here also keeps the test body from running, so the tests can count on the programs
  // and on both PPM files being there.
  void SetUp() override {
    for (const char* program : {"ppmtogif", "gifsicle", "ppmtobmp", "giftopnm", "bmptopnm", "/usr/bin/convert"}) {
      if (!test::HostProgramExists(program)) {
        GTEST_SKIP() << program << " is not installed";
      }
    }
    // Because 37 is odd, different i below 256 give different reds, so i alone fixes the colour.
    // The second remainder is needed since % keeps the sign in C++: i=60 gives 255-300=-45, which
    // becomes 211.
    WritePpm(m_dir / "a.ppm", [](int x, int y) {
      int i = (7 * x + 13 * y) % 200;
      return std::vector<int>{(37 * i) % 256, (91 * i + 17) % 256, ((255 - 5 * i) % 256 + 256) % 256};
    });
    // Sixteen colours fit a 4-bit palette, and x/3 repeats a colour over three neighbouring
    // pixels, which gives run-length coding something to pack.
    WritePpm(m_dir / "b.ppm", [](int x, int y) {
      int i = (x / 3 + y) % 16;
      return std::vector<int>{(16 * i) % 256, ((255 - 16 * i) % 256 + 256) % 256, (53 * i) % 256};
    });
  }

  template <class Colour>
  static void WritePpm(const std::filesystem::path& path, Colour colour) {
    // The width of 37 is odd on purpose of no power of two: BMP rows are padded to four bytes, so
    // 8-bit rows grow from 37 to 40 and 4-bit ones from 19 to 20, and a decoder that ignores this
    // fails.
    std::vector<uint8_t> bytes = test::Bytes("P6\n37 23\n255\n");
    for (int y = 0; y < 23; ++y) {
      for (int x = 0; x < 37; ++x) {
        for (int c : colour(x, y)) {
          bytes.push_back(static_cast<uint8_t>(c));
        }
      }
    }
    test::WriteFileBytes(path, bytes);
  }

  // Runs in the temporary folder, so commands can name a.ppm or an earlier result directly, and
  // their standard output becomes the picture. A failure is reported with EXPECT because the
  // ASSERT macros cannot be used in a function that returns a value.
  [[nodiscard]] std::string Make(const std::string& name, const std::string& command) const {
    std::string path = (m_dir / name).string();
    test::CommandResult run = test::RunCommand("cd '" + m_dir.Path().string() + "' && " + command + " > '" + path +
                                               "' 2>/dev/null");
    EXPECT_EQ(run.exitCode, 0) << command;
    return path;
  }

  // Our decode of the picture, as PPM bytes.
  [[nodiscard]] std::vector<uint8_t> Decoded(const std::string& picture) const {
    // The same output file is used again for each picture, so its bytes are read back before the
    // next decode overwrites them.
    std::string out = (m_dir / "decoded.ppm").string();
    ToolResult run = RunTool({"picture", picture, "--ppm", out});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    return test::ReadFileBytes(out);
  }

  test::TempDir m_dir;
};

TEST_F(PictureCommand, DecodesWhatTheIndependentToolsWriteAsTheirOwnDecodersDo) {
  const std::vector<uint8_t> a = test::ReadFileBytes(m_dir / "a.ppm");
  const std::vector<uint8_t> b = test::ReadFileBytes(m_dir / "b.ppm");
  // Made before the table of cases because the gifsicle command there reads a.gif.
  std::string gif = Make("a.gif", "ppmtogif a.ppm");
  struct Case {
    std::string picture;
    std::string referenceTool;  // empty: netpbm does not read it
    // Points at a or b above, which must outlive the cases.
    const std::vector<uint8_t>* expected;
  } cases[] = {
      {gif, "giftopnm", &a},
      {Make("ai.gif", "gifsicle -O3 --interlace a.gif"), "giftopnm", &a},
      {Make("ai2.gif", "ppmtogif -interlace a.ppm"), "giftopnm", &a},
      {Make("a8.bmp", "ppmtobmp -bpp 8 a.ppm"), "bmptopnm", &a},
      {Make("arle.bmp", "/usr/bin/convert a.ppm -type Palette -compress RLE BMP3:-"), "", &a},
      {Make("b4.bmp", "ppmtobmp -bpp 4 b.ppm"), "bmptopnm", &b},
      {Make("brle.bmp", "/usr/bin/convert b.ppm -type Palette -compress RLE BMP3:-"), "", &b},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> decoded = Decoded(c.picture);
    // Both images fit a palette, so nothing may be lost: the decode must equal the source file
    // byte for byte, PPM header included.
    EXPECT_EQ(decoded, *c.expected) << c.picture;
    if (!c.referenceTool.empty()) {
      test::CommandResult run = test::RunCommand(c.referenceTool + " '" + c.picture + "' > '" +
                                                 (m_dir / "ref.ppm").string() + "' 2>/dev/null");
      ASSERT_EQ(run.exitCode, 0) << c.picture;
      EXPECT_EQ(decoded, test::ReadFileBytes(m_dir / "ref.ppm")) << c.picture;
    }
  }
}

TEST_F(PictureCommand, PrintsHeaderDecodeAndProbesAtEightAndSixteenBits) {
  std::string gif = Make("a.gif", "ppmtogif a.ppm");
  // Scaling takes a source pixel without blending: 0,0 shows the colour of source pixel 1,1, where
  // i=7+13=20 gives 228, 45, 155, or #E42D9B.
  ToolResult scaled = RunTool({"picture", gif, "--scale", "18x11", "--probe", "0,0", "--probe", "17,10"});
  EXPECT_EQ(scaled.exitCode, 0);
  EXPECT_EQ(scaled.out,
            "gif 37x23 colours 256 interlaced 0 transparent none\ndecode 0\nprobe 0,0 = #E42D9B\n"
            "probe 17,10 = #0E03B1\n");
  // At 16 bits the colour is packed as 5, 6 and 5 bits. Pixel 36,22 has i=538%200=138 and colour
  // 242, 31, 77, which becomes 30, 7, 9 and so 0xF0E9.
  ToolResult wide = RunTool({"picture", gif, "--depth", "16", "--probe", "0,0", "--probe", "36,22"});
  EXPECT_EQ(wide.out,
            "gif 37x23 colours 256 interlaced 0 transparent none\ndecode 0\nprobe 0,0 = 0x009F\n"
            "probe 36,22 = 0xF0E9\n");
  ToolResult bmp = RunTool({"picture", Make("b4.bmp", "ppmtobmp -bpp 4 b.ppm")});
  EXPECT_EQ(bmp.out, "bmp 37x23 bits 4 compression 0 colours 16 top-down 0 transparent none\ndecode 0\n");
  // A right signature is not enough: without a usable header behind it the file is refused.
  test::WriteFileText(m_dir / "text.gif", "GIF89a but not really");
  ToolResult refused = RunTool({"picture", (m_dir / "text.gif").string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "not a picture\n");
}

// The generated database as the build writes it, and as the tool does.
TEST(FontCommands, FontdbWritesTheBuildsDatabaseAndGlyphsSetsTextInIt) {
  test::TempDir dir;
  std::string database = (dir / "F.prc").string();
  // Asserted rather than expected, since all the checks below read this database.
  ASSERT_EQ(RunTool({"fontdb", database}).exitCode, 0);
  EXPECT_EQ(test::ReadFileBytes(database), test::ReadFileBytes(NUBRIO_BINARY_DIR "/tools/xelotype.prc"));
  // No entry has size 13, so the next smaller one, 12, is taken. Size 9 further down has nothing
  // at or below it and fails.
  ToolResult regular = RunTool({"glyphs", "--font", database, "--size", "13", "Hamburg"});
  EXPECT_EQ(regular.out, "entry 12 bold 0 italic 0 line 14 ascent 11\nwidth 57\n");
  ToolResult bold = RunTool({"glyphs", "--font", database, "--size", "13", "--bold", "Hamburg"});
  EXPECT_EQ(bold.out, "entry 12 bold 1 italic 0 line 14 ascent 11\nwidth 64\n");
  ToolResult none = RunTool({"glyphs", "--font", database, "--size", "9", "Hamburg"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "no size entry\n");
  ToolResult dump = RunTool({"glyphs", "--font", database, "--size", "10", "--italic", "--dump", "l"});
  ASSERT_EQ(dump.exitCode, 0);
  EXPECT_NE(dump.out.find("entry 10 bold 0 italic 1"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find_first_of("123456789ABCDEF", dump.out.find("width")), std::string::npos) << dump.out;
  // Overwrites the first database with the fixed-width face, where four narrow letters still take
  // 4*7=28 pixels.
  ASSERT_EQ(RunTool({"fontdb", "--face", "mono", database}).exitCode, 0);
  EXPECT_EQ(RunTool({"glyphs", "--font", database, "--size", "12", "iiii"}).out,
            "entry 12 bold 0 italic 0 line 14 ascent 11\nwidth 28\n");
}

}  // namespace
}  // namespace nubrio::tool
