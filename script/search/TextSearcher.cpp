#include "script/search/TextSearcher.h"

namespace nubrio {

namespace {

// A backward search reads windows of the text before the position, each
// twice as long as the one before, until one holds a match: the work stays
// in proportion to the distance to the match.
constexpr std::uint64_t kFirstWindow = 4096;

}  // namespace

bool TextSearcher::FindNext(const StringSlice& pattern, std::uint32_t& position, SearchMatch& match,
                            std::uint32_t flags, SearchDirection& direction, bool* cancelled) {
  const bool foldCase = (flags & SearchFlag::kFoldCase) != 0;
  const bool wholeWord = (flags & SearchFlag::kWholeWord) != 0;
  bool stopped = false;
  bool found = false;
  switch (direction) {
    case SearchDirection::kFirst:
    case SearchDirection::kNext: {
      const std::uint32_t from = direction == SearchDirection::kFirst ? 0 : position;
      found = Search(pattern, from, kEndOfText, match, foldCase, wholeWord, stopped);
      if (found) {
        position = match.end;
        direction = SearchDirection::kNext;
      }
      break;
    }
    case SearchDirection::kPrevious:
    case SearchDirection::kLast: {
      const std::uint32_t before = direction == SearchDirection::kLast ? kEndOfText : position;
      found = SearchBackward(pattern, before, match, foldCase, wholeWord, stopped);
      if (found) {
        position = match.start;
        direction = SearchDirection::kPrevious;
      }
      break;
    }
  }
  if (cancelled != nullptr) {
    *cancelled = stopped;
  }
  return found;
}

// The last match that ends at or before the position: within a window the
// matches are walked forward and the last one kept.
bool TextSearcher::SearchBackward(const StringSlice& pattern, std::uint32_t before, SearchMatch& match,
                                  bool foldCase, bool wholeWord, bool& cancelled) {
  for (std::uint64_t width = kFirstWindow;; width *= 2) {
    const bool whole = before == kEndOfText || before <= width;
    const std::uint32_t windowStart = whole ? 0 : AlignWindowStart(static_cast<std::uint32_t>(before - width));
    bool found = false;
    SearchMatch candidate;
    for (std::uint32_t from = windowStart; Search(pattern, from, before, candidate, foldCase, wholeWord, cancelled);) {
      // A token read from before the position can carry a match past it;
      // taking that match would give the same position again, for ever.
      if (before != kEndOfText && candidate.end > before) {
        break;
      }
      match = candidate;
      found = true;
      const std::uint32_t next = NextSearchStart(candidate);
      if (next <= from) {
        break;
      }
      from = next;
    }
    if (found || cancelled || windowStart == 0) {
      return found;
    }
  }
}

}  // namespace nubrio
