/*
 * Checks labels, progress bars, progress panels and image buttons on a headless backend with a
 * fixed-width test face, so that widths, offsets and colours can be worked out by hand. A control
 * is given a parent surface and a rectangle, then driven by simulated pen input and a clock that
 * moves when a test advances it. Results are read from the control's state, from screen pixels or
 * from listeners that log their calls as strings, which lets one comparison check content, number
 * and order. Input and paints take effect when the backend runs until idle, so that call comes
 * before the checks that depend on them. Several tests delete a control from inside its own
 * callback, which the controls have to survive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/ImageButton.h"
#include "gui/controls/ProgressPanel.h"
#include "gui/image/IconFactory.h"
#include "tests/gui/controls/ControlFixture.h"

namespace nubrio::test {
namespace {

// At this size a character of the test face is 8 pixels wide, and the widths expected below are
// multiples of that.
constexpr FontDescriptor kFont{16, 0, kTestFace};
constexpr std::uint32_t kWhite = 0xFFFFFF;

class Labels : public ::testing::Test {
 protected:
  // Sets the label up completely before its one Draw; Arrange must come first, as it gives the
  // label its rectangle. The height of 16 is that of one line of kFont.
  void Place(TextLabel& label, const char16_t* text, std::int32_t width) {
    (void)label.SetParent(&fixture.harness.Surface());
    label.SetFont(kFont, false);
    label.SetBackColor(RgbColor{kWhite}, false);
    label.SetText(StringSlice(text), false);
    Rect rest;
    (void)label.Arrange(rest, Rect{0, 0, width, 16});
    label.Draw(nullptr);
    fixture.backend.RunUntilIdle();
  }

  ControlFixture fixture;
};

TEST_F(Labels, ALabelScrollsOnlyWhileItsTextDoesNotFit) {
  TextLabel label(&fixture.harness.Timers());
  Place(label, u"abcdefghij", 100);
  EXPECT_FALSE(label.IsScrolling());
  EXPECT_FALSE(label.HasTimer());
  // Ten characters of 8 pixels, which fit the 100 given.
  EXPECT_EQ(label.GetTextWidth(), 80);
  // Narrower than the text: scrolling starts at offset 0.
  Rect rest;
  (void)label.Arrange(rest, Rect{0, 0, 50, 16});
  EXPECT_TRUE(label.IsScrolling());
  EXPECT_TRUE(label.HasTimer());
  EXPECT_EQ(label.GetScrollOffset(), 0);
  // The text moves one pixel every 60 ms, so 30 intervals give offset 30.
  fixture.backend.Advance(60 * 30);
  EXPECT_EQ(label.GetScrollOffset(), 30);
  // A step past the text and its gap of 25 wraps round.
  fixture.backend.Advance(60 * 75);
  // The round is 80 pixels of text and 25 of gap. Offset 105 is still reached, and the wrap to 0
  // comes with the step after it.
  EXPECT_EQ(label.GetScrollOffset(), 105);
  fixture.backend.Advance(60);
  EXPECT_EQ(label.GetScrollOffset(), 0);
  (void)label.Arrange(rest, Rect{0, 0, 100, 16});
  EXPECT_FALSE(label.HasTimer());
  // In this mode the timer runs even though "abc" needs just 24 of the 100 pixels.
  label.SetScrollMode(TextLabel::kAlwaysScroll, false);
  label.SetText(StringSlice(u"abc"), false);
  EXPECT_TRUE(label.HasTimer());
  label.Detach();
}

TEST_F(Labels, AScrollingTextStaysInsideItsLabelAndComesRoundAfterTheGap) {
  TextLabel label(&fixture.harness.Timers());
  Place(label, u"abcdefghij", 50);
  // Seventy steps of one pixel bring the offset to 70 without a wrap.
  fixture.backend.Advance(60 * 70);
  fixture.backend.RunUntilIdle();
  // At offset 70: the first copy's last 10 pixels, then from x = 35 the
  // second copy.
  EXPECT_EQ(fixture.Pixel(5, 8), 0u);
  // The first copy ends at 80 - 70 = 10 and the second starts at 10 + 25 = 35, so x = 20 lies in
  // the gap.
  EXPECT_EQ(fixture.Pixel(20, 8), kWhite);
  EXPECT_EQ(fixture.Pixel(39, 8), 0u);
  EXPECT_EQ(fixture.Pixel(52, 8), fixture.Pixel(200, 8));  // nothing spilled past the label
  label.Detach();
}

TEST_F(Labels, AlignmentPlacesAFittingText) {
  // The text takes 80 of 100 pixels: 0 to 79 on the left, 10 to 89 centred, 20 to 99 on the right.
  // Each inked probe is 4 pixels into a character, such as 46 = 10 + 4 * 8 + 4, and each blank one
  // is in the free margin.
  struct Case {
    std::uint32_t alignment;
    int inked;
    int blank;
  } cases[] = {{TextLabel::kLeft, 4, 90}, {TextLabel::kCentred, 46, 5}, {TextLabel::kRight, 96, 8}};
  for (const Case& c : cases) {
    TextLabel label(&fixture.harness.Timers());
    label.SetAlignment(c.alignment, false);
    Place(label, u"abcdefghij", 100);
    EXPECT_EQ(fixture.Pixel(c.inked, 8), 0u) << c.alignment;
    EXPECT_EQ(fixture.Pixel(c.blank, 8), kWhite) << c.alignment;
    label.Detach();
  }
  TextLabel empty(&fixture.harness.Timers());
  Place(empty, u"", 100);
  EXPECT_EQ(empty.GetTextSize().width, 0);
  empty.Detach();
}

// Deletes the label from within its own callback, so the label must come from new, and neither the
// listener nor the label's code may touch it afterwards.
struct TapCloser final : TextLabelListener {
  void OnLabelTapped(TextLabel& label, const Point& /*point*/) override {
    ++taps;
    delete &label;
  }
  int taps = 0;
};

