/*
 * Checks a window that stacks a top text, a list and a bottom text: how it stores itself and how
 * it divides a small screen. Make builds each window over the same 240 by 320 client, with a
 * TallList where the list's height matters. The record tests compare the saved bytes, read them
 * back and feed in damaged records written as hex. The layout tests call ComputeRect first and
 * then read the pane rectangles it has worked out.
 */
#include "pages/pane/TwoPaneWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"

namespace nubrio {
namespace {

std::string Hex(const ByteStream& stream) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint32_t i = 0; i < stream.Size(); ++i) {
    out += kDigits[stream.ByteAt(i) >> 4];
    out += kDigits[stream.ByteAt(i) & 15];
  }
  return out;
}

// Reads two digits a byte, ignoring an odd last digit, and rewinds the stream so that RestoreState
// starts at the first byte.
void FromHex(const std::string& hex, ByteStream& stream) {
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const auto byte = static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16));
    (void)stream.WriteBytes(&byte, 1);
  }
  stream.SetPosition(0);
}

// A list as tall as it is told, that gives up every row it is asked to.
class TallList final : public TwoPaneList {
 public:
  explicit TallList(std::int32_t height) : m_height(height) {}
  void SetDisplayMode(std::uint32_t /*mode*/) override {}
  // Takes any width and keeps its height, so a test decides exactly how much room the list asks
  // for.
  [[nodiscard]] Size Measure(std::int32_t width) override { return Size{width, m_height}; }
  void SetBounds(const Rect& /*rect*/) override {}
  void Paint(DrawingSurface& /*surface*/) override {}
  [[nodiscard]] bool HandleKey(const KeyEvent& /*key*/) override { return false; }
  [[nodiscard]] bool SaveState(ByteStream& /*stream*/) override { return true; }
  [[nodiscard]] bool RestoreState(ByteStream& /*stream*/) override { return true; }

 private:
  std::int32_t m_height;
};

class TwoPaneWindowTest : public ::testing::Test {
 protected:
  // Without a list argument the window has none. The font is set here because the text panes are
  // measured with it.
  std::unique_ptr<TwoPaneWindow> Make(std::uint32_t flags, std::unique_ptr<TwoPaneList> list = nullptr) {
    auto window = std::make_unique<TwoPaneWindow>(&m_harness.Surface(), nullptr, &m_harness.GetTheme(),
                                                  Rect{0, 0, 240, 320}, flags, std::move(list));
    window->SetFont(16, test::kTestFace);
    return window;
  }

  platform::HeadlessBackend m_backend;
  test::ControlHarness m_harness;
};

// The exact record for flags 1, origin (10, 20) and the top text "Hi". A change of the stored
// layout shows up as a difference here.
constexpr const char* kSaved =
    "4c5454534c5454534c5454530a00000014000000010000000100000002000000000000004800690000000000ffffffffffffffff";

TEST_F(TwoPaneWindowTest, SavesItsRecordUnlessFullScreen) {
  auto window = Make(1);
  window->SetOrigin(Point{10, 20}, true);
  window->SetTopText(u"Hi");
  ByteStream stream;
  ASSERT_TRUE(window->SaveState(stream));
  EXPECT_EQ(Hex(stream), kSaved);

  // 33 is the first window's flag 1 with 32 added, the full-screen flag. Such a window refuses to
  // save and leaves the stream empty.
  auto full = Make(33);
  full->SetTopText(u"Hi");
  ByteStream refused;
  EXPECT_FALSE(full->SaveState(refused));
  EXPECT_EQ(refused.Size(), 0u);
}

