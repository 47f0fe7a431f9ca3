/*
 * Runs one search with a fresh searcher and keeps the position and direction for the next one.
 */
#include "library/dialogs/TextFinder.h"

namespace nubrio {

TextFinder::Result TextFinder::Find(const StringSlice& pattern, bool matchCase, bool wholeWord, SearchMatch& match) {
  if (pattern.IsEmpty()) {
    return Result::kNothingToFind;
  }
  std::unique_ptr<TextSearcher> searcher = m_factory ? m_factory() : nullptr;
  if (searcher == nullptr) {
    return Result::kNoText;
  }
  const std::uint32_t flags =
      (matchCase ? 0 : SearchFlag::kFoldCase) | (wholeWord ? SearchFlag::kWholeWord : 0);
  // The search works on copies, so a miss leaves the stored position alone.
  std::uint32_t position = m_position;
  SearchDirection direction = m_direction;
  if (searcher->FindNext(pattern, position, match, flags, direction)) {
    m_position = position;
    m_direction = direction;
    return Result::kFound;
  }
  // A miss while already searching from First or Last keeps that direction, as there is nothing
  // left to wrap to.
  if (m_direction == SearchDirection::kNext) {
    m_direction = SearchDirection::kFirst;
  } else if (m_direction == SearchDirection::kPrevious) {
    m_direction = SearchDirection::kLast;
  }
  return Result::kNotFound;
}

}  // namespace nubrio
