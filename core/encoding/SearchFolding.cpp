#include "core/encoding/SearchFolding.h"

#include <array>
#include <cstdint>

namespace nubrio {
namespace {

#include "core/encoding/generated/HangulFoldingTables.inc"
#include "core/encoding/generated/KanaVowelTables.inc"
#include "core/encoding/generated/SearchFoldingTables.inc"

// A table of folded forms for the characters first..first + size - 1.
struct FoldRange {
  char16_t first;
  const uint16_t* values;
  size_t size;

  [[nodiscard]] bool Contains(uint32_t c) const { return c >= first && c - first < size; }
  [[nodiscard]] char16_t Fold(uint32_t c) const { return values[c - first]; }
};

template <size_t N>
constexpr FoldRange MakeRange(char16_t first, const uint16_t (&values)[N]) {
  return FoldRange{first, values, N};
}

const std::array<FoldRange, 5> kFoldRanges = {
    MakeRange(0x0000, kFoldBelowCombining),      MakeRange(0x3000, kFoldKanaBlock),
    MakeRange(0xFF00, kFoldFullWidth),           MakeRange(0x1100, kFoldHangulJamo),
    MakeRange(0x3131, kFoldHangulCompatibility),
};

// Ranges that count as foldable although they fold to nothing: punctuation,
// arrows, technical symbols, box drawing and dingbats.
struct CharRange {
  char16_t first;
  char16_t last;
};
constexpr std::array<CharRange, 4> kIgnoredSymbolRanges = {
    {{0x2000, 0x206F}, {0x2190, 0x23FF}, {0x2500, 0x27FF}, {0x2900, 0x2BFF}}};

constexpr bool IsHangulSyllable(uint32_t c) { return c >= kHangulSyllableFirst && c <= kHangulSyllableLast; }

// Syllables keep their order; each initial consonant's run moves up by its
// offset plus two codes, leaving room for the initial jamo just below it.
char16_t FoldHangulSyllable(uint32_t c) {
  const uint32_t initial = (c - kHangulSyllableFirst) / kHangulSyllablesPerInitial;
  return static_cast<char16_t>(c + 2 + kHangulInitialOffsets[initial]);
}

// Placeholders of a resolved prolonged mark, indexed by vowel (あ い う え お).
constexpr std::array<char16_t, 5> kFullWidthPlaceholders = {0x3095, 0x3096, 0x3097, 0x3098, 0x309F};
constexpr char16_t kHalfWidthPlaceholderFirst = 0x10;
constexpr char16_t kHalfWidthPlaceholderLast = 0x14;
constexpr char16_t kHiraganaA = 0x3042;

constexpr bool IsFullWidthPlaceholder(uint32_t c) {
  for (char16_t placeholder : kFullWidthPlaceholders) {
    if (c == placeholder) {
      return true;
    }
  }
  return false;
}

// The ligatures and what they split into: the plain first letter, its code,
// and the second letter.
struct Ligature {
  char16_t ligature;
  char16_t first;
  char16_t code;
  char16_t second;
};
constexpr std::array<Ligature, 5> kLigatures = {{
    {0x00C6, u'A', kLigatureCodeCapitalAE, u'E'},
    {0x00E6, u'a', kLigatureCodeSmallAE, u'e'},
    {0x0152, u'O', kLigatureCodeCapitalOE, u'E'},
    {0x0153, u'o', kLigatureCodeSmallOE, u'e'},
    {0x00DF, u's', kLigatureCodeSharpS, u's'},
}};

bool IsFoldedSearchLetter(uint32_t c) {
  const char16_t folded = FoldCharForSearch(c);
  return folded != 0 && folded != u' ';
}

}  // namespace

bool IsFoldableChar(uint32_t c) {
  if (IsHangulSyllable(c)) {
    return true;
  }
  for (const FoldRange& range : kFoldRanges) {
    if (range.Contains(c)) {
      return true;
    }
  }
  for (const CharRange& range : kIgnoredSymbolRanges) {
    if (c >= range.first && c <= range.last) {
      return true;
    }
  }
  return false;
}

char16_t FoldCharForSearch(uint32_t c) {
  if (IsHangulSyllable(c)) {
    return FoldHangulSyllable(c);
  }
  for (const FoldRange& range : kFoldRanges) {
    if (range.Contains(c)) {
      return range.Fold(c);
    }
  }
  return 0;
}

bool IsLatinSearchChar(uint32_t c) {
  return (c < 0x300 || (c >= 0xFF00 && c <= 0xFF5F)) && IsFoldedSearchLetter(c);
}

bool IsKanaSearchChar(uint32_t c) {
  return ((c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF60 && c <= 0xFF9F)) && IsFoldedSearchLetter(c);
}

size_t SplitLigature(char16_t c, char16_t (&out)[2], bool useCodes) {
  for (const Ligature& ligature : kLigatures) {
    if (ligature.ligature == c) {
      out[0] = useCodes ? ligature.code : ligature.first;
      out[1] = ligature.second;
      return 2;
    }
  }
  out[0] = c;
  return 1;
}

size_t JoinLigature(std::u16string_view units, char16_t& out, bool useCodes) {
  if (units.empty()) {
    return 0;
  }
  out = units[0];
  if (units.size() < 2) {
    return 1;
  }
  for (const Ligature& ligature : kLigatures) {
    const char16_t first = useCodes ? ligature.code : ligature.first;
    if (units[0] == first && units[1] == ligature.second) {
      out = ligature.ligature;
      return 2;
    }
  }
  return 1;
}

char16_t GetKanaVowel(uint32_t c) {
  constexpr uint32_t kKanaFirst = 0x3041;
  constexpr uint32_t kHalfWidthKanaFirst = 0xFF66;
  uint8_t vowel = 0;
  if (c >= kKanaFirst && c - kKanaFirst < std::size(kKanaVowels)) {
    vowel = kKanaVowels[c - kKanaFirst];
  } else if (c >= kHalfWidthKanaFirst && c - kHalfWidthKanaFirst < std::size(kHalfWidthKanaVowels)) {
    vowel = kHalfWidthKanaVowels[c - kHalfWidthKanaFirst];
  }
  return vowel == 0 ? char16_t{0} : static_cast<char16_t>(0x3000 + vowel);
}

uint32_t ResolveProlongedMark(uint32_t c, uint32_t previous, bool usePlaceholder) {
  if (c != kProlongedSoundMark && c != kHalfWidthProlongedSoundMark) {
    return c;
  }
  const char16_t vowel = GetKanaVowel(previous);
  if (vowel == 0) {
    return c;
  }
  if (!usePlaceholder) {
    return vowel;
  }
  // The vowels あ い う え お are two codes apart.
  const size_t index = static_cast<size_t>(vowel - kHiraganaA) / 2;
  if (c == kHalfWidthProlongedSoundMark) {
    return kHalfWidthPlaceholderFirst + index;
  }
  return kFullWidthPlaceholders[index];
}

uint32_t RestoreProlongedMark(uint32_t c, bool usePlaceholder) {
  if (!usePlaceholder) {
    return c;
  }
  if (c >= kHalfWidthPlaceholderFirst && c <= kHalfWidthPlaceholderLast) {
    return kHalfWidthProlongedSoundMark;
  }
  return IsFullWidthPlaceholder(c) ? kProlongedSoundMark : c;
}

size_t FoldTextForSearch(std::u16string_view text, std::span<char16_t> out) {
  size_t written = 0;
  // A run of prolonged marks all extend the kana before the run.
  char16_t previous = 0;
  for (char16_t c : text) {
    char16_t units[2];
    const size_t count = SplitLigature(c, units, true);
    if (count == 1) {
      // Resolving only ever yields a UTF-16 unit: c itself or a placeholder.
      units[0] = static_cast<char16_t>(ResolveProlongedMark(c, previous, true));
      if (units[0] == c) {
        previous = c;
      }
    } else {
      previous = c;
    }
    for (size_t i = 0; i < count; ++i) {
      const char16_t folded = IsFoldableChar(units[i]) ? FoldCharForSearch(units[i]) : units[i];
      if (folded == 0) {
        continue;
      }
      if (written == out.size()) {
        return written;
      }
      out[written++] = folded;
    }
  }
  return written;
}

}  // namespace nubrio
