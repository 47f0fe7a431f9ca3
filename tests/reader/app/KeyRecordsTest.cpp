/*
 * Checks how a pressed key or a typed character becomes a key record and what that record comes to
 * in a given mode. KeyRecordForKey and KeyRecordForCharacter build the record, or none;
 * ResolveKeyCode and ResolveKeyAction then read it with the mode, and Resolve gathers both results
 * for one comparison. Turning of the arrow codes is tested through the records and also directly,
 * through TurnKeyCode and PickByTurn.
 */
#include <gtest/gtest.h>

#include <optional>

#include "gui/view/KeyTables.h"
#include "platform/win/VirtualKeys.h"
#include "reader/app/KeyRecords.h"

namespace nubrio {
namespace {

using namespace platform;

struct Resolved {
  std::uint32_t kind;
  std::uint32_t first;
  std::uint32_t second;
  std::uint16_t character;
  bool operator==(const Resolved&) const = default;
};

// A missing record stays empty, so a table row that expects a value fails its comparison instead
// of dereferencing nothing.
std::optional<Resolved> Resolve(std::optional<KeyEvent> key, std::uint32_t mode) {
  if (!key) {
    return std::nullopt;
  }
  return Resolved{key->flags, ResolveKeyCode(*key, mode), ResolveKeyAction(*key, mode), key->character};
}

TEST(KeyRecords, KeysBecomeCodesOrTables) {
  struct Case {
    UINT key;
    bool shift;
    bool control;
    std::uint32_t mode;
    Resolved expected;
  };
  // Shift adds 0x100 to an arrow's code and control 0x200: Left, 3, becomes 0x103 and Up, 1,
  // becomes 0x201. Tab with shift differs: 0x40C has no 0x100 bit.
  const Case cases[] = {
      {VK_NEXT, false, false, 0, {0, 11, KeyEvent::kNoAction, 0}},
      {VK_PRIOR, false, false, 0, {0, 12, KeyEvent::kNoAction, 0}},
      {VK_HOME, true, false, 0, {0, 0x111, KeyEvent::kNoAction, 0}},
      {VK_END, false, false, 0, {0, 18, KeyEvent::kNoAction, 0}},
      {VK_TAB, true, false, 0, {0, 0x40C, KeyEvent::kNoAction, 0}},
      {VK_DELETE, false, false, 0, {0, 20, KeyEvent::kNoAction, 0}},
      {VK_BACK, false, false, 5, {1, 19, 23, 0}},
      {VK_ESCAPE, false, false, 2, {1, 24, 23, 0}},
      {VK_SPACE, false, false, 3, {1, 25, KeyEvent::kNoAction, 32}},
      {VK_RIGHT, false, false, 8, {1, 11, KeyEvent::kNoAction, 0}},
      {VK_DOWN, false, false, 5, {1, 1037, KeyEvent::kNoAction, 0}},
      {VK_LEFT, true, false, 0, {0, 0x103, KeyEvent::kNoAction, 0}},
      {VK_UP, false, true, 0, {0, 0x201, KeyEvent::kNoAction, 0}},
  };
  for (const Case& c : cases) {
    KeyRecordOptions options;
    options.shift = c.shift;
    options.control = c.control;
    EXPECT_EQ(Resolve(KeyRecordForKey(c.key, options), c.mode), c.expected) << c.key;
  }
  EXPECT_FALSE(KeyRecordForKey('A', KeyRecordOptions{}));
}

TEST(KeyRecords, SettingsAndTheScreenTurnChooseTheArrowTables) {
  KeyRecordOptions options;
  options.arrowsMoveBetweenLinks = true;
  EXPECT_EQ(ResolveKeyCode(*KeyRecordForKey(VK_DOWN, options), 0), 1035u);
  options.enterTogglesFullScreen = true;
  EXPECT_EQ(ResolveKeyAction(*KeyRecordForKey(VK_RETURN, options), 0), 55u);
  // A quarter turn makes the up key the right one.
  options.turn = ScreenTurn{1, true};
  EXPECT_EQ(ResolveKeyCode(*KeyRecordForKey(VK_UP, options), 0), 11u);
  // Read from the record itself, before any mode: Up is 1, the quarter turn makes it 4, and shift
  // adds 0x100, giving 0x104.
  options.shift = true;
  EXPECT_EQ(KeyRecordForKey(VK_UP, options)->code, 0x104u);
}

TEST(KeyRecords, TurnsFollowTheScrollersTables) {
  // Each row of turned is an orientation and each column a code from this list. Codes 9 and 10
  // become 1 or 2, and the 0x100 bit survives: at orientation 1, 0x109 becomes 0x102.
  const std::uint32_t codes[] = {1, 2, 3, 4, 9, 10};
  const std::uint32_t turned[4][6] = {
      {1, 2, 3, 4, 1, 2}, {4, 3, 1, 2, 2, 1}, {3, 4, 2, 1, 1, 2}, {2, 1, 4, 3, 2, 1}};
  for (std::uint32_t orientation = 0; orientation < 4; ++orientation) {
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(TurnKeyCode(codes[i] | 0x100, ScreenTurn{orientation, true}), turned[orientation][i] | 0x100);
    }
  }
  EXPECT_EQ(TurnKeyCode(9, ScreenTurn{255, true}), 9u);
  EXPECT_EQ(TurnKeyCode(10, ScreenTurn{2, false}), 2u);
  // Unlike 0x100, the 0x1800 bits are dropped.
  EXPECT_EQ(TurnKeyCode(0x1812, ScreenTurn{1, true}), 0x12u);
  // The pick follows the turned code: 3 at orientation 2 becomes 2, so the second value, 20, is
  // taken. Codes 9 and 10 choose between the last two values, and a code outside the table gives
  // 0.
  EXPECT_EQ(PickByTurn(3, ScreenTurn{2, true}, 10, 20, 30, 40, 50, 60), 20u);
  EXPECT_EQ(PickByTurn(10, ScreenTurn{3, true}, 10, 20, 30, 40, 50, 60), 50u);
  EXPECT_EQ(PickByTurn(1, ScreenTurn{255, true}, 10, 20, 30, 40, 50, 60), 10u);
  EXPECT_EQ(PickByTurn(7, ScreenTurn{}, 10, 20, 30, 40, 50, 60), 0u);
}

TEST(KeyRecords, CharactersAboveTheBlankCarryTheirTables) {
  EXPECT_FALSE(KeyRecordForCharacter(u' ', 0));
  EXPECT_FALSE(KeyRecordForCharacter(u'\t', 0));
  struct Case {
    char16_t character;
    std::uint32_t selection;
    std::uint32_t mode;
    Resolved expected;
  };
  // The three rows for 9 differ only in the selection, which alone changes the action.
  const Case cases[] = {
      {u'#', 0, 0, {1, 26, 74, u'#'}},
      {u'*', 0, 0, {1, 26, 55, u'*'}},
      {u'-', 0, 3, {3, 22, 12, u'-'}},
      {u'0', 0, 10, {3, 26, 32, u'0'}},
      {u'2', 0, 0, {1, 26, 15, u'2'}},
      {u'5', 0, 10, {1, 26, 30, u'5'}},
      {u'6', 0, 10, {1, 4, KeyEvent::kNoAction, u'6'}},
      {u'9', 3, 0, {1, 26, 58, u'9'}},
      {u'9', 4, 0, {1, 26, 60, u'9'}},
      {u'9', 9, 0, {1, 26, 56, u'9'}},
      {u'\u00E9', 0, 0, {0, 25, KeyEvent::kNoAction, u'\u00E9'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolve(KeyRecordForCharacter(c.character, c.selection), c.mode), c.expected)
        << static_cast<int>(c.character);
  }
}

}  // namespace
}  // namespace nubrio
