/*
 * Turns key presses and typed characters into key records. A record's code is either a plain key
 * code, with modifier bits added, or, when the flags say so, the number of a key table; its action
 * field can likewise hold an action or a second table. Arrow keys are first turned with the
 * screen, through TurnKeyCode for plain codes and PickByTurn for tables, and the two lookup grids
 * behind these have to agree. KeyRecordForKey and KeyRecordForCharacter share the keyboard between
 * them, so that a key seen by both gives one record. Nothing here keeps state between calls.
 */
#include "reader/app/KeyRecords.h"

#include "gui/view/KeyTables.h"
#include "platform/win/VirtualKeys.h"
#include "reader/view/ReaderAction.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kShiftBit = 0x100;
constexpr std::uint32_t kControlBit = 0x200;
// Covers the shift and control bits and also 0x400, which the two focus codes below carry.
constexpr std::uint32_t kModifierBits = 0x700;
constexpr std::uint32_t kNoOrientation = 255;
constexpr std::uint32_t kDeleteCode = 20;
// This is 0x400 plus 11, and the next one 0x400 plus 12, so without the modifier bits they would
// equal the two page codes.
constexpr std::uint32_t kNextFocusCode = 0x40B;
constexpr std::uint32_t kPreviousFocusCode = 0x40C;
constexpr std::uint32_t kHomeCode = 17;
constexpr std::uint32_t kEndCode = 18;
constexpr std::uint32_t kNextPageCode = 11;
constexpr std::uint32_t kPreviousPageCode = 12;
constexpr std::uint32_t kBackAction = 23;
constexpr std::uint32_t kFullScreenAction = 55;

// Codes 1, 2, 3, 4, 9 and 10 in turns 0 to 3 (a turn of 0 stands for every
// screen that is not turned).
constexpr std::uint32_t kTurnedCodes[4][6] = {
    {1, 2, 3, 4, 1, 2},
    {4, 3, 1, 2, 2, 1},
    {3, 4, 2, 1, 1, 2},
    {2, 1, 4, 3, 2, 1},
};
// Which of a..f (0..5) a direction takes in each turn.
constexpr std::uint32_t kPicked[4][6] = {
    {0, 1, 2, 3, 4, 5},
    {3, 2, 0, 1, 5, 4},
    {2, 3, 1, 0, 4, 5},
    {1, 0, 3, 2, 5, 4},
};

// The column of a direction code, or -1.
int DirectionColumn(std::uint32_t code) {
  // The result indexes the columns of both grids above: codes 1 to 4 give 0 to 3, and codes 9 and
  // 10 give 4 and 5. A new direction needs a column in both.
  switch (static_cast<KeyDirection>(code)) {
    case KeyDirection::kUp:
    case KeyDirection::kDown:
    case KeyDirection::kLeft:
    case KeyDirection::kRight: return static_cast<int>(code) - 1;
    case KeyDirection::kExtraUp: return 4;
    case KeyDirection::kExtraDown: return 5;
    default: return -1;
  }
}

KeyEvent Record(std::uint32_t code, std::uint32_t action = KeyEvent::kNoAction, std::uint16_t character = 0) {
  KeyEvent key;
  key.code = code;
  key.action = action;
  key.character = character;
  return key;
}

KeyEvent TableRecord(KeyTable first, std::uint32_t action, std::uint16_t character = 0) {
  KeyEvent key = Record(static_cast<std::uint32_t>(first), action, character);
  // Marks the code as a table number; without the flag it would read as a plain key code.
  key.flags = KeyEvent::kActionTable;
  return key;
}

// Both fields hold table numbers here, the second one in the place of the action, and each has its
// own flag.
KeyEvent TwoTableRecord(KeyTable first, KeyTable second, std::uint16_t character) {
  KeyEvent key = Record(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second), character);
  key.flags = KeyEvent::kActionTable | KeyEvent::kArgumentTable;
  return key;
}

