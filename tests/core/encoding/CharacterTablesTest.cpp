/*
 * Checks character classes, case mapping, base letters and range tests against rows of expected
 * values. Codes below 256 are read as Windows-1252 bytes rather than Unicode, so 0x8A is a letter
 * and 0x80 the euro sign. Higher characters are first brought to such a byte or a plain letter
 * through a fallback table, and that result selects the row. The fallback rows are also included
 * here directly, so that the lookup can be tried on the whole table.
 */
#include <gtest/gtest.h>

#include "core/encoding/CharacterTables.h"
#include "core/encoding/Encoding.h"

namespace nubrio {
namespace {

using C = CharClass;
using S = CharSubclass;

TEST(CharacterTables, RowsOfTheLatinSpace) {
  struct Row {
    uint32_t c;
    CharClass charClass;
    CharSubclass subclass;
    // Expected results use the same space as the input: a value below 256 is a Windows-1252 byte,
    // so the capital of 0xFF is 0x9F and not U+0178. The micro sign is the exception, with Greek
    // results above 255.
    uint32_t lower, upper, base;
  };
  const Row rows[] = {
      {u'A', C::kVowel, S::kUppercaseLetter, u'a', u'A', u'A'},
      {u'b', C::kConsonant, S::kLowercaseLetter, u'b', u'B', u'b'},
      {0xC0, C::kVowel, S::kUppercaseLetter, 0xE0, 0xC0, u'A'},      // À
      {0xE9, C::kVowel, S::kLowercaseLetter, 0xE9, 0xC9, u'e'},      // é
      {0xDF, C::kConsonant, S::kLowercaseLetter, 0xDF, 0xDF, 0xDF},  // ß
      {0xFF, C::kVowel, S::kLowercaseLetter, 0xFF, 0x9F, u'y'},      // ÿ, upper Ÿ as 1252 byte
      {0x8A, C::kConsonant, S::kUppercaseLetter, 0x9A, 0x8A, u'S'},  // Š
      {0x9C, C::kVowel, S::kLowercaseLetter, 0x9C, 0x8C, 0x9C},      // œ
      {0xD8, C::kVowel, S::kUppercaseLetter, 0xF8, 0xD8, 0xD8},      // Ø
      {0xB5, C::kOther, S::kLowercaseLetter, 0xB5, 0x039C, 0x03BC},  // µ keeps its Greek forms
      {0xAA, C::kOther, S::kLowercaseLetter, 0xAA, 0xAA, 0xAA},      // ª
      {0xBA, C::kOther, S::kLowercaseLetter, 0xBA, 0xBA, 0xBA},      // º
      {u'7', C::kOther, S::kDecimalDigit, u'7', u'7', u'7'},
      {0xB2, C::kOther, S::kOtherNumber, 0xB2, 0xB2, 0xB2},
      {0xBD, C::kOther, S::kOtherNumber, 0xBD, 0xBD, 0xBD},
      {u' ', C::kSpace, S::kSpaceSeparator, u' ', u' ', u' '},
      {0xA0, C::kSpace, S::kSpaceSeparator, 0xA0, 0xA0, 0xA0},
      {0x09, C::kOther, S::kControl, 0x09, 0x09, 0x09},
      {0x81, C::kOther, S::kControl, 0x81, 0x81, 0x81},  // undefined in 1252
      {0x9D, C::kOther, S::kControl, 0x9D, 0x9D, 0x9D},
  };
  for (const Row& row : rows) {
    // Adds the character in hex to a failure message, which would otherwise not tell which row of
    // the loop failed.
    SCOPED_TRACE(::testing::Message() << std::hex << row.c);
    EXPECT_EQ(GetCharClass(row.c), row.charClass);
    EXPECT_EQ(GetCharSubclass(row.c), row.subclass);
    EXPECT_EQ(ToLowerChar(row.c), row.lower);
    EXPECT_EQ(ToUpperChar(row.c), row.upper);
    EXPECT_EQ(GetBaseLetter(row.c), row.base);
  }
}

TEST(CharacterTables, PunctuationAndSymbolSubclasses) {
  struct Group {
    CharClass charClass;
    CharSubclass subclass;
    std::initializer_list<uint32_t> members;
  };
  // Members from 0x80 to 0x9F are again Windows-1252 bytes: 0x96 and 0x97 are the en and em dash,
  // 0x91 to 0x94 the curly quotes. The ellipsis, 0x85, is expected among the opening marks, not
  // beside the full stop.
  const Group groups[] = {
      {C::kPunctuation, S::kConnectorPunctuation, {u'_'}},
      {C::kPunctuation, S::kDashPunctuation, {u'-', 0x96, 0x97, 0xAD}},
      {C::kPunctuation, S::kOpenPunctuation, {u'(', u'[', u'{', 0x82, 0x84, 0x85}},
      {C::kPunctuation, S::kClosePunctuation, {u')', u']', u'}'}},
      {C::kPunctuation, S::kInitialQuote, {0x8B, 0x91, 0x93, 0xAB}},
      {C::kPunctuation, S::kFinalQuote, {0x92, 0x94, 0x9B, 0xBB}},
      {C::kPunctuation, S::kOtherPunctuation, {u'!', u'.', 0x95, 0xB7, 0xBF}},
      {C::kOther, S::kCurrencySymbol, {u'$', 0x80, 0xA2, 0xA3, 0xA4, 0xA5}},
      {C::kOther, S::kModifierSymbol, {u'^', u'`', 0x98, 0xA8, 0xAF, 0xB4, 0xB8}},
      {C::kOther, S::kOtherSymbol, {0x99, 0xA6, 0xA7, 0xA9, 0xAE, 0xB0, 0xB6}},
      {C::kOther, S::kMathSymbol, {u'+', u'<', u'=', u'>', u'|', u'~', 0xAC, 0xB1, 0xD7, 0xF7}},
  };
  for (const Group& group : groups) {
    for (uint32_t c : group.members) {
      SCOPED_TRACE(::testing::Message() << std::hex << c);
      EXPECT_EQ(GetCharClass(c), group.charClass);
      EXPECT_EQ(GetCharSubclass(c), group.subclass);
    }
  }
}

TEST(CharacterTables, CharactersAboveTheLatinSpace) {
  EXPECT_EQ(ToLowerChar(0x0100), u'a');   // Ā through its Latin letter
  // U+0160 becomes byte 0x8A, whose small form is 0x9A; the answer stays a byte and is not turned
  // back into U+0161.
  EXPECT_EQ(ToLowerChar(0x0160), 0x9Au);  // Š through its Windows-1252 byte
  EXPECT_EQ(ToUpperChar(0x0161), 0x8Au);
  // Without a Latin equivalent the two kinds of lookup part ways: case mapping hands the character
  // back unchanged, whereas class and subclass come from the row of the bullet, 0x95.
  EXPECT_EQ(ToLowerChar(0x4E00), 0x4E00u);  // no Latin equivalent: unchanged
  EXPECT_EQ(ToUpperChar(0x1F600), 0x1F600u);
  EXPECT_EQ(GetCharClass(0x4E00), C::kPunctuation);  // the bullet's row
  EXPECT_EQ(GetCharSubclass(0x4E00), S::kOtherPunctuation);
  EXPECT_EQ(GetCharClass(0x1F600), C::kPunctuation);
  EXPECT_EQ(GetCharClass(0x1EF9), C::kVowel);      // ỹ
  EXPECT_EQ(GetCharClass(0x212A), C::kConsonant);  // Kelvin sign as K
  EXPECT_EQ(GetBaseLetter(0x1EA0), u'A');
  // Both steps apply: U+1EA0 goes to the letter A by way of the fallback, then to its small form.
  // The micro sign keeps its Greek base, above 255.
  EXPECT_EQ(GetLowerBaseLetter(0x1EA0), u'a');
  EXPECT_EQ(GetLowerBaseLetter(0xC9), u'e');
  EXPECT_EQ(GetLowerBaseLetter(0xB5), 0x03BCu);
}

TEST(CharacterTables, CaseTests) {
  EXPECT_EQ(ToLowerChar(u'É'), u'é');
  EXPECT_TRUE(IsUpperCaseChar(u'É'));
  EXPECT_FALSE(IsLowerCaseChar(u'É'));
  // The test looks at the letter the character maps to. Comparing the character with its own small
  // form would fail, since that form is a and not U+0101.
  EXPECT_TRUE(IsLowerCaseChar(0x0101));  // ā maps to a
  EXPECT_FALSE(IsUpperCaseChar(0x0101));
  // Caseless characters are both.
  EXPECT_TRUE(IsUpperCaseChar(u'1'));
  EXPECT_TRUE(IsLowerCaseChar(u'1'));
  EXPECT_TRUE(IsUpperCaseChar(0xDF));
  EXPECT_TRUE(IsLowerCaseChar(0x4E00));
}

TEST(CharacterTables, CaseRoundTripsOverTheLatinSpace) {
  for (uint32_t c = 0; c < 256; ++c) {
    if (c == 0xB5) {
      continue;  // µ upper-cases to Greek
    }
    SCOPED_TRACE(::testing::Message() << std::hex << c);
    // A byte must map to a byte in both directions, which is why the micro sign has to be left out
    // above.
    EXPECT_LT(ToLowerChar(c), 256u);
    EXPECT_LT(ToUpperChar(c), 256u);
    // Caseless characters count as both cases and are skipped. For a true capital the way there
    // and back must close: 0xC0 goes to 0xE0 and has to return to 0xC0.
    if (IsUpperCaseChar(c) && !IsLowerCaseChar(c)) {
      EXPECT_EQ(ToUpperChar(ToLowerChar(c)), c);
    }
  }
}

// Every row of the generated fallback table must be found by the binary
// search, which also proves the rows sorted.
TEST(CharacterTables, LatinFallbackRowsAreAllFound) {
  // The included rows are plain initializers, so the order and types of these fields have to fit
  // them: first the character, then its byte.
  struct FallbackRow {
    char16_t key;
    uint8_t byte;
  };
  constexpr FallbackRow kRows[] = {
#include "core/encoding/generated/LatinFallbackTable.inc"
  };
  for (const FallbackRow& row : kRows) {
    // MapToLatin overwrites its argument, so it works on a copy and the row's key stays at hand
    // for the messages.
    uint32_t c = row.key;
    ASSERT_TRUE(MapToLatin(c)) << std::hex << int(row.key);
    // The row's byte is compared only if the Windows-1252 lookup has no answer, shown by the
    // default 0 coming back. Otherwise that answer may take the place of the row's.
    if (UnicodeToCp1252Byte(row.key, 0) == 0) {
      EXPECT_EQ(c, row.byte) << std::hex << int(row.key);
    }
  }
  struct Example {
    uint32_t c;
    uint32_t latin;
  };
  // The fallback can lose meaning: U+226E, not less than, turns into a plain less-than sign.
  const Example examples[] = {{0x0100, u'A'}, {0x0101, u'a'}, {0x1EF9, u'y'}, {0x1FED, 0xA8}, {0x212A, u'K'},
                              {0x212B, 0xC5}, {0x2260, u'='}, {0x226E, u'<'}, {0x226F, u'>'}};
  for (const Example& example : examples) {
    uint32_t c = example.c;
    EXPECT_TRUE(MapToLatin(c));
    EXPECT_EQ(c, example.latin) << std::hex << example.c;
  }
  // Pins the first and last key, so a table that was cut short at either end is noticed.
  EXPECT_EQ(kRows[0].key, 0x0100);
  EXPECT_EQ(kRows[std::size(kRows) - 1].key, 0x226F);
}

TEST(CharacterTables, Ranges) {
  EXPECT_TRUE(IsIdeograph(0x4E00));
  EXPECT_TRUE(IsIdeograph(0x2E80));
  EXPECT_TRUE(IsIdeograph(0xFAFF));
  // The ideograph test has gaps: 0x9FB0 lies between two accepted values and is refused, as is the
  // hiragana 0x3042.
  EXPECT_FALSE(IsIdeograph(0x9FB0));
  EXPECT_FALSE(IsIdeograph(0x3042));
  for (uint32_t c : {0x3042u, 0x30ABu, 0x1100u, 0xAC00u, 0xD7AFu, 0xFF21u, 0xFFEEu, 0x4E00u, 0x32FFu}) {
    EXPECT_TRUE(IsCjkChar(c)) << std::hex << c;
  }
  // Several values sit right beside an accepted one above and so fix the borders: 0x10FF before
  // 0x1100, 0xD7B0 after 0xD7AF, 0xFFEF after 0xFFEE and 0x3300 after 0x32FF.
  for (uint32_t c : {0x41u, 0x10FFu, 0xD7B0u, 0xFFEFu, 0x3300u, 0x13000u}) {
    EXPECT_FALSE(IsCjkChar(c)) << std::hex << c;
  }
  EXPECT_TRUE(IsCombiningMark(0x0301));
  EXPECT_TRUE(IsCombiningMark(0x20D0));
  EXPECT_TRUE(IsCombiningMark(0xFE2F));
  EXPECT_FALSE(IsCombiningMark(0x0370));
  EXPECT_TRUE(IsLineBreakSpace(u'\n'));
  EXPECT_TRUE(IsLineBreakSpace(u'\r'));
  EXPECT_TRUE(IsLineBreakSpace(u' '));
  // The ideographic space allows a break, while the tab and the no-break space below do not.
  EXPECT_TRUE(IsLineBreakSpace(0x3000));
  EXPECT_FALSE(IsLineBreakSpace(u'\t'));
  EXPECT_FALSE(IsLineBreakSpace(0xA0));
}

}  // namespace
}  // namespace nubrio
