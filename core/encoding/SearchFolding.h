#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace nubrio {

// Search folding maps accented letters, full-width forms, katakana and
// Hangul to one searchable form and drops punctuation, so that a search
// ignores accents, case, width and kana kind.

// Codes that stand for the first half of a split ligature, so that folding
// can tell an Œ from a typed "OE".
inline constexpr char16_t kLigatureCodeCapitalOE = 1;
inline constexpr char16_t kLigatureCodeSmallOE = 2;
inline constexpr char16_t kLigatureCodeCapitalAE = 3;
inline constexpr char16_t kLigatureCodeSmallAE = 4;
inline constexpr char16_t kLigatureCodeSharpS = 5;

inline constexpr char16_t kProlongedSoundMark = 0x30FC;
inline constexpr char16_t kHalfWidthProlongedSoundMark = 0xFF70;

// Whether the folding tables cover c; callers compare other characters
// unchanged.
[[nodiscard]] bool IsFoldableChar(uint32_t c);
// The folded form of c, 0 when searches ignore it (and for every character
// the tables do not cover).
[[nodiscard]] char16_t FoldCharForSearch(uint32_t c);
[[nodiscard]] bool IsLatinSearchChar(uint32_t c);
[[nodiscard]] bool IsKanaSearchChar(uint32_t c);

// Æ æ Œ œ ß become two units (the first as a ligature code when useCodes is
// set); returns the number of units written to out.
[[nodiscard]] size_t SplitLigature(char16_t c, char16_t (&out)[2], bool useCodes);
// The inverse: joins the first two units when they spell a ligature and
// returns 2; otherwise copies the first unit and returns 1 (0 for no units).
[[nodiscard]] size_t JoinLigature(std::u16string_view units, char16_t& out, bool useCodes);

// The hiragana of the vowel of a kana (あ い う え お), 0 when it has none.
[[nodiscard]] char16_t GetKanaVowel(uint32_t c);
// A prolonged sound mark after a kana with a vowel becomes that vowel, or
// with usePlaceholder a placeholder that also remembers the mark's width.
[[nodiscard]] uint32_t ResolveProlongedMark(uint32_t c, uint32_t previous, bool usePlaceholder);
[[nodiscard]] uint32_t RestoreProlongedMark(uint32_t c, bool usePlaceholder);

// Folds a whole text the way index keys are folded: ligatures split with
// codes, prolonged marks resolved to placeholders, every foldable character
// replaced by its folded form and those that fold to 0 dropped. Writes at
// most out.size() units and returns how many; a buffer of
// kMaxFoldedUnitsPerUnit units per input unit always holds the whole text.
inline constexpr size_t kMaxFoldedUnitsPerUnit = 2;
[[nodiscard]] size_t FoldTextForSearch(std::u16string_view text, std::span<char16_t> out);

}  // namespace nubrio
