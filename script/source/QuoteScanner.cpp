/*
 * Turns the current token's pieces into finished text. JoinUnquoted joins them, strips quotes and
 * passes the rest to ReplaceCharacterReferences, while ReadCharacterReference takes the whole
 * token as a single reference. Both work on local strings and touch out only at the end.
 */
#include "script/source/QuoteScanner.h"

namespace nubrio {

namespace {

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr std::uint32_t kShortestReference = 3;  // "&a;"

bool IsQuote(char16_t c) { return c == u'\'' || c == u'"'; }

}  // namespace

bool ReplaceCharacterReferences(std::u16string_view text, StringSlice& out) {
  StringSlice result;
  if (!result.Reserve(static_cast<std::uint32_t>(text.size()))) {
    return false;
  }
  std::size_t copied = 0;
  for (std::size_t at = text.find(u'&'); at != std::u16string_view::npos; at = text.find(u'&', at)) {
    CharacterReference reference;
    if (!ReadCharacterReferenceAt(text.substr(at), false, reference)) {
      // The "&" stays in the uncopied stretch and goes out with it later; the search must step
      // past it or find it again.
      ++at;
      continue;
    }
    char16_t units[2];
    const std::uint32_t count = EncodeUtf16(reference.codePoint, units);
    if (!result.AppendChars(text.substr(copied, at - copied)) || !result.AppendChars(units, count)) {
      return false;
    }
    // The search goes on behind the reference, so a replacement is not read again: "&amp;lt;"
    // becomes "&lt;".
    at += reference.length;
    copied = at;
  }
  if (!result.AppendChars(text.substr(copied))) {
    return false;
  }
  // Assigned last, because text may be a view of out itself, as in the call from JoinUnquoted.
  out = std::move(result);
  return true;
}

bool QuoteScanner::JoinUnquoted(StringSlice& out, bool replaceReferences, bool stripQuotes, bool append) const {
  StringSlice joined;
  if (!JoinPieces(joined)) {
    return false;
  }
  std::uint32_t begin = 0;
  std::uint32_t end = joined.Length();
  if (stripQuotes && end > 0 && IsQuote(joined[0])) {
    begin = 1;
  }
  // The test against begin keeps a text of one lone quote from being cut twice, which would make
  // the length wrap.
  if (stripQuotes && end > begin && IsQuote(joined[end - 1])) {
    --end;
  }
  StringSlice result;
  result.AssignRange(joined, begin, end - begin);
  const std::u16string_view text = result.View();
  if (replaceReferences && text.size() >= kShortestReference && text.find(u'&') != std::u16string_view::npos &&
      !ReplaceCharacterReferences(text, result)) {
    return false;
  }
  if (!append) {
    out = std::move(result);
    return true;
  }
  return out.Append(result);
}

EntityDecodeResult QuoteScanner::ReadCharacterReference(StringSlice& out, bool append) const {
  StringSlice token;
  if (!JoinPieces(token) || token.IsEmpty()) {
    return EntityDecodeResult::kNothing;
  }
  CharacterReference reference;
  StringSlice text;
  // The reference must fill the token; if anything follows it, the token is kept as written.
  if (ReadCharacterReferenceAt(token.View(), true, reference) && reference.length == token.Length()) {
    if (reference.codePoint == kZeroWidthNonJoiner) {
      if (!append) {
        out.Release();
      }
      return EntityDecodeResult::kNonJoiner;
    }
    char16_t units[2];
    if (!text.AppendChars(units, EncodeUtf16(reference.codePoint, units))) {
      return EntityDecodeResult::kNothing;
    }
  } else {
    text = token;
  }
  if (!append) {
    out = std::move(text);
    return EntityDecodeResult::kAppended;
  }
  return out.Append(text) ? EntityDecodeResult::kAppended : EntityDecodeResult::kNothing;
}

}  // namespace nubrio
