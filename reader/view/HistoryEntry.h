#pragma once

// A place of a document view: the URL with its anchor, the content's
// position value and a stream holding the focused frame path ("EBAR") and
// the shown content's own state. The navigation history keeps them, and a
// book's annotation file keeps the one where reading stopped.

#include <cstdint>

#include "core/stream/ByteStream.h"
#include "core/system/ParsedUrl.h"

namespace nubrio {

struct HistoryEntry {
  // The navigation history's rule for dropping entries reads the low byte.
  std::uint32_t origin = 0;
  ParsedUrl url;
  std::int32_t position = -1;
  std::uint32_t flags = 0;
  ByteStream state;

  HistoryEntry() = default;
  HistoryEntry(const HistoryEntry&) = delete;
  HistoryEntry& operator=(const HistoryEntry&) = delete;

  // The empty place: URL of kind 9, no anchor, nothing in the stream.
  void Clear();
  // Copies everything; false when the stream cannot be copied (the rest
  // is copied all the same).
  [[nodiscard]] bool Assign(const HistoryEntry& other);
};

}  // namespace nubrio
