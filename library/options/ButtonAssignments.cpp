/*
 * Translates between stored command bits and the actions held in the key slots, using the rows of
 * the command table for both directions. Assign keeps an action on one key at most, and KeyOfRow
 * relies on that when it returns the first match. Unknown bits and actions turn into the empty
 * value instead of failing.
 */
#include "library/options/ButtonAssignments.h"

#include "library/options/CommandButtonTable.h"

namespace nubrio {

void ButtonAssignments::LoadFromCommandBits(const std::array<std::uint32_t, kKeyCount>& bits) {
  const auto rows = CommandButtonTable::Rows();
  for (std::uint32_t key = 0; key < kKeyCount; ++key) {
    const int row = CommandButtonTable::RowOfBit(bits[key]);
    m_slots[key] = row >= 0 ? rows[static_cast<std::size_t>(row)].action : kNone;
  }
}

std::array<std::uint32_t, ButtonAssignments::kKeyCount> ButtonAssignments::ToCommandBits() const {
  const auto rows = CommandButtonTable::Rows();
  std::array<std::uint32_t, kKeyCount> bits{};
  for (std::uint32_t key = 0; key < kKeyCount; ++key) {
    const int row = m_slots[key] == kNone ? -1 : CommandButtonTable::RowOfAction(m_slots[key]);
    bits[key] = row >= 0 ? rows[static_cast<std::size_t>(row)].commandBit : CommandButtonTable::kNoCommand;
  }
  return bits;
}

void ButtonAssignments::Assign(std::uint32_t key, int row) {
  const auto rows = CommandButtonTable::Rows();
  if (key >= kKeyCount || row < 0 || static_cast<std::size_t>(row) >= rows.size()) {
    return;
  }
  const std::uint32_t action = rows[static_cast<std::size_t>(row)].action;
  // Read before the loop, which also empties this key's own slot; afterwards a second press on the
  // same row could not be told from a first one.
  const bool held = m_slots[key] == action;
  for (std::uint32_t& slot : m_slots) {
    if (slot == action) {
      slot = kNone;
    }
  }
  // The key's earlier action, if different, is simply overwritten and is then on no key.
  m_slots[key] = held ? kNone : action;
}

int ButtonAssignments::KeyOfRow(int row) const {
  const auto rows = CommandButtonTable::Rows();
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) {
    return -1;
  }
  for (std::uint32_t key = 0; key < kKeyCount; ++key) {
    if (m_slots[key] == rows[static_cast<std::size_t>(row)].action) {
      return static_cast<int>(key);
    }
  }
  return -1;
}

}  // namespace nubrio
