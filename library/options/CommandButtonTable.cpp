/*
 * Builds one compile-time table of commands and a second view of it for hardware keys, in the same
 * row order, so an index from either lookup fits both spans. The lookups scan from the top and
 * give the first matching row.
 */
#include "library/options/CommandButtonTable.h"

#include <array>
#include <iterator>

namespace nubrio::CommandButtonTable {

namespace {

constexpr CommandButton kRows[] = {
    {5063, 151, 0x8, 0},       // Library
    {5437, 179, 0x4000, 1},    // Properties...
    {5353, 127, 0x800, 15},    // Annotations
    {5020, 149, 0x200, 9},     // eBook Store
    {5203, 154, 0x4, 24},      // Table of contents
    {5384, 152, 0x10, 74},     // Orientate screen
    {5004, 153, 0x20, 82},     // Autoscroll
    {5390, 200, 0x400, 4},     // Find...
    {5043, 201, 0x10000, 113}, // Find next
    {5330, 150, 0x2, 11},      // Font size:
    {5002, 202, 0x1000, 16},   // Add bookmark
    {5284, 197, 0x100, 67},    // Prev.
    {5283, 198, 0x80, 66},     // Next
    {5202, 199, 0x40, 55},     // Fullscreen
    {5135, 205, 0x2000, 6},    // Options
    {5005, 155, 0x1, 23},      // Back
    {5209, 208, 0x8000, 22},   // Forward
};

// Derived from the rows at compile time, so a row added above appears here too and the two cannot
// drift apart.
constexpr auto kKeyCommands = [] {
  std::array<KeyCommandRow, std::size(kRows)> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i] = KeyCommandRow{kRows[i].commandBit, kRows[i].action};
  }
  return rows;
}();

}  // namespace

std::span<const CommandButton> Rows() { return kRows; }

std::span<const KeyCommandRow> KeyCommands() { return kKeyCommands; }

// Compares the whole value instead of testing bits: 0x800 gives row 2, while a mask of two
// commands such as 0x4008 gives -1, as does kNoCommand.
int RowOfBit(std::uint32_t commandBit) {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].commandBit == commandBit) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int RowOfAction(std::uint32_t action) {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].action == action) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace nubrio::CommandButtonTable