TEST_F(Labels, GoingStopsTheTimerAndAListenerMayDeleteTheLabel) {
  auto* label = new TextLabel(&fixture.harness.Timers());
  // 80 pixels of text in a label of 50 make it scroll, so there is a running timer for the
  // deletion to stop.
  Place(*label, u"abcdefghij", 50);
  EXPECT_TRUE(fixture.harness.Timers().AnyActive());
  TapCloser closer;
  label->SetListener(&closer);
  fixture.backend.Tap(10, 8);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(closer.taps, 1);
  // A timer left behind would call into the deleted label at its next tick.
  EXPECT_FALSE(fixture.harness.Timers().AnyActive());
}

// Progress bars: the fill, the pen and the scaled value, in 64 bits with
// the value held to the maximum.
TEST(ProgressBarValues, FillWidthPenValueAndScale) {
  // The fill is value * inner / maximum, rounded down: 30 * 139 / 100 is 41.7 and gives 41, and
  // half of 101 gives 50.
  struct Fill {
    std::uint32_t value;
    std::uint32_t maximum;
    std::int32_t inner;
    std::int32_t filled;
  } fills[] = {
      {5, 0, 100, 100},                          // no maximum: full
      {100, 100, 139, 139},                      // the maximum fills the box exactly
      {200, 100, 139, 139},                      // past it: held to the box
      {30, 100, 139, 41},
      {1048576, 2097152, 101, 50},
      {0xFFFFFFFF, 0xFFFFFFFF, 4000, 4000},      // the product needs 64 bits
      {0x80000000, 0xFFFFFFFF, 4000, 2000},
  };
  for (const Fill& f : fills) {
    ProgressBar bar;
    bar.SetValue(f.value, f.maximum, false);
    EXPECT_EQ(bar.FillWidth(f.inner), f.filled) << f.value << "/" << f.maximum;
  }
  // The same proportion against a chosen scale: 30 of 100 on a scale of 1000 is 300. Without a
  // maximum the value comes back unscaled, and 500 of 100 is held to the full 1000.
  struct Scale {
    std::uint32_t value;
    std::uint32_t maximum;
    std::uint32_t scale;
    std::uint32_t scaled;
  } scales[] = {
      {30, 100, 100, 30},   {30, 0, 1000, 30}, {30, 100, 1000, 300},
      {0xFFFFFFFF, 0xFFFFFFFF, 1000, 1000},    {500, 100, 1000, 1000},
  };
  for (const Scale& s : scales) {
    ProgressBar bar;
    bar.SetValue(s.value, s.maximum, false);
    EXPECT_EQ(bar.ScaleValue(s.scale), s.scaled) << s.value << "/" << s.maximum;
  }
}

