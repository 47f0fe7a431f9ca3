// TextString: comparison, search and replacement, splitting, numbers, sizes
// and the text hash. Characters are compared as the values character
// iteration returns, truncated to 16 bits.

#include <algorithm>
#include <cstring>

#include "core/text/TextString.h"
#include "core/text/TextStringArray.h"

namespace nubrio {

namespace {

// Compares, searches, edits and splits texts, and converts between numbers and text. Most of the
// work is a walk with ReadCharBefore, which reads one character and moves a byte offset past it,
// so offsets stay on character boundaries in each encoding. MatchesAt is the shared matcher behind
// finding, counting, replacing and splitting. The view, from m_viewStart to m_viewEnd, is both the
// input of many methods and the way searches report their result, while the cursor is a separate
// position that edits have to keep in step.
size_t WideLength(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) {
    ++n;
  }
  return n;
}

}  // namespace

// ---- Comparison -------------------------------------------------------------------

int TextString::Compare(const TextString& other, bool prefixOnly, bool caseSensitive) const {
  if (&other == this) {
    return 0;
  }
  const bool emptyA = IsViewEmpty();
  const bool emptyB = other.IsViewEmpty();
  if (emptyA || emptyB) {
    // An empty text sorts before any other. With prefixOnly an empty other is a prefix of
    // everything, but an empty view of this text still does not match a non-empty one.
    return emptyA && emptyB ? 0 : emptyA ? -1 : (prefixOnly ? 0 : 1);
  }
  uint32_t offsetA = m_viewStart;
  uint32_t offsetB = other.m_viewStart;
  for (;;) {
    uint32_t a = 0;
    uint32_t b = 0;
    const bool moreA = ReadCharBefore(offsetA, m_viewEnd, a);
    const bool moreB = other.ReadCharBefore(offsetB, other.m_viewEnd, b);
    if (!moreA || !moreB) {
      if (!moreA && !moreB) {
        return 0;
      }
      // One side ended first. "catalog" against "cat" gives 0 with prefixOnly and 1 without; "cat"
      // against "catalog" gives 1 with prefixOnly, as the prefix is incomplete, and -1 without.
      return !moreB ? (prefixOnly ? 0 : 1) : (prefixOnly ? 1 : -1);
    }
    a = FoldAsciiCase(a, caseSensitive);
    b = FoldAsciiCase(b, caseSensitive);
    if (a != b) {
      return a < b ? -1 : 1;
    }
  }
}

bool TextString::EqualsWithOptions(const TextString& other, bool prefixOnly, bool caseSensitive) const {
  return Compare(other, prefixOnly, caseSensitive) == 0;
}

// Ignores the case of ASCII letters; EqualsWithOptions is the way to a case-sensitive test.
bool TextString::Equals(const TextString& other) const { return Compare(other, false, false) == 0; }

bool TextString::EqualsWide(const char16_t* text) const { return CompareRaw(text, -1, -1, false, false) == 0; }

bool TextString::MatchesWide(const char16_t* text) const { return EqualsWide(text); }

bool TextString::StartsWithWide(const char16_t* text) const { return CompareRaw(text, -1, -1, true, false) == 0; }

int TextString::CompareRaw(const void* bytes, int64_t byteCount, int32_t codePage, bool prefixOnly,
                           bool caseSensitive) const {
  if (codePage == kCodePageUnset) {
    codePage = kCodePageUtf16;
  }
  size_t n = 0;
  // A negative count means the text ends with a zero. WideLength counts units, so "abc" in UTF-16
  // is 6 bytes. Null bytes leave n at 0 and compare as an empty text.
  if (bytes != nullptr && byteCount < 0) {
    n = codePage == kCodePageUtf16 ? WideLength(static_cast<const char16_t*>(bytes)) * 2
                                   : std::strlen(static_cast<const char*>(bytes));
  } else if (bytes != nullptr) {
    n = static_cast<size_t>(byteCount);
  }
  TextString raw;
  raw.BorrowBytes(bytes, n, codePage);
  return Compare(raw, prefixOnly, caseSensitive);
}

bool TextString::IsGreaterThan(const TextString& other) const { return Compare(other, false, false) >= 1; }

