#pragma once

// TextSearcher: find in a document's text. A document hands out the kind
// its text needs (plain text, or the text of a mark-up page between its
// tags); FindNext walks the text forward or backward from a position. A
// match runs from its first matched character to past its last, in the
// text's own positions; "next" goes on from a match's end and "previous"
// from its start.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

class TextStream;

enum class SearchDirection : std::uint32_t {
  kFirst = 0,
  kPrevious = 1,
  kNext = 2,
  kLast = 3,
};

namespace SearchFlag {
inline constexpr std::uint32_t kFoldCase = 1;
inline constexpr std::uint32_t kWholeWord = 2;
}  // namespace SearchFlag

struct SearchMatch {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// Asked now and then while a search runs, with the position reached and
// where the search started; false cancels it.
class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  [[nodiscard]] virtual bool Continue(std::uint32_t reached, std::uint32_t start) = 0;
};

class TextSearcher {
 public:
  static constexpr std::uint32_t kEndOfText = 0xFFFFFFFF;

  TextSearcher() = default;
  TextSearcher(const TextSearcher&) = delete;
  TextSearcher& operator=(const TextSearcher&) = delete;
  virtual ~TextSearcher() = default;

  // The text to search; not owned, it must outlive the searcher's use.
  virtual void SetSource(TextStream& stream) = 0;
  // The first match that starts at or after start and ends at or before
  // end (kEndOfText: the end of the text).
  [[nodiscard]] virtual bool Search(const StringSlice& pattern, std::uint32_t start, std::uint32_t end,
                                    SearchMatch& match, bool foldCase, bool wholeWord, bool& cancelled) = 0;

  void SetProgress(SearchProgress* progress) { m_progress = progress; }

  // Directions kFirst and kNext search forward (kFirst from the start),
  // kPrevious and kLast backward (kLast from the end). On a hit the match
  // is given, position moves to where the next search in that direction
  // goes on, and kFirst becomes kNext and kLast kPrevious.
  [[nodiscard]] bool FindNext(const StringSlice& pattern, std::uint32_t& position, SearchMatch& match,
                              std::uint32_t flags, SearchDirection& direction, bool* cancelled = nullptr);

 protected:
  [[nodiscard]] bool AskProgress(std::uint32_t reached, std::uint32_t start) {
    return m_progress == nullptr || m_progress->Continue(reached, start);
  }
  // Where a backward search may start reading a window that begins near
  // position.
  [[nodiscard]] virtual std::uint32_t AlignWindowStart(std::uint32_t position) { return position; }
  // Where to look for a later match after one found at [start, end).
  [[nodiscard]] virtual std::uint32_t NextSearchStart(const SearchMatch& found) { return found.start + 1; }

 private:
  [[nodiscard]] bool SearchBackward(const StringSlice& pattern, std::uint32_t before, SearchMatch& match,
                                    bool foldCase, bool wholeWord, bool& cancelled);

  SearchProgress* m_progress = nullptr;
};

}  // namespace nubrio