// Keeps each reported value with its maximum, in the order of arrival.
struct SeekLog final : ProgressBarListener {
  void OnBarValueChanged(ProgressBar& /*bar*/, std::uint32_t value, std::uint32_t maximum) override {
    seeks.push_back(std::to_string(value) + "/" + std::to_string(maximum));
  }
  std::vector<std::string> seeks;
};

// The pen's value is (x - 10) * maximum / 100, the divisor being the width less one, so that the
// last pixel, 110, gives the full maximum. x = 60 gives half of it, 1048576, and x = 50 gives
// 838860.8, cut to 838860.
TEST(ProgressBarPen, BothEndsGiveZeroAndTheMaximumAndBeyondThemClamps) {
  ControlFixture fixture;
  ProgressBar bar;
  SeekLog log;
  bar.SetListener(&log);
  (void)bar.SetParent(&fixture.harness.Surface());
  Rect rest;
  (void)bar.Arrange(rest, Rect{10, 10, 101, 8});
  bar.SetValue(7, 2097152, false);
  for (int x : {10, 110, 60}) {
    fixture.backend.Tap(x, 12);
  }
  // A drag that leaves the bar at both ends.
  fixture.backend.PointerDown(50, 12);
  // The queue is run between the steps so that the press and the first move are each handled
  // before the next one arrives.
  fixture.backend.RunUntilIdle();
  fixture.backend.PointerMove(200, 12);
  fixture.backend.RunUntilIdle();
  fixture.backend.PointerMove(-20, 12);
  fixture.backend.PointerUp(-20, 12);
  fixture.backend.RunUntilIdle();
  // Three taps and a drag of three positions make six entries; lifting the pen where it already is
  // adds none.
  EXPECT_EQ(log.seeks, (std::vector<std::string>{"0/2097152", "2097152/2097152", "1048576/2097152",
                                                 "838860/2097152", "2097152/2097152", "0/2097152"}));
  bar.SetInteractive(false);
  fixture.backend.Tap(60, 12);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(log.seeks.size(), 6u);
  bar.Detach();
}

TEST(ProgressBarPaint, AFullBarAndTheShadedFill) {
  ControlFixture fixture;
  ProgressBar bar;
  (void)bar.SetParent(&fixture.harness.Surface());
  Rect rest;
  (void)bar.Arrange(rest, Rect{10, 10, 100, 20});
  // An inset of 2 leaves the fill x 12 to 107 and y 12 to 27, a width of 96; the probes below sit
  // on those edges.
  bar.SetInset(2, false);
  bar.Draw(nullptr);  // no maximum: drawn full
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(fixture.Pixel(10, 10), 0u);            // the frame
  EXPECT_EQ(fixture.Pixel(107, 12), 0x3232FFu);    // the fill's full colour at the top
  EXPECT_NE(fixture.Pixel(107, 27), 0x3232FFu);    // darker below
  bar.SetFillShaded(false, false);
  // Passing true repaints the bar by itself, as no Draw follows. Half of 96 is 48, so the fill
  // covers x 12 to 59 and 60 is the first pixel beyond it.
  bar.SetValue(50, 100, true);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(fixture.Pixel(12, 27), 0x3232FFu);
  EXPECT_EQ(fixture.Pixel(59, 20), 0x3232FFu);
  EXPECT_NE(fixture.Pixel(60, 20), 0x3232FFu);
  bar.Detach();
}

