/*
 * Checks how quoted tokens lose their quotes and how character references turn into characters.
 * Token and the loop in ReadsOneCharacterReference go the same way: a provider cuts the text into
 * blocks, the scanner reads one token, and the decoding call works on that token. Small blocks put
 * borders inside the references, and the results must not change. The last test calls
 * ReadCharacterReferenceAt directly, on a plain string without blocks.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/MemoryTextBlockProvider.h"
#include "script/source/QuoteScanner.h"
#include "script/source/ScriptScanner.h"
#include "tests/script/source/ReferenceScanner.h"

namespace nubrio {
namespace {

// The first token of text, read in blocks of the given size.
struct Token {
  Token(std::u16string_view text, std::uint32_t blockSize)
      : provider(StringSlice(text), blockSize), scanner(GetScriptScannerDescriptor()) {
    scanner.SetSource(&provider, 0);
    std::int32_t token = -1;
    EXPECT_NE(scanner.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kEndOfText);
  }
  // The scanner is given the provider's address, so provider is declared first: members are built
  // in this order and destroyed in reverse.
  MemoryTextBlockProvider provider;
  QuoteScanner scanner;
};

std::u16string Unquoted(std::u16string_view text, bool references, bool strip, std::uint32_t blockSize = 3) {
  Token t(text, blockSize);
  StringSlice out;
  // The last argument is false, so the text replaces what out holds; AppendsWhenAsked covers true.
  EXPECT_TRUE(t.scanner.JoinUnquoted(out, references, strip, false));
  return std::u16string(out.View());
}

TEST(QuoteScanner, StripsQuotesAndReplacesReferences) {
  struct Case {
    std::u16string_view token;
    bool references;
    bool strip;
    std::u16string_view joined;
  };
  // The highest code point is 0x10FFFF, or 1114111, so 1114112 is one too many. The long row of
  // nines must be refused too, not wrapped to a small value that happens to be a character. Names
  // are case sensitive, so &AMP; stays. A lone quote is removed once and leaves an empty text.
  const Case cases[] = {
      {u"'a&amp;b&#65;&#x42;&nosuch;'", true, true, u"a&bAB&nosuch;"},
      {u"'a&amp;b'", false, true, u"a&amp;b"},
      {u"'a&amp;b'", true, false, u"'a&b'"},
      {u"\"mixed'", false, true, u"mixed"},  // the two quotes need not match
      {u"'", false, true, u""},
      {u"''", false, true, u""},
      {u"'x", false, true, u"x"},
      {u"'&eacute;&Eacute;&hellip;&zwnj;'", true, true, u"\u00e9\u00c9\u2026\u200C"},
      {u"'&#128512;&#x1F600;'", true, true, u"\U0001F600\U0001F600"},
      // References to nothing a text can hold stay as written.
      {u"'&#0;&#xD800;&#1114112;&#99999999999999;&#x;&#;'", true, true,
       u"&#0;&#xD800;&#1114112;&#99999999999999;&#x;&#;"},
      {u"'&#xG1;&amp&;&AMP;'", true, true, u"&#xG1;&amp&;&AMP;"},
      {u"'&a'", true, true, u"&a"},
  };
  for (const Case& c : cases) {
    for (std::uint32_t blockSize : {4096u, 1u, 3u}) {
      EXPECT_EQ(Unquoted(c.token, c.references, c.strip, blockSize), c.joined)
          << std::string(c.token.begin(), c.token.end()) << " in blocks of " << blockSize;
    }
  }
}

TEST(QuoteScanner, AppendsWhenAsked) {
  Token t(u"'b'", 1);
  StringSlice out(u"a");
  ASSERT_TRUE(t.scanner.JoinUnquoted(out, false, true, true));
  EXPECT_EQ(out.View(), u"ab");
}

TEST(QuoteScanner, ReadsOneCharacterReference) {
  struct Case {
    std::u16string_view token;
    EntityDecodeResult result;
    std::u16string_view appended;
  };
  // An unknown or impossible reference still counts as appended, since its own text is added.
  // &zwnj; adds nothing, and only the result tells that it was there.
  const Case cases[] = {
      {u"&amp;", EntityDecodeResult::kAppended, u"&"},
      {u"&#x1F600;", EntityDecodeResult::kAppended, u"\U0001F600"},
      {u"&eacute", EntityDecodeResult::kAppended, u"\u00e9"},  // cut by the end of the text
      {u"&nosuch;", EntityDecodeResult::kAppended, u"&nosuch;"},
      {u"&#0;", EntityDecodeResult::kAppended, u"&#0;"},
      {u"&zwnj;", EntityDecodeResult::kNonJoiner, u""},
  };
  for (const Case& c : cases) {
    for (std::uint32_t blockSize : {4096u, 1u, 2u}) {
      MemoryTextBlockProvider provider(StringSlice(c.token), blockSize);
      QuoteScanner scanner(GetReferenceScannerDescriptor());
      scanner.SetSource(&provider, 0);
      std::int32_t token = -1;
      ASSERT_EQ(scanner.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kToken);
      ASSERT_EQ(token, static_cast<std::int32_t>(ReferenceScannerToken::Reference));
      // The > shows whether out is kept: with true the reference goes behind it, hence the
      // substr(1) below.
      StringSlice out(u">");
      EXPECT_EQ(scanner.ReadCharacterReference(out, true), c.result);
      EXPECT_EQ(out.View().substr(1), c.appended) << std::string(c.token.begin(), c.token.end());
      // Decodes the same token a second time, so reading a reference must not use it up. With
      // false the > is gone, even for &zwnj;, where nothing takes its place.
      EXPECT_EQ(scanner.ReadCharacterReference(out, false), c.result);
      EXPECT_EQ(out.View(), c.appended);
    }
  }
  // With no token read there is nothing to decode.
  QuoteScanner scanner(GetReferenceScannerDescriptor());
  StringSlice out;
  EXPECT_EQ(scanner.ReadCharacterReference(out, true), EntityDecodeResult::kNothing);
}

TEST(CharacterReference, ReadsNamesAndNumbers) {
  struct Case {
    std::u16string_view text;
    // Forgives a missing semicolon only where the text ends: &amp is then read with length 4,
    // while in "&amp x" the blank makes it no reference.
    bool optionalSemicolon;
    char32_t codePoint;  // 0: no reference
    // Units read, counting the & and the semicolon: 5 for "&amp;rest". It is 0 when there is no
    // reference.
    std::uint32_t length;
  };
  const Case cases[] = {
      {u"&amp;rest", false, u'&', 5},
      {u"&amp", false, 0, 0},
      {u"&amp", true, u'&', 4},
      {u"&amp x", true, 0, 0},
      {u"&#65;", false, u'A', 5},
      {u"&#x41;", false, u'A', 6},
      {u"&#X41;", false, u'A', 6},
      {u"&#x10FFFF;", false, 0x10FFFF, 10},
      {u"&#x110000;", false, 0, 0},
      {u"&#xDFFF;", false, 0, 0},
      {u"&zwnj;", false, 0x200C, 6},
      {u"&diams;", false, 0x2666, 7},
      {u"&Diams;", false, 0, 0},
      {u"&;", false, 0, 0},
      {u"amp;", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because a refusal is expected to show 0 in both fields and an
    // earlier result must not linger.
    CharacterReference reference;
    const bool read = ReadCharacterReferenceAt(c.text, c.optionalSemicolon, reference);
    EXPECT_EQ(read, c.codePoint != 0) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(reference.codePoint, c.codePoint);
    EXPECT_EQ(reference.length, c.length);
  }
}

}  // namespace
}  // namespace nubrio
