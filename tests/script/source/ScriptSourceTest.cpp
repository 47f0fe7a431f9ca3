/*
 * Runs the script scanner over short texts and checks the tokens, their pieces and the position of
 * the source. A provider cuts the text into blocks, ReadText reads one token per call, and a token
 * that crosses blocks is kept as one piece per block, which JoinPieces puts together. Many tests
 * repeat a text with several block sizes, because the tokens must not depend on where blocks end.
 * Others move the source with Rewind and SkipToTagBoundary, or count the blocks that stay loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/MemoryTextBlockProvider.h"
#include "script/source/ScriptScanner.h"
#include "script/source/ScriptSource.h"

namespace nubrio {
namespace {

// One ReadText call as a value that can be compared. For kNoToken the token is -1 and text holds
// the units that the source passed over.
struct Read {
  ReadTextResult result;
  std::int32_t token;
  std::u16string text;
  bool operator==(const Read&) const = default;
};

using T = ScriptScannerToken;

Read Tok(T token, std::u16string text) {
  return {ReadTextResult::kToken, static_cast<std::int32_t>(token), std::move(text)};
}

std::u16string Joined(const ScriptSource& source) {
  StringSlice joined;
  EXPECT_TRUE(source.JoinPieces(joined));
  return std::u16string(joined.View());
}

// Every read until the end of the text, with each token's joined pieces.
std::vector<Read> ReadAll(ScriptSource& source, std::int32_t maximum = ScriptSource::kNoMaximum) {
  std::vector<Read> reads;
  for (;;) {
    std::int32_t token = -1;
    const ReadTextResult result = source.ReadText(token, maximum);
    if (result == ReadTextResult::kEndOfText) {
      return reads;
    }
    // The pieces belong to the token just read, so they are joined before the next ReadText call.
    reads.push_back({result, token, Joined(source)});
    // Stops a source that returns without advancing, which would otherwise loop without end. A
    // text given to ReadAll therefore has to yield no more than 1000 reads.
    if (reads.size() > 1000) {
      ADD_FAILURE() << "the source does not move on";
      return reads;
    }
  }
}

struct Fixture {
  explicit Fixture(std::u16string_view text, std::uint32_t blockSize = 4096)
      : provider(StringSlice(text), blockSize), source(GetScriptScannerDescriptor()) {
    source.SetSource(&provider, 0);
  }
  // Declared before source, which is given its address: members are built in this order and
  // destroyed in reverse.
  MemoryTextBlockProvider provider;
  ScriptSource source;
};

TEST(ScriptSource, TokensDoNotDependOnTheBlockSize) {
  const std::u16string text =
      u"var s = 0x1F + 010 + 1.5e3 + \"a\\\"b\";\r\n"
      u"if (x >>>= .5) { t = 'caf\u00e9\\\\' }\n\r"
      u"y=a!==b&&c||d>=1e-3;";
  // The longest operator wins, so >>>= and !== are one token each, and a carriage return with a
  // line feed is one break in either order. An escaped quote does not end its string. In the
  // second string the two backslashes form a pair, so the quote behind them does end it.
  const std::vector<Read> expected = {
      Tok(T::Identifier, u"var"), Tok(T::Blank, u" "), Tok(T::Identifier, u"s"), Tok(T::Blank, u" "),
      Tok(T::Assign, u"="), Tok(T::Blank, u" "), Tok(T::Hex, u"0x1F"), Tok(T::Blank, u" "),
      Tok(T::Plus, u"+"), Tok(T::Blank, u" "), Tok(T::Octal, u"010"), Tok(T::Blank, u" "),
      Tok(T::Plus, u"+"), Tok(T::Blank, u" "), Tok(T::Real, u"1.5e3"), Tok(T::Blank, u" "),
      Tok(T::Plus, u"+"), Tok(T::Blank, u" "), Tok(T::String, u"\"a\\\"b\""), Tok(T::Semicolon, u";"),
      Tok(T::LineBreak, u"\r\n"),
      Tok(T::Identifier, u"if"), Tok(T::Blank, u" "), Tok(T::OpenParen, u"("), Tok(T::Identifier, u"x"),
      Tok(T::Blank, u" "), Tok(T::UShiftAssign, u">>>="), Tok(T::Blank, u" "), Tok(T::Real, u".5"),
      Tok(T::CloseParen, u")"), Tok(T::Blank, u" "), Tok(T::OpenBrace, u"{"), Tok(T::Blank, u" "),
      Tok(T::Identifier, u"t"), Tok(T::Blank, u" "), Tok(T::Assign, u"="), Tok(T::Blank, u" "),
      Tok(T::String, u"'caf\u00e9\\\\'"), Tok(T::Blank, u" "), Tok(T::CloseBrace, u"}"),
      Tok(T::LineBreak, u"\n\r"),
      Tok(T::Identifier, u"y"), Tok(T::Assign, u"="), Tok(T::Identifier, u"a"), Tok(T::StrictNotEqual, u"!=="),
      Tok(T::Identifier, u"b"), Tok(T::And, u"&&"), Tok(T::Identifier, u"c"), Tok(T::Or, u"||"),
      Tok(T::Identifier, u"d"), Tok(T::GreaterEqual, u">="), Tok(T::Real, u"1e-3"), Tok(T::Semicolon, u";"),
  };
  // Small sizes put block ends inside the numbers, operators and escapes above; 4096 holds the
  // whole text in one block.
  for (std::uint32_t blockSize : {4096u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    Fixture f(text, blockSize);
    EXPECT_EQ(ReadAll(f.source), expected) << "blocks of " << blockSize;
  }
}

TEST(ScriptSource, TokenAcrossBlocksComesAsPieces) {
  // Seven units in blocks of 3 give the pieces abc, def and g.
  Fixture f(u"abcdefg", 3);
  std::int32_t token = -1;
  ASSERT_EQ(f.source.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kToken);
  EXPECT_EQ(token, static_cast<std::int32_t>(T::Identifier));
  ASSERT_EQ(f.source.GetPieceCount(), 3u);
  EXPECT_EQ(f.source.GetPieceText(0), u"abc");
  EXPECT_EQ(f.source.GetPieceText(2), u"g");
  EXPECT_EQ(f.source.GetBufferedLength(), 7u);
  // Drops whole pieces, not units; the last piece here happens to be the single g.
  f.source.DropLastPieces(1);
  EXPECT_EQ(Joined(f.source), u"abcdef");
}

// A token holds the blocks it spans; once it is read past they may go, so a
// long text is read with a bounded number of blocks.
TEST(ScriptSource, BlocksGoOnceNoTokenHoldsThem) {
  // In blocks of one unit this name spans 300 blocks, and they have to stay within reach together
  // while it is the current token.
  const std::u16string name(300, u'n');
  std::u16string text = name;
  for (int i = 0; i < 200; ++i) {
    text += u" a+b";
  }
  Fixture f(text, 1);
  std::int32_t token = -1;
  ASSERT_EQ(f.source.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kToken);
  EXPECT_EQ(f.source.GetPieceCount(), 300u);
  EXPECT_EQ(Joined(f.source), name);
  // Behind the name come 800 tokens of one unit, each in a block of its own. The 300 in the bound
  // allows for the name's blocks, which may still be loaded when the loop starts.
  std::uint32_t mostLoaded = 0;
  while (f.source.ReadText(token, ScriptSource::kNoMaximum) != ReadTextResult::kEndOfText) {
    mostLoaded = std::max(mostLoaded, f.source.GetLoadedCount());
  }
  EXPECT_LE(mostLoaded, 300u + TextBlockCache::kLoadedBlockLimit);
  // By the end no token holds the name's blocks any longer, so the 300 is gone from the bound.
  EXPECT_LE(f.source.GetLoadedCount(), 2 * TextBlockCache::kLoadedBlockLimit);
}

TEST(ScriptSource, TheEndOfTheTextEndsTheTokenItsStateAccepts) {
  struct Case {
    std::u16string_view text;
    Read last;
  };
  // An unclosed string is still a string token when the text ends, even straight after a backslash
  // that has nothing left to escape.
  const Case cases[] = {
      {u"x = 1", Tok(T::Decimal, u"1")},
      {u"s = 'abc", Tok(T::String, u"'abc")},
      {u"s = \"C:\\Docs", Tok(T::String, u"\"C:\\Docs")},
      {u"s = 'ends in \\", Tok(T::String, u"'ends in \\")},
      // A prefix that is no token yet: no token, its text kept.
      {u"x = 1e", {ReadTextResult::kNoToken, -1, u"1e"}},
      {u"x = 0x", {ReadTextResult::kNoToken, -1, u"0x"}},
  };
  for (const Case& c : cases) {
    for (std::uint32_t blockSize : {4096u, 1u, 2u}) {
      Fixture f(c.text, blockSize);
      const std::vector<Read> reads = ReadAll(f.source);
      ASSERT_FALSE(reads.empty());
      EXPECT_EQ(reads.back(), c.last) << std::string(c.text.begin(), c.text.end()) << " in blocks of " << blockSize;
    }
  }
}

TEST(ScriptSource, ALineBreakEndsAStringEarly) {
  Fixture f(u"'abc\ndef'", 2);
  // The string comes back without a closing quote, and the break is a token of its own rather than
  // part of the string. What follows the break is not checked here.
  const std::vector<Read> reads = ReadAll(f.source);
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ(reads[0], Tok(T::String, u"'abc"));
  EXPECT_EQ(reads[1], Tok(T::LineBreak, u"\n"));
}

TEST(ScriptSource, CharactersThatStartNoTokenAreSteppedOver) {
  Fixture f(u"a#\u00e9@b", 2);
  // Each such character comes back alone and the source moves past it, so the b behind them is
  // still found.
  const std::vector<Read> expected = {
      Tok(T::Identifier, u"a"),
      {ReadTextResult::kNoToken, -1, u"#"},
      {ReadTextResult::kNoToken, -1, u"\u00e9"},
      {ReadTextResult::kNoToken, -1, u"@"},
      Tok(T::Identifier, u"b"),
  };
  EXPECT_EQ(ReadAll(f.source), expected);
}

TEST(ScriptSource, AMaximumStopsBeforeCjkAndNonJoiners) {
  // Identifiers do not take these characters; string tokens do, so a limited
  // scan of a string shows where it has to stop.
  const std::u16string text = u"'ab\u4e2d\u6587cd\u200Cef'";
  for (std::uint32_t blockSize : {4096u, 1u, 3u}) {
    Fixture f(text, blockSize);
    // The maximum of 30 exceeds the whole text of 11 units, so these stops come from the
    // characters and not from the length. After a stop the scanner starts anew and no longer knows
    // that it was in a string: cd is read as an identifier, and the last quote opens a new string
    // that the end of the text ends.
    const std::vector<Read> expected = {
        Tok(T::String, u"'ab"),
        {ReadTextResult::kNoToken, -1, u"\u4e2d"},
        {ReadTextResult::kNoToken, -1, u"\u6587"},
        Tok(T::Identifier, u"cd"),
        {ReadTextResult::kNoToken, -1, u"\u200C"},
        Tok(T::Identifier, u"ef"),
        Tok(T::String, u"'"),
    };
    EXPECT_EQ(ReadAll(f.source, 30), expected) << "blocks of " << blockSize;
  }
  // Here the length itself is the limit: five units, then the rest, although the blocks end after
  // 3 and 6.
  Fixture f(u"abcdefgh", 3);
  const std::vector<Read> expected = {Tok(T::Identifier, u"abcde"), Tok(T::Identifier, u"fgh")};
  EXPECT_EQ(ReadAll(f.source, 5), expected);
}

TEST(ScriptSource, PositionsAndRewinding) {
  Fixture f(u"ab cd", 2);
  std::int32_t token = -1;
  EXPECT_EQ(f.source.GetPosition(), 0u);
  // Looking at the next character does not move the source: the read below still starts at the a
  // and ends at 2.
  EXPECT_EQ(f.source.PeekChar(), u'a');
  ASSERT_EQ(f.source.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kToken);
  EXPECT_EQ(f.source.GetPosition(), 2u);
  ASSERT_EQ(f.source.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kToken);
  EXPECT_EQ(f.source.GetPosition(), 3u);
  // Rewind takes a position from the start of the text, not a distance. Position 1 lies inside ab,
  // and reading from there gives b alone.
  f.source.Rewind(1);
  ASSERT_EQ(f.source.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kToken);
  EXPECT_EQ(Joined(f.source), u"b");
  // Position 5 is the end of the text, where PeekChar gives 0.
  f.source.Rewind(5);
  EXPECT_EQ(f.source.PeekChar(), 0);
  EXPECT_EQ(f.source.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kEndOfText);
}

// Positions inside a block that maps one to one are counted rather than
// asked for; they must be the ones the provider gives, in the first block
// and past it, at block ends and after a rewind.
TEST(ScriptSource, CountedPositionsAreTheMappedOnes) {
  // Says for each block that it maps one to one, which lets the source count. Fixture uses
  // MemoryTextBlockProvider with its own answer and supplies the positions to compare with.
  struct CountedProvider : MemoryTextBlockProvider {
    using MemoryTextBlockProvider::MemoryTextBlockProvider;
    bool MapsOneToOne(std::uint32_t /*key*/, std::uint32_t /*parameter*/) override { return true; }
  };
  const std::u16string text = u"var ab = 'c\u4e2dd' + x1;\nreturn ab";
  for (std::uint32_t blockSize : {4096u, 1u, 3u, 7u}) {
    // A maximum of 2 cuts the longer tokens short and so gives more stops at which the positions
    // are compared.
    for (std::int32_t maximum : {ScriptSource::kNoMaximum, 2}) {
      CountedProvider counted(StringSlice(text), blockSize);
      Fixture mapped(text, blockSize);
      ScriptSource source(GetScriptScannerDescriptor());
      source.SetSource(&counted, 0);
      std::int32_t token = -1;
      while (source.ReadText(token, maximum) != ReadTextResult::kEndOfText) {
        // The two sources read in step, so one that ends before the other has split the text
        // differently.
        ASSERT_NE(mapped.source.ReadText(token, maximum), ReadTextResult::kEndOfText);
        ASSERT_EQ(source.GetPosition(), mapped.source.GetPosition()) << "blocks of " << blockSize;
      }
      source.Rewind(5);
      // Asked once before and once after PeekChar, since looking at the character must not shift
      // the position.
      EXPECT_EQ(source.GetPosition(), 5u);
      EXPECT_EQ(source.PeekChar(), u'b');
      EXPECT_EQ(source.GetPosition(), 5u);
    }
  }
}