// Listener and formatter in one object, so that layouts, formatting and seeks land in a single log
// and their relative order can be checked.
class PanelLog final : public ProgressPanelListener, public ProgressFormatter {
 public:
  void FormatProgress(std::uint32_t value, std::uint32_t maximum, StringSlice& text) override {
    calls.push_back("format " + std::to_string(value) + " " + std::to_string(maximum));
    // The text's length follows the value, which makes its width predictable: a value of 3 gives 3
    // characters, or 24 pixels.
    const std::string shown(static_cast<std::size_t>(value % 20), 'x');
    text.Clear();
    (void)text.AppendChars(std::u16string(shown.begin(), shown.end()));
  }
  void OnSeek(std::uint32_t value, std::uint32_t maximum) override {
    calls.push_back("seek " + std::to_string(value) + " " + std::to_string(maximum));
    // The call is logged before the panel is deleted, and the pointer is cleared so that this
    // happens once and the test can see that it did.
    if (closing != nullptr) {
      delete closing;
      closing = nullptr;
    }
  }
  void OnPanelLaidOut(ProgressPanel& panel) override {
    calls.push_back("layout bar " + std::to_string(panel.Bar().GetRect().width));
  }

  std::vector<std::string> calls;
  ProgressPanel* closing = nullptr;
};

class Panels : public ::testing::Test {
 protected:
  // The texts are set before Arrange so that the first layout already measures them. The 320
  // pixels of height are an offer, of which the panel takes what its visible parts need.
  void Place(ProgressPanel& panel, std::int32_t width) {
    (void)panel.SetParent(&fixture.harness.Surface());
    panel.SetFont(kFont, false);
    panel.SetTitleText(StringSlice(u"Title"), false);
    panel.SetLabelText(StringSlice(u"Second"), false);
    Rect rest;
    (void)panel.Arrange(rest, Rect{0, 0, width, 320});
  }

  ControlFixture fixture;
};

TEST_F(Panels, TheFormatterHearsValueThenMaximumAndALongerValueLaysOutAgain) {
  ProgressPanel panel(&fixture.harness.Timers());
  PanelLog log;
  // Set before Place, so that the very first layout is logged too.
  panel.SetListener(&log);
  Place(panel, 100);
  panel.SetProgress(3, 10, false);
  // A new formatter is asked at once for the progress already set, hence the "format 3 10" without
  // another SetProgress. The bar then gets 92 - 5 - 24 = 63 pixels.
  panel.SetFormatter(&log, false);
  panel.SetProgress(4, 10, false);
  panel.SetProgress(5, 10, false);
  // 92 pixels inside the margins: the bar, a gap of 5 and the value's
  // characters of 8 pixels.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"layout bar 87", "format 3 10", "layout bar 63", "format 4 10",
                                                 "layout bar 55", "format 5 10", "layout bar 47"}));
  // A value wider than the panel leaves the bar its 10 pixels.
  panel.SetProgress(19, 10, false);
  EXPECT_EQ(panel.Bar().GetRect().width, ProgressPanel::kMinBarWidth);
  panel.SetFormatter(nullptr, false);
  // Without a formatter no old text stays behind in the value.
  EXPECT_EQ(panel.Value().GetText().Length(), 0u);
  // The log is declared after the panel and so is destroyed before it; the panel has to let go of
  // it first.
  panel.SetListener(nullptr);
  panel.Detach();
}

TEST_F(Panels, HiddenPartsTakeNoRoomAndMeasuringPlacesNothing) {
  ProgressPanel panel(&fixture.harness.Timers());
  Place(panel, 200);
  // Margins 4, two lines of 16 and the row of the bar (8), gaps 5.
  EXPECT_EQ(panel.GetSize().height, 4 + 16 + 5 + 16 + 5 + 8 + 4);
  // The height does not depend on the width here, so measuring at 120 agrees with the panel laid
  // out at 200.
  EXPECT_EQ(panel.MeasureHeight(120), panel.GetSize().height);
  panel.SetShowTitle(false, true);
  // The title goes together with the gap below it, 16 + 5 pixels.
  EXPECT_EQ(panel.GetSize().height, 4 + 16 + 5 + 8 + 4);
  EXPECT_TRUE(panel.Title().GetRect().IsEmpty());
  panel.SetShowBar(false, true);
  panel.SetShowValue(false, true);
  // With the bar and the value both hidden their row disappears along with its gap, and the label
  // alone remains.
  EXPECT_EQ(panel.GetSize().height, 4 + 16 + 4);
  EXPECT_EQ(panel.MeasureHeight(50), 4 + 16 + 4);
  // Measuring for 50 pixels has left the panel at the width it was arranged with.
  EXPECT_EQ(panel.GetSize().width, 200);
  panel.Detach();
}

