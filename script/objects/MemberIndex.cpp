#include "script/objects/MemberIndex.h"

#include <new>

namespace nubrio {

std::uint32_t MemberIndex::Hash(std::u16string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char16_t c : name) {
    hash = (hash ^ c) * 16777619u;
  }
  return hash;
}

std::int32_t MemberIndex::Find(std::u16string_view name, const StringSliceArray& names, std::uint32_t count) const {
  if (m_slots == nullptr) {
    // From the newest: of two members of one name, the newer is found.
    for (std::uint32_t i = count; i-- > 0;) {
      if (names.Get(i).View() == name) {
        return static_cast<std::int32_t>(i);
      }
    }
    return kNotFound;
  }
  const std::uint32_t hash = Hash(name);
  const std::uint32_t mask = m_capacity - 1;
  for (std::uint32_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::int32_t index = m_slots[slot];
    if (index == kNotFound) {
      return kNotFound;
    }
    if (m_hashes[slot] == hash && names.Get(static_cast<std::uint32_t>(index)).View() == name) {
      return index;
    }
  }
}

bool MemberIndex::Add(std::uint32_t index, const StringSliceArray& names) {
  const std::uint32_t count = index + 1;
  if (m_slots == nullptr) {
    if (count > kLinearLimit) {
      Rebuild(names, count);
      return IsBuilt();
    }
    return true;
  }
  // At most half full, so probes stay short and an empty slot always ends one.
  if ((m_used + 1) * 2 > m_capacity && !Grow(m_capacity * 2, names, index)) {
    Clear();
    return false;
  }
  Insert(index, Hash(names.Get(index).View()), names);
  return true;
}

void MemberIndex::Rebuild(const StringSliceArray& names, std::uint32_t count) {
  Clear();
  if (count <= kLinearLimit) {
    return;
  }
  if (!Grow(CapacityFor(count), names, count)) {
    Clear();
  }
}

std::uint32_t MemberIndex::CapacityFor(std::uint32_t count) {
  std::uint32_t capacity = 16;
  while (capacity < count * 2) {
    capacity *= 2;
  }
  return capacity;
}

// Add builds the table for a ninth member and doubles it rather than fill
// it past half.
std::uint64_t MemberIndex::GetHeldBytesAfterAdding(std::uint32_t count) const {
  if (m_slots == nullptr) {
    return count > kLinearLimit ? BytesOf(CapacityFor(count)) : 0;
  }
  return BytesOf((m_used + 1) * 2 > m_capacity ? m_capacity * 2 : m_capacity);
}

void MemberIndex::Clear() {
  m_slots.reset();
  m_hashes.reset();
  m_capacity = 0;
  m_used = 0;
}

bool MemberIndex::Grow(std::uint32_t capacity, const StringSliceArray& names, std::uint32_t count) {
  std::unique_ptr<std::int32_t[]> slots(new (std::nothrow) std::int32_t[capacity]);
  std::unique_ptr<std::uint32_t[]> hashes(new (std::nothrow) std::uint32_t[capacity]);
  if (slots == nullptr || hashes == nullptr) {
    return false;
  }
  for (std::uint32_t i = 0; i < capacity; ++i) {
    slots[i] = kNotFound;
  }
  m_slots = std::move(slots);
  m_hashes = std::move(hashes);
  m_capacity = capacity;
  m_used = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    Insert(i, Hash(names.Get(i).View()), names);
  }
  return true;
}

// A member of a name already in the table takes its slot, so the newer of
// two members of one name is found.
void MemberIndex::Insert(std::uint32_t index, std::uint32_t hash, const StringSliceArray& names) {
  const std::uint32_t mask = m_capacity - 1;
  std::uint32_t slot = hash & mask;
  while (m_slots[slot] != kNotFound) {
    if (m_hashes[slot] == hash &&
        names.Get(static_cast<std::uint32_t>(m_slots[slot])).View() == names.Get(index).View()) {
      m_slots[slot] = static_cast<std::int32_t>(index);
      return;
    }
    slot = (slot + 1) & mask;
  }
  m_slots[slot] = static_cast<std::int32_t>(index);
  m_hashes[slot] = hash;
  ++m_used;
}

}  // namespace nubrio
