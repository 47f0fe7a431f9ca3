/*
 * Checks the folding that reduces text to a search form in which case, accents, character width
 * and the two kana scripts no longer differ. The first tests take the steps one by one: folding a
 * single character, splitting ligatures, and replacing the kana prolonged sound mark by a vowel.
 * The last two run whole texts through all of them. A character that folds to 0 is dropped from
 * the text if it is foldable, like the exclamation mark, while one outside the foldable ranges,
 * like an ideograph, is kept unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/encoding/SearchFolding.h"

namespace nubrio {
namespace {

// The buffer is sized for the worst case, since one unit such as ß can become two, and is then cut
// to the count returned.
std::u16string Fold(std::u16string_view text) {
  std::u16string out(text.size() * kMaxFoldedUnitsPerUnit, u'\0');
  out.resize(FoldTextForSearch(text, out));
  return out;
}

// A folded value of 0 means that the character has none of its own. The kLigatureCode values mark
// the first half of a split ligature and fold to its plain first letter. Hangul syllables move up
// to make room for the initial jamo: 0x1100 takes 0xAC00, so the syllable 0xAC00 becomes 0xAC02.
TEST(SearchFolding, FoldsCharactersOfEveryTable) {
  struct Case {
    char16_t c;
    char16_t folded;
  };
  // Rows of related characters read better than one case per line.
  // clang-format off
  const Case cases[] = {
      {u'É', u'e'},       {u'á', u'a'},        {0x0100, u'a'},      {0x0201, u'a'},  // accents
      {0x0250, u'a'},     {0x0283, u's'},      {0x02A0, u'q'},      {0x02A1, 0},     // phonetic letters
      {u'Þ', u't'},       {u'þ', u't'},        {u'Ð', u'd'},        {u'ð', u'd'},
      {u'µ', u'm'},       {u'Ø', u'o'},        {u'Z', u'z'},        {u'7', u'7'},
      {u'²', u'2'},       {u'³', u'3'},        {u'¹', u'1'},        {u'¼', 0},
      {u' ', u' '},       {0x00A0, u' '},      {u'!', 0},           {0x0085, 0},
      {u'Æ', 0},          {u'æ', 0},           {u'Œ', 0},           {u'ß', 0},      // folded after splitting
      {u'ª', 0},          {u'º', 0},           {0x02B0, 0},
      {kLigatureCodeCapitalOE, u'o'}, {kLigatureCodeSmallOE, u'o'}, {kLigatureCodeCapitalAE, u'a'},
      {kLigatureCodeSmallAE, u'a'},   {kLigatureCodeSharpS, u's'},
      {0x10, u'あ'},      {0x14, u'お'},       {0x3095, u'あ'},     {0x309F, u'お'},  // placeholders
      {0x3000, u' '},     {0x3001, 0},         {u'か', u'か'},      {u'ぁ', u'ぁ'},
      {0x30AB, 0x304B},   {u'ン', u'ん'},      {u'ヴ', u'う'},      {u'ヵ', u'か'},
      {u'ヶ', u'け'},     {u'ヺ', u'を'},      {u'ー', 0},          {u'・', 0},     {0x309B, 0},
      {0xFF10, u'0'},     {0xFF21, u'a'},      {0xFF41, u'a'},      {0xFF01, 0},
      {0xFF66, u'を'},    {0xFF67, u'ぁ'},     {0xFF6F, u'っ'},     {0xFF71, u'あ'},
      {0xFF9D, u'ん'},    {0xFF70, 0},         {0xFF9E, 0},
      {0x1100, 0xAC00},   {0x1101, 0xAE4E},    {0x1102, 0xB0A0},    {0x1103, 0xB2F8},
      {0x3131, 0xAC00},   {0x3134, 0xB0A0},    {0xAC00, 0xAC02},    {0x115F, 0},
      {0x4E00, 0},        {0x2014, 0},         {0x2192, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(FoldCharForSearch(c.c), c.folded) << std::hex << int(c.c);
  }
}

// Many of these values are the two sides of a range edge: 0x2FF is foldable and 0x300 is not,
// 0xD7A3 is and 0xD7A4 is not. Being foldable does not promise a folded value, as 0 is a valid
// answer inside a range.
TEST(SearchFolding, FoldableRanges) {
  for (char16_t c : {u'a', char16_t{0x2FF}, char16_t{0x3000}, char16_t{0x30FF}, char16_t{0xFF9F},
                     char16_t{0x1100}, char16_t{0x11F9}, char16_t{0x3131}, char16_t{0x318E}, char16_t{0xAC00},
                     char16_t{0xD7A3}, char16_t{0x2000}, char16_t{0x2BFF}}) {
    EXPECT_TRUE(IsFoldableChar(c)) << std::hex << int(c);
  }
  for (char16_t c :
       {char16_t{0x300}, char16_t{0x4E00}, char16_t{0xFFA0}, char16_t{0x11FA}, char16_t{0x3130},
        char16_t{0x318F}, char16_t{0xD7A4}, char16_t{0x2070}, char16_t{0x2800}, char16_t{0xFFFF}}) {
    EXPECT_FALSE(IsFoldableChar(c)) << std::hex << int(c);
  }
}

// Prefix search over folded Hangul relies on this order: an initial jamo
// sorts just before the syllables that start with it, and after all the
// syllables of the initial before; vowels and finals alone sort last.
TEST(SearchFolding, HangulKeepsOneOrderingSpace) {
  char16_t previous = 0;
  for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) {
    const char16_t folded = FoldCharForSearch(static_cast<char16_t>(c));
    // Strictly greater, so no two syllables share a folded value and their code point order is
    // kept.
    ASSERT_GT(folded, previous) << std::hex << int(c);
    previous = folded;
  }
  // 0xD84C is where the vowels and finals begin, so even the last syllable sorts before them.
  EXPECT_LT(previous, 0xD84C);
  for (char16_t initial = 0; initial < 19; ++initial) {
    // Each initial has 588 syllables, 21 vowels times 28 finals, the missing final included.
    // Initial 2 therefore starts at 0xAC00 + 1176 = 0xB098.
    const char16_t first = static_cast<char16_t>(0xAC00 + initial * 588);
    const char16_t jamo = FoldCharForSearch(static_cast<char16_t>(0x1100 + initial));
    EXPECT_LT(jamo, FoldCharForSearch(first));
    if (initial > 0) {
      // For initial 1 the jamo folds to 0xAE4E, which must lie above the folded value of 0xAE4B,
      // the last syllable of initial 0.
      EXPECT_GT(jamo, FoldCharForSearch(static_cast<char16_t>(first - 1)));
    }
  }
  for (char16_t c = 0x1161; c <= 0x11F9; ++c) {
    const char16_t folded = FoldCharForSearch(c);
    // These twelve values lie among the UTF-16 surrogates. They serve as sort keys, not as
    // characters, and several jamo share one.
    EXPECT_GE(folded, 0xD84C) << std::hex << int(c);
    EXPECT_LE(folded, 0xD857) << std::hex << int(c);
  }
}

TEST(SearchFolding, LatinAndKanaSearchChars) {
  EXPECT_TRUE(IsLatinSearchChar(u'É'));
  EXPECT_TRUE(IsLatinSearchChar(0xFF21));
  EXPECT_FALSE(IsLatinSearchChar(u' '));
  EXPECT_FALSE(IsLatinSearchChar(u'!'));
  EXPECT_FALSE(IsLatinSearchChar(u'か'));
  EXPECT_TRUE(IsKanaSearchChar(u'カ'));
  // The folded character decides, not the block: half-width kana counts as kana, while the
  // full-width letter 0xFF21 beside it counts as Latin.
  EXPECT_TRUE(IsKanaSearchChar(0xFF71));
  EXPECT_FALSE(IsKanaSearchChar(0x3000));  // folds to the space
  EXPECT_FALSE(IsKanaSearchChar(u'ー'));
  EXPECT_FALSE(IsKanaSearchChar(0xFF21));
}

TEST(SearchFolding, SplitAndJoinLigatures) {
  struct Case {
    char16_t ligature;
    char16_t plain[2];
    char16_t coded[2];
  };
  const Case cases[] = {
      {u'Æ', {u'A', u'E'}, {kLigatureCodeCapitalAE, u'E'}},
      {u'æ', {u'a', u'e'}, {kLigatureCodeSmallAE, u'e'}},
      {u'Œ', {u'O', u'E'}, {kLigatureCodeCapitalOE, u'E'}},
      {u'œ', {u'o', u'e'}, {kLigatureCodeSmallOE, u'e'}},
      {u'ß', {u's', u's'}, {kLigatureCodeSharpS, u's'}},
  };
  for (const Case& c : cases) {
    // With codes the first unit remembers that it came from a ligature: Œ gives
    // kLigatureCodeCapitalOE and E instead of O and E. Without codes that is lost, and joining
    // turns a plain pair such as s, s into ß.
    for (bool useCodes : {false, true}) {
      char16_t units[2] = {};
      ASSERT_EQ(SplitLigature(c.ligature, units, useCodes), 2u);
      const char16_t* expected = useCodes ? c.coded : c.plain;
      EXPECT_EQ(units[0], expected[0]);
      EXPECT_EQ(units[1], expected[1]);
      char16_t joined = 0;
      // The result is the number of units taken from the input, 2 for a joined pair, and not the
      // number written.
      EXPECT_EQ(JoinLigature(std::u16string_view(units, 2), joined, useCodes), 2u);
      EXPECT_EQ(joined, c.ligature);
    }
  }
  char16_t units[2] = {};
  EXPECT_EQ(SplitLigature(u'x', units, true), 1u);
  EXPECT_EQ(units[0], u'x');

  char16_t out = 0;
  EXPECT_EQ(JoinLigature(u"AB", out, false), 1u);  // A without its E is copied alone
  EXPECT_EQ(out, u'A');
  EXPECT_EQ(JoinLigature(u"AE", out, true), 1u);  // with codes, plain letters stay apart
  EXPECT_EQ(out, u'A');
  EXPECT_EQ(JoinLigature(u"s", out, false), 1u);
  EXPECT_EQ(out, u's');
  // Empty input takes nothing, so a loop that advances by the result must stop at the end by
  // itself.
  EXPECT_EQ(JoinLigature(u"", out, false), 0u);
}

TEST(SearchFolding, KanaVowelsAndProlongedMarks) {
  EXPECT_EQ(GetKanaVowel(u'か'), u'あ');
  EXPECT_EQ(GetKanaVowel(u'ケ'), u'え');
  EXPECT_EQ(GetKanaVowel(u'ぉ'), u'お');
  EXPECT_EQ(GetKanaVowel(0xFF7D), u'う');  // half-width su
  EXPECT_EQ(GetKanaVowel(0xFF9D), 0);      // half-width n has no vowel
  EXPECT_EQ(GetKanaVowel(u'ん'), 0);
  EXPECT_EQ(GetKanaVowel(u'ー'), 0);
  EXPECT_EQ(GetKanaVowel(u'a'), 0);

  // The mark lengthens the vowel of the kana before it. With false it becomes the ordinary vowel
  // kana; with true it becomes a placeholder that folds to the same vowel but can be turned back
  // into the mark.
  EXPECT_EQ(ResolveProlongedMark(u'ー', u'カ', false), u'あ');
  EXPECT_EQ(ResolveProlongedMark(u'ー', u'キ', true), 0x3096);
  EXPECT_EQ(ResolveProlongedMark(u'ー', u'ト', true), 0x309F);
  EXPECT_EQ(ResolveProlongedMark(0xFF70, 0xFF76, true), 0x10);  // half-width ka
  EXPECT_EQ(ResolveProlongedMark(0xFF70, 0xFF7A, true), 0x14);  // half-width ko
  // A kana without a vowel has nothing to lengthen, so the mark stays; a character that is not a
  // mark is returned as it is.
  EXPECT_EQ(ResolveProlongedMark(u'ー', u'ン', true), u'ー');
  EXPECT_EQ(ResolveProlongedMark(u'a', u'カ', true), u'a');

  // The placeholder also keeps the width: 0x10 and 0x14 give back the half-width mark, 0x3095 and
  // 0x309F the full-width one. With false they are left alone.
  EXPECT_EQ(RestoreProlongedMark(0x10, true), 0xFF70);
  EXPECT_EQ(RestoreProlongedMark(0x14, true), 0xFF70);
  EXPECT_EQ(RestoreProlongedMark(0x3095, true), u'ー');
  EXPECT_EQ(RestoreProlongedMark(0x309F, true), u'ー');
  EXPECT_EQ(RestoreProlongedMark(0x3095, false), 0x3095);
  EXPECT_EQ(RestoreProlongedMark(u'か', true), u'か');
}

TEST(SearchFolding, FoldsWholeTexts) {
  EXPECT_EQ(Fold(u"Æsop"), Fold(u"aesop"));
  EXPECT_EQ(Fold(u"Œuvre, déjà!"), u"oeuvre deja");
  EXPECT_EQ(Fold(u"Straße"), u"strasse");
  EXPECT_EQ(Fold(u"カー"), Fold(u"かあ"));
  EXPECT_EQ(Fold(u"ｶｰｰ"), u"かああ");  // a run of marks extends the same kana
  EXPECT_EQ(Fold(u"ＡＢＣ１"), u"abc1");
  EXPECT_EQ(Fold(u"一つ"), u"一つ");  // ideographs are compared unchanged
  EXPECT_EQ(Fold(u"ー"), u"");
  // The low 16 bits of 0x13000 are 0x3000, which is foldable, and those of 0x1FF21 are 0xFF21,
  // which folds to a. The parameters must therefore be wider than char16_t.
  EXPECT_FALSE(IsFoldableChar(0x13000));  // no truncation to U+3000
  EXPECT_EQ(FoldCharForSearch(0x1FF21), 0);
}

TEST(SearchFolding, FoldStopsAtTheEndOfTheBuffer) {
  std::array<char16_t, 3> out{};
  // The full result needs six units. The result is the count written, not the count needed, and
  // the second ß is cut after its first s.
  EXPECT_EQ(FoldTextForSearch(u"ßßß", out), 3u);
  EXPECT_EQ(std::u16string_view(out.data(), 3), u"sss");
  EXPECT_EQ(FoldTextForSearch(u"abc", std::span<char16_t>()), 0u);
}

}  // namespace
}  // namespace nubrio
