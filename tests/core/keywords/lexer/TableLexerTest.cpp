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

// A break ends a scan before it as a spent budget does, leaving the rest of
// the budget; a scan that starts at one takes it alone, or nothing when the
// token already has characters.
TEST(TableLexer, ABreakEndsAScanLikeABudget) {
  struct Case {
    std::size_t from;
    bool takeBreakAlone;
    std::size_t to;
    TableLexer::ScanResult result;
  };
  constexpr auto kEnded = TableLexer::ScanResult::Ended;
  const Case cases[] = {{0, true, 2, kEnded},  {0, false, 2, kEnded}, {1, true, 2, kEnded},
                        {2, true, 3, kEnded},  {2, false, 2, kEnded},
                        // No break: the text ends within the token.
                        {3, true, 5, TableLexer::ScanResult::NeedMore}};
  const std::u16string_view text = u"ab\u4e2dcd";
  for (const Case& c : cases) {
    TableLexer lexer;
    lexer.Init(GetTestScannerDescriptor());
    std::size_t position = c.from;
    std::size_t budget = 10;
    std::int32_t token = -2;
    const auto breaks = [](char16_t unit) { return unit == u'\u4e2d'; };
    EXPECT_EQ(lexer.ScanToBreak(text, position, budget, token, breaks, c.takeBreakAlone), c.result) << c.from;
    EXPECT_EQ(position, c.to) << c.from;
    EXPECT_EQ(budget, 10 - (c.to - c.from)) << c.from;
    EXPECT_EQ(token, c.to > c.from ? static_cast<std::int32_t>(Token::Final) : -1) << c.from;
  }
}

}  // namespace
}  // namespace nubrio
