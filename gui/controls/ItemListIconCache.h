#pragma once

// The item list's icon images, by image id, in six slots: a row asks for
// its icons on every paint, and loading an icon costs far more than
// drawing it. A hit is stamped as the newest use; a miss takes the last
// empty slot, or else evicts the least recently used image (the later slot
// among equal stamps).

#include <cstdint>

namespace nubrio {

class InlineDrawable;

class ItemListIconCache {
 public:
  static constexpr std::uint32_t kSlots = 6;

  ItemListIconCache() = default;
  ~ItemListIconCache();
  ItemListIconCache(const ItemListIconCache&) = delete;
  ItemListIconCache& operator=(const ItemListIconCache&) = delete;

  // The cached image for the id (null when there is none: a failed load is
  // cached too). The cache keeps the reference.
  [[nodiscard]] InlineDrawable* Get(std::uint32_t id);
  // How many images were loaded, for tests and measurements.
  [[nodiscard]] std::uint32_t Loads() const { return m_loads; }
  // The slot that holds the id, or kSlots.
  [[nodiscard]] std::uint32_t SlotOf(std::uint32_t id) const;

 private:
  struct Slot {
    InlineDrawable* image = nullptr;
    std::uint32_t stamp = 0;
    std::uint32_t id = 0;
    bool used = false;
  };

  [[nodiscard]] std::uint32_t NextStamp() const;
  [[nodiscard]] Slot& Victim();

  Slot m_slots[kSlots];
  std::uint32_t m_loads = 0;
};

}  // namespace nubrio