TEST_F(TwoPaneWindowTest, RestoresWhatItSavedAndRefusesShortRecords) {
  auto window = Make(0);
  // A negative coordinate and a false flag, so that a lost sign or a flag left at true would be
  // noticed.
  window->SetOrigin(Point{-5, 7}, false);
  window->SetTopText(u"top");
  window->SetBottomText(u"below");
  ByteStream stream;
  ASSERT_TRUE(window->SaveState(stream));
  // SaveState writes 12 bytes of markers first, and RestoreState expects to start behind them.
  stream.SetPosition(12);
  auto back = Make(0);
  ASSERT_TRUE(back->RestoreState(stream));
  EXPECT_EQ(back->GetTopText(), u"top");
  EXPECT_EQ(back->GetBottomText(), u"below");
  EXPECT_EQ(back->GetOrigin(), (Point{-5, 7}));
  EXPECT_FALSE(back->IsAtOrigin());

  struct Bad {
    const char* name;
    std::string hex;  // after the markers
  };
  // 32 digits are 16 bytes, the fixed part in front of the two text lengths.
  const std::string zeros(32, '0');  // origin, flag and flags
  // The first record ends before the text lengths. The second claims 3 characters, 6 bytes, but
  // only 4 follow.
  const Bad bads[] = {
      {"short", "0a000000140000000100000001000000"},
      {"top longer than the bytes", zeros + "03000000" + "00000000" + "48006900"},
      // 2T wraps to 0 in 32 bits.
      {"top of 2^31", zeros + "00000080" + "00000000" + "48006900"},
      {"list state missing", zeros + "00000000" + "00000000"},
  };
  for (const Bad& bad : bads) {
    auto target = Make(0);
    target->SetTopText(u"kept");
    ByteStream record;
    FromHex(bad.hex, record);
    EXPECT_FALSE(target->RestoreState(record)) << bad.name;
    // Even a refused record must not move the reading position past the end of its bytes.
    EXPECT_LE(record.Position(), record.Size()) << bad.name;
  }
  auto kept = Make(0);
  kept->SetTopText(u"kept");
  ByteStream tooLong;
  FromHex(zeros + "03000000" + "00000000" + "48006900", tooLong);
  EXPECT_FALSE(kept->RestoreState(tooLong));
  // The length is refused before the window's own text is replaced, so a failed restore leaves the
  // old text.
  EXPECT_EQ(kept->GetTopText(), u"kept");
}

TEST_F(TwoPaneWindowTest, DropsThePanesWhenTallerThanTheScreen) {
  // Thirty lines make the top text alone taller than the 320 of the screen, so there is no height
  // at which all panes fit.
  std::u16string tall;
  for (int i = 0; i < 30; ++i) {
    tall += u"line\n";
  }
  auto window = Make(0, std::make_unique<TallList>(10));
  window->SetTopText(tall);
  window->SetBottomText(u"bottom");
  const Rect rect = window->ComputeRect();
  EXPECT_EQ(window->GetTopRect().height, 0);
  EXPECT_EQ(window->GetBottomRect().height, 0);
  // 320 less an inset of 15 on both sides and 2 more leaves 288. The list gets all of it, although
  // it asked for only 10.
  EXPECT_EQ(window->GetListRect().height, 320 - 2 * 15 - 2);
  EXPECT_LE(rect.Bottom(), 320 - 15);

  // Here the list is what is too tall, at 400. It gives up rows and the top text stays, the two
  // sharing the same 288.
  auto shrinking = Make(0, std::make_unique<TallList>(400));
  shrinking->SetTopText(u"top");
  (void)shrinking->ComputeRect();
  EXPECT_GT(shrinking->GetTopRect().height, 0);
  EXPECT_EQ(shrinking->GetTopRect().height + shrinking->GetListRect().height, 320 - 2 * 15 - 2);
}

TEST_F(TwoPaneWindowTest, AWindowAtAPointNearTheEdgeStaysInside) {
  auto window = Make(0, std::make_unique<TallList>(40));
  window->SetTopText(u"near the edge");
  // The point leaves 10 pixels to the right and below, less than the inset of 15, so the window
  // has to move up and left.
  window->SetOrigin(Point{230, 310}, true);
  const Rect rect = window->ComputeRect();
  EXPECT_GE(rect.x, 15);
  EXPECT_GE(rect.y, 15);
  EXPECT_LE(rect.Right(), 240 - 15);
  EXPECT_LE(rect.Bottom(), 320 - 15);
  EXPECT_TRUE(window->SetWindowOpen(true));
  EXPECT_TRUE(window->IsOpen());
  window->Draw(nullptr);
}

}  // namespace
}  // namespace nubrio
