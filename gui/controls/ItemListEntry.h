#pragma once

#include "core/containers/RowPosition.h"
#include "core/geometry/Rect.h"

namespace nubrio {

// One row as the item list laid it out: where its icons, its main text and
// its leading-column text went, the whole row with its margins, and the row.
struct ItemListEntry {
  Rect leading;
  Rect mainText;
  Rect leadingText;
  Rect highlight;
  RowPosition position;
  bool selectable = true;
};

// A row and a part of it: kLeadingPart holds the icons, kMainPart the text.
struct ItemListHit {
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  static constexpr std::uint32_t kLeadingPart = 0;
  static constexpr std::uint32_t kMainPart = 1;

  std::uint32_t index = kNone;
  std::uint32_t part = kMainPart;

  bool operator==(const ItemListHit&) const = default;
  [[nodiscard]] bool IsNone() const { return index == kNone; }
};

}  // namespace nubrio
