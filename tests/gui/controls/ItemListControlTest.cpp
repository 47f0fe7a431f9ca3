#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream/ByteStream.h"
#include "gui/controls/ItemListControl.h"
#include "tests/gui/controls/ControlFixture.h"

namespace nubrio::test {
namespace {

constexpr Rect kScreen{0, 0, 240, 320};
constexpr std::uint32_t kNone = 0xFFFFFFFF;

RefPtr<TestRowSource> Rows(std::uint32_t count) {
  RefPtr<TestRowSource> source;
  source.Adopt(TestRowSource::Make(count));
  return source;
}

class ItemList : public ::testing::Test {
 protected:
  void Show(std::uint32_t rows, std::uint32_t mode, const Rect& rect = kScreen) {
    source = Rows(rows);
    fixture.Show(list, source.Get(), mode, rect);
  }
  bool Press(std::uint32_t code) { return list.HandleKey(Key(code)); }

  ControlFixture fixture;
  ItemListControl list{fixture.harness.GetTheme(), &fixture.harness.Timers()};
  RefPtr<TestRowSource> source;
};

TEST_F(ItemList, RowsAreTheHighlightsHeightAndOnlyTheRowsThatFitAreFetched) {
  Show(200, 1);
  ASSERT_EQ(list.GetEntryCount(), 14u);
  // The test face's 16 pixels and a margin of 3 above and below.
  EXPECT_EQ(list.GetEntry(1).highlight.y, 22);
  EXPECT_EQ(list.GetEntry(1).highlight.height, 22);
  // The arrow column (the test arrow's 16 pixels and 6) comes off the right.
  EXPECT_EQ(list.GetEntry(0).highlight.Right(), 240 - 22);
  source->ResetCounts();
  list.Draw(nullptr);
  EXPECT_EQ(source->Fetches(), 15u);  // the rows shown and the one that no longer fits
  std::uint32_t first = 0;
  std::uint32_t visible = 0;
  std::uint32_t total = 0;
  ASSERT_TRUE(list.GetScrollInfo(first, visible, total));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(visible, 14u);
  EXPECT_EQ(total, 200u);
  source->SetCountKnown(false);
  EXPECT_FALSE(list.GetScrollInfo(first, visible, total));
  EXPECT_EQ(total, RowSource::kUnknown);
}

TEST_F(ItemList, PagesStopAtBothEndsAndScrollingNeverLeavesTheLastPageShort) {
  Show(20, 1);
  EXPECT_TRUE(list.DoCommand(67, 0));  // page back on the first page
  EXPECT_EQ(TopRow(list), 0u);
  EXPECT_TRUE(list.DoCommand(66, 0));
  EXPECT_EQ(TopRow(list), 14u);
  EXPECT_EQ(list.GetEntryCount(), 6u);
  EXPECT_TRUE(list.DoCommand(66, 0));  // page forward on the last page
  EXPECT_EQ(TopRow(list), 14u);
  EXPECT_TRUE(list.DoCommand(67, 0));
  EXPECT_EQ(TopRow(list), 0u);
  EXPECT_TRUE(list.ScrollBy(100, false));
  EXPECT_EQ(TopRow(list), 6u);
  EXPECT_EQ(list.GetEntryCount(), 14u);
  EXPECT_FALSE(list.ScrollBy(1, false));
  EXPECT_TRUE(list.ScrollBy(-100, false));
  EXPECT_EQ(TopRow(list), 0u);
  EXPECT_FALSE(list.ScrollBy(-1, false));
}

TEST_F(ItemList, RowCommandsMoveTheTopAndTheSelectionWithItsRow) {
  Show(30, 1);
  ASSERT_TRUE(Press(ItemListControl::kKeyNext));
  ASSERT_TRUE(Press(ItemListControl::kKeyNext));
  ASSERT_EQ(SelectedRow(list), 1u);
  struct Step {
    std::uint32_t command;
    std::uint32_t top;
    std::uint32_t selected;
  } steps[] = {
      {68, 1, 1},   // one forward: the selection's row stays selected
      {68, 2, 2},   // its row went: the first row shown
      {70, 5, 5},   // three forward
      {69, 4, 5},   // one back
      {71, 1, 5},   // three back
      {71, 0, 5},   // near the top: as far back as there are rows
      {71, 0, 5},   // at the top: nothing moves
      {106, 0, 0},  // to the first row
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(list.DoCommand(step.command, 0)) << step.command;
    EXPECT_EQ(TopRow(list), step.top) << step.command;
    EXPECT_EQ(SelectedRow(list), step.selected) << step.command;
  }
  EXPECT_FALSE(list.DoCommand(5, 0));
}

TEST_F(ItemList, ThreeRowsForwardNeedsThreeRowsShown) {
  Show(30, 1, Rect{0, 0, 240, 50});
  ASSERT_EQ(list.GetEntryCount(), 2u);
  EXPECT_TRUE(list.DoCommand(70, 0));
  EXPECT_EQ(TopRow(list), 0u);
}

// A key that moves the selection past the last row shown: mode 0 turns the
// page, the others scroll one row; on the last row of the last page the key
// is not used and the selection stays.
TEST_F(ItemList, SelectionKeysPastTheLastRowByMode) {
  for (std::uint32_t mode = 0; mode < ItemListControl::kModes; ++mode) {
    SCOPED_TRACE(mode);
    ItemListControl moved(fixture.harness.GetTheme(), &fixture.harness.Timers());
    RefPtr<TestRowSource> rows = Rows(20);
    fixture.Show(moved, rows.Get(), mode, kScreen);
    for (int i = 0; i < 14; ++i) {
      ASSERT_TRUE(moved.HandleKey(Key(ItemListControl::kKeyNext)));
    }
    ASSERT_EQ(SelectedRow(moved), 13u);
    ASSERT_TRUE(moved.HandleKey(Key(ItemListControl::kKeyNext)));
    EXPECT_EQ(TopRow(moved), mode == 0 ? 14u : 1u);
    EXPECT_EQ(SelectedRow(moved), 14u);
    while (SelectedRow(moved) != 19u) {
      ASSERT_TRUE(moved.HandleKey(Key(ItemListControl::kKeyNextAlternate)));
    }
    const std::uint32_t top = TopRow(moved);
    EXPECT_FALSE(moved.HandleKey(Key(ItemListControl::kKeyNext)));
    EXPECT_EQ(SelectedRow(moved), 19u);
    EXPECT_EQ(TopRow(moved), top);
    // And back up past the first row shown.
    while (SelectedRow(moved) != top) {
      ASSERT_TRUE(moved.HandleKey(Key(ItemListControl::kKeyPrevious)));
    }
    ASSERT_TRUE(moved.HandleKey(Key(ItemListControl::kKeyPreviousAlternate)));
    EXPECT_EQ(SelectedRow(moved), top - 1);
    EXPECT_EQ(TopRow(moved), mode == 0 ? 0u : top - 1);
    moved.Detach();
  }
}

TEST_F(ItemList, SelectionStepsOverARowThatCannotBeSelected) {
  source = Rows(30);
  source->SetSelectable(2, false);
  source->SetSelectable(14, false);
  fixture.Show(list, source.Get(), 1, kScreen);
  std::vector<std::uint32_t> selected;
  for (int i = 0; i < 14; ++i) {
    ASSERT_TRUE(Press(ItemListControl::kKeyNext));
    selected.push_back(SelectedRow(list));
  }
  // Row 14 comes in unselectable: the list scrolls once more.
  EXPECT_EQ(selected, (std::vector<std::uint32_t>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}));
  EXPECT_EQ(TopRow(list), 2u);
}

TEST_F(ItemList, KeysWithoutRowsOrWithTheOwnersTranslationAndActivation) {
  ListLog log;
  list.SetListener(&log);
  Show(0, 1);
  EXPECT_FALSE(Press(ItemListControl::kKeyNext));
  EXPECT_FALSE(list.EnsureSelection());
  source->SetRowCount(5);
  list.Draw(nullptr);
  EXPECT_FALSE(Press(ItemListControl::kKeyActivate));  // nothing selected
  EXPECT_TRUE(list.EnsureSelection());
  EXPECT_TRUE(Press(ItemListControl::kKeyActivate));
  log.translate = true;
  EXPECT_TRUE(Press(7));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"activated 0", "command 1007"}));
  (void)list.SetVisible(false);
  EXPECT_FALSE(Press(ItemListControl::kKeyNext));
}

