#pragma once

// The states a replay of the text passes on its way, kept every so many
// bytes of text: a later replay to a page far from any known page start
// begins at the nearest of them instead of at the text's start, so that
// going to a place or turning back through a large book reads each stretch
// of its text once. The number kept along replays is bounded (a walk's end,
// kept beside them, is one more for each far move); a record once kept
// stays until the whole set is dropped (callers hold pointers into it while
// a replay adds more).

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/flow/PageRecord.h"

namespace nubrio {

class ReplayCheckpoints {
 public:
  static constexpr std::uint32_t kSpacing = 16 * 1024;
  static constexpr std::size_t kMaxKept = 4096;

  void Clear() { m_kept.clear(); }
  // The kept state nearest at or before position; null when none is.
  [[nodiscard]] const PageRecord* NearestAtOrBefore(std::uint32_t position) const;
  // Whether a state at position, read from a state at base, would be kept:
  // neither base nor a state kept lies within the spacing of it, and there
  // is room.
  [[nodiscard]] bool Wants(std::uint32_t position, std::uint32_t base) const;
  void Keep(std::unique_ptr<PageRecord> record);

 private:
  [[nodiscard]] std::vector<std::unique_ptr<PageRecord>>::const_iterator FirstAfter(std::uint32_t position) const;

  // In the order of their starts.
  std::vector<std::unique_ptr<PageRecord>> m_kept;
};

}  // namespace nubrio