// The last piece of a token is kept when the block it lies in goes (a
// rewind, a skip to a tag's end).
TEST(ScriptSource, PiecesOutliveTheirBlock) {
  for (std::uint32_t blockSize : {4096u, 2u}) {
    Fixture f(u"abc def", blockSize);
    std::int32_t token = -1;
    ASSERT_EQ(f.source.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kToken);
    f.source.Rewind(4);
    EXPECT_EQ(Joined(f.source), u"abc");
    EXPECT_EQ(f.source.PeekChar(), u'd');
    // In blocks of 2 the token lies in "ab" and in the block made of c and the blank, so its last
    // piece is c. An index equal to the piece count is allowed and gives an empty text.
    EXPECT_EQ(f.source.GetPieceText(f.source.GetPieceCount() - 1), blockSize == 2 ? u"c" : u"abc");
    EXPECT_TRUE(f.source.GetPieceText(f.source.GetPieceCount()).empty());
  }
}

TEST(ScriptSource, GetTokenCodeAnswersRealTokensOnly) {
  // An empty text is enough, since the lookup goes by the token number alone and needs no read
  // before it.
  Fixture f(u"");
  std::uint32_t code = 0;
  bool valueKind = false;
  EXPECT_TRUE(f.source.GetTokenCode(static_cast<std::int32_t>(T::String), code, valueKind));
  EXPECT_EQ(code, 77u);
  EXPECT_TRUE(valueKind);
  EXPECT_TRUE(f.source.GetTokenCode(static_cast<std::int32_t>(T::Plus), code, valueKind));
  EXPECT_EQ(code, 48u);
  EXPECT_FALSE(valueKind);
  // Blank is a token of the scanner but has no code to give. -1, the value used for no token, and
  // 1000 must be refused as well and not used as an index.
  EXPECT_FALSE(f.source.GetTokenCode(static_cast<std::int32_t>(T::Blank), code, valueKind));
  EXPECT_FALSE(f.source.GetTokenCode(-1, code, valueKind));
  EXPECT_FALSE(f.source.GetTokenCode(1000, code, valueKind));
}

