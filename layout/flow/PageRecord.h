#pragma once

// What the paginator knows of one page: where it starts and ends, how it
// was reached (a link to the page it was turned to from), and the reader
// and style states at its start, from which the page can be laid out again
// at any time.

#include <cstdint>

#include "core/containers/TypedPagedArray.h"
#include "core/geometry/RgbColor.h"
#include "core/stream/ByteStream.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

inline constexpr std::uint32_t kNoPage = 0xFFFFFFFF;

// A page number and the source position where the page starts.
struct PagePosition {
  std::uint32_t number = kNoPage;
  std::uint32_t start = 0;

  void Assign(const PagePosition& other) { *this = other; }
};

// A source position stored with a page, with two words of the caller's.
struct AnchorEntry {
  std::uint32_t position = 0;
  std::uint32_t words[2] = {0, 0};
};

// Bit 0 of PageRecord::flags: the states were laid out here, not read back
// from a saved record.
inline constexpr std::uint8_t kRecordStatesLaidOut = 0x01;

class PageRecord {
 public:
  PageRecord() = default;
  PageRecord(const PageRecord&) = delete;
  PageRecord& operator=(const PageRecord&) = delete;

  // Back to a new record: no number, start 0, no link, no end, no states.
  void Reset();
  // Everything but the anchors; false when memory runs out.
  [[nodiscard]] bool CopyFrom(const PageRecord& other);
  // Takes everything, the other is left reset.
  void MoveFrom(PageRecord& other);
  // The link to the page this one was turned to from is dropped.
  void Unlink() {
    reference = start;
    steps = 0;
  }
  [[nodiscard]] bool HasEnd() const { return end != kNoPage; }
  [[nodiscard]] bool Holds(std::uint32_t position) const {
    return position >= start && HasEnd() && position < end;
  }
  [[nodiscard]] PagePosition Position() const { return PagePosition{number, start}; }

  std::uint32_t number = kNoPage;
  // The number was estimated (the page was gone to, not turned to from the
  // first page): it is shown as an estimate.
  bool numberEstimated = false;
  std::uint32_t start = 0;
  // The page this one was reached from, and how many steps away it lies.
  std::uint32_t reference = 0;
  std::int32_t steps = 0;
  std::uint32_t end = kNoPage;
  std::uint32_t stamp = 0;
  ByteStream readerState;
  OpenTagStack elementState;
  TextStyle textStyle;
  BlockStyle blockStyle;
  std::uint8_t flags = kRecordStatesLaidOut;
  TypedPagedArray<AnchorEntry> anchors{2};
  std::uint32_t focusedLink = kNoPage;
};

}  // namespace nubrio