// Counts characters, not bytes, from the start of both views and stops at the first difference or
// at the end of the shorter one.
uint32_t TextString::CountCommonPrefix(const TextString& other, bool caseSensitive) const {
  uint32_t offsetA = m_viewStart;
  uint32_t offsetB = other.m_viewStart;
  uint32_t count = 0;
  uint32_t a = 0;
  uint32_t b = 0;
  while (ReadCharBefore(offsetA, m_viewEnd, a) && other.ReadCharBefore(offsetB, other.m_viewEnd, b) &&
         FoldAsciiCase(a, caseSensitive) == FoldAsciiCase(b, caseSensitive)) {
    ++count;
  }
  return count;
}

// ---- Search and editing ---------------------------------------------------------------

bool TextString::MatchesAt(uint32_t offset, uint32_t end, const TextString& pattern, bool caseSensitive,
                           uint32_t& matchEnd) const {
  uint32_t patternOffset = pattern.m_viewStart;
  uint32_t p = 0;
  // Stays false for an empty pattern, which therefore never matches. Callers rely on this: each
  // match moves matchEnd beyond the offset, so their loops advance.
  bool any = false;
  while (pattern.ReadCharBefore(patternOffset, pattern.m_viewEnd, p)) {
    uint32_t c = 0;
    if (!ReadCharBefore(offset, end, c) || FoldAsciiCase(c, caseSensitive) != FoldAsciiCase(p, caseSensitive)) {
      return false;
    }
    any = true;
  }
  matchEnd = offset;
  return any;
}

// Searches from ReadStart to the end of the text, not of the view, and selects the match. When
// nothing is found the view is left empty at the place where the search began.
bool TextString::FindNext(const TextString& pattern, bool caseSensitive) {
  const uint32_t start = ReadStart();
  for (uint32_t candidate = start; candidate < m_length;) {
    uint32_t matchEnd = 0;
    if (MatchesAt(candidate, m_length, pattern, caseSensitive, matchEnd)) {
      m_viewStart = candidate;
      m_viewEnd = matchEnd;
      // A match that ends the text is no error; anywhere else the status
      // of the caller's chain stays as it was.
      if (matchEnd >= m_length) {
        ClearStatus();
      }
      return true;
    }
    // Steps over one whole character, so no candidate starts in the middle of a multi-byte one.
    uint32_t c = 0;
    if (!ReadCharBefore(candidate, m_length, c)) {
      break;
    }
  }
  m_viewStart = std::min(start, m_length);
  m_viewEnd = m_viewStart;
  SetCondition(TextCondition::kEndOfText);
  return false;
}

// Matches do not overlap, because the search resumes at the end of each: "aa" in "aaaa" matches at
// 0 and 2 and counts 2.
uint32_t TextString::CountOccurrences(const TextString& pattern, bool caseSensitive) const {
  uint32_t count = 0;
  const uint32_t end = std::min(m_viewEnd, m_length);
  for (uint32_t offset = m_viewStart; offset < end;) {
    uint32_t matchEnd = 0;
    uint32_t c = 0;
    if (MatchesAt(offset, end, pattern, caseSensitive, matchEnd)) {
      ++count;
      offset = matchEnd;
    } else if (!ReadCharBefore(offset, end, c)) {
      break;
    }
  }
  return count;
}

// Works within the view and ignores ASCII case. The result is built in a second text from the part
// before the view, the edited view and the part after it. A negative maxCount sets no limit.
uint32_t TextString::ReplaceAll(const TextString& from, const TextString& to, int32_t maxCount) {
  if (IsViewEmpty() || from.IsViewEmpty()) {
    return 0;
  }
  const uint32_t viewStart = std::min(m_viewStart, m_length);
  const uint32_t viewEnd = std::min(m_viewEnd, m_length);
  TextString result;
  result.SetWidthAndCodePage(m_width, m_codePage);
  if (!result.ReserveBytes(m_length)) {
    SetError(TextError::kNoMemory);
    return 0;
  }
  result.AppendRaw(m_buffer, viewStart);
  uint32_t replaced = 0;
  uint32_t offset = viewStart;
  while (offset < viewEnd) {
    uint32_t matchEnd = 0;
    // Once the limit is reached the rest of the view is still walked, but only copied.
    bool more = maxCount < 0 || replaced < static_cast<uint32_t>(maxCount);
    if (more && MatchesAt(offset, viewEnd, from, false, matchEnd)) {
      result.AppendConverted(to);
      offset = matchEnd;
      ++replaced;
      continue;
    }
    uint32_t next = offset;
    uint32_t c = 0;
    // If no character can be read, the rest of the view is copied in one piece, which also ends
    // the loop.
    if (!ReadCharBefore(next, viewEnd, c)) {
      next = viewEnd;
    }
    result.AppendRaw(m_buffer + offset, next - offset);
    offset = next;
  }
  const uint32_t newViewEnd = result.m_length;
  result.AppendRaw(m_buffer + viewEnd, m_length - viewEnd);
  // A failed append shows in the result's status. This text keeps its old content, although the
  // count returned covers the matches handled.
  if (!result.IsOk()) {
    SetError(result.GetError());
    return replaced;
  }
  // Signed, because the view may shrink. If it ended at 8 and now ends at 5, growth is -3 and a
  // cursor at 10 moves to 7. A cursor inside the view has no counterpart in the new bytes and goes
  // to its start.
  const int64_t growth = static_cast<int64_t>(newViewEnd) - viewEnd;
  if (m_cursor != kBeforeStart && m_cursor >= viewEnd) {
    m_cursor = static_cast<uint32_t>(m_cursor + growth);
  } else if (m_cursor != kBeforeStart && m_cursor >= viewStart) {
    m_cursor = viewStart;
    m_charLength = 0;
  }
  TakeBufferOf(result);
  m_viewStart = viewStart;
  m_viewEnd = newViewEnd;
  return replaced;
}