TEST_F(ItemList, HeldArrowsAccelerateAndReleaseStartsOver) {
  Show(200, 1);
  // The down arrow: the lower half of the arrow column.
  fixture.backend.PointerDown(229, 300);
  fixture.backend.RunUntilIdle();
  std::vector<std::uint32_t> tops{TopRow(list)};
  fixture.backend.Advance(400);
  tops.push_back(TopRow(list));
  for (int i = 0; i < 11; ++i) {
    fixture.backend.Advance(100);
    tops.push_back(TopRow(list));
  }
  // 7 events of one row, 4 of two, then three.
  EXPECT_EQ(tops, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 15, 18, 21}));
  fixture.backend.PointerUp(229, 300);
  fixture.backend.RunUntilIdle();
  fixture.backend.Advance(1000);
  EXPECT_EQ(TopRow(list), 21u);
  fixture.backend.Tap(229, 10);  // the up arrow, from a fresh count
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(TopRow(list), 20u);
}

TEST_F(ItemList, ArrowsStopAtTheEndsAndDisabledArrowsShowTheBackground) {
  Show(16, 1);
  // Each arrow's image lies at the outer end of its half of the column.
  const Point up{229, 10};
  const Point down{229, 310};
  EXPECT_FALSE(list.CanScrollUp());
  EXPECT_TRUE(list.CanScrollDown());
  EXPECT_EQ(fixture.Pixel(up.x, up.y), 0xFFFFFFu);
  EXPECT_EQ(fixture.Pixel(down.x, down.y), TestIconColor(ItemListControl::kDownArrowImage).value);
  fixture.backend.PointerDown(down.x, down.y);
  fixture.backend.RunUntilIdle();
  fixture.backend.Advance(2000);
  fixture.backend.PointerUp(down.x, down.y);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(TopRow(list), 2u);
  EXPECT_TRUE(list.CanScrollUp());
  EXPECT_FALSE(list.CanScrollDown());
  EXPECT_EQ(fixture.Pixel(up.x, up.y), TestIconColor(ItemListControl::kUpArrowImage).value);
  EXPECT_EQ(fixture.Pixel(down.x, down.y), 0xFFFFFFu);
}

