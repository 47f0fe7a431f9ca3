/*
 * Finds an icon's image by a linear search on its id and loads it on a miss; each non-null image
 * holds one reference until its slot is reused or the cache is destroyed.
 */
#include "gui/controls/ItemListIconCache.h"

#include "gui/image/IconFactory.h"
#include "gui/image/InlineDrawable.h"

namespace nubrio {

ItemListIconCache::~ItemListIconCache() {
  for (Slot& slot : m_slots) {
    if (slot.image != nullptr) {
      slot.image->Release();
    }
  }
}

std::uint32_t ItemListIconCache::SlotOf(std::uint32_t id) const {
  for (std::uint32_t i = 0; i < kSlots; ++i) {
    if (m_slots[i].used && m_slots[i].id == id) {
      return i;
    }
  }
  return kSlots;
}

// Use order comes from the slots alone: used stamps 3, 5 and 4 give 6, and an empty cache gives 1.
std::uint32_t ItemListIconCache::NextStamp() const {
  std::uint32_t highest = 0;
  for (const Slot& slot : m_slots) {
    if (slot.used && slot.stamp > highest) {
      highest = slot.stamp;
    }
  }
  return highest + 1;
}

ItemListIconCache::Slot& ItemListIconCache::Victim() {
  for (std::uint32_t i = kSlots; i-- > 0;) {
    if (!m_slots[i].used) {
      return m_slots[i];
    }
  }
  Slot* oldest = &m_slots[0];
  for (Slot& slot : m_slots) {
    if (slot.stamp <= oldest->stamp) {
      oldest = &slot;
    }
  }
  return *oldest;
}

// The caller only borrows the image: later misses may release it, though not the very next one, as
// this slot then has the newest stamp.
InlineDrawable* ItemListIconCache::Get(std::uint32_t id) {
  std::uint32_t found = SlotOf(id);
  if (found < kSlots) {
    m_slots[found].stamp = NextStamp();
    return m_slots[found].image;
  }
  const std::uint32_t stamp = NextStamp();
  Slot& slot = Victim();
  // Null in an empty slot, or in a used one whose load failed.
  if (slot.image != nullptr) {
    slot.image->Release();
  }
  slot.image = CreateIcon(id);
  ++m_loads;
  slot.id = id;
  slot.used = true;
  slot.stamp = stamp;
  return slot.image;
}

}  // namespace nubrio
