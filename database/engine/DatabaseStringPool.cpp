/*
 * Stores each distinct text once and hands out its position as a lasting index. Intern and Find
 * hash the text and probe a table of indexes, while the texts and their use counts sit in arrays
 * that only grow. PackText also serves cells outside the pool, so both kinds of text draw on the
 * same byte budget through Charge and Refund.
 */
#include "database/engine/DatabaseStringPool.h"

#include <algorithm>
#include <new>

namespace nubrio {

namespace {

constexpr std::uint32_t kFirstSlotCount = 64;

}  // namespace

DatabaseStringPool::DatabaseStringPool() : m_useCounts(6) {}

std::uint32_t DatabaseStringPool::Hash(std::u16string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char16_t unit : text) {
    hash = (hash ^ unit) * 16777619u;
  }
  // SlotOf masks off the low bits, so the high ones are folded into them.
  return hash ^ (hash >> 15);
}

// The mask works because the slot count is a power of two, 64 and then doubled. The probe ends
// because the table always keeps empty slots; callers must make sure that a table exists.
std::uint32_t DatabaseStringPool::SlotOf(std::u16string_view text, std::uint32_t hash) const {
  const std::uint32_t mask = m_slotCount - 1;
  for (std::uint32_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t index = m_slots[slot];
    if (index == kEmptySlot || m_texts.Get(index).View() == text) {
      return slot;
    }
  }
}

bool DatabaseStringPool::GrowTable() {
  // Doubling 0x80000000 slots wraps to 0, which the next check refuses.
  const std::uint32_t size = m_slotCount == 0 ? kFirstSlotCount : m_slotCount * 2;
  if (size == 0) {
    return false;
  }
  std::unique_ptr<std::uint32_t[]> slots(new (std::nothrow) std::uint32_t[size]);
  if (slots == nullptr) {
    return false;
  }
  std::fill_n(slots.get(), size, kEmptySlot);
  m_slots = std::move(slots);
  m_slotCount = size;
  // A text's slot depends on the mask, so all are placed anew; their indexes do not change.
  for (std::uint32_t index = 0; index < m_count; ++index) {
    const std::u16string_view text = m_texts.Get(index).View();
    m_slots[SlotOf(text, Hash(text))] = index;
  }
  return true;
}

std::uint32_t DatabaseStringPool::Find(std::u16string_view text) const {
  if (m_slotCount == 0) {
    return kNone;
  }
  const std::uint32_t index = m_slots[SlotOf(text, Hash(text))];
  return index == kEmptySlot ? kNone : index;
}

std::uint32_t DatabaseStringPool::Intern(std::u16string_view text, bool withoutReference) {
  // Growing before the lookup gives SlotOf a table even on the first call. With 64 slots, a call
  // that finds 32 texts stored doubles the table to 128.
  if (std::uint64_t{m_count} * 2 >= m_slotCount && !GrowTable()) {
    return kNone;
  }
  const std::uint32_t hash = Hash(text);
  const std::uint32_t slot = SlotOf(text, hash);
  if (m_slots[slot] != kEmptySlot) {
    const std::uint32_t found = m_slots[slot];
    if (!withoutReference) {
      AddUse(found);
    }
    return found;
  }
  const std::uint32_t index = m_count;
  if (index == kNone - 1 || !m_texts.Reserve(index + 1) || !m_useCounts.Reserve(std::uint64_t{index} + 1)) {
    return kNone;
  }
  // A pooled text stays until the next save, used or not.
  StringSlice& stored = m_texts.At(index);
  if (!PackText(text, stored)) {
    return kNone;
  }
  m_useCounts.At(index) = withoutReference ? 0 : 1;
  m_slots[slot] = index;
  // Raised last, so a failure above leaves the pool without a half-made entry.
  m_count = index + 1;
  return index;
}

bool DatabaseStringPool::PackText(std::u16string_view text, StringSlice& out) {
  if (!Charge(TextBytes(text.size()))) {
    return false;
  }
  if (!m_packer.Pack(text, out)) {
    Refund(TextBytes(text.size()));
    return false;
  }
  return true;
}

bool DatabaseStringPool::Charge(std::uint64_t bytes) {
  // Subtracting from the cap cannot overflow, since the held bytes never exceed it.
  if (bytes > kMaxHeldBytes - m_heldBytes) {
    return false;
  }
  m_heldBytes += bytes;
  return true;
}

void DatabaseStringPool::AddUse(std::uint32_t index) {
  if (index < m_count) {
    ++m_useCounts.At(index);
  }
}

// A count never falls below zero: a cell that let go of its text twice
// would otherwise make a used text look unused to the save.
void DatabaseStringPool::DropUse(std::uint32_t index) {
  // The range check also lets callers pass the marker of a cell without text.
  if (index < m_count && m_useCounts.Get(index) > 0) {
    --m_useCounts.At(index);
  }
}

std::uint32_t DatabaseStringPool::CountUsed() const {
  std::uint32_t used = 0;
  for (std::uint32_t index = 0; index < m_count; ++index) {
    used += m_useCounts.Get(index) > 0 ? 1 : 0;
  }
  return used;
}

}  // namespace nubrio
