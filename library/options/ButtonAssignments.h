#pragma once

// The button page's twelve hardware-key slots: each holds the reader
// action of one command of the command table, or none. A command sits on
// one key at most.

#include <array>
#include <cstdint>

namespace nubrio {

class ButtonAssignments {
 public:
  static constexpr std::uint32_t kKeyCount = 12;
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // From the stored command bits (65535 or an unknown bit: none).
  void LoadFromCommandBits(const std::array<std::uint32_t, kKeyCount>& bits);
  // The command bits to store, 65535 for an empty slot.
  [[nodiscard]] std::array<std::uint32_t, kKeyCount> ToCommandBits() const;

  // A key was released with a command row selected: the key takes the
  // row's action, or gives it up when it held it already; no other key
  // keeps that action.
  void Assign(std::uint32_t key, int row);
  [[nodiscard]] std::uint32_t GetAction(std::uint32_t key) const {
    return key < kKeyCount ? m_slots[key] : kNone;
  }
  // The key holding a row's command; -1 when none does.
  [[nodiscard]] int KeyOfRow(int row) const;

 private:
  std::array<std::uint32_t, kKeyCount> m_slots = [] {
    std::array<std::uint32_t, kKeyCount> slots{};
    slots.fill(kNone);
    return slots;
  }();
};

}  // namespace nubrio
