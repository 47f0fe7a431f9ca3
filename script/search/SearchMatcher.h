#pragma once

// SearchMatcher: finds a pattern in characters fed one at a time, each
// with the span of source positions it stands for (a character reference
// or a run of white space stands for several). In free mode any run of
// characters equal to the pattern matches; in word mode only a whole word,
// from one separator (a character of class 3 or 4) or end of the text to
// the next. A match runs from the first position of its first character to
// the end of its last.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio {

class SearchMatcher {
 public:
  // False for an empty pattern, which matches nothing.
  [[nodiscard]] bool Prepare(std::u16string_view pattern, bool foldCase, bool wholeWord);
  void Reset();

  [[nodiscard]] bool IsWordMode() const { return m_word; }
  [[nodiscard]] char16_t Fold(char16_t c) const { return m_fold ? m_foldTable[c] : c; }
  [[nodiscard]] static bool IsSeparator(char16_t c) { return SeparatorTable()[c] != 0; }

  // Free mode: true when the characters fed last form the pattern.
  [[nodiscard]] bool Feed(char16_t c, std::uint32_t start, std::uint32_t end) {
    const std::uint32_t slot = m_head;
    m_chars[slot] = c;
    m_starts[slot] = start;
    m_head = slot + 1 == m_length ? 0 : slot + 1;
    if (m_fed < m_length) {
      ++m_fed;
    }
    return c == m_last && m_fed == m_length && Matches(end);
  }

  // Word mode: a character of a word (never a separator).
  void FeedWordChar(char16_t c, std::uint32_t start, std::uint32_t end) {
    if (m_fed < m_length && c == m_pattern[m_fed] && !m_failed) {
      if (m_fed == 0) {
        m_matchStart = start;
      }
      ++m_fed;
      m_matchEnd = end;
    } else {
      m_failed = true;
    }
  }
  // A character of the text in either mode: true when it completes a match.
  [[nodiscard]] bool FeedChar(char16_t c, std::uint32_t start, std::uint32_t end) {
    if (!m_word) {
      return Feed(Fold(c), start, end);
    }
    if (m_separators[c] != 0) {
      return EndWord();
    }
    FeedWordChar(Fold(c), start, end);
    return false;
  }
  // A separator or the end of the text: true when the word just ended is
  // the pattern. Either way the next character starts a new word.
  [[nodiscard]] bool EndWord() {
    const bool matched = !m_failed && m_fed == m_length;
    m_fed = 0;
    m_failed = false;
    return matched;
  }
  // The word being fed is cut off at its start and cannot match.
  void SkipWord() { m_failed = true; }

  [[nodiscard]] std::uint32_t MatchStart() const { return m_matchStart; }
  [[nodiscard]] std::uint32_t MatchEnd() const { return m_matchEnd; }

 private:
  [[nodiscard]] static const char16_t* FoldTable();
  [[nodiscard]] static const std::uint8_t* SeparatorTable();
  [[nodiscard]] bool Matches(std::uint32_t end);

  // The tables, looked up once: every character fed reads them.
  const char16_t* m_foldTable = FoldTable();
  const std::uint8_t* m_separators = SeparatorTable();
  std::u16string m_pattern;
  std::uint32_t m_length = 0;
  char16_t m_last = 0;
  bool m_fold = false;
  bool m_word = false;
  // The last m_length characters fed and their starts, oldest at m_head.
  std::vector<char16_t> m_chars;
  std::vector<std::uint32_t> m_starts;
  std::uint32_t m_head = 0;
  std::uint32_t m_fed = 0;
  bool m_failed = false;
  std::uint32_t m_matchStart = 0;
  std::uint32_t m_matchEnd = 0;
};

}  // namespace nubrio
