// Places and the links between them: how a place's flag word is kept in
// the side file, and when two places are one.

#include "reader/view/DocumentView.h"

namespace nubrio {

std::uint32_t StoredFlagWord(const HistoryEntry& place, bool bookText) { return bookText ? 0 : place.flags; }

std::uint32_t RestoredFlagWord(std::uint32_t stored, bool audioPlace) {
  return stored == 0 && !audioPlace ? nubrio::kNoPageNumber : stored;
}

bool SamePlace(const ParsedUrl& a, const ParsedUrl& b) {
  const bool special = (a.GetHost() == UrlHost::kLibrary && b.GetHost() == UrlHost::kLibrary) ||
                       (a.GetHost() == UrlHost::kBookmarks && b.GetHost() == UrlHost::kBookmarks);
  if (special) {
    return a.GetAnchor().CompareTo(b.GetAnchor(), false) == 0;
  }
  return ParsedUrl::Equals(a, b, b.GetAnchor()) == 0;
}

}  // namespace nubrio