// Splits the whole text, not the view, and matches case. The parts number one more than the
// separators found: "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
void TextString::Split(const TextString& separator, TextStringArray& parts) const {
  parts.Construct(5);
  uint32_t elementStart = 0;
  for (uint32_t offset = 0; offset < m_length;) {
    uint32_t matchEnd = 0;
    if (MatchesAt(offset, m_length, separator, true, matchEnd)) {
      parts.At(parts.GetCount()).AssignRaw(m_buffer + elementStart, offset - elementStart, m_width, m_codePage);
      // The next part starts after the separator, and the search goes on from there, so separators
      // do not overlap.
      elementStart = offset = matchEnd;
      continue;
    }
    uint32_t c = 0;
    if (!ReadCharBefore(offset, m_length, c)) {
      break;
    }
  }
  // The part after the last separator, which is empty when the text ends with one. A null buffer
  // is passed on as null, without adding an offset to it.
  parts.At(parts.GetCount()).AssignRaw(m_buffer == nullptr ? nullptr : m_buffer + elementStart,
                                       m_length - std::min(elementStart, m_length), m_width, m_codePage);
}

TextString TextString::Repeat(uint32_t n) const {
  TextString result;
  result.SetWidthAndCodePage(m_width, m_codePage);
  std::span<const uint8_t> view = GetViewBytes();
  // The product is made in 64 bits and capped, so an oversized request stays too large instead of
  // wrapping to a small size that would be granted.
  if (!result.ReserveBytes(static_cast<size_t>(std::min<uint64_t>(uint64_t{view.size()} * n, 0xFFFFFFFFu)))) {
    return result;
  }
  for (uint32_t i = 0; i < n && result.IsOk(); ++i) {
    result.AppendRaw(view.data(), view.size());
  }
  result.SelectAll();
  return result;
}

void TextString::SelectTrimmed() {
  uint32_t offset = ReadStart();
  // m_length doubles as the sign that no visible character has been seen yet.
  uint32_t first = m_length;
  uint32_t last = m_length;
  uint32_t c = 0;
  // Here at is where the character starts and offset where it ends. For the single-byte text "  ab
  // c " first becomes 2 and last ends as 6, which keeps the blank inside.
  for (uint32_t at = offset; ReadCharBefore(offset, m_length, c); at = offset) {
    if (!IsBlankChar(c)) {
      if (first == m_length) {
        first = at;
      }
      last = offset;
    }
  }
  m_viewStart = first;
  m_viewEnd = first == m_length ? first : last;
}

// An empty view counts as blank.
bool TextString::IsViewBlank() const {
  uint32_t offset = m_viewStart;
  uint32_t c = 0;
  while (ReadCharBefore(offset, m_viewEnd, c)) {
    if (!IsBlankChar(c)) {
      return false;
    }
  }
  return true;
}

// ---- Cursor moves --------------------------------------------------------------------------

void TextString::MoveCursorToEnd() {
  m_cursor = m_viewEnd;
  m_charLength = 0;
}

void TextString::MoveCursorToViewStart() {
  m_cursor = m_viewStart;
  m_charLength = 0;
}

void TextString::SelectBeforeCursor() {
  m_viewStart = 0;
  // A cursor still before the start selects nothing here, whereas SelectFromCursor then takes the
  // whole text.
  m_viewEnd = m_cursor == kBeforeStart ? 0 : std::min(m_cursor, m_length);
}