TEST_F(Panels, ASeekMayDeleteThePanel) {
  auto* panel = new ProgressPanel(&fixture.harness.Timers());
  PanelLog log;
  log.closing = panel;
  panel->SetListener(&log);
  Place(*panel, 200);
  panel->SetProgress(0, 100, true);
  // A copy, because the panel no longer exists once the tap has been handled. Of the 200 pixels,
  // the margins take 8 and the gap before the empty value 5, which leaves 187.
  const Rect bar = panel->Bar().GetRect();
  // 187 pixels wide: the left edge 0, the right one (x + 186) 100.
  ASSERT_EQ(bar.width, 187);
  // 93 is half of 186, so the seek goes to 93 * 100 / 186 = 50.
  fixture.backend.Tap(bar.x + 93, bar.y + 2);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(log.closing, nullptr);
  EXPECT_EQ(log.calls.back(), "seek 50 100");
}

// Logs events as "milliseconds since the backend's start:event". The clock moves by what the test
// advances it, so the times are exact.
struct ButtonLog final : ImageButtonListener {
  explicit ButtonLog(platform::HeadlessBackend& backend) : m_backend(backend) {}
  void OnButtonEvent(ImageButton& /*button*/, std::uint32_t event) override {
    events.push_back(std::to_string(m_backend.Clock().NowMs() - platform::HeadlessBackend::kStartMs) + ":" +
                     std::to_string(event));
  }
  std::vector<std::string> events;

 private:
  platform::HeadlessBackend& m_backend;
};

TEST(ImageButtonTest, PressRepeatsAfter400MsThenAtItsIntervalAndReleases) {
  ControlFixture fixture;
  // The reference returned by CreateIcon is taken over without adding another. The image is
  // declared before the button, which is given a plain pointer, and so outlives it.
  RefPtr<InlineDrawable> image;
  image.Adopt(CreateIcon(7));
  ImageButton button(image.Get(), RgbColor{0xDCDCDC}, 100, &fixture.harness.Timers());
  ButtonLog log(fixture.backend);
  button.SetListener(&log);
  (void)button.SetParent(&fixture.harness.Surface());
  Rect rest;
  (void)button.Arrange(rest, Rect{10, 10, 30, 30});
  button.Draw(nullptr);
  fixture.backend.RunUntilIdle();
  // (12, 12) lies near the button's corner, outside the icon; (25, 25) is its middle, where the
  // icon is drawn.
  EXPECT_EQ(fixture.Pixel(12, 12), 0xDCDCDCu);
  EXPECT_EQ(fixture.Pixel(25, 25), TestIconColor(7).value);
  fixture.backend.PointerDown(25, 25);
  fixture.backend.RunUntilIdle();
  // The pen is held for 650 ms, which covers the repeats at 400, 500 and 600 and ends before the
  // one due at 700.
  fixture.backend.Advance(650);
  fixture.backend.PointerUp(25, 25);
  fixture.backend.RunUntilIdle();
  fixture.backend.Advance(500);
  // Event 1 comes with the press and each repeat, event 6 with the release. The 500 ms that passed
  // after the release add nothing, so the repeating has stopped.
  EXPECT_EQ(log.events, (std::vector<std::string>{"0:1", "400:1", "500:1", "600:1", "650:6"}));
  // Disabled: the background only, and the pen does nothing.
  button.SetEnabled(false);
  button.Draw(nullptr);
  fixture.backend.Tap(25, 25);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(fixture.Pixel(25, 25), 0xDCDCDCu);
  EXPECT_EQ(log.events.size(), 5u);
  button.Detach();
}

}  // namespace
}  // namespace nubrio::test