TEST_F(ItemList, PenInModeZeroActivatesOnlyWhereItWasPressed) {
  ListLog log;
  list.SetListener(&log);
  source = Rows(30);
  source->SetIcon(2, 5);
  fixture.Show(list, source.Get(), 0, kScreen);
  // Pressed on row 1, released on row 3: nothing, and no selection.
  fixture.backend.PointerDown(40, 33);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(SelectedRow(list), 1u);
  fixture.backend.PointerMove(40, 77);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(SelectedRow(list), kNone);
  fixture.backend.PointerUp(40, 77);
  fixture.backend.RunUntilIdle();
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(SelectedRow(list), kNone);
  // The icons of row 2 are its leading part.
  const Rect& leading = list.GetEntry(2).leading;
  fixture.backend.Tap(leading.x + leading.width / 2, leading.y + leading.height / 2);
  fixture.backend.Tap(40, 33);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"leading 2", "activated 1"}));
}

TEST_F(ItemList, HoverSelectsInTheDropDownModes) {
  Show(30, 2);
  fixture.backend.PointerMove(40, 55);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(SelectedRow(list), 2u);
  list.OnPointerMove(false, Point{40, 400});
  EXPECT_EQ(SelectedRow(list), kNone);
}

TEST_F(ItemList, ShowPositionSelectsOnlyRowsShownAndCentresWhenItScrolls) {
  Show(200, 1);
  list.ShowPosition(nullptr, RowPosition::At(5), false);
  EXPECT_EQ(SelectedRow(list), 5u);
  // Below the rows shown: no selection (and nothing read past them).
  list.ShowPosition(nullptr, RowPosition::At(40), false);
  EXPECT_EQ(SelectedRow(list), kNone);
  EXPECT_EQ(list.GetSelection().index, kNone);
  struct Case {
    std::uint32_t row;
    std::uint32_t top;
  } cases[] = {{100, 93}, {3, 0}, {199, 186}, {0, 0}};
  for (const Case& c : cases) {
    list.ShowPosition(nullptr, RowPosition::At(c.row), true);
    EXPECT_EQ(TopRow(list), c.top) << c.row;
    EXPECT_EQ(SelectedRow(list), c.row) << c.row;
    EXPECT_EQ(list.GetEntryCount(), 14u) << c.row;
  }
  // Hidden, the row waits for the next Draw.
  (void)list.SetVisible(false);
  list.ShowPosition(nullptr, RowPosition::At(50), true);
  EXPECT_EQ(SelectedRow(list), 0u);
  EXPECT_FALSE(list.EnsureSelection() && SelectedRow(list) == 50u);
  (void)list.SetVisible(true);
  list.Draw(nullptr);
  EXPECT_EQ(SelectedRow(list), 50u);
}

