#pragma once

// The places books lie in: main memory (the device root) and every storage
// card. The library files each item under the place that holds it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio {

enum class StorageKind : uint8_t { kMainMemory = 0, kStorageCard = 1 };

struct StoragePlace {
  std::u16string path;         // "\" for main memory
  std::u16string displayName;  // "Main Memory", or the card's path without its leading "\"
  StorageKind kind = StorageKind::kMainMemory;
  bool scanned = false;
};

// String 5378.
inline constexpr uint32_t kMainMemoryNameId = 5378;

// Main memory first, then one place per storage card.
void BuildStorageList(std::vector<StoragePlace>& places);

// Whether path lies inside the place (ASCII case ignored; the root holds
// every absolute path).
[[nodiscard]] bool PlaceContains(const StoragePlace& place, std::u16string_view path);

// The index of the place that holds path: storage cards first, from index
// 1 up, then main memory; kNoPlace when none does.
inline constexpr uint32_t kNoPlace = 0xFFFFFFFF;
[[nodiscard]] uint32_t FindPlaceOf(const std::vector<StoragePlace>& places, std::u16string_view path);

}  // namespace nubrio
