#pragma once

#include <cstdint>

namespace nubrio {

// The record a key travels in through the view tree. The tree only passes
// it on; its sender decides what the words mean. The reader's main window
// sends: in code, a view key code (1 to 4 the arrows, 11 and 12 next and
// previous page, 25 a typed character, 26 "carry out action"); in action, a
// reader action or kNoAction. Either word may instead name a key table
// (KeyTables.h), which the receiving view resolves by its input mode.
struct KeyEvent {
  static constexpr std::uint32_t kNoAction = 0xFFFFFF;
  // With this flag the code word is a table (KeyTable) instead of a code.
  static constexpr std::uint32_t kActionTable = 1u << 0;
  // With this flag the action word is a table instead of an action.
  static constexpr std::uint32_t kArgumentTable = 1u << 1;
  // Set on the notice of an edit box whose text changed: its character
  // word, 768, is also a character that may be typed (a combining accent).
  static constexpr std::uint32_t kTextChangedFlag = 1u << 2;
  // The code that asks the receiver to carry out the action word.
  static constexpr std::uint32_t kCarryOutAction = 26;
  // The code of a typed character that has no table of its own.
  static constexpr std::uint32_t kCharacterCode = 25;

  std::uint32_t flags = 0;
  std::uint32_t code = 0;
  std::uint32_t action = kNoAction;
  std::uint16_t character = 0;
};

}  // namespace nubrio
