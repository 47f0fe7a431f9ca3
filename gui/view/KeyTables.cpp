/*
 * Looks up the value of a key word for one input mode when the word's flag marks it as a table,
 * and passes any other word through unchanged.
 */
#include "gui/view/KeyTables.h"

#include <array>

#include "gui/view/KeyEvent.h"

namespace nubrio {

namespace {

using KeyRow = std::array<std::uint32_t, kKeyModeCount>;

// Built from the same list as the KeyTable enum, so the order agrees: id 1 reads row 0, and the id
// equal to the number of rows reads the last.
constexpr KeyRow kRows[] = {
#define NUBRIO_KEY_TABLE(name, ...) KeyRow{__VA_ARGS__},
#include "gui/view/KeyTables.def"
#undef NUBRIO_KEY_TABLE
};

}  // namespace

std::uint32_t KeyTableValue(KeyTable table, std::uint32_t mode) {
  auto index = static_cast<std::uint32_t>(table);
  if (index == 0 || index > std::size(kRows) || mode >= kKeyModeCount) {
    return KeyEvent::kNoAction;
  }
  return kRows[index - 1][mode];
}

std::uint32_t ResolveKeyCode(const KeyEvent& key, std::uint32_t mode) {
  return (key.flags & KeyEvent::kActionTable) != 0 ? KeyTableValue(static_cast<KeyTable>(key.code), mode) : key.code;
}

std::uint32_t ResolveKeyAction(const KeyEvent& key, std::uint32_t mode) {
  return (key.flags & KeyEvent::kArgumentTable) != 0 ? KeyTableValue(static_cast<KeyTable>(key.action), mode)
                                                      : key.action;
}

}  // namespace nubrio
