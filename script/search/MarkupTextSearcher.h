#pragma once

// MarkupTextSearcher: find in the text of a mark-up page as a reader sees
// it. Control characters and most tags are passed over, a character
// reference is matched as its character, and a run of white space, with
// the tags that break a line of text (table cells and rows, blocks, line
// breaks), as one blank: a match may run across the tags inside a word but
// never joins the words of two cells. It is placed by the positions of the
// tokens it was found in.

#include <cstdint>
#include <memory>

#include "core/text/StreamTextBlockProvider.h"
#include "script/search/SearchMatcher.h"
#include "script/search/TextSearcher.h"
#include "script/source/QuoteScanner.h"

namespace nubrio {

class MarkupTextSearcher final : public TextSearcher {
 public:
  MarkupTextSearcher();

  void SetSource(TextStream& stream) override;
  [[nodiscard]] bool Search(const StringSlice& pattern, std::uint32_t start, std::uint32_t end, SearchMatch& match,
                            bool foldCase, bool wholeWord, bool& cancelled) override;

 protected:
  // Back to the nearest tag boundary, so that a window is read as the
  // whole page reads.
  [[nodiscard]] std::uint32_t AlignWindowStart(std::uint32_t position) override;
  [[nodiscard]] std::uint32_t NextSearchStart(const SearchMatch& found) override { return found.end; }

 private:
  enum class TokenResult : std::uint8_t { kGoOn, kMatch, kEnd, kFailed };

  [[nodiscard]] TokenResult ReadToken(std::uint32_t end);
  [[nodiscard]] TokenResult ReadTag(std::uint32_t start, std::uint32_t end);
  [[nodiscard]] TokenResult FeedBlank(std::uint32_t start, std::uint32_t end);
  [[nodiscard]] TokenResult FeedText(std::uint32_t start, std::uint32_t end);
  [[nodiscard]] bool CharAt(std::uint32_t position, char16_t& c);
  [[nodiscard]] bool StartsWord(std::uint32_t position);

  std::unique_ptr<StreamTextBlockProvider> m_provider;
  QuoteScanner m_source;
  SearchMatcher m_matcher;
  StringSlice m_text;
  // The last character fed was a blank.
  bool m_blankFed = false;
};

}  // namespace nubrio
