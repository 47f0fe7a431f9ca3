// Sketch pages: the "ADQM" block read and written back, the blocks that
// are refused, the fitting of a frame into a drawing rectangle, and the
// thinning of the stylus's moves into strokes.
#include "reader/sketch/SketchPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/stream/ByteStream.h"
#include "reader/sketch/StrokeRecorder.h"

namespace nubrio {
namespace {

// The four words a stroke takes in the block, in their order there. The points run from first up
// to but not including end: 0 and 3 take points 0, 1 and 2, while 2 and 2 is a stroke without
// points, which a page of two points still accepts.
struct StrokeWords {
  std::uint32_t type;
  std::uint32_t first;
  std::uint32_t end;
  std::uint32_t colour;
};

// What Block writes. The defaults alone make an empty page that loads, so a refused case needs to
// change only the part it is about.
struct BlockSpec {
  std::uint32_t tag = SketchPage::kTag;
  std::uint32_t version = 1;
  std::int32_t frame[4] = {17, 1, 206, 302};
  std::vector<StrokeWords> strokes;
  std::vector<SketchPoint> points;
  // Counts written in place of the true ones when not -1.
  std::int64_t strokeCount = -1;
  // Signed and 64 bits wide, so that -1 can mean "unset" while any 32-bit count, 0 among them, can
  // still be forced.
  std::int64_t pointCount = -1;
  std::uint32_t trailingWords = 0;
};

// Writes the spec word by word: tag, version, four frame words, a zero, the stroke count, four
// words a stroke, the point count, two words a point. An empty page is thus 9 words, 36 bytes.
// Nothing here checks the spec, so counts and strokes that contradict each other reach the block
// as given.
void Block(const BlockSpec& spec, ByteStream& out) {
  std::vector<std::uint32_t> words{spec.tag,
                                   spec.version,
                                   static_cast<std::uint32_t>(spec.frame[0]),
                                   static_cast<std::uint32_t>(spec.frame[1]),
                                   static_cast<std::uint32_t>(spec.frame[2]),
                                   static_cast<std::uint32_t>(spec.frame[3]),
                                   0,
                                   static_cast<std::uint32_t>(spec.strokeCount >= 0 ? spec.strokeCount
                                                                                      : spec.strokes.size())};
  for (const StrokeWords& stroke : spec.strokes) {
    words.insert(words.end(), {stroke.type, stroke.first, stroke.end, stroke.colour});
  }
  words.push_back(static_cast<std::uint32_t>(spec.pointCount >= 0 ? spec.pointCount : spec.points.size()));
  for (const SketchPoint& point : spec.points) {
    words.push_back(static_cast<std::uint32_t>(point.x));
    words.push_back(static_cast<std::uint32_t>(point.y));
  }
  words.resize(words.size() + spec.trailingWords, 0);
  (void)out.WriteWordsBigEndian(words.data(), static_cast<std::uint32_t>(words.size()));
  // Load reads from the current position, which the write has left at the end.
  out.SetPosition(0);
}

// Reads the whole stream whatever its position, and leaves it at the end; a block just loaded or
// saved can be compared without rewinding it first.
std::vector<std::uint8_t> Bytes(ByteStream& stream) {
  std::vector<std::uint8_t> bytes(stream.Size());
  stream.SetPosition(0);
  (void)stream.ReadBytes(bytes.data(), stream.Size());
  return bytes;
}

TEST(SketchPage, LoadsAndSavesTheSameBytes) {
  BlockSpec oneStroke;
  oneStroke.strokes = {{1, 0, 3, 0x00FF8000}};
  oneStroke.points = {{60, 100}, {120, 100}, {120, 160}};
  BlockSpec noColour;
  // The second stroke is empty and begins at the point count (2 of 2), the highest index that is
  // still accepted. The negative coordinates below must survive the trip through unsigned words.
  noColour.strokes = {{1, 0, 2, 0xFF123456}, {1, 2, 2, 0}};
  noColour.points = {{-5, 7}, {1, -2}};
  for (const BlockSpec& spec : {BlockSpec{}, oneStroke, noColour}) {
    ByteStream block;
    Block(spec, block);
    SketchPage page;
    ASSERT_TRUE(page.Load(10, 20, SketchPage::kWhiteWord, block));
    EXPECT_EQ(page.Strokes().size(), spec.strokes.size());
    EXPECT_EQ(page.Points(), spec.points);
    ByteStream saved;
    std::uint32_t colour = 0;
    ASSERT_TRUE(page.Save(colour, saved));
    // The colour is not in the block's bytes: Save hands back the word that Load was given, so it
    // is checked apart from them.
    EXPECT_EQ(colour, SketchPage::kWhiteWord);
    EXPECT_EQ(Bytes(saved), Bytes(block));
  }
}

// Each case breaks one thing in a block that is otherwise good, so a refusal can be put down to
// that one thing. The name is printed with a failure.
TEST(SketchPage, RefusesBlocksThatDoNotHoldWhatTheyCount) {
  struct Case {
    const char* name;
    BlockSpec spec;
  };
  std::vector<Case> cases;
  cases.push_back({"wrong tag", {}});
  // The bytes spell "ADQN", one letter off the tag.
  cases.back().spec.tag = 0x4144514E;
  cases.push_back({"version 2", {}});
  cases.back().spec.version = 2;
  cases.push_back({"N too large", {}});
  // At 16 bytes a stroke this count comes to 0x100000000 bytes, which is 0 in 32 bits; a size
  // worked out that narrowly would seem to fit the block.
  cases.back().spec.strokeCount = 0x10000000;
  cases.push_back({"M too large", {}});
  // The same wrap for points: 0x20000000 times 8 bytes is again 0x100000000.
  cases.back().spec.pointCount = 0x20000000;
  cases.push_back({"stroke past M", {}});
  // The end, 3, lies one past the two points there are.
  cases.back().spec.strokes = {{1, 0, 3, 0}};
  cases.back().spec.points = {{1, 1}, {2, 2}};
  cases.push_back({"first after end", {}});
  // Both indices lie within the two points; only their order is wrong.
  cases.back().spec.strokes = {{1, 2, 1, 0}};
  cases.back().spec.points = {{1, 1}, {2, 2}};
  cases.push_back({"longer than counted", {}});
  cases.back().spec.trailingWords = 1;
  for (const Case& c : cases) {
    ByteStream block;
    Block(c.spec, block);
    SketchPage page;
    EXPECT_FALSE(page.Load(0, 1, 0, block)) << c.name;
    // A refused block must leave no strokes behind on the page.
    EXPECT_TRUE(page.HasNoStrokes()) << c.name;
  }
  // A right tag with nothing after it: the block ends inside its header.
  ByteStream shortBlock;
  (void)shortBlock.WriteBytes("ADQM", 4);
  shortBlock.SetPosition(0);
  SketchPage page;
  EXPECT_FALSE(page.Load(0, 1, 0, shortBlock));
}

TEST(SketchPage, FitsTheFrameKeepingItsProportions) {
  struct Case {
    // The scales are 16.16 fixed point, 65536 being 1:1. For a 200 wide frame in a 100 wide
    // rectangle, toFrame is 200 * 65536 / 100 = 131072 and toScreen 100 * 65536 / 200 = 32768. In
    // the last case 0x7FFFFFFF * 65536 / 100000 is cut to 1407374882, and 100000 * 65536 /
    // 0x7FFFFFFF to 3.
    std::int64_t rectWidth, rectHeight, frameWidth, frameHeight, toFrame, toScreen;
  };
  const Case cases[] = {
      {100, 100, 200, 100, 131072, 32768},  // wider frame: the width decides
      {100, 100, 100, 200, 131072, 32768},  // taller frame: the height decides
      {200, 100, 100, 100, 65536, 65536},   // height alike: 1:1
      {100, 100, 0, 100, 65536, 65536},     // a frame without width keeps 1:1
      {0, 100, 200, 100, 65536, 65536},     // and so does a rectangle without width
      {100000, 1, 0x7FFFFFFF, 1, 1407374882, 3},  // 64-bit products
  };
  for (const Case& c : cases) {
    std::int64_t toFrame = 0;
    std::int64_t toScreen = 0;
    // The frame's sides go first here, while the cases list the rectangle's first.
    SketchPage::ComputeScales(c.frameWidth, c.frameHeight, c.rectWidth, c.rectHeight, toFrame, toScreen);
    EXPECT_EQ(toFrame, c.toFrame) << c.frameWidth << 'x' << c.frameHeight;
    EXPECT_EQ(toScreen, c.toScreen) << c.frameWidth << 'x' << c.frameHeight;
  }
  // Without strokes the page takes the rectangle as its frame.
  SketchPage empty;
  empty.FitToRect(Rect{17, 1, 206, 302});
  EXPECT_EQ(empty.Frame(), (Rect{17, 1, 206, 302}));
  // With frame and rectangle alike, a screen point keeps its coordinates, although the frame does
  // not begin at 0.
  EXPECT_EQ(empty.ToFrame(Point{60, 100}).x, 60);
}

// Draws one stroke through the moves and returns the points the page kept. The pen goes up where
// the last move was, so the up itself brings no new place. There must be at least one move; a
// single one makes a tap.
std::vector<SketchPoint> Draw(const std::vector<Point>& moves, const Rect& area = Rect{0, 0, 240, 320}) {
  SketchPage page;
  page.FitToRect(area);
  StrokeRecorder recorder;
  recorder.SetDrawingRect(area);
  (void)recorder.Down(page, moves.front(), RgbColor{0}, false);
  for (std::size_t i = 1; i < moves.size(); ++i) {
    recorder.Move(page, moves[i], RgbColor{0}, false);
  }
  recorder.Up(page, moves.back(), RgbColor{0}, false);
  return page.Points();
}

TEST(StrokeRecorder, ThinsStraightDragsToTheirTurns) {
  // A straight drag leaves its two ends; a right angle adds its corner.
  EXPECT_EQ(Draw({{10, 10}, {20, 10}, {30, 10}, {40, 10}}), (std::vector<SketchPoint>{{10, 10}, {40, 10}}));
  // The points at 61, 90 and y 130 lie on the straight runs and are dropped; the corner at (120,
  // 100) stays.
  EXPECT_EQ(Draw({{60, 100}, {61, 100}, {90, 100}, {120, 100}, {120, 130}, {120, 160}}),
            (std::vector<SketchPoint>{{60, 100}, {120, 100}, {120, 160}}));
  // A tap is a point; an up away from the last move is one more point.
  EXPECT_EQ(Draw({{5, 5}}), (std::vector<SketchPoint>{{5, 5}}));
  // Drawn by hand rather than with Draw, which has no up away from its last move.
  SketchPage page;
  const Rect area{0, 0, 100, 100};
  page.FitToRect(area);
  StrokeRecorder recorder;
  recorder.SetDrawingRect(area);
  (void)recorder.Down(page, Point{10, 10}, RgbColor{0}, false);
  recorder.Up(page, Point{50, 10}, RgbColor{0}, false);
  EXPECT_EQ(page.Points(), (std::vector<SketchPoint>{{10, 10}, {50, 10}}));
}

TEST(StrokeRecorder, AStrokeLeavingTheAreaStopsAndStartsAgainInside) {
  SketchPage page;
  const Rect area{0, 0, 100, 100};
  page.FitToRect(area);
  StrokeRecorder recorder;
  recorder.SetDrawingRect(area);
  (void)recorder.Down(page, Point{10, 10}, RgbColor{0}, false);
  recorder.Move(page, Point{10, 50}, RgbColor{0}, false);
  // Outside the area, which ends at 100. It ends the stroke at (10, 50), and no point is added
  // where the border was crossed.
  recorder.Move(page, Point{10, 150}, RgbColor{0}, false);
  // Back inside without a new Down: this move begins the second stroke.
  recorder.Move(page, Point{50, 50}, RgbColor{0}, false);
  recorder.Move(page, Point{80, 50}, RgbColor{0}, false);
  recorder.Up(page, Point{80, 50}, RgbColor{0}, false);
  ASSERT_EQ(page.Strokes().size(), 2u);
  EXPECT_EQ(page.Points(), (std::vector<SketchPoint>{{10, 10}, {10, 50}, {50, 50}, {80, 50}}));
  EXPECT_FALSE(recorder.IsDrawing());
  // The stroke's points must go with it, leaving those of the first stroke alone.
  page.RemoveLastStroke(false);
  EXPECT_EQ(page.Points(), (std::vector<SketchPoint>{{10, 10}, {10, 50}}));
}

}  // namespace
}  // namespace nubrio