TEST_F(ItemList, FixSelectionAfterRemovalKeepsToTheLastRow) {
  Show(20, 1);
  ASSERT_TRUE(list.DoCommand(66, 0));
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(Press(ItemListControl::kKeyNext));
  }
  ASSERT_EQ(SelectedRow(list), 19u);
  source->SetRowCount(19);
  list.FixSelectionAfterRemoval();
  EXPECT_EQ(SelectedRow(list), 18u);
}

TEST_F(ItemList, SavedStateRoundTripsAndBadStatesChangeNothing) {
  Show(50, 1);
  ASSERT_TRUE(list.ScrollBy(5, false));
  ASSERT_TRUE(Press(ItemListControl::kKeyNext));
  ASSERT_TRUE(Press(ItemListControl::kKeyNext));
  ByteStream saved;
  ASSERT_TRUE(list.SaveState(saved));
  ASSERT_EQ(saved.Size(), 12u);
  // Big-endian words: the top's ordinal (from 1), the selection's index and part.
  EXPECT_EQ(saved.ByteAt(3), 6);
  EXPECT_EQ(saved.ByteAt(7), 1);
  EXPECT_EQ(saved.ByteAt(11), 1);

  ItemListControl restored(fixture.harness.GetTheme(), &fixture.harness.Timers());
  RefPtr<TestRowSource> rows = Rows(50);
  fixture.Show(restored, rows.Get(), 1, kScreen);
  saved.SetPosition(0);
  ASSERT_TRUE(restored.RestoreState(saved));
  EXPECT_EQ(TopRow(restored), 5u);
  EXPECT_EQ(SelectedRow(restored), 6u);

  auto words = [](std::uint32_t ordinal, std::uint32_t selection, std::uint32_t bytes) {
    auto stream = std::make_unique<ByteStream>();
    const std::uint32_t values[3] = {ordinal, selection, 1};
    (void)stream->WriteWordsBigEndian(values, 3);
    (void)stream->Resize(bytes);
    stream->SetPosition(0);
    return stream;
  };
  struct Bad {
    const char* what;
    std::uint32_t ordinal;
    std::uint32_t bytes;
  } bad[] = {{"short", 3, 11}, {"past the rows", 51, 12}, {"far past", 0xFFFFFFF0, 12}};
  for (const Bad& b : bad) {
    EXPECT_FALSE(restored.RestoreState(*words(b.ordinal, 0, b.bytes))) << b.what;
    EXPECT_EQ(TopRow(restored), 5u) << b.what;
    EXPECT_EQ(SelectedRow(restored), 6u) << b.what;
  }
  // The last row, the before-the-first-row mark and a selection past the
  // rows are taken; the selection then is none.
  EXPECT_TRUE(restored.RestoreState(*words(50, 0, 12)));
  EXPECT_EQ(TopRow(restored), 49u);
  EXPECT_TRUE(restored.RestoreState(*words(0, 1000, 12)));
  EXPECT_EQ(TopRow(restored), 0u);
  EXPECT_EQ(SelectedRow(restored), kNone);
  rows->SetCountKnown(false);
  EXPECT_TRUE(restored.RestoreState(*words(8, 0, 12)));
  EXPECT_EQ(TopRow(restored), 7u);
  restored.Detach();
}

