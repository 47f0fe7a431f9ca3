#pragma once

// What the find bar does with a search, apart from its window: the
// direction it searches in and follows after a hit or a miss, and where
// the next search goes on.

#include <cstdint>
#include <functional>
#include <memory>

#include "script/search/TextSearcher.h"

namespace nubrio {

class TextFinder {
 public:
  enum class Result : std::uint8_t { kNothingToFind, kFound, kNotFound, kNoText };
  using SearcherFactory = std::function<std::unique_ptr<TextSearcher>()>;

  // A fresh searcher for each search; null when the document cannot be
  // searched.
  explicit TextFinder(SearcherFactory factory) : m_factory(std::move(factory)) {}

  void SetPosition(std::uint32_t position) { m_position = position; }
  [[nodiscard]] std::uint32_t GetPosition() const { return m_position; }
  void SetDirection(SearchDirection direction) { m_direction = direction; }
  [[nodiscard]] SearchDirection GetDirection() const { return m_direction; }

  // After a hit the direction goes on (First to Next, Last to Previous)
  // and the match is given; after a miss Next turns to First and Previous
  // to Last, so that the next search wraps around.
  Result Find(const StringSlice& pattern, bool matchCase, bool wholeWord, SearchMatch& match);

 private:
  SearcherFactory m_factory;
  std::uint32_t m_position = 0;
  SearchDirection m_direction = SearchDirection::kNext;
};

}  // namespace nubrio
