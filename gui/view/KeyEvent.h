#pragma once

#include <cstdint>

namespace nubrio {

// The record a key travels in through the view tree. The tree only passes
// it on; its sender decides what the words mean.
struct KeyEvent {
  static constexpr std::uint32_t kNoAction = 0xFFFFFF;
  // With this flag the action word is the address of a table of codes by
  // context instead of a code.
  static constexpr std::uint32_t kActionTable = 1u << 0;
  static constexpr std::uint32_t kArgumentTable = 1u << 1;

  std::uint32_t flags = 0;
  std::uint32_t code = 0;
  std::uint32_t action = kNoAction;
  std::uint16_t character = 0;
};

}  // namespace nubrio