TEST_F(ItemList, MeasuringRunsTellWhetherARowDidNotFit) {
  Show(20, 1);
  EXPECT_TRUE(list.LayoutAndPaint(nullptr, nullptr, false, true, false, false));
  source->SetRowCount(5);
  list.SetSource(source.Get());
  EXPECT_FALSE(list.LayoutAndPaint(nullptr, nullptr, false, true, false, false));
  Size size;
  std::int32_t rowHeight = 0;
  std::int32_t arrows = 0;
  list.MeasureContent(size, rowHeight, arrows, nullptr);
  EXPECT_EQ(size.height, 5 * 22);
  EXPECT_EQ(arrows, 22);
  EXPECT_EQ(size.width, 3 + 5 * 8 + 3 + 22);  // "Row 0" between the margins, and the arrows
  list.MeasureRows(size, 4, 10, rowHeight, arrows, nullptr);
  EXPECT_EQ(size.width, 10 * 8 + 22);
  // As many rows as asked fit: each as tall as a laid-out row.
  EXPECT_EQ(size.height, 4 * 22);
  EXPECT_EQ(rowHeight, 22);
}

// Main texts cut to the room they have: whole when they fit; with "..."
// after as many characters as leave room for it when at least 4 fit; cut
// bare when fewer do. The test face's characters are 8 pixels wide.
TEST_F(ItemList, TextsThatDoNotFitEndInAnEllipsis) {
  (void)SetIconFactory(nullptr);  // no arrows: the rows take the whole width
  struct Case {
    const char16_t* text;
    std::int32_t room;
    std::int32_t shown;
  } cases[] = {
      {u"abcdefghij", 200, 80},            // all fit
      {u"abcdefghijklmnopqrst", 80, 80},   // 10 of 20 fit: "abcdefg..."
      {u"abcdefghijklmnopqrst", 87, 80},   // still 10
      {u"abcdefghijklmnopqrst", 32, 32},   // 4 fit: "a..."
      {u"abcdefghijklmnopqrst", 31, 24},   // 3 fit: "abc"
      {u"", 80, 8},                        // an empty text is one space
  };
  for (const Case& c : cases) {
    ItemListControl cut(fixture.harness.GetTheme(), &fixture.harness.Timers());
    RefPtr<TestRowSource> rows = Rows(1);
    rows->SetText(0, c.text);
    // The margin of 3 before and after the text.
    fixture.Show(cut, rows.Get(), 1, Rect{0, 0, c.room + 6, 100});
    ASSERT_EQ(cut.GetEntryCount(), 1u);
    EXPECT_EQ(cut.GetEntry(0).mainText.width, c.shown) << c.room;
    EXPECT_FALSE(cut.HasArrows());
    cut.Detach();
  }
}

TEST_F(ItemList, TwoIconsOverlapAndTheRowHoldsThem) {
  source = Rows(3);
  source->SetIcon(1, 0x00E100E0);
  fixture.Show(list, source.Get(), 3, kScreen);
  const ItemListEntry& row = list.GetEntry(1);
  // 16 and 5/16 of 16 each way, with a margin of 3 either side; the row
  // is the text's 16 and its margins, which holds the icons' 21.
  EXPECT_EQ(row.leading.width, 21 + 6);
  EXPECT_EQ(row.leading.height, 21);
  EXPECT_EQ(row.highlight.height, 22);
  const int x = row.leading.x + 3;
  const int y = row.leading.y;
  EXPECT_EQ(fixture.Pixel(x + 2, y + 2), TestIconColor(0xE0).value);
  EXPECT_EQ(fixture.Pixel(x + 12, y + 12), TestIconColor(0xE1).value);
  EXPECT_EQ(fixture.Pixel(x + 19, y + 19), TestIconColor(0xE1).value);
}

TEST(ItemListDensity, OnDenseScreensIconsAre32PixelsAndTheMarginIs6) {
  ControlFixture fixture(240, 320, 130);
  ItemListControl list(fixture.harness.GetTheme(), &fixture.harness.Timers());
  RefPtr<TestRowSource> source = Rows(3);
  source->SetIcon(1, 9);
  fixture.Show(list, source.Get(), 3, kScreen);
  EXPECT_EQ(list.GetEntry(0).highlight.height, 16 + 12);
  EXPECT_EQ(list.GetEntry(1).highlight.height, 32);  // taller than the text and its margins
  EXPECT_EQ(list.GetEntry(1).leading.width, 32 + 12);
  list.Detach();
}

