#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keywords/TableLexer.h"
#include "tests/core/keywords/lexer/TestScanner.h"

namespace nubrio {
namespace {

using Token = TestScannerToken;

struct Scanned {
  std::int32_t token;
  std::u16string text;
  bool operator==(const Scanned&) const = default;
};

Scanned Tok(Token token, std::u16string text) { return {static_cast<std::int32_t>(token), std::move(text)}; }

// Scans the whole text in the given mode, switching modes as the token rows
// say, the way the readers that own such tables drive the lexer.
std::vector<Scanned> ScanAll(std::u16string_view text, TestScannerMode mode) {
  TableLexer lexer;
  lexer.Init(GetTestScannerDescriptor());
  lexer.SetState(static_cast<std::uint32_t>(mode));
  std::vector<Scanned> out;
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t start = position;
    std::size_t budget = SIZE_MAX;
    std::int32_t token = -2;
    (void)lexer.Scan(text, position, budget, token);
    out.push_back({token, std::u16string(text.substr(start, position - start))});
    if (token < 0 || position == start) {
      break;
    }
    const LexerTokenRow& row = lexer.Tokens()[static_cast<std::size_t>(token)];
    if ((row.kind & kLexerTokenSwitchesMode) != 0) {
      lexer.SetState(row.nextMode);
    }
  }
  return out;
}

TEST(TableLexer, ScansTokensAndSwitchesModes) {
  std::vector<Scanned> expected = {
      Tok(Token::Open, u"a<b<<%"),     Tok(Token::Name, u"x1"),     Tok(Token::Blank, u" \t"),
      Tok(Token::ShiftAssign, u"<<="), Tok(Token::Shift, u"<<"),    Tok(Token::LessEqual, u"<="),
      Tok(Token::Less, u"<"),          Tok(Token::Percent, u"%"),   Tok(Token::Wide, u"\u00e9\u4e2d"),
      Tok(Token::Close, u"%>"),        Tok(Token::Final, u"tail<"),
  };
  EXPECT_EQ(ScanAll(u"a<b<<%x1 \t<<=<<<=<%\u00e9\u4e2d%>tail<", TestScannerMode::Literal), expected);
}

TEST(TableLexer, StopsBeforeACharacterWithoutTransition) {
  TableLexer lexer;
  lexer.Init(GetTestScannerDescriptor());
  lexer.SetState(static_cast<std::uint32_t>(TestScannerMode::Script));
  std::u16string_view text = u"#x";
  std::size_t position = 0;
  std::size_t budget = 10;
  std::int32_t token = 0;
  EXPECT_EQ(lexer.Scan(text, position, budget, token), TableLexer::ScanResult::Ended);
  EXPECT_EQ(token, -1);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(budget, 10u);
  EXPECT_EQ(lexer.State(), 0);
}

TEST(TableLexer, StatePersistsAcrossPiecesAndModeSwitches) {
  TableLexer lexer;
  lexer.Init(GetTestScannerDescriptor());
  EXPECT_EQ(lexer.Mode(), static_cast<std::uint32_t>(TestScannerMode::Literal));
  std::size_t budget = 100;
  std::int32_t token = 0;

  // The text runs out inside a literal: the token so far is the final
  // literal, and the next piece continues the same token.
  std::u16string_view first = u"abc<";
  std::size_t position = 0;
  EXPECT_EQ(lexer.Scan(first, position, budget, token), TableLexer::ScanResult::NeedMore);
  EXPECT_EQ(token, static_cast<std::int32_t>(Token::Final));
  EXPECT_EQ(position, 4u);
  std::u16string_view second = u"%rest";
  position = 0;
  EXPECT_EQ(lexer.Scan(second, position, budget, token), TableLexer::ScanResult::Ended);
  EXPECT_EQ(token, static_cast<std::int32_t>(Token::Open));
  EXPECT_EQ(position, 1u);
  EXPECT_EQ(budget, 95u);
  EXPECT_EQ(lexer.State(), 0);
  EXPECT_EQ(lexer.LastToken(), static_cast<std::int32_t>(Token::Open));
}

TEST(TableLexer, BudgetEndsAScanInItsState) {
  TableLexer lexer;
  lexer.Init(GetTestScannerDescriptor());
  lexer.SetState(static_cast<std::uint32_t>(TestScannerMode::Script));
  std::u16string_view text = u"abcdef";
  std::size_t position = 0;
  std::size_t budget = 3;
  std::int32_t token = 0;
  EXPECT_EQ(lexer.Scan(text, position, budget, token), TableLexer::ScanResult::Ended);
  EXPECT_EQ(token, static_cast<std::int32_t>(Token::Name));
  EXPECT_EQ(position, 3u);
  EXPECT_EQ(budget, 0u);
  EXPECT_NE(lexer.State(), 0);
  // A budget of zero consumes nothing.
  EXPECT_EQ(lexer.Scan(text, position, budget, token), TableLexer::ScanResult::Ended);
  EXPECT_EQ(position, 3u);
}

}  // namespace
}  // namespace nubrio
