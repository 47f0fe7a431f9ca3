#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/controls/PositionBar.h"
#include "tests/gui/controls/ControlFixture.h"

namespace nubrio::test {
namespace {

// The document window as the bar sees it, with what the bar asked of it.
class FakeHost final : public PositionBarHost {
 public:
  std::uint32_t GetDocumentLength() override { return length; }
  std::uint32_t GetPosition() override { return position; }
  std::uint32_t GetPageNumber() override { return 12; }
  bool IsPageNumberEstimated() override { return estimated; }
  std::uint32_t GetMarkCount() override { return static_cast<std::uint32_t>(marks.size()); }
  bool GetMark(std::uint32_t index, std::uint32_t& kind, std::uint32_t& at) override {
    kind = marks[index].first;
    at = marks[index].second;
    return true;
  }
  std::int32_t GetMetric(std::uint32_t id) override { return id == 12 ? 12 : id == 13 ? 8 : id == 15 ? 3 : 0; }
  FontDescriptor GetBarFont() override { return FontDescriptor{12, 0, kTestFace}; }
  RgbColor GetTextColor() override { return RgbColor{0}; }
  RgbColor GetBackColor() override { return back; }
  bool AcceptTap() override { return accept; }
  void MoveTo(std::uint32_t to) override { Log("move " + std::to_string(to)); }
  void OpenMark(std::uint32_t index) override { Log("open " + std::to_string(index)); }
  void SendCommand(std::uint32_t command) override { Log("command " + std::to_string(command)); }
  void TapBeforeTrack() override { Log("before"); }
  void TapAfterTrack() override { Log("after"); }

  std::uint32_t length = 0;
  std::uint32_t position = 0;
  RgbColor back{0xFFFFFF};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> marks;
  bool accept = true;
  bool estimated = false;
  std::vector<std::string> calls;
  // Deleted by the next request.
  PositionBar* closing = nullptr;

 private:
  void Log(std::string line) {
    calls.push_back(std::move(line));
    delete closing;
    closing = nullptr;
  }
};

class PositionBars : public ::testing::Test {
 protected:
  void Place(PositionBar& bar, std::int32_t width) {
    (void)bar.SetParent(&fixture.harness.Surface());
    Rect rest;
    (void)bar.Arrange(rest, Rect{0, 0, width, 12});
  }
  void Tap(int x) {
    fixture.backend.Tap(x, 5);
    fixture.backend.RunUntilIdle();
  }

  ControlFixture fixture;
  FakeHost host;
};

TEST_F(PositionBars, LongDocumentsScaleByOneIn2048) {
  PositionBar bar(host);
  Place(bar, 240);
  host.length = 3000000;
  PositionBar::Geometry geometry = bar.GetGeometry();
  ASSERT_TRUE(geometry.valid);
  EXPECT_EQ(geometry.shift, 11u);
  EXPECT_EQ(geometry.scaled, 1464u);
  // "0000000" at 12 pixels; 2 pixels in from the left and from the field.
  EXPECT_EQ(geometry.fieldWidth, 42);
  EXPECT_EQ(geometry.trackLeft, 2);
  EXPECT_EQ(geometry.trackWidth, 240 - 4 - 42);
  host.length = PositionBar::kScaleLimit;
  EXPECT_EQ(bar.GetGeometry().shift, 0u);
  host.marks = {{1, 10}};
  geometry = bar.GetGeometry();
  EXPECT_EQ(geometry.trackLeft, 10);  // the track's thickness and 2
  EXPECT_EQ(geometry.trackWidth, 240 - 20 - 42);
  host.marks = {{0, 10}, {64, 20}};  // kinds outside 1 to 63 are no marks
  EXPECT_FALSE(bar.GetGeometry().hasMarks);
  bar.Detach();
}

// A position's pixel and the pixel's position agree within one pixel,
// however long the document and however wide the bar (past 2048 pixels
// the products need 64 bits).
TEST_F(PositionBars, PixelsAndPositionsRoundTripWithinOnePixel) {
  PositionBar bar(host);
  for (std::int32_t width : {60, 240, 4000, 30000}) {
    Place(bar, width);
    for (std::uint32_t length : {1000u, 40000u, 0x200000u, 3000000u, 0xFFFFFFFFu}) {
      host.length = length;
      const PositionBar::Geometry geometry = bar.GetGeometry();
      ASSERT_GT(geometry.trackWidth, 0);
      // (A document shorter than the track has no position for every
      // pixel: a tap goes to the position before it.)
      if (geometry.scaled < static_cast<std::uint32_t>(geometry.trackWidth)) {
        continue;
      }
      for (std::int32_t along = 0; along < geometry.trackWidth; along += std::max(1, geometry.trackWidth / 97)) {
        const std::uint32_t position = bar.PositionAt(geometry.trackLeft + along, geometry);
        EXPECT_LE(position, length) << width << " " << length;
        EXPECT_LE(std::abs(bar.OffsetOf(position, geometry) - along), 1) << width << " " << length << " " << along;
      }
      for (std::uint64_t position = 0; position < length; position += length / 89 + 1) {
        const std::int32_t offset = bar.OffsetOf(static_cast<std::uint32_t>(position), geometry);
        ASSERT_LE(offset, geometry.trackWidth);
        const std::uint32_t back = bar.PositionAt(geometry.trackLeft + offset, geometry);
        EXPECT_LE(std::abs(bar.OffsetOf(back, geometry) - offset), 1) << width << " " << length << " " << position;
      }
    }
  }
  bar.Detach();
}

TEST_F(PositionBars, TapsMoveOpenMarksOrSendTheFieldsCommand) {
  PositionBar bar(host);
  Place(bar, 240);
  host.length = 3000000;
  Tap(99);
  Tap(230);  // the number field: never a move
  Tap(198);  // the field's edge belongs to the track's side, past its end
  host.accept = false;
  Tap(99);
  host.accept = true;
  host.marks = {{1, 100000}, {5, 1000000}, {63, 2000000}};
  Tap(75);   // within 10 pixels of the second mark
  Tap(100);  // between marks
  Tap(4);    // beside the track's left end
  Tap(193);  // beside its right end
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"move 1499136", "command 20", "open 1", "move 1515520", "before", "after"}));
  bar.Detach();
}