TEST(ScriptSource, SkipToTagBoundary) {
  struct Case {
    std::u16string_view text;
    bool found;
    std::uint32_t position;
  };
  // position is where the source stands afterwards. In "ab cd<e" it goes back from the < at 5 to
  // the blank at 2, and with no blank it stays at the <. Without a tag character it runs to the
  // end and gives false.
  const Case cases[] = {
      {u"<b>", true, 0},             // already at "<"
      {u"abc>def", true, 4},         // past the ">"
      {u"ab cd<e", true, 2},         // back to the first white space before "<"
      {u"abcd<e", true, 4},          // at the "<"
      {u"abc", false, 3},
  };
  for (const Case& c : cases) {
    for (std::uint32_t blockSize : {4096u, 1u, 2u}) {
      Fixture f(c.text, blockSize);
      EXPECT_EQ(f.source.SkipToTagBoundary(), c.found);
      EXPECT_EQ(f.source.GetPosition(), c.position) << std::string(c.text.begin(), c.text.end());
    }
  }
  // Just after a token that ended with ">" the source is at a boundary.
  Fixture f(u">x", 1);
  std::int32_t token = -1;
  ASSERT_EQ(f.source.ReadText(token, ScriptSource::kNoMaximum), ReadTextResult::kToken);
  // Nothing is skipped here, although no tag character follows: the token just read ended with >,
  // and that is what counts. A search onward from the x would run to the end and give false, as it
  // does for abc.
  EXPECT_TRUE(f.source.SkipToTagBoundary());
  EXPECT_EQ(f.source.GetPosition(), 1u);
}

}  // namespace
}  // namespace nubrio
