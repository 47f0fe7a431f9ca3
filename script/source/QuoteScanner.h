#pragma once

// QuoteScanner: the quote-aware ScriptSource. It turns the pieces of the
// current token into one string: quotes stripped, character references
// replaced. The mark-up reader and the server-page code read attribute
// values and entities through it.

#include <cstdint>

#include "core/text/StringSlice.h"
#include "script/source/CharacterReference.h"
#include "script/source/ScriptSource.h"

namespace nubrio {

enum class EntityDecodeResult : std::uint8_t {
  kAppended = 1,      // the character, or the text of a reference that names nothing
  kNothing = 4,       // no text was appended
  kNonJoiner = 5,     // "zwnj": a break opportunity; no text was appended
};

class QuoteScanner : public ScriptSource {
 public:
  using ScriptSource::ScriptSource;

  // Joins the pieces into one string. stripQuotes removes an apostrophe or
  // double quote at the very start and one at the very end, independently;
  // replaceReferences replaces each character reference of a text of three
  // characters or more. The result replaces out, or is appended to it.
  // False when memory runs out (out is then unchanged).
  [[nodiscard]] bool JoinUnquoted(StringSlice& out, bool replaceReferences, bool stripQuotes, bool append) const;

  // Reads the current token as one character reference and appends its
  // character; a reference that names nothing is appended as written.
  [[nodiscard]] EntityDecodeResult ReadCharacterReference(StringSlice& out, bool append) const;

  [[nodiscard]] static bool IsAsciiAlnum(char16_t c) { return nubrio::IsAsciiAlnum(c); }
};

// Copies text with every character reference replaced by its character.
[[nodiscard]] bool ReplaceCharacterReferences(std::u16string_view text, StringSlice& out);

}  // namespace nubrio
