#pragma once

// PlainTextSearcher: find in a text as it stands, character by character,
// reading the document's text block by block.

#include <cstdint>
#include <memory>

#include "core/text/StreamTextBlockProvider.h"
#include "core/text/TextBlockCache.h"
#include "script/search/SearchMatcher.h"
#include "script/search/TextSearcher.h"

namespace nubrio {

class PlainTextSearcher final : public TextSearcher {
 public:
  void SetSource(TextStream& stream) override;
  [[nodiscard]] bool Search(const StringSlice& pattern, std::uint32_t start, std::uint32_t end, SearchMatch& match,
                            bool foldCase, bool wholeWord, bool& cancelled) override;

 private:
  enum class BlockScan : std::uint8_t { kGoOn, kMatch, kRangeEnd };

  [[nodiscard]] BlockScan ScanBlock(TextBlock& block, std::uint32_t index, std::uint32_t end, SearchMatch& match);
  // Whether a word may start at position: the text starts there or a
  // separator stands before it.
  [[nodiscard]] bool StartsWord(std::uint32_t position);

  std::unique_ptr<StreamTextBlockProvider> m_provider;
  TextBlockCache m_cache;
  SearchMatcher m_matcher;
  std::uint32_t m_start = 0;  // where the current search begins
};

}  // namespace nubrio
