#include "book/index/KeyCodes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "book/index/LigatureTable.h"
#include "tests/book/index/CollationTables.h"

namespace nubrio {
namespace {

using Codes = std::vector<uint32_t>;

std::span<const uint8_t> Units(const std::u16string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2};
}

Codes ReadCodes(std::span<const uint8_t> bytes, uint32_t width) {
  Codes codes;
  for (size_t i = 0; i + width <= bytes.size(); i += width) {
    codes.push_back(width == 1 ? bytes[i] : uint32_t{bytes[i]} << 8 | bytes[i + 1]);
  }
  return codes;
}

Codes Map(const IndexCollation& collation, std::span<const uint8_t> key, int32_t codePage, CodeMapping* out = nullptr) {
  std::array<uint8_t, 256> buffer{};
  CodeMapping mapping = MapKeyToCodes(key, codePage, buffer, collation);
  if (out != nullptr) *out = mapping;
  return ReadCodes(std::span<const uint8_t>(buffer).first(std::min<size_t>(mapping.size, buffer.size())),
                   collation.CodeWidth());
}

std::u16string Decode(const IndexCollation& collation, const Codes& codes, size_t capacity = 64) {
  std::vector<uint8_t> bytes;
  for (uint32_t code : codes) {
    if (!collation.oneByteCodes) bytes.push_back(static_cast<uint8_t>(code >> 8));
    bytes.push_back(static_cast<uint8_t>(code));
  }
  std::u16string out(capacity, u'\0');
  out.resize(DecodeCodes(bytes, collation, out));
  return out;
}

// a = 32 ... z = 57, A = 58 ... Z = 83; the extra characters from 84 on.
constexpr uint32_t kA = 32;
constexpr uint32_t kCapitalA = 58;
uint32_t Lower(char c) { return kA + static_cast<uint32_t>(c - 'a'); }
uint32_t Upper(char c) { return kCapitalA + static_cast<uint32_t>(c - 'A'); }

TEST(KeyCodes, LigaturesSplitIntoTheirPlaceholderAndDecodeBack) {
  test::CollationTables names = test::NamesCollation(false);
  const IndexCollation collation = names.Get();
  const Codes aesop = {3, Upper('E'), Lower('s'), Lower('o'), Lower('p')};
  EXPECT_EQ(Map(collation, Units(u"\u00C6sop"), 65002), aesop);
  EXPECT_EQ(Decode(collation, aesop), u"\u00C6sop");
  EXPECT_EQ(Map(collation, Units(u"\u0153il"), 65002), (Codes{2, Lower('e'), Lower('i'), Lower('l')}));
  EXPECT_EQ(Decode(collation, {5, Lower('s')}), u"\u00DF");
  // The same text in UTF-8 and in Windows-1252.
  const std::string utf8 = "\xC3\x86sop";
  EXPECT_EQ(Map(collation, {reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()}, 65001), aesop);
  const uint8_t latin[] = {0xC6, 's', 'o', 'p'};
  EXPECT_EQ(Map(collation, latin, 1252), aesop);
  // A placeholder without its second letter stays what its code stands for.
  EXPECT_EQ(Decode(collation, {3, Lower('s')}), std::u16string(u"\u0003s"));
}

TEST(KeyCodes, CharactersWithoutACodeUseTheirFoldedFormOrAreUnmappable) {
  test::CollationTables names = test::NamesCollation(false, u"\u0160");
  const IndexCollation wide = names.Get();
  // Windows-1252 reads 0x8A as Š (code 84 here) and 0x80 as the euro sign,
  // which the folding tables do not cover: it keeps its own value.
  const uint8_t latin[] = {0x8A, 0x80, 'a'};
  EXPECT_EQ(Map(wide, latin, 1252), (Codes{84, 0x20AC, kA}));
  // É has no code: its folded form e has.
  EXPECT_EQ(Map(wide, Units(u"\u00C9t\u00E9"), 65002), (Codes{Lower('e'), Lower('t'), Lower('e')}));

  CodeMapping mapping;
  EXPECT_EQ(Map(wide, Units(u"a\u4E00"), 65002, &mapping), (Codes{kA, 0x4E00}));
  EXPECT_FALSE(mapping.unmappable) << "2-byte codes keep characters the tables do not fold";
  EXPECT_EQ(Map(wide, Units(u"\uAC00"), 65002, &mapping), (Codes{0xAC00}));
  EXPECT_FALSE(mapping.unmappable) << "Hangul keeps its own value";
  EXPECT_EQ(Map(wide, Units(u"a\u0416"), 65002, &mapping), (Codes{kA, 0x0416}));

  test::CollationTables narrowTables = test::NamesCollation(true);
  const IndexCollation narrow = narrowTables.Get();
  EXPECT_EQ(Map(narrow, Units(u"a\u4E00b"), 65002, &mapping), (Codes{kA, 0, Lower('b')}));
  EXPECT_TRUE(mapping.unmappable);
  EXPECT_EQ(Map(narrow, Units(u"\uAC00"), 65002, &mapping), (Codes{0}));
  EXPECT_TRUE(mapping.unmappable);
  // A foldable character whose folded form has no code either.
  EXPECT_EQ(Map(narrow, Units(u"\u3042"), 65002, &mapping), (Codes{0}));
  EXPECT_TRUE(mapping.unmappable);
}

TEST(KeyCodes, ProlongedSoundMarksBecomeTheVowelOfTheKanaBefore) {
  // か, あ, the full-width placeholder of あ and the half-width one (0x10,
  // among the first 32 codes).
  test::CollationTables kana = test::NamesCollation(false, u"\u304B\u3042\u3095");
  const IndexCollation withPlaceholder = kana.Get();
  const uint32_t ka = 84;
  const uint32_t a = 85;
  const uint32_t placeholder = 86;
  EXPECT_EQ(Map(withPlaceholder, Units(u"\u30AB\u30FC"), 65002), (Codes{ka, placeholder}));
  EXPECT_EQ(Decode(withPlaceholder, {ka, placeholder}), u"\u304B\u30FC");
  EXPECT_EQ(Map(withPlaceholder, Units(u"\uFF76\uFF70"), 65002), (Codes{ka, 0x10}));
  EXPECT_EQ(Decode(withPlaceholder, {ka, 0x10}), u"\u304B\uFF70");
  // A mark after a character without a vowel stays a mark (folded to nothing: code 0).
  EXPECT_EQ(Map(withPlaceholder, Units(u"x\u30FC"), 65002), (Codes{Lower('x'), 0}));

  // Without the placeholder's own code the mark takes its vowel's: カー is かあ.
  test::CollationTables plain = test::NamesCollation(false, u"\u304B\u3042");
  EXPECT_EQ(Map(plain.Get(), Units(u"\u30AB\u30FC"), 65002), (Codes{ka, a}));
}

TEST(KeyCodes, SignificantLengthEndsAtTheLastWeighedCharacter) {
  test::CollationTables names = test::NamesCollation(false);
  CodeMapping mapping;
  // '-' folds to nothing: code 0, which weighs nothing.
  (void)Map(names.Get(), Units(u"ab--"), 65002, &mapping);
  EXPECT_EQ(mapping.significantLength, 4u);
  test::CollationTables narrow = test::NamesCollation(true);
  (void)Map(narrow.Get(), Units(u"a\u4E00-"), 65002, &mapping);
  EXPECT_EQ(mapping.significantLength, 6u) << "after an unmappable character every character counts";
}

TEST(KeyCodes, OutputIsBoundedWhileTheSizeCountsEveryCode) {
  test::CollationTables names = test::NamesCollation(false);
  std::array<uint8_t, 4> small{};
  CodeMapping mapping = MapKeyToCodes(Units(u"abcdef"), 65002, small, names.Get());
  EXPECT_EQ(mapping.size, 12u);
  EXPECT_EQ(ReadCodes(small, 2), (Codes{kA, kA + 1}));
  EXPECT_EQ(Decode(names.Get(), {kA, kA + 1, kA + 2}, 3), u"ab") << "one unit short of the capacity";
  EXPECT_EQ(Decode(names.Get(), {kA}, 0), u"");
}

TEST(KeyCodes, FindCodeOfChar) {
  test::CollationTables names = test::NamesCollation(false);
  EXPECT_EQ(FindCodeOfChar(names.Get(), u'a'), 32);
  EXPECT_EQ(FindCodeOfChar(names.Get(), u'Z'), 83);
  EXPECT_EQ(FindCodeOfChar(names.Get(), u'%'), -1);
  EXPECT_EQ(FindCodeOfChar(IndexCollation{}, u'a'), -1);
  // The index's ASCII table answers as the scan does, the first code first.
  test::CollationTables doubled = test::NamesCollation(false, u"ab\u00E9");
  AsciiCodes ascii;
  int32_t code = 0;
  EXPECT_FALSE(ascii.Find(u'a', code)) << "not built";
  ascii.Build(doubled.Get());
  for (char16_t c = 0; c < 128; ++c) {
    ASSERT_TRUE(ascii.Find(c, code));
    EXPECT_EQ(code, FindCodeOfChar(doubled.Get(), c)) << static_cast<int>(c);
  }
  EXPECT_FALSE(ascii.Find(u'\u00E9', code));
}

TEST(LigatureTable, SubstitutesBothWaysWithinTheOutput) {
  const std::vector<uint8_t> table = {'o', 'e', 0x9C, 0, 'a', 'e', 0xE6, 0, 0xDF, 0, 's', 's'};
  struct Case {
    std::string in;
    bool forward;
    std::string out;
  };
  const Case cases[] = {
      {"oeuvre", true, "\x9Cuvre"}, {"caesar", true, "c\xE6sar"}, {"\x9Cuvre", false, "oeuvre"},
      {"stra\xDF" "e", true, "strasse"}, {"strasse", false, "stra\xDF" "e"}, {"oe", false, "oe"},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 32> out{};
    LigatureResult result = SubstituteLigatures(
        {reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size()}, out, table, c.forward);
    EXPECT_TRUE(result.complete) << c.in;
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<ptrdiff_t>(result.size)), c.out) << c.in;
  }
  // Two entries for one byte both write; neither may pass the output.
  const std::vector<uint8_t> doubled = {'x', 0, 'a', 'b', 'x', 0, 'c', 'd'};
  std::array<uint8_t, 3> out{};
  const uint8_t in[] = {'x', 'x'};
  LigatureResult result = SubstituteLigatures(in, out, doubled, true);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.size, 3u);
  EXPECT_EQ(std::string(out.begin(), out.end()), "abc");
}

}  // namespace
}  // namespace nubrio
