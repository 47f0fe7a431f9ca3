#pragma once

#include <cstdint>

#include "core/text/TextString.h"

namespace nubrio {

// A text with token readers and three cursor marks, for scanning mark-up
// and small languages. Each reader skips blanks from the cursor and sets the
// view to its token, leaving the cursor where it was; the caller consumes the
// token with MoveCursorToEnd. A token that ends at the end of the text is no
// error: the status is cleared; an empty token there leaves condition 2.
class TextScanner : public TextString {
 public:
  using TextString::TextString;
  TextScanner() = default;
  explicit TextScanner(const TextString& text) : TextString(text) {}

  // Moves the cursor past blanks.
  void SkipBlanks();
  void ReadWord();
  void ReadDigits();
  // An optional sign, blanks, then digits.
  void ReadInteger();
  // Letters, digits and '_' (not first); non-strict also ':' anywhere and
  // '.', '-' after the first character.
  void ReadIdentifier(bool strict);
  // The content of a quoted run, a backslash taking the next character
  // literally. False (nothing changed) when no quote is at the cursor; an
  // unclosed run gives an empty view at the end.
  [[nodiscard]] bool ReadQuoted();
  // A quoted value (up to the same quote or '>') or an unquoted one (up to a
  // blank or '>').
  void ReadAttributeValue();
  // FindMatchingClose, skipping quoted runs as ReadQuoted (quoteMode 0) or
  // ReadAttributeValue (quoteMode 1) reads them.
  int ReadBalanced(uint32_t open, uint32_t close, int quoteMode, bool stopAtOpen);
  // The next run of letters and digits; with entities, character entities
  // ("&amp;", "&#233;") belong to the run.
  void ReadText(bool entities);
  // Matches pattern against the text from the cursor: '*' any run, '?' and
  // '#' one character, '\' takes the next pattern character literally. On
  // success the view is the matched text and lastHashChar the character the
  // last '#' matched (0 without one).
  [[nodiscard]] bool MatchWildcard(const TextString& pattern, bool caseSensitive, uint32_t& lastHashChar);
  // The text of the mark-up comment found from the cursor, or the rest of the
  // text when there is no complete comment.
  void ExtractComment(TextString& out) const;

  void SetMark1() { m_mark1 = m_cursor; }
  void SetMark2() { m_mark2 = m_cursor; }
  void SelectMarks();
  void SwapViewAndMarks();
  void SetMark() { m_mark3 = OwnCursor(); }
  void ReturnToMark() { SetOwnCursor(m_mark3); }

 private:
  [[nodiscard]] uint32_t SkipBlanksFrom(uint32_t offset) const;
  // View [start, end); a token that reaches the end of the text is no error.
  void SetToken(uint32_t start, uint32_t end);
  template <typename Predicate>
  void ReadRun(Predicate accepts);

  uint32_t m_mark1 = kBeforeStart;
  uint32_t m_mark2 = kBeforeStart;
  TextCursor m_mark3;
};

}  // namespace nubrio
