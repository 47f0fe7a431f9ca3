#pragma once

// The device's hardware buttons, as the shell's key registry describes them
// (HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Shell\Keys", one subkey "40XX" per
// button, XX its key code in hexadecimal, with its display "Name"), and
// their binding to the main window.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Types.h"

namespace nubrio {

inline constexpr uint32_t kNoKeyCommand = 65535;

// A row of the key command table: a reader command and what it stands for.
struct KeyCommandRow {
  uint32_t command;
  uint32_t value;
};

// What the reader's settings (kept by the library subsystem) tell about the
// hardware keys.
class KeyCommandSettings {
 public:
  virtual ~KeyCommandSettings() = default;
  // The command assigned to key index 0-11; kNoKeyCommand for none.
  [[nodiscard]] virtual uint32_t GetKeyCommand(uint32_t index) const = 0;
  [[nodiscard]] virtual std::span<const KeyCommandRow> GetKeyCommandTable() const = 0;
};

struct HardwareKey {
  char16_t name[20] = {};
  uint8_t code = 0;
};

class HardwareKeyTable {
 public:
  // Reads the buttons from the registry; the table is emptied first.
  void Load();
  [[nodiscard]] const std::vector<HardwareKey>& Keys() const { return m_keys; }

 private:
  std::vector<HardwareKey> m_keys;
};

// Application keys (0xC0-0xCF) become hot keys of the window; other keys,
// and application keys whose hot key cannot change, are associated with it.
// With onlyAssigned, keys without a command are released instead.
void RegisterHardwareKeys(platform::HWND window, const KeyCommandSettings& settings, bool onlyAssigned);
// A device that lists no buttons yet gets the four application buttons,
// "40C1" to "40C4" named "Button 1" to "Button 4".
void SeedHardwareKeys();
void ReleaseHardwareKeys(platform::HWND window);
// The table value of the command assigned to the key with that code.
[[nodiscard]] bool FindHardwareKeyCommand(uint8_t code, const KeyCommandSettings& settings, uint32_t* value);

}  // namespace nubrio
