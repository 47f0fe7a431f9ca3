#pragma once

#include <cstdint>

namespace nubrio {

// A place in an index: the data record (1 for the first data record after
// the header record) and the entry inside it. Two sentinels stand outside
// the entries: none, which is also the place before the first entry when
// stepping, and past the end.
struct IndexPosition {
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  static constexpr uint32_t kPastEndEntry = 0xFFFFFFFE;

  uint32_t record = kNone;
  uint32_t entry = kNone;

  [[nodiscard]] static constexpr IndexPosition None() { return {kNone, kNone}; }
  [[nodiscard]] static constexpr IndexPosition PastEnd() { return {kNone, kPastEndEntry}; }

  [[nodiscard]] constexpr bool IsNone() const { return record == kNone && entry == kNone; }
  [[nodiscard]] constexpr bool IsPastEnd() const { return record == kNone && entry == kPastEndEntry; }
  [[nodiscard]] constexpr bool IsSentinel() const { return record == kNone; }

  friend constexpr bool operator==(const IndexPosition&, const IndexPosition&) = default;
};

// Ordinals of the two sentinels (OrdinalFromPosition and PositionFromOrdinal).
inline constexpr uint32_t kNoOrdinal = 0xFFFFFFFF;
inline constexpr uint32_t kPastEndOrdinal = 0xFFFFFFFE;

}  // namespace nubrio
