#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/ItemListControl.h"
#include "platform/backend/PngFile.h"
#include "tests/gui/controls/ControlFixture.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

// Rows dressed with what a list paints: short texts for the leading
// column, one icon and two overlapping ones, a row that cannot be
// selected, a bold row and a text too long for its row.
RefPtr<TestRowSource> DressedRows() {
  RefPtr<TestRowSource> source;
  source.Adopt(TestRowSource::Make(30));
  source->SetShortText(1, u"ab");
  source->SetIcon(2, 5);
  source->SetIcon(3, 0x00070006);
  source->SetSelectable(4, false);
  source->SetStyle(5, 1, 0, 0);
  source->SetText(6, u"A main text far too long for the row");
  source->SetShortText(7, u"xyz");
  return source;
}

// The screen against a PNG of the source tree (written instead when
// rebaselining).
void ExpectScreenMatches(ControlFixture& fixture, const std::string& name) {
  const std::vector<std::uint32_t> pixels = fixture.backend.Screen();
  const std::string relative = "tests/gui/golden/png/" + name + ".png";
  std::string error;
  if (IsRebaselining()) {
    ASSERT_TRUE(platform::WritePng(SourcePath(relative).string(), 240, 320, pixels.data(), error)) << error;
    return;
  }
  platform::XrgbImage golden;
  ASSERT_TRUE(platform::ReadPngFile(SourcePath(relative).string(), golden, error)) << error;
  ASSERT_EQ(golden.width, 240);
  ASSERT_EQ(golden.height, 320);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_EQ(golden.pixels[i] & 0xFFFFFF, pixels[i] & 0xFFFFFF) << name << ": pixel " << i % 240 << "," << i / 240;
  }
}

// Each mode at 240 by 320 and 96 dpi, the second row selected by key and
// the list focused.
TEST(ItemListPaint, EveryModeAsItPaints) {
  for (std::uint32_t mode = 0; mode < ItemListControl::kModes; ++mode) {
    SCOPED_TRACE(mode);
    ControlFixture fixture;
    ItemListControl list(fixture.harness.GetTheme(), &fixture.harness.Timers());
    RefPtr<TestRowSource> source = DressedRows();
    fixture.Show(list, source.Get(), mode, Rect{0, 0, 240, 320});
    ASSERT_TRUE(list.HandleKey(Key(ItemListControl::kKeyNext)));
    ASSERT_TRUE(list.HandleKey(Key(ItemListControl::kKeyNext)));
    fixture.backend.RunUntilIdle();
    ExpectScreenMatches(fixture, "itemlist_mode" + std::to_string(mode));
    list.Detach();
  }
}

// A selection moved by repainting the two rows alone looks as a full
// repaint does.
TEST(ItemListPaint, AMarkedOnlyRepaintMatchesAFullOne) {
  for (std::uint32_t mode : {0u, 1u, 4u}) {
    SCOPED_TRACE(mode);
    ControlFixture fixture;
    ItemListControl list(fixture.harness.GetTheme(), &fixture.harness.Timers());
    RefPtr<TestRowSource> source = DressedRows();
    fixture.Show(list, source.Get(), mode, Rect{0, 0, 240, 320});
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(list.HandleKey(Key(ItemListControl::kKeyNext)));
    }
    source->ResetCounts();
    ASSERT_TRUE(list.HandleKey(Key(ItemListControl::kKeyPrevious)));
    fixture.backend.RunUntilIdle();
    const std::vector<std::uint32_t> moved = fixture.backend.Screen();
    list.Draw(nullptr);
    fixture.backend.RunUntilIdle();
    EXPECT_TRUE(moved == fixture.backend.Screen());
    list.Detach();
  }
}

}  // namespace
}  // namespace nubrio::test
