#pragma once

// The commands that the toolbar page, the button page and the main
// window's toolbar offer, in one table: each with its name, its icon, its
// bit in the toolbar mask and the reader action it runs.

#include <cstdint>
#include <span>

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
// The row of a command bit or of an action; -1 when none has it.
[[nodiscard]] int RowOfBit(std::uint32_t commandBit);
[[nodiscard]] int RowOfAction(std::uint32_t action);
}  // namespace CommandButtonTable

}  // namespace nubrio
