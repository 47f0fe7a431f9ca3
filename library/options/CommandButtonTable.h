#pragma once

// The commands that the toolbar page, the button page and the main
// window's toolbar offer, in one table: each with its name, its icon, its
// bit in the toolbar mask and the reader action it runs. A hardware key
// keeps the command bit of its row.

#include <cstdint>
#include <span>

#include "core/system/HardwareKeys.h"

namespace nubrio {

struct CommandButton {
  std::uint16_t nameId;
  std::uint16_t iconId;
  std::uint32_t commandBit;
  std::uint32_t action;
};

namespace CommandButtonTable {
// The bit of the toolbar mask that asks for the 2005 shell's soft keys.
inline constexpr std::uint32_t kSoftKeysBit = 0x200000;
// A hardware key's stored command when it has none.
inline constexpr std::uint32_t kNoCommand = 65535;

[[nodiscard]] std::span<const CommandButton> Rows();
// The same rows as the hardware keys read them: a stored command bit and
// the reader action it stands for.
[[nodiscard]] std::span<const KeyCommandRow> KeyCommands();
// The row of a command bit or of an action; -1 when none has it.
[[nodiscard]] int RowOfBit(std::uint32_t commandBit);
[[nodiscard]] int RowOfAction(std::uint32_t action);
}  // namespace CommandButtonTable

}  // namespace nubrio
