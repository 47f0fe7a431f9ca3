/*
 * Searches a stream's text by feeding it block by block, one character at a time, to a matcher.
 * The matcher is prepared once per search and not between blocks, so a match may run from one
 * block into the next. A source must be set before a search can find anything.
 */
#include "script/search/PlainTextSearcher.h"

#include <new>

namespace nubrio {

void PlainTextSearcher::SetSource(TextStream& stream) {
  // The cache lets go of the old provider before the reset destroys it. If the new allocation
  // fails, the provider stays null and Search answers false.
  m_cache.SetSource(nullptr, 0);
  m_provider.reset(new (std::nothrow) StreamTextBlockProvider(stream));
  m_cache.SetSource(m_provider.get(), 0);
}

// Looks at the character before the position; where none can be read, a word may start.
bool PlainTextSearcher::StartsWord(std::uint32_t position) {
  TextBlock* block = nullptr;
  std::uint32_t index = 0;
  return position == 0 || !m_cache.FindBlock(position - 1, block, index) || index >= block->text.Length() ||
         SearchMatcher::IsSeparator(block->text[index]);
}

PlainTextSearcher::BlockScan PlainTextSearcher::ScanBlock(TextBlock& block, std::uint32_t index, std::uint32_t end,
                                                          SearchMatch& match) {
  const char16_t* text = block.text.Data();
  const std::uint32_t length = block.text.Length();
  // Most text counts one position per character; other text maps each.
  const bool direct = block.length == length;
  for (std::uint32_t i = index; i < length; ++i) {
    // In the direct case, index 5 of a block that starts at 100 is position 105.
    const std::uint32_t at = direct ? block.start + i : m_cache.PositionOf(block, i);
    if (at >= end) {
      return BlockScan::kRangeEnd;
    }
    // A start inside a character's positions begins with the next one.
    if (at < m_start) {
      continue;
    }
    // The last character has no successor to map, so it ends where the block ends.
    const std::uint32_t after = direct || i + 1 == length ? (direct ? at + 1 : block.End())
                                                          : m_cache.PositionOf(block, i + 1);
    if (m_matcher.FeedChar(text[i], at, after)) {
      match = {m_matcher.MatchStart(), m_matcher.MatchEnd()};
      return BlockScan::kMatch;
    }
  }
  return BlockScan::kGoOn;
}

bool PlainTextSearcher::Search(const StringSlice& pattern, std::uint32_t start, std::uint32_t end,
                               SearchMatch& match, bool foldCase, bool wholeWord, bool& cancelled) {
  cancelled = false;
  if (m_provider == nullptr || !m_matcher.Prepare(pattern.View(), foldCase, wholeWord)) {
    return false;
  }
  if (wholeWord && !StartsWord(start)) {
    m_matcher.SkipWord();
  }
  // ScanBlock compares against this to pass over characters that begin before the range.
  m_start = start;
  std::uint32_t position = start;
  while (position < end) {
    if (!AskProgress(position, start)) {
      cancelled = true;
      return false;
    }
    TextBlock* block = nullptr;
    std::uint32_t index = 0;
    if (!m_cache.FindBlock(position, block, index)) {
      break;
    }
    const BlockScan scan = ScanBlock(*block, index, end, match);
    if (scan == BlockScan::kMatch) {
      return true;
    }
    // Leaves the loop without returning, so that a whole word ending at the range's end can still
    // match below.
    if (scan == BlockScan::kRangeEnd) {
      break;
    }
    position = block->End();
  }
  // The end of the text ends the last word.
  if (wholeWord && m_matcher.EndWord()) {
    match = {m_matcher.MatchStart(), m_matcher.MatchEnd()};
    return true;
  }
  return false;
}

}  // namespace nubrio