KeyEvent ArrowRecord(KeyDirection direction, const KeyRecordOptions& options) {
  auto code = static_cast<std::uint32_t>(direction);
  // Shift is tested first and so wins when control is held too. Shift with up in orientation 1
  // turns code 1 into 4 and gives 0x104.
  if (options.shift) {
    return Record(TurnKeyCode(code, options.turn) + kShiftBit);
  }
  if (options.control) {
    return Record(TurnKeyCode(code, options.turn) + kControlBit);
  }
  // The link setting swaps the tables for up and down; left and right keep theirs. The choice is
  // made before the turn, so in orientation 1 the right arrow gets the link table for down.
  KeyTable up = options.arrowsMoveBetweenLinks ? KeyTable::kUpLinks : KeyTable::kUp;
  KeyTable down = options.arrowsMoveBetweenLinks ? KeyTable::kDownLinks : KeyTable::kDown;
  // The last two values belong to codes 9 and 10, which the four arrows never pass, so 0 serves
  // for them.
  std::uint32_t table = PickByTurn(code, options.turn, static_cast<std::uint32_t>(up), static_cast<std::uint32_t>(down),
                                   static_cast<std::uint32_t>(KeyTable::kLeft),
                                   static_cast<std::uint32_t>(KeyTable::kRight), 0, 0);
  return TableRecord(static_cast<KeyTable>(table), KeyEvent::kNoAction);
}

// The default selection actions as the reader settings store them, of
// those whose action stores them again.
namespace StoredSelectionAction {
constexpr std::uint32_t kHighlight = 1;
constexpr std::uint32_t kLookUp = 2;
constexpr std::uint32_t kNote = 3;
constexpr std::uint32_t kModify = 4;
constexpr std::uint32_t kCopy = 7;
}  // namespace StoredSelectionAction

// The action that stores each default selection action again: highlight,
// look up, note, modify and copy keep theirs, any other value becomes 0.
std::uint32_t SelectionStoreAction(std::uint32_t selectionAction) {
  switch (selectionAction) {
    case StoredSelectionAction::kHighlight:
      return ReaderAction::kSelectionChoiceHighlight;
    case StoredSelectionAction::kLookUp:
      return ReaderAction::kSelectionChoiceLookUp;
    case StoredSelectionAction::kNote:
      return ReaderAction::kSelectionChoiceNote;
    case StoredSelectionAction::kModify:
      return ReaderAction::kSelectionChoiceModify;
    case StoredSelectionAction::kCopy:
      return ReaderAction::kSelectionChoiceCopy;
    default:
      return ReaderAction::kSelectionChoiceMenu;
  }
}

}  // namespace

std::uint32_t TurnKeyCode(std::uint32_t code, const ScreenTurn& turn) {
  // An active scroller with orientation 255 gives the code back whole, including bits above the
  // low 11 that the path below drops.
  if (turn.active && turn.orientation == kNoOrientation) {
    return code;
  }
  std::uint32_t kept = code & 0x7FF;
  // The modifier bits have to go before the lookup, or a shifted arrow such as 0x104 would not
  // count as a direction.
  int column = DirectionColumn(kept & ~kModifierBits);
  if (column < 0) {
    return kept;
  }
  // An inactive scroller maps as orientation 0.
  std::uint32_t orientation = turn.active && turn.orientation <= 3 ? turn.orientation : 0;
  // Puts the modifiers back on the turned code. For 0x104 in orientation 1 the column is 3, the
  // grid gives 2 and the result is 0x102. Codes 9 and 10 come out as 1 or 2 even in orientation 0.
  return kTurnedCodes[orientation][column] | (kept & kModifierBits);
}

std::uint32_t PickByTurn(std::uint32_t direction, const ScreenTurn& turn, std::uint32_t a, std::uint32_t b,
                         std::uint32_t c, std::uint32_t d, std::uint32_t e, std::uint32_t f) {
  // The direction has to come without modifier bits: 0x101 has no column and gives 0.
  int column = DirectionColumn(direction);
  if (column < 0) {
    return 0;
  }
  // An inactive scroller and orientation 255 answer as orientation 0.
  std::uint32_t orientation = turn.active && turn.orientation <= 3 ? turn.orientation : 0;
  const std::uint32_t values[6] = {a, b, c, d, e, f};
  // The grid holds positions in the list and not codes. For direction 1 in orientation 1 the
  // column is 0, the grid gives 3 and the answer is d, the value for right, just as TurnKeyCode
  // turns 1 into 4.
  return values[kPicked[orientation][column]];
}

