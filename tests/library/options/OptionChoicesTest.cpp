/*
 * Checks the tables and conversions between what the options pages show and what is stored: list
 * entries against settings and action codes, hardware keys against command bits, and grid cells
 * against colours. Most run in both directions, because a page loads a stored value into an entry
 * and later writes the entry back. Values with no entry must fall back to a defined choice.
 */
#include "library/options/OptionChoices.h"

#include <gtest/gtest.h>

#include "library/options/ButtonAssignments.h"
#include "library/options/ColorGridPalette.h"
#include "library/options/CommandButtonTable.h"

namespace nubrio {
namespace {

TEST(OptionChoicesTest, MarginsShowTheirThirdAndStoreItBack) {
  struct Case {
    int64_t margin;
    int entry;
    int64_t stored;
  };
  // With 30 as the first argument an entry is worth 10, and a margin between two entries rounds
  // up: 11 shows entry 2 and is stored back as 20. Negative margins show entry 0.
  const Case cases[] = {{0, 0, 0}, {-3, 0, 0}, {10, 1, 10}, {11, 2, 20}, {40, 4, 40}, {50, 5, 50}, {51, 6, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margin);
    EXPECT_EQ(OptionChoices::MarginEntryOf(30, c.margin), c.entry);
    EXPECT_EQ(OptionChoices::MarginOfEntry(30, c.entry), c.stored);
  }
}

TEST(OptionChoicesTest, LineSpacingEntriesAndUnlistedValuesShowSingle) {
  const uint32_t stored[] = {0, 1, 2, 3, 4, 6, 8};
  for (int entry = 0; entry < OptionChoices::kLineSpacingEntries; ++entry) {
    EXPECT_EQ(OptionChoices::LineSpacingOfEntry(entry), stored[entry]);
    EXPECT_EQ(OptionChoices::LineSpacingEntryOf(stored[entry]), entry);
  }
  EXPECT_EQ(OptionChoices::LineSpacingEntryOf(5), 0);
  EXPECT_EQ(OptionChoices::LineSpacingEntryOf(7), 0);
}

TEST(OptionChoicesTest, SelectionActionEntryActionAndSettingAgree) {
  // entry, the action it runs, the setting that action stores.
  const uint32_t rows[][3] = {{0, 56, 0}, {1, 57, 1}, {2, 59, 2}, {3, 58, 3}, {4, 60, 4}, {5, 63, 7}, {6, 65, 9}};
  for (const auto& row : rows) {
    const int entry = static_cast<int>(row[0]);
    EXPECT_EQ(OptionChoices::SelectionActionOfEntry(entry), row[1]);
    EXPECT_EQ(OptionChoices::SelectionSettingOfEntry(entry), row[2]);
    EXPECT_EQ(OptionChoices::SelectionEntryOf(row[2]), entry);
  }
  // Setting 5 has no entry, though entry 5 exists; it shows entry 0, as does 65535.
  EXPECT_EQ(OptionChoices::SelectionEntryOf(5), 0);
  EXPECT_EQ(OptionChoices::SelectionEntryOf(65535), 0);
  // Action codes do not rise with the entries: entry 1 runs 78 and entry 3 runs 76.
  EXPECT_EQ(OptionChoices::OrientationActionOfEntry(1), 78u);
  EXPECT_EQ(OptionChoices::OrientationActionOfEntry(3), 76u);
}

TEST(ButtonAssignmentsTest, SameKeyClearsSecondKeyMovesAndEmptySlotsStore65535) {
  ButtonAssignments slots;
  const int library = CommandButtonTable::RowOfAction(0);
  slots.Assign(2, library);
  EXPECT_EQ(slots.KeyOfRow(library), 2);
  // A row has at most one key, so key 2 must lose it here.
  slots.Assign(5, library);  // a second key moves it
  EXPECT_EQ(slots.KeyOfRow(library), 5);
  EXPECT_EQ(slots.GetAction(2), ButtonAssignments::kNone);
  const auto bits = slots.ToCommandBits();
  // Action 0 is stored as its command bit, 0x8, not as the action number.
  EXPECT_EQ(bits[5], 0x8u);
  EXPECT_EQ(bits[2], 65535u);
  slots.Assign(5, library);  // the same key again clears it
  EXPECT_EQ(slots.KeyOfRow(library), -1);

  std::array<uint32_t, ButtonAssignments::kKeyCount> stored{};
  stored.fill(65535);
  stored[0] = 0x10000;  // Find next
  // 0x12345 contains the bit 0x10000, so a mask test would take it for the command above; the
  // whole value has to match.
  stored[1] = 0x12345;  // no command
  ButtonAssignments loaded;
  loaded.LoadFromCommandBits(stored);
  EXPECT_EQ(loaded.GetAction(0), 113u);
  EXPECT_EQ(loaded.GetAction(1), ButtonAssignments::kNone);
  EXPECT_EQ(loaded.ToCommandBits()[1], 65535u);
}

TEST(CommandButtonTableTest, SeventeenDistinctBitsClearOfTheSoftKeyBit) {
  uint32_t seen = 0;
  for (const CommandButton& row : CommandButtonTable::Rows()) {
    // Tested before the bit is added, so a bit shared by two rows is caught at the second one.
    EXPECT_EQ(seen & row.commandBit, 0u);
    seen |= row.commandBit;
  }
  EXPECT_EQ(CommandButtonTable::Rows().size(), 17u);
  // Keeps the soft-key flag distinguishable when it is held in the same word as the command bits.
  EXPECT_EQ(seen & CommandButtonTable::kSoftKeysBit, 0u);
}

TEST(ColorGridPaletteTest, Corners) {
  struct Case {
    int palette, x, y;
    uint8_t r, g, b;
  };
  // Cells run from 0 to 7 both ways; red grows with x and green with y. Blue depends on both: in
  // palette 0 the corners give 85 and 255, and their sum 340 leaves 84 in eight bits, the value at
  // (7, 7). Palette 1 ends at full white instead.
  const Case cases[] = {{0, 0, 0, 0, 0, 0},   {0, 7, 0, 83, 0, 85},   {0, 0, 7, 0, 83, 255},
                        {0, 7, 7, 83, 83, 84}, {1, 0, 0, 0, 0, 0},     {1, 7, 0, 255, 0, 128},
                        {1, 0, 7, 0, 255, 128}, {1, 7, 7, 255, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.palette << ' ' << c.x << ' ' << c.y);
    const GridColor color = ColorGridPalette::CellColor(c.palette, c.x, c.y);
    EXPECT_EQ(color.red, c.r);
    EXPECT_EQ(color.green, c.g);
    EXPECT_EQ(color.blue, c.b);
  }
}

}  // namespace
}  // namespace nubrio
