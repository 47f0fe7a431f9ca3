#pragma once

// The key tables that key records carry in place of a code: a table holds
// one value for each input mode (0 to 11) of the view that receives the
// record, which resolves the table by its own mode. The reader's main
// window builds the records; page views, controls and the reader resolve
// them. The tables are defined once, in KeyTables.def.

#include <cstdint>

namespace nubrio {

struct KeyEvent;

// A table's id is what a key record's word holds when its flag says that
// the word is a table; 0 is no table.
enum class KeyTable : std::uint32_t {
  kNone = 0,
#define NUBRIO_KEY_TABLE(name, ...) k##name,
#include "gui/view/KeyTables.def"
#undef NUBRIO_KEY_TABLE
};

inline constexpr std::uint32_t kKeyModeCount = 12;
// The modes a page's form controls read the tables in: a focused button,
// check box or list takes Space and Enter as its confirm key; a focused
// text field takes every character, Space included, and its editing keys.
inline constexpr std::uint32_t kKeyModeFormControl = 4;
inline constexpr std::uint32_t kKeyModeTextEntry = 5;

// The table's value for the mode; 0xFFFFFF (no action) for an unknown table
// or a mode past 11.
[[nodiscard]] std::uint32_t KeyTableValue(KeyTable table, std::uint32_t mode);

// The record's code and action as a view of that input mode reads them.
[[nodiscard]] std::uint32_t ResolveKeyCode(const KeyEvent& key, std::uint32_t mode);
[[nodiscard]] std::uint32_t ResolveKeyAction(const KeyEvent& key, std::uint32_t mode);

}  // namespace nubrio