// An empty result means the key makes no record here; letters, digits and signs take the other
// way, through KeyRecordForCharacter. Control changes just the arrow keys, while shift also
// changes Home, End and Tab.
std::optional<KeyEvent> KeyRecordForKey(std::uint32_t virtualKey, const KeyRecordOptions& options) {
  using namespace platform;
  switch (virtualKey) {
    case VK_HOME: return Record(options.shift ? kHomeCode + kShiftBit : kHomeCode);
    case VK_END: return Record(options.shift ? kEndCode + kShiftBit : kEndCode);
    case VK_UP: return ArrowRecord(KeyDirection::kUp, options);
    case VK_DOWN: return ArrowRecord(KeyDirection::kDown, options);
    case VK_LEFT: return ArrowRecord(KeyDirection::kLeft, options);
    case VK_RIGHT: return ArrowRecord(KeyDirection::kRight, options);
    case VK_DELETE: return Record(kDeleteCode);
    // Backspace and Escape carry the same action but name different tables, so the two can be told
    // apart.
    case VK_BACK: return TableRecord(KeyTable::kBack, kBackAction);
    case VK_TAB: return Record(options.shift ? kPreviousFocusCode : kNextFocusCode);
    case VK_RETURN:
      return TableRecord(KeyTable::kReturn, options.enterTogglesFullScreen ? kFullScreenAction : KeyEvent::kNoAction);
    case VK_ESCAPE: return TableRecord(KeyTable::kEscape, kBackAction);
    // The space gets its character here because KeyRecordForCharacter refuses it.
    case VK_SPACE: return TableRecord(KeyTable::kSpace, KeyEvent::kNoAction, u' ');
    case VK_PRIOR: return Record(kPreviousPageCode);
    case VK_NEXT: return Record(kNextPageCode);
    default: return std::nullopt;
  }
}

std::optional<KeyEvent> KeyRecordForCharacter(char16_t character, std::uint32_t selectionAction) {
  // Windows also sends Backspace, Tab, Enter, Escape and the space as characters 8, 9, 13, 27 and
  // 32. KeyRecordForKey has already made records for those keys, so letting them through would
  // make a second one for the same press.
  if (character <= 32) {
    return std::nullopt;
  }
  switch (character) {
    case u'#': return TableRecord(KeyTable::kHash, 74, character);
    case u'*': return TableRecord(KeyTable::kStar, 55, character);
    // For plus, minus and 0 the action field names a second table instead of holding a fixed
    // action.
    case u'+': return TwoTableRecord(KeyTable::kPlus, KeyTable::kPlusAction, character);
    case u'-': return TwoTableRecord(KeyTable::kMinus, KeyTable::kMinusAction, character);
    case u'0': return TwoTableRecord(KeyTable::kDigit0, KeyTable::kDigit0Action, character);
    case u'1': return TableRecord(KeyTable::kDigit1, 0, character);
    case u'2': return TableRecord(KeyTable::kDigit2, 15, character);
    case u'3': return TableRecord(KeyTable::kDigit3, 21, character);
    case u'4': return TableRecord(KeyTable::kDigit4, 11, character);
    case u'5': return TableRecord(KeyTable::kDigit5, 30, character);
    case u'6': return TableRecord(KeyTable::kDigit6, KeyEvent::kNoAction, character);
    case u'7': return TableRecord(KeyTable::kDigit7, KeyEvent::kNoAction, character);
    case u'8': return TableRecord(KeyTable::kDigit8, 6, character);
    // The action depends on the stored choice: 2 gives the look-up one, while 5, which has no case
    // of its own, gives the menu one.
    case u'9': return TableRecord(KeyTable::kDigit9, SelectionStoreAction(selectionAction), character);
    // Other characters share one code and are told apart by the character field alone.
    default: return Record(KeyEvent::kCharacterCode, KeyEvent::kNoAction, character);
  }
}

}  // namespace nubrio
