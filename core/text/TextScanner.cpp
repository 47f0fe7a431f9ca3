/*
 * Cuts tokens out of a text by scanning forward one character at a time and recording the result
 * as a view, a pair of byte offsets. Readers such as ReadWord and ReadText begin at ReadStart,
 * walk with ReadCharBefore, which moves the offset past the character it returns, and hand the
 * borders to SetToken, which also settles the end-of-text status. They leave m_cursor alone, so a
 * caller that does not consume the view gets the same stretch again. SkipBlanks is the exception
 * that moves the cursor itself.
 */
#include "core/text/TextScanner.h"

#include <algorithm>
#include <utility>

#include "core/encoding/CharacterTables.h"

namespace nubrio {

namespace {

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(uint32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsQuote(uint32_t c) { return c == '"' || c == '\''; }

// Subclasses not listed here end a run in ReadText.
bool IsTextChar(uint32_t c) {
  switch (GetCharSubclass(c)) {
    case CharSubclass::kUppercaseLetter:
    case CharSubclass::kLowercaseLetter:
    case CharSubclass::kTitlecaseLetter:
    case CharSubclass::kDecimalDigit:
    case CharSubclass::kLetterNumber:
    case CharSubclass::kOtherNumber:
    case CharSubclass::kSpacingMark:
    case CharSubclass::kEnclosingMark:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ReadCharBefore has already moved offset past the character it returns, so at keeps where that
// character began. Without a non-blank the result is the end of the text, also for an offset
// beyond it.
uint32_t TextScanner::SkipBlanksFrom(uint32_t offset) const {
  uint32_t c = 0;
  for (uint32_t at = offset; ReadCharBefore(offset, m_length, c); at = offset) {
    if (!IsBlankChar(c)) {
      return at;
    }
  }
  return std::min(offset, m_length);
}

// Borders are clamped so that start <= end <= m_length. In a text of 5 bytes, (3, 5) clears the
// status and (5, 5) sets kEndOfText; a token that ends earlier leaves the status as it was.
void TextScanner::SetToken(uint32_t start, uint32_t end) {
  m_viewStart = std::min(start, m_length);
  m_viewEnd = std::min(std::max(end, start), m_length);
  if (m_viewEnd >= m_length) {
    if (m_viewEnd > m_viewStart) {
      ClearStatus();
    } else {
      SetCondition(TextCondition::kEndOfText);
    }
  }
}

// The second argument of accepts is true until one character has been taken, because end still
// equals start. end moves after acceptance, so the refused character stays outside the view.
template <typename Predicate>
void TextScanner::ReadRun(Predicate accepts) {
  const uint32_t start = SkipBlanksFrom(ReadStart());
  uint32_t end = start;
  uint32_t offset = start;
  uint32_t c = 0;
  while (ReadCharBefore(offset, m_length, c) && accepts(c, end == start)) {
    end = offset;
  }
  SetToken(start, end);
}

void TextScanner::SkipBlanks() {
  m_cursor = SkipBlanksFrom(ReadStart());
  // The old length belonged to another character; with 0, StepCursor measures the one now under
  // the cursor in a multi-byte text.
  m_charLength = 0;
  if (m_cursor >= m_length) {
    SetCondition(TextCondition::kEndOfText);
  }
}

void TextScanner::ReadWord() {
  ReadRun([](uint32_t c, bool) { return !IsBlankChar(c); });
}

void TextScanner::ReadDigits() {
  ReadRun([](uint32_t c, bool) { return IsDigit(c); });
}

// The view begins at the sign: "- 12;" gives "- 12". A sign without digits gives an empty view
// before the sign.
void TextScanner::ReadInteger() {
  const uint32_t start = SkipBlanksFrom(ReadStart());
  uint32_t digitsStart = start;
  uint32_t c = 0;
  if (ReadCharBefore(digitsStart, m_length, c) && (c == '+' || c == '-')) {
    digitsStart = SkipBlanksFrom(digitsStart);
  } else {
    // The test above moved digitsStart past a character that is no sign, so it goes back.
    digitsStart = start;
  }
  uint32_t offset = digitsStart;
  uint32_t end = digitsStart;
  while (ReadCharBefore(offset, m_length, c) && IsDigit(c)) {
    end = offset;
  }
  SetToken(start, end > digitsStart ? end : start);
}

// From "xml:id-2=" the strict form takes "xml", the other "xml:id-2". A leading digit gives an
// empty view.
void TextScanner::ReadIdentifier(bool strict) {
  ReadRun([strict](uint32_t c, bool first) {
    if (IsAsciiLetter(c) || c == '_' || (!strict && c == ':')) {
      return true;
    }
    return !first && (IsDigit(c) || (!strict && (c == '.' || c == '-')));
  });
}

bool TextScanner::ReadQuoted() {
  const uint32_t start = SkipBlanksFrom(ReadStart());
  uint32_t offset = start;
  uint32_t quote = 0;
  if (!ReadCharBefore(offset, m_length, quote) || !IsQuote(quote)) {
    return false;
  }
  const uint32_t contentStart = offset;
  uint32_t c = 0;
  for (uint32_t at = offset; ReadCharBefore(offset, m_length, c); at = offset) {
    if (c == quote) {
      SetToken(contentStart, at);
      return true;
    }
    // The character after a backslash is consumed here, so an escaped quote does not reach the
    // test above. The backslash stays in the view: 'a\'b' gives a\'b.
    if (c == '\\' && !ReadCharBefore(offset, m_length, c)) {
      break;
    }
  }
  SetToken(m_length, m_length);
  return false;
}

void TextScanner::ReadAttributeValue() {
  const uint32_t start = SkipBlanksFrom(ReadStart());
  uint32_t offset = start;
  uint32_t first = 0;
  if (!ReadCharBefore(offset, m_length, first)) {
    SetToken(start, start);
    return;
  }
  const bool quoted = IsQuote(first);
  const uint32_t contentStart = quoted ? offset : start;
  offset = contentStart;
  uint32_t end = contentStart;
  uint32_t c = 0;
  for (uint32_t at = offset; ReadCharBefore(offset, m_length, c); at = offset) {
    // A '>' ends a quoted value too, so a forgotten closing quote does not swallow the text after
    // the tag. If nothing stops the loop, end is already at the end of the text.
    bool stops = c == '>' || (quoted ? c == first : IsBlankChar(c));
    if (stops) {
      end = at;
      break;
    }
    end = offset;
  }
  SetToken(contentStart, end);
}

// The last two arguments change places on the way. Since bool and int convert into each other, a
// mix-up would still compile.
int TextScanner::ReadBalanced(uint32_t open, uint32_t close, int quoteMode, bool stopAtOpen) {
  return FindCloseFrom(open, close, stopAtOpen, quoteMode);
}

// Skips everything up to the first text character, not just blanks; without one the view is empty
// at the end. With entities, "caf&#233;s," gives "caf&#233;s"; without, it stops at '&'. An '&'
// counts even if no ';' follows.
void TextScanner::ReadText(bool entities) {
  uint32_t offset = ReadStart();
  uint32_t start = m_length;
  uint32_t c = 0;
  for (uint32_t at = offset; ReadCharBefore(offset, m_length, c); at = offset) {
    if (IsTextChar(c) || (entities && c == '&')) {
      start = at;
      break;
    }
  }
  offset = start;
  uint32_t end = start;
  bool inEntity = false;
  while (ReadCharBefore(offset, m_length, c)) {
    if (entities && c == '&') {
      inEntity = true;
    } else if (inEntity && c == ';') {
      inEntity = false;
    } else if (!IsTextChar(c) && !(inEntity && c == '#')) {
      break;
    }
    end = offset;
  }
  SetToken(start, end);
}

// A '*' first takes nothing and grows one character per mismatch: "a*c" on "abcbc" gives "abc".
// The match is complete once the pattern's view is used up, whatever text remains. On failure the
// view is empty and lastHashChar is untouched.
bool TextScanner::MatchWildcard(const TextString& pattern, bool caseSensitive, uint32_t& lastHashChar) {
  // The text position, the pattern position and the '#' character so far.
  struct State {
    uint32_t text;
    uint32_t pattern;
    uint32_t hash;
  };
  const uint32_t start = ReadStart();
  State state{start, pattern.GetViewStart(), 0};
  // The last '*' seen: on a mismatch it takes one more character and the
  // match resumes after it (earlier stars never need to take more).
  State star{};
  bool haveStar = false;
  for (;;) {
    uint32_t nextPattern = state.pattern;
    uint32_t p = 0;
    if (!pattern.ReadCharBefore(nextPattern, pattern.GetViewEnd(), p)) {
      m_viewStart = std::min(start, m_length);
      m_viewEnd = state.text;
      lastHashChar = state.hash;
      return true;
    }
    if (p == '*') {
      state.pattern = nextPattern;
      // The saved state includes the '#' character, so going back also undoes what a '#' after the
      // star had recorded.
      star = state;
      haveStar = true;
      continue;
    }
    bool literal = false;
    // A backslash that ends the pattern stands for itself.
    if (p == '\\') {
      uint32_t escaped = nextPattern;
      uint32_t next = 0;
      if (pattern.ReadCharBefore(escaped, pattern.GetViewEnd(), next)) {
        p = next;
        nextPattern = escaped;
      }
      literal = true;
    }
    uint32_t nextText = state.text;
    uint32_t c = 0;
    bool matched = ReadCharBefore(nextText, m_length, c) &&
                   ((!literal && (p == '?' || p == '#')) ||
                    FoldAsciiCase(c, caseSensitive) == FoldAsciiCase(p, caseSensitive));
    if (matched) {
      if (!literal && p == '#') {
        state.hash = c;
      }
      state.text = nextText;
      state.pattern = nextPattern;
      continue;
    }
    uint32_t skipped = 0;
    // Reading through star.text is what lengthens the star. When no character is left to take, no
    // longer match exists.
    if (!haveStar || !ReadCharBefore(star.text, m_length, skipped)) {
      m_viewStart = m_viewEnd = std::min(start, m_length);
      return false;
    }
    state = star;
  }
}

void TextScanner::ExtractComment(TextString& out) const {
  static constexpr char kOpen[] = "<!--";
  const uint32_t start = ReadStart();
  uint32_t offset = start;
  uint32_t matched = 0;
  uint32_t c = 0;
  while (matched < 4 && ReadCharBefore(offset, m_length, c)) {
    // A '<' can start the opener anew, so "<<!--" still matches: the second '<' sets matched back
    // to 1.
    matched = c == static_cast<uint32_t>(kOpen[matched]) ? matched + 1 : (c == '<' ? 1 : 0);
  }
  if (matched == 4) {
    const uint32_t contentStart = offset;
    // Where the last two dashes before the current character start.
    uint32_t dashes[2] = {kBeforeStart, kBeforeStart};
    for (uint32_t at = offset; ReadCharBefore(offset, m_length, c); at = offset) {
      // The dashes of the opener do not count, so "<!-->" is not closed. In "<!--a--->" the last
      // two dashes close the comment and the content is "a-".
      if (c == '>' && dashes[0] != kBeforeStart) {
        out.AssignRaw(m_buffer + contentStart, dashes[0] - contentStart, m_width, m_codePage);
        return;
      }
      if (c == '-') {
        dashes[0] = dashes[1];
        dashes[1] = at;
      } else {
        dashes[0] = dashes[1] = kBeforeStart;
      }
    }
  }
  const uint32_t from = std::min(start, m_length);
  out.AssignRaw(m_buffer == nullptr ? nullptr : m_buffer + from, m_length - from, m_width, m_codePage);
}

// An unset mark counts as offset 0. If the second mark lies before the first, SetView yields an
// empty view at the second.
void TextScanner::SelectMarks() {
  uint32_t first = m_mark1 == kBeforeStart ? 0 : m_mark1;
  uint32_t last = m_mark2 == kBeforeStart ? 0 : m_mark2;
  SetView(first, last);
}

// Exchanges the offsets without clamping; a second call restores both pairs.
void TextScanner::SwapViewAndMarks() {
  std::swap(m_viewStart, m_mark1);
  std::swap(m_viewEnd, m_mark2);
}

}  // namespace nubrio
