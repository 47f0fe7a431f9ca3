/*
 * Tests dictionary lookup, spelling suggestions, inflection rules and interactions between entries
 * against a small generated lexicon. The fixture writes that book twice, with spelling data and
 * without. Tests are tables of cases that Expect runs one after another, comparing exit code and
 * output. A search that finds nothing prints "none" and exits with 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/gen/LexiconFixture.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/tools/ToolRun.h"

namespace nubrio::tool {
namespace {

// Lines written on one line with '|' between them.
std::string Lines(std::string text) {
  // Lets a case hold output of several lines in one literal; a '|' that belongs to the output
  // itself could not be expressed.
  for (char& c : text) {
    if (c == '|') c = '\n';
  }
  return text + "\n";
}

// The words are the full command line and must not be empty, as failure messages quote the first
// and the last. The output is written in the form that Lines expands.
struct Case {
  std::vector<std::string> words;
  int exitCode;
  const char* out;
};

class LookupCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    test::BuildLexiconBook().WriteTo(m_root / "lex.pdb");
    test::BuildLexiconBook(test::LexiconVariant::kNoSpell).WriteTo(m_root / "lex-nospell.pdb");
  }
  [[nodiscard]] std::string Book(const char* name = "lex.pdb") const { return (m_root / name).string(); }
  // Uses EXPECT, not ASSERT, so a failing case does not hide the ones after it.
  void Expect(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      ToolResult run = RunTool(c.words);
      EXPECT_EQ(run.exitCode, c.exitCode) << c.words[0] << " " << c.words.back();
      EXPECT_EQ(run.out, Lines(c.out)) << c.words[0] << " " << c.words.back();
    }
  }

  test::TempDeviceRoot m_root;
};

TEST_F(LookupCommands, LooksWordsUpWithTheirInflectionsAndCompounds) {
  // The number is that of the entry. "bank" matches two headwords that differ in what follows the
  // word, and "arbeitsplatz" leads to its first part. "banked" fails although "walked" works, so
  // an ending is not simply stripped from whatever carries it.
  Expect({
      {{"lookup", Book(), "bank"}, 0, "2 bank \"bank\xC2\xB9\"|3 bank \"bank (5)\""},
      {{"lookup", Book(), "colour"}, 0, "5 color \"color\""},
      {{"lookup", Book(), "cities"}, 0, "4 city \"city\""},
      {{"lookup", Book(), "walked"}, 0, "8 walk \"walk\""},
      {{"lookup", Book(), "arbeitsplatz"}, 0, "1 arbeit \"arbeit\""},
      {{"lookup", Book(), "banked"}, 1, "none"},
  });
}

TEST_F(LookupCommands, SuggestsSpellingsBestFirst) {
  // "colou" lacks one letter of "colour" and differs from "color" in its last, and the former is
  // listed first. The book without spelling data gives the same "none" as a word with no near
  // match.
  Expect({
      {{"suggest", Book(), "aple"}, 0, "0 apple"},
      {{"suggest", Book(), "bnak"}, 0, "2 bank"},
      {{"suggest", Book(), "colou"}, 0, "6 colour|5 color"},
      {{"suggest", Book(), "qqqq"}, 1, "none"},
      {{"suggest", Book("lex-nospell.pdb"), "aple"}, 1, "none"},
  });
}

TEST_F(LookupCommands, SpellingUnitsAndScores) {
  // A score of 0 is still a result and exits with 0, unlike missing spelling data. Equal words
  // score 500.
  Expect({
      {{"spell-units", Book(), "aple"}, 0, "a p l e"},
      {{"spell-score", Book(), "apple", "apple"}, 0, "500"},
      {{"spell-score", Book(), "zebra", "apple"}, 0, "0"},
      {{"spell-score", Book(), "aple", "apple"}, 0, "385"},
      {{"spell-units", Book("lex-nospell.pdb"), "aple"}, 1, "none"},
  });
}

TEST_F(LookupCommands, InflectionRulesBothWays) {
  // The letters after <2> are an ending read backwards, those after <3> what replaces it: "cities"
  // loses s, e, i and gains y. With --inflect the rule runs the other way, so "city" loses y and
  // gains "ies". "walkes" does not end in "ed", hence no result.
  Expect({
      {{"infl-rule", "cities", "<2>sei<3>y"}, 0, "city"},
      {{"infl-rule", "--inflect", "city", "<2>sei<3>y"}, 0, "cities"},
      {{"infl-rule", "--inflect", "walk", "<2>de<3>"}, 0, "walked"},
      {{"infl-rule", "walkes", "<2>de<3>"}, 1, "none"},
  });
  EXPECT_EQ(RunTool({"infl-rule", "walk", "<2>de<300>"}).exitCode, 2);
}

TEST_F(LookupCommands, InteractionsBetweenItems) {
  // Pairs are reported in the order the items are given. Aspirin and ibuprofen are both nsaid and
  // give no line, and a repeated aspirin does not report its pair again. "none" and "error" share
  // exit code 1, so the text is what tells them apart.
  Expect({
      {{"interact", Book(), "aspirin", "warfarin", "ibuprofen"},
       0,
       "aspirin x warfarin: nsaid / anticoagulant: bleeding risk|"
       "warfarin x ibuprofen: anticoagulant / nsaid: bleeding risk"},
      {{"interact", Book(), "aspirin", "warfarin", "aspirin"},
       0,
       "aspirin x warfarin: nsaid / anticoagulant: bleeding risk"},
      {{"interact", Book(), "aspirin"}, 1, "none"},
      {{"interact", Book(), "aspirin", "tylenol"}, 1, "error"},
  });
}

}  // namespace
}  // namespace nubrio::tool