TEST_F(PositionBars, NothingWithoutADocumentOrRoomForTheField) {
  PositionBar bar(host);
  Place(bar, 240);
  bar.Draw(nullptr);
  Tap(99);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(bar.GetGeometry().valid);
  host.length = 1000;
  Place(bar, 40);  // narrower than "0000000"
  const std::vector<std::uint32_t> before = fixture.backend.Screen();
  bar.Draw(nullptr);
  fixture.backend.RunUntilIdle();
  EXPECT_TRUE(before == fixture.backend.Screen());
  Tap(20);
  EXPECT_TRUE(host.calls.empty());
  bar.Detach();
}

TEST_F(PositionBars, TheTrackShowsThePartReadAndTheMarksPastThePosition) {
  PositionBar bar(host);
  Place(bar, 240);
  host.back = RgbColor{0xC0D0E0};
  host.length = 1000;
  host.position = 500;
  host.marks = {{1, 250}, {1, 750}};
  bar.Draw(nullptr);
  fixture.backend.RunUntilIdle();
  // Track 10..188, 178 wide; its lines run from y 3 (the bar's 12 less the
  // track's 8, halved, plus 1) to 9.
  auto blue = [](std::uint32_t pixel) { return (pixel >> 16) == 0xFF && (pixel & 0xFF) < 0xFF; };
  auto grey = [](std::uint32_t pixel) { return (pixel & 0xFF) == ((pixel >> 8) & 0xFF) && (pixel & 0xFF) > 190; };
  EXPECT_TRUE(blue(fixture.Pixel(30, 6))) << std::hex << fixture.Pixel(30, 6);
  EXPECT_TRUE(grey(fixture.Pixel(150, 6))) << std::hex << fixture.Pixel(150, 6);
  EXPECT_EQ(fixture.Pixel(10 + 44, 6), 0xE0E0E0u);  // read: light grey
  EXPECT_EQ(fixture.Pixel(10 + 133, 6), 0xFF8080u);  // ahead: blue
  // The page number ends 2 pixels in from the right.
  int inked = 0;
  for (int x = 226; x < 238; ++x) {
    inked += fixture.Pixel(x, 8) == 0 ? 1 : 0;
  }
  EXPECT_GT(inked, 0);
  // The rest is the owner's background, whatever the surface's.
  EXPECT_EQ(fixture.Pixel(238, 8), 0xC0D0E0u);
  EXPECT_EQ(fixture.Pixel(239, 8), 0xC0D0E0u);
  EXPECT_EQ(fixture.Pixel(5, 1), 0xC0D0E0u);
  bar.Detach();
}

// Where the page number's ink begins, from the right.
int NumberInkWidth(ControlFixture& fixture) {
  int left = 240;
  for (int x = 200; x < 240; ++x) {
    left = fixture.Pixel(x, 8) == 0 ? std::min(left, x) : left;
  }
  return 240 - left;
}

TEST_F(PositionBars, AnEstimatedPageNumberIsShownAsOne) {
  PositionBar bar(host);
  Place(bar, 240);
  host.length = 1000;
  bar.Draw(nullptr);
  fixture.backend.RunUntilIdle();
  const int exact = NumberInkWidth(fixture);
  host.estimated = true;
  bar.Draw(nullptr);
  fixture.backend.RunUntilIdle();
  // "~12" at the test face: a cell more than "12".
  EXPECT_EQ(NumberInkWidth(fixture), exact + 6);
  bar.Detach();
}

TEST_F(PositionBars, TheOwnerMayDeleteTheBarInEveryRequest) {
  host.length = 3000000;
  for (int x : {99, 230, 75}) {
    host.closing = new PositionBar(host);
    Place(*host.closing, 240);
    host.marks = x == 75 ? std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 1000000}}
                         : std::vector<std::pair<std::uint32_t, std::uint32_t>>{};
    Tap(x);
    EXPECT_EQ(host.closing, nullptr) << x;
  }
  EXPECT_EQ(host.calls, (std::vector<std::string>{"move 1499136", "command 20", "open 0"}));
}

}  // namespace
}  // namespace nubrio::test