TEST(ItemListIconCache, KeepsSixAndEvictsTheLeastRecentlyUsed) {
  ScopedTestIcons icons;
  ItemListIconCache cache;
  for (std::uint32_t id = 1; id <= 6; ++id) {
    EXPECT_NE(cache.Get(id), nullptr);
  }
  // The first load took the last empty slot.
  EXPECT_EQ(cache.SlotOf(1), 5u);
  EXPECT_EQ(cache.Get(1), cache.Get(1));
  EXPECT_EQ(cache.Loads(), 6u);
  (void)cache.Get(7);
  EXPECT_EQ(cache.SlotOf(2), ItemListIconCache::kSlots);  // used least recently
  EXPECT_LT(cache.SlotOf(1), ItemListIconCache::kSlots);
  EXPECT_EQ(cache.Loads(), 7u);
  (void)cache.Get(2);
  EXPECT_EQ(cache.SlotOf(3), ItemListIconCache::kSlots);
  EXPECT_EQ(icons.Factory().Created(), 8u);
  // Without a factory nothing loads, and the miss is kept too.
  (void)SetIconFactory(nullptr);
  EXPECT_EQ(cache.Get(99), nullptr);
  EXPECT_EQ(cache.Get(99), nullptr);
  EXPECT_EQ(cache.Loads(), 9u);
}

TEST_F(ItemList, AnEmptyListSaysSoInTheListModesOnly) {
  for (std::uint32_t mode = 0; mode < ItemListControl::kModes; ++mode) {
    SCOPED_TRACE(mode);
    ItemListControl empty(fixture.harness.GetTheme(), &fixture.harness.Timers());
    RefPtr<TestRowSource> rows = Rows(0);
    fixture.Show(empty, rows.Get(), mode, kScreen);
    // The text's line, a third of the way down, between the leading column
    // and the arrows.
    const std::vector<std::uint32_t> screen = fixture.backend.Screen();
    int inked = 0;
    for (int x = 20; x < 210; ++x) {
      inked += (screen[(320 / 3 + 8) * 240 + x] & 0xFFFFFF) == 0 ? 1 : 0;
    }
    EXPECT_EQ(inked > 0, mode <= 1);
    EXPECT_EQ(fixture.Pixel(120, 320 / 3 - 2), empty.GetEntryCount() == 0 && mode >= 3 ? 0xF7F7F7u : 0xFFFFFFu);
    if (mode >= 1) {
      EXPECT_FALSE(empty.CanScrollUp());
      EXPECT_FALSE(empty.CanScrollDown());
      EXPECT_EQ(fixture.Pixel(229, 310), mode >= 3 ? 0xF7F7F7u : 0xFFFFFFu);
    }
    empty.Detach();
  }
}

TEST_F(ItemList, OwnersMayDestroyTheListInTheirCalls) {
  auto* doomed = new ItemListControl(fixture.harness.GetTheme(), &fixture.harness.Timers());
  ListLog log;
  log.then = [&] {
    delete doomed;
    doomed = nullptr;
  };
  doomed->SetListener(&log);
  source = Rows(30);
  fixture.Show(*doomed, source.Get(), 1, kScreen);
  fixture.backend.Tap(40, 33);
  fixture.backend.RunUntilIdle();
  EXPECT_EQ(doomed, nullptr);

  // The selection's activation by key, and a key the owner translates.
  for (bool translate : {false, true}) {
    doomed = new ItemListControl(fixture.harness.GetTheme(), &fixture.harness.Timers());
    doomed->SetListener(&log);
    fixture.Show(*doomed, source.Get(), 0, kScreen);
    log.translate = translate;
    if (!translate) {
      log.then = nullptr;
      ASSERT_TRUE(doomed->HandleKey(Key(ItemListControl::kKeyNext)));
      log.then = [&] {
        delete doomed;
        doomed = nullptr;
      };
    }
    EXPECT_TRUE(doomed->HandleKey(Key(translate ? ItemListControl::kKeyNext : ItemListControl::kKeyActivate)));
    EXPECT_EQ(doomed, nullptr);
  }
  EXPECT_EQ(log.lines, (std::vector<std::string>{"activated 1", "activated 0", "command 2035"}));
  fixture.parent.list = nullptr;
}

}  // namespace
}  // namespace nubrio::test
