#pragma once

#include <cstdint>

namespace nubrio {

// Character classes and case through the system's own tables rather than the
// platform's locale. Everything works in a Latin space of 256 values: a
// character below 256 is used as it is (0x80-0x9F read as Windows-1252
// bytes); a larger one is first mapped to its Windows-1252 byte or the Latin
// letter it is built on, and one without such an equivalent is treated as the
// bullet 0x95.

enum class CharClass : uint8_t {
  kOther = 0,  // digits, symbols, controls
  kConsonant = 1,
  kVowel = 2,
  kPunctuation = 3,
  kSpace = 4,
};

// Subclasses number the Unicode general categories.
enum class CharSubclass : uint8_t {
  kUppercaseLetter = 0,
  kLowercaseLetter = 1,
  kTitlecaseLetter = 2,
  kModifierLetter = 3,
  kOtherLetter = 4,
  kNonspacingMark = 5,
  kDecimalDigit = 6,
  kLetterNumber = 7,
  kOtherNumber = 8,
  kSpaceSeparator = 9,
  kLineSeparator = 10,
  kParagraphSeparator = 11,
  kControl = 12,
  kFormat = 13,
  kSurrogate = 14,
  kPrivateUse = 15,
  kUnassigned = 16,
  kSpacingMark = 17,
  kEnclosingMark = 18,
  kConnectorPunctuation = 19,
  kDashPunctuation = 20,
  kOpenPunctuation = 21,
  kClosePunctuation = 22,
  kInitialQuote = 23,
  kFinalQuote = 24,
  kOtherPunctuation = 25,
  kMathSymbol = 26,
  kCurrencySymbol = 27,
  kModifierSymbol = 28,
  kOtherSymbol = 29,
};

// Characters without a Latin equivalent classify as this Windows-1252 bullet.
inline constexpr uint32_t kNoLatinEquivalent = 0x95;

[[nodiscard]] CharClass GetCharClass(uint32_t c);
[[nodiscard]] CharSubclass GetCharSubclass(uint32_t c);

// Case forms are Latin-space values; a character with no Latin equivalent is
// returned unchanged.
[[nodiscard]] uint32_t ToLowerChar(uint32_t c);
[[nodiscard]] uint32_t ToUpperChar(uint32_t c);
[[nodiscard]] bool IsUpperCaseChar(uint32_t c);
[[nodiscard]] bool IsLowerCaseChar(uint32_t c);
// The letter without its accent, in the same case; non-letters unchanged.
[[nodiscard]] uint32_t GetBaseLetter(uint32_t c);
[[nodiscard]] uint32_t GetLowerBaseLetter(uint32_t c);

// Ranges that the layout and input code test.
[[nodiscard]] constexpr bool IsIdeograph(uint32_t c) {
  return (c >= 0x3400 && c <= 0x9FAF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2E80 && c <= 0x2FDF);
}

// Ideographs, CJK symbols, kana, bopomofo, jamo, Hangul syllables and the
// half- and full-width forms.
[[nodiscard]] constexpr bool IsCjkChar(uint32_t c) {
  return IsIdeograph(c) || (c >= 0x3000 && c <= 0x32FF) || (c >= 0x1100 && c <= 0x11FF) ||
         (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xFF00 && c <= 0xFFEE);
}

[[nodiscard]] constexpr bool IsCombiningMark(uint32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

[[nodiscard]] constexpr bool IsLineBreakSpace(uint32_t c) {
  return c == u'\n' || c == u'\r' || c == u' ' || c == 0x3000;
}

}  // namespace nubrio