void TextString::SelectFromCursor() {
  m_viewStart = m_cursor == kBeforeStart ? 0 : std::min(m_cursor, m_length);
  m_viewEnd = m_length;
}

int TextString::FindMatchingClose(uint32_t open, uint32_t close, bool stopAtOpen) {
  return FindCloseFrom(open, close, stopAtOpen, kNoQuotes);
}

// The opening character must already be behind ReadStart, so depth begins at 1. In "a(b)c)d" it
// goes to 2, back to 1 and reaches 0 at offset 5, which selects "a(b)c" and returns 0.
int TextString::FindCloseFrom(uint32_t open, uint32_t close, bool stopAtOpen, int quoteMode) {
  const uint32_t start = ReadStart();
  uint32_t depth = 1;
  uint32_t offset = start;
  uint32_t c = 0;
  for (uint32_t at = offset; ReadCharBefore(offset, m_length, c); at = offset) {
    // Quote characters that are themselves the open or close character are treated as delimiters,
    // not as the start of a quoted run.
    if (quoteMode != kNoQuotes && (c == '"' || c == '\'') && c != open && c != close) {
      offset = SkipQuotedRun(at, quoteMode);
    } else if (c == open) {
      if (stopAtOpen) {
        // Returns 1 just as a missing close does; the view tells them apart, as it is empty at the
        // open character here and empty at the end of the text there.
        SetView(at, at);
        return 1;
      }
      ++depth;
    } else if (c == close && --depth == 0) {
      m_viewStart = std::min(start, m_length);
      m_viewEnd = at;
      return 0;
    }
  }
  SetView(m_length, m_length);
  return 1;
}

// Returns the offset after the closing quote, or the end of the text when the run is not closed.
uint32_t TextString::SkipQuotedRun(uint32_t offset, int quoteMode) const {
  uint32_t quote = 0;
  if (!ReadCharBefore(offset, m_length, quote)) {
    return offset;
  }
  uint32_t c = 0;
  for (uint32_t at = offset; ReadCharBefore(offset, m_length, c); at = offset) {
    if (c == quote) {
      return offset;
    }
    if (quoteMode == 1 && c == '>') {
      return at;  // the '>' ends the value and is read again
    }
    // In mode 0 a backslash takes the next character with it, so an escaped quote does not end the
    // run. The inner read overwrites c, which is not compared again.
    if (quoteMode == 0 && c == '\\' && !ReadCharBefore(offset, m_length, c)) {
      break;
    }
  }
  return m_length;
}

// ---- Numbers and sizes --------------------------------------------------------------------

void TextString::AppendNumber(uint64_t value, uint32_t radix) {
  if (radix < 2 || radix > 36) {
    return;
  }
  uint64_t power = 1;
  // Finds the largest power of the radix not above value. Dividing value instead of multiplying
  // power avoids overflow. For 345 in radix 10 power stops at 100, giving 3, 4 and 5; for 0 it
  // stays 1, so "0" is written.
  while (power <= value / radix) {
    power *= radix;
  }
  for (; power > 0; power /= radix) {
    uint32_t digit = static_cast<uint32_t>(value / power);
    value %= power;
    AppendChar(digit < 10 ? '0' + digit : 'A' + digit - 10);
  }
}

void TextString::AppendSignedNumber(int64_t value, uint32_t radix) {
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (value < 0) {
    AppendChar('-');
    // Negating in unsigned arithmetic is defined even for the smallest int64_t, whose magnitude
    // does not fit the signed type.
    magnitude = 0 - magnitude;
  }
  AppendNumber(magnitude, radix);
}

// The width is a minimum: 7 with width 3, padChar '0' and padLeft gives "007", while a longer
// number is written in full.
void TextString::AppendPaddedNumber(uint64_t value, uint32_t radix, uint32_t width, bool padLeft, uint32_t padChar) {
  TextString digits;
  digits.SetWidthAndCodePage(m_width, m_codePage);
  digits.AppendNumber(value, radix);
  digits.SelectAll();
  uint32_t count = digits.GetCharCount();
  uint32_t pad = count < width ? width - count : 0;
  if (padLeft) {
    AppendRepeatedChar(padChar, pad);
  }
  Append(digits);
  if (!padLeft) {
    AppendRepeatedChar(padChar, pad);
  }
}

