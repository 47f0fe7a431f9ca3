#pragma once

// Moving a list's current index one step, for the up and down keys of the
// list-like controls. Indexes and counts are unsigned; kNoListIndex (all
// bits set) means that there is no current entry.

#include <cstdint>

namespace nubrio {

inline constexpr std::uint32_t kNoListIndex = 0xFFFFFFFF;

struct ListStep {
  std::uint32_t next = kNoListIndex;
  bool hadCurrent = false;
  bool changed = false;
  bool pastEnd = false;
};

// Wraps round at both ends. False (with hadCurrent clear) when the index
// did not move; count 0 writes nothing.
[[nodiscard]] bool StepListIndexWrap(bool forward, std::uint32_t current, std::uint32_t count, ListStep& out);
// Stops at both ends; backward from no entry, or from past the end, goes to
// the last entry.
[[nodiscard]] bool StepListIndexClamp(bool forward, std::uint32_t current, std::uint32_t count, ListStep& out);
// Steps past either end (pastEnd tells); always true.
[[nodiscard]] bool StepListIndex(bool forward, std::uint32_t current, std::uint32_t count, ListStep& out);

}  // namespace nubrio
