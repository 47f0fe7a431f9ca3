/*
 * Checks how two index keys are ordered: as plain bytes, by the weights of a byte table or a code
 * table, and with equal weights settled by the bytes. The expectations are rows of keys with a
 * result of -1, 0 or 1, which ExpectOrder runs through CompareKeys under one collation. The last
 * test takes the trimming and single-character helpers by themselves, with and without a weight
 * table.
 */
#include "book/index/KeyComparison.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/book/index/CollationTables.h"

namespace nubrio {
namespace {

using test::CollationTables;

// The size goes along with the pointer, so zero bytes inside a code key count as data instead of
// ending it.
KeyBytes Bytes(const std::string& text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

// Each code takes two bytes, high byte first: 62 becomes 00 3E and 0x4E00 becomes 4E 00.
std::string Codes16(std::initializer_list<uint16_t> codes) {
  std::string out;
  for (uint16_t code : codes) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  }
  return out;
}

TEST(KeyComparison, PlainBytesCutOnlyTheSecondKey) {
  struct Case {
    std::string a;
    std::string b;
    uint32_t limit;
    int expected;
  };
  // A limit of 0 cuts nothing. With limit 2, "abc" as the second key becomes "ab" and ties with
  // "ab", but as the first key it keeps its length and still sorts after it.
  const Case cases[] = {
      {"ab", "abc", 2, 0}, {"abc", "ab", 0, 1},   {"", "", 0, 0},     {"", "a", 0, -1},  {"a", "", 0, 1},
      {"ab", "abc", 0, -1}, {"abd", "abc", 0, 1}, {"abc", "ab", 2, 1}, {"a", "abc", 1, 0}, {"", "abc", 5, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareBytes(Bytes(c.a), Bytes(c.b), c.limit), c.expected) << c.a << " / " << c.b << " " << c.limit;
  }
}

// One table per collation: the keys of each row compare as stated, and in
// the other order as the opposite.
struct KeyRow {
  std::string a;
  std::string b;
  int expected;
  uint32_t limit = 0;
};

void ExpectOrder(const IndexCollation& collation, std::initializer_list<KeyRow> rows, const char* what) {
  for (const KeyRow& row : rows) {
    EXPECT_EQ(CompareKeys(Bytes(row.a), Bytes(row.b), collation, row.limit), row.expected)
        << what << ": " << row.a << " / " << row.b;
    // The limit shortens one side only, so swapping the keys of a limited row would not simply
    // flip the sign.
    if (row.limit == 0) {
      EXPECT_EQ(CompareKeys(Bytes(row.b), Bytes(row.a), collation, 0), -row.expected)
          << what << " reversed: " << row.a << " / " << row.b;
    }
  }
}

TEST(KeyComparison, OrdtWeighsCaseAlikeAndSkipsIgnorableBytes) {
  CollationTables words = test::WordsCollation();
  ExpectOrder(words.Get(),
              {{"bank", "Bank", 0},
               {"co-op", "coop", 0},
               {"-a-", "a", 0},
               {"apple", "banana", -1},
               {"banana", "bank", -1},
               {"zebra", "Zoo", -1},
               {"coop", "co", 1},
               {"ban", "banana", 0, 3},
               {"bank", "banana", 1, 3}},
              "ordt");
  IndexCollation binary = words.Get();
  // Weights still decide first, so apple stays before Bank although 'B' is the smaller byte. Keys
  // of equal weight fall back to their bytes: 'B' (0x42) before 'b' (0x62), '-' (0x2D) before 'o'
  // (0x6F).
  binary.keepBinaryOrder = true;
  ExpectOrder(binary, {{"Bank", "bank", -1}, {"co-op", "coop", -1}, {"bank", "bank", 0}, {"apple", "Bank", -1}},
              "ordt, binary ties");
}

TEST(KeyComparison, WithoutATableBytesFoldForSearch) {
  // Below U+0300 letters fold to their lower-case base letter; punctuation
  // folds to nothing.
  EXPECT_EQ(CompareWeighted(Bytes("\xC9t\xE9"), Bytes("ete"), nullptr, 0, 0), 0);
  EXPECT_EQ(CompareWeighted(Bytes("a!b"), Bytes("ab"), nullptr, 0, 0), 0);
  // As bytes 'B' (0x42) is below 'a' (0x61), hence -1; folded letters would give 1.
  EXPECT_EQ(CompareKeys(Bytes("B"), Bytes("a"), IndexCollation{}, 0), -1) << "no ORDT: plain bytes";
}

TEST(KeyComparison, CodeKeysOfBothWidths) {
  CollationTables wide = test::NamesCollation(false);
  // Æsop is the code of placeholder 3, then E s o p; aesop, AESOP weigh the same.
  const std::string aesopLigature = Codes16({3, 62, 50, 46, 47});
  const std::string aesop = Codes16({32, 36, 50, 46, 47});
  const std::string shouted = Codes16({58, 62, 76, 72, 73});
  const std::string zeno = Codes16({83, 36, 45, 46});
  // Codes 0 and 9 weigh nothing here, so this key ties with the single code 32.
  const std::string ignorable = Codes16({0, 32, 9});
  const std::string beyondTable = Codes16({0x4E00});
  // The limit counts bytes, not codes: 6 cuts the second key of the last row to its first three
  // codes.
  ExpectOrder(wide.Get(),
              {{aesopLigature, aesop, 0},
               {shouted, aesop, 0},
               {aesop, zeno, -1},
               {ignorable, Codes16({32}), 0},
               {Codes16({83}), beyondTable, -1},
               {Codes16({32, 36, 50}), aesop, 0, 6}},
              "2-byte codes");

  CollationTables narrow = test::NamesCollation(true);
  ExpectOrder(narrow.Get(),
              {{std::string{3, 36, 50}, std::string{32, 36, 50}, 0},
               {std::string{58}, std::string{32}, 0},
               {std::string{0, 33}, std::string{33}, 0},
               {std::string{83}, std::string{33}, 1},
               // Code 100 lies beyond the table: it sorts after every code the table weighs.
               {std::string{83}, std::string{100}, -1}},
              "1-byte codes");
}

TEST(KeyComparison, TrimmedLengthAndCharacterWeights) {
  CollationTables words = test::WordsCollation();
  // Only a and b count towards the length; without a table no byte is ignorable and all five
  // count.
  EXPECT_EQ(TrimmedLength(Bytes("--ab-"), words.ordt.data()), 2u);
  EXPECT_EQ(TrimmedLength(Bytes("---"), words.ordt.data()), 0u);
  EXPECT_EQ(TrimmedLength(Bytes("--ab-"), nullptr), 5u);

  const CharWeightContext bytes{words.ordt.data(), 256, false};
  EXPECT_EQ(CompareCharWeights('B', 'b', &bytes), 0);
  EXPECT_LT(CompareCharWeights('a', 'b', &bytes), 0);
  CollationTables names = test::NamesCollation(false);
  const CharWeightContext codes{names.codeWeights.data(), names.shape.codeCount, true};
  EXPECT_EQ(CompareCharWeights(58, 32, &codes), 0);
  EXPECT_GT(CompareCharWeights('b', 'a', nullptr), 0);
}

}  // namespace
}  // namespace nubrio