// The view must hold only digits of the radix. "1F" in radix 16 gives 1, then 1 * 16 + 15 = 31.
// Both 'A' (65 - 55) and 'a' (97 - 87) stand for 10, and an empty view gives 0.
uint64_t TextString::ParseViewUnsigned(uint32_t radix) const {
  uint64_t value = 0;
  uint32_t offset = m_viewStart;
  uint32_t c = 0;
  while (ReadCharBefore(offset, m_viewEnd, c)) {
    uint32_t digit = c < 'A' ? c - '0' : c < 'a' ? c - 55 : c - 87;
    value = value * radix + digit;
  }
  return value;
}

int64_t TextString::ParseViewSigned(uint32_t radix) const {
  uint32_t offset = m_viewStart;
  uint32_t c = 0;
  TextString digits;
  digits.CopyRaw(*this);
  bool negative = false;
  if (ReadCharBefore(offset, m_viewEnd, c) && (c == '+' || c == '-')) {
    negative = c == '-';
    // Only the copy's view moves past the sign, so this text's view stays unchanged.
    digits.m_viewStart = offset;
  }
  uint64_t magnitude = digits.ParseViewUnsigned(radix);
  return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

void TextString::FormatByteSize(uint64_t bytes) {
  Clear();
  MarkAsUtf16();
  auto appendUnit = [this](const char16_t* unit) {
    AppendChar(' ');
    AppendWideZ(unit);
  };
  auto appendDecimals = [this](uint64_t decimals, bool twoDigits) {
    if (decimals == 0) {
      return;
    }
    AppendChar('.');
    if (twoDigits && decimals < 10) {
      AppendChar('0');
    }
    AppendNumber(decimals, 10);
  };
  if (bytes == 0) {
    AppendNumber(0, 10);
    appendUnit(u"KB");
    SelectAll();
    return;
  }
  // Half a KB is added so that the divisions round to the nearest KB.
  const uint64_t rounded = bytes + 512;
  const uint64_t kilo = rounded / 1024;
  const uint64_t mega = rounded / 1048576;
  if (kilo < 1024) {
    // Sizes that round down to 0 KB, such as 1 byte, are shown as 1 KB; only a true zero prints 0.
    AppendNumber(std::max<uint64_t>(kilo, 1), 10);
    appendUnit(u"KB");
  } else if (kilo < 102400) {
    uint64_t whole = mega;
    uint64_t decimals = 0;
    if (mega < 10) {
      // Below 10 MB two decimals are shown: 1536 KB leaves 512, and (51200 + 5) / 1024 = 50 gives
      // "1.50 MB". The remainder is at most 1023, so the result stays below 100 and needs no
      // carry.
      decimals = (100 * (kilo - 1024 * mega) + 5) / 1024;
    } else {
      // From 10 MB one decimal is shown, and rounding can reach 10: for 11260 KB, (10200 + 51) /
      // 1024 = 10, so the whole part becomes 11.
      decimals = (10 * (kilo - 1024 * mega) + 51) / 1024;
      if (decimals >= 10) {
        ++whole;
        decimals = 0;
      }
    }
    AppendNumber(whole, 10);
    appendDecimals(decimals, mega < 10);
    appendUnit(u"MB");
  } else if (kilo < 1048576) {
    AppendNumber(mega, 10);
    appendUnit(u"MB");
  } else {
    const uint64_t giga = rounded >> 30;
    AppendNumber(giga, 10);
    appendDecimals((100 * (mega - 1024 * giga) + 5) / 1024, true);
    appendUnit(u"GB");
  }
  SelectAll();
}

uint32_t TextString::ComputeHash() const {
  // The walk starts on offset 0 rather than before it, so the first
  // character is never part of the hash; characters read at even offsets
  // are doubled. Stored hashes depend on both.
  uint32_t hash = 0;
  if (m_width == WidthClass::kUnset) {
    return hash;
  }
  TextCursor cursor{0, 0};
  for (;;) {
    uint32_t c = StepCursor(cursor, nullptr);
    // Tested before c is used, so what the step onto the end returns is not hashed. An empty text
    // gives 0.
    if (cursor.offset >= m_length) {
      return hash;
    }
    hash ^= cursor.offset % 2 == 0 ? c << 1 : c;
  }
}

int32_t TextString::SumViewBytes() const {
  int32_t sum = 0;
  for (uint8_t byte : GetViewBytes()) {
    // Bytes count as signed values, so 0xFF subtracts 1: the bytes 0x41 and 0xFF sum to 64.
    sum += static_cast<int8_t>(byte);
  }
  return sum;
}

}  // namespace nubrio
