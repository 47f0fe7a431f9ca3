#pragma once

// A link between two places being made: its source (an annotation, or the
// selection with its place) and its target place, kept by the document
// view between the reader's "Add link" and "Set link target".

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/view/HistoryEntry.h"

namespace nubrio {

// Two places are the same when both are the library or both the
// bookmarks with equal anchors, or else their URLs and anchors are equal.
[[nodiscard]] bool SamePlace(const ParsedUrl& a, const ParsedUrl& b);

// An annotation keeps its place's position and flag word. The book text's
// place word is the page's number, which is not a flag: it is kept as 0,
// and a page number not known (the paginator estimates it) comes back.
[[nodiscard]] std::uint32_t StoredFlagWord(const HistoryEntry& place, bool bookText);
[[nodiscard]] std::uint32_t RestoredFlagWord(std::uint32_t stored, bool audioPlace);

// A link to a place in another book names the book by its database name
// after this prefix.
inline constexpr std::u16string_view kRedirectPrefix = u"oeb:redirect?title=";

struct PendingLink {
  // sourceMode's values.
  static constexpr std::uint32_t kNoSource = 0;
  static constexpr std::uint32_t kAnnotationSource = 1;
  static constexpr std::uint32_t kSelectionSource = 2;

  std::uint32_t sourceMode = kNoSource;
  std::uint32_t sourceIndex = 0xFFFFFFFF;
  std::uint32_t sourceStart = 0;
  std::uint32_t sourceEnd = 0;
  std::u16string sourceText;
  HistoryEntry source;
  bool hasTarget = false;
  HistoryEntry target;
  std::u16string targetText;

  void ClearSource() {
    sourceMode = kNoSource;
    sourceIndex = 0xFFFFFFFF;
    sourceStart = 0;
    sourceEnd = 0;
    sourceText.clear();
    source.Clear();
  }
  void ClearTarget() {
    hasTarget = false;
    target.Clear();
    targetText.clear();
  }
};

}  // namespace nubrio
