/*
 * Checks a scanner that reads a text by moving a cursor and leaving what it read as the view. A
 * caller reads a token, looks at the view, and moves the cursor to the view's end before the next
 * read; moving it to the view's start reads the same place again. Offsets of views, marks and
 * cursor are in bytes, two per UTF-16 unit.
 */
#include <gtest/gtest.h>

#include "core/text/TextScanner.h"
#include "tests/core/text/TextTestUtil.h"

namespace nubrio {
namespace {

using test::ViewWide;

TEST(TextScanner, ReadsTokensInTurn) {
  TextScanner scanner(TextString(u"  width = -12 \"a\\\"b\" name_1:x.y-z 'open"));
  scanner.ReadIdentifier(true);
  EXPECT_EQ(ViewWide(scanner), u"width");
  scanner.MoveCursorToEnd();
  scanner.ReadWord();
  EXPECT_EQ(ViewWide(scanner), u"=");
  scanner.MoveCursorToEnd();
  scanner.ReadInteger();
  EXPECT_EQ(ViewWide(scanner), u"-12");
  scanner.MoveCursorToEnd();
  EXPECT_TRUE(scanner.ReadQuoted());
  // The view lies between the quotes, with the backslash left in. It ends at the closing quote,
  // which has to be stepped over separately.
  EXPECT_EQ(ViewWide(scanner), u"a\\\"b");
  scanner.MoveCursorToEnd();
  scanner.NextChar();  // past the closing quote
  scanner.ReadIdentifier(false);
  EXPECT_EQ(ViewWide(scanner), u"name_1:x.y-z");
  scanner.MoveCursorToEnd();
  EXPECT_FALSE(scanner.ReadQuoted());  // never closed
  EXPECT_TRUE(scanner.IsViewEmpty());
  EXPECT_EQ(scanner.GetViewStart(), scanner.GetByteLength());

  TextScanner digits(TextString(u"123"));
  digits.ReadDigits();
  EXPECT_EQ(ViewWide(digits), u"123");
  EXPECT_TRUE(digits.IsOk());
  digits.MoveCursorToEnd();
  // Reading up to the end is no error; a read that starts there sets the condition.
  digits.ReadWord();
  EXPECT_TRUE(digits.IsViewEmpty());
  EXPECT_EQ(digits.GetCondition(), TextCondition::kEndOfText);

  TextScanner notIdentifier(TextString(u"9abc"));
  notIdentifier.ReadIdentifier(true);
  EXPECT_TRUE(notIdentifier.IsViewEmpty());
  TextScanner sign(TextString(u"- 5"));
  sign.ReadInteger();
  EXPECT_EQ(ViewWide(sign), u"- 5");
  TextScanner noDigits(TextString(u"-x"));
  noDigits.ReadInteger();
  EXPECT_TRUE(noDigits.IsViewEmpty());
}

TEST(TextScanner, ReadsAttributeValuesAndBalancedRuns) {
  TextScanner quoted(TextString(u" \"a b>c\" x"));
  // A '>' ends the value even inside quotes.
  quoted.ReadAttributeValue();
  EXPECT_EQ(ViewWide(quoted), u"a b");
  TextScanner bare(TextString(u"value>rest"));
  bare.ReadAttributeValue();
  EXPECT_EQ(ViewWide(bare), u"value");

  TextScanner call(TextString(u"f(a, \"(\", g(b)) tail"));
  call.SkipBlanks();
  call.NextChar();  // consume 'f'
  call.NextChar();  // and '('
  // Starts inside the first '(' at depth 0. The quoted '(' is skipped and the pair of g(b) cancels
  // out, so the last ')' closes the run and 0 is returned.
  EXPECT_EQ(call.ReadBalanced('(', ')', 0, false), 0);
  EXPECT_EQ(ViewWide(call), u"a, \"(\", g(b)");
  call.MoveCursorToViewStart();
  EXPECT_EQ(call.ReadBalanced('(', ')', 0, true), 1);  // stops at the nested '('
  // The text has three '(' and two ')', which leaves one open.
  EXPECT_EQ(call.FindMatchingClose('(', ')', false), 1);  // the quoted '(' counts here

  TextScanner unclosed(TextString(u"a(b"));
  EXPECT_EQ(unclosed.FindMatchingClose('(', ')', false), 1);
  EXPECT_TRUE(unclosed.IsViewEmpty());
}

TEST(TextScanner, ReadsTextRunsWithEntities) {
  TextScanner text(TextString(u"  ...Caf\u00E9&amp;Co&#233; !"));
  // Leading blanks and dots are skipped. Without entities the run stops at '&'; with them "&#233;"
  // counts as part of the word and the blank ends the run.
  text.ReadText(false);
  EXPECT_EQ(ViewWide(text), u"Caf\u00E9");
  text.MoveCursorToViewStart();
  text.ReadText(true);
  EXPECT_EQ(ViewWide(text), u"Caf\u00E9&amp;Co&#233;");
}

TEST(TextScanner, MatchesWildcards) {
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    bool matches;
    const char16_t* matched;
    uint32_t hash;
  };
  const Case cases[] = {
      {u"abcdef", u"a?c", true, u"abc", 0},
      {u"<a><b>", u"<*>", true, u"<a>", 0},
      {u"abxbc", u"a*bc", true, u"abxbc", 0},
      {u"chapter7.htm", u"CHAPTER#.*", true, u"chapter7.", '7'},
      {u"a*b", u"a\\*b", true, u"a*b", 0},
      {u"axb", u"a\\*b", false, u"", 0},
      {u"ab", u"abc", false, u"", 0},
      {u"x#1y2", u"*#?#", true, u"x#1", '1'},  // the star takes as little as it can
  };
  for (const Case& c : cases) {
    TextScanner scanner{TextString(c.text)};
    // The nonzero start shows that a match without '#' sets the hash to 0. In the last case the
    // star takes nothing, the two '#' take 'x' and '1', and the hash comes from the later one.
    uint32_t hash = 99;
    EXPECT_EQ(scanner.MatchWildcard(TextString(c.pattern), false, hash), c.matches) << int(c.pattern[0]);
    EXPECT_EQ(ViewWide(scanner), c.matched);
    if (c.matches) {
      EXPECT_EQ(hash, c.hash);
    }
  }
  TextScanner cased(TextString(u"ABC"));
  uint32_t hash = 0;
  EXPECT_FALSE(cased.MatchWildcard(TextString(u"abc"), true, hash));
}

TEST(TextScanner, ExtractsCommentsAndKeepsMarks) {
  TextScanner script(TextString(u"\n<!--\nvar a = b--c;\n// -->\n"));
  TextString out;
  script.ExtractComment(out);
  // Two dashes without a '>' do not end the comment.
  EXPECT_EQ(ViewWide(out), u"\nvar a = b--c;\n// ");
  TextScanner plain(TextString(u"x = 1;"));
  plain.ExtractComment(out);
  EXPECT_EQ(ViewWide(out), u"x = 1;");
  TextScanner open(TextString(u"<!-- never closed"));
  open.ExtractComment(out);
  EXPECT_EQ(ViewWide(out), u"<!-- never closed");

  TextScanner marks(TextString(u"abcdef"));
  // The cursor begins before the text, so the first step puts it at byte 0 and two more at byte 4.
  // The marks then enclose bytes 0 to 4, "ab".
  marks.NextChar();
  marks.SetMark1();
  marks.NextChar();
  marks.NextChar();
  marks.SetMark2();
  marks.SetMark();
  marks.SelectMarks();
  EXPECT_EQ(ViewWide(marks), u"ab");
  marks.SetView(8, 12);
  marks.SwapViewAndMarks();
  EXPECT_EQ(ViewWide(marks), u"ab");
  marks.SelectMarks();
  EXPECT_EQ(ViewWide(marks), u"ef");
  marks.NextChar();
  marks.ReturnToMark();
  EXPECT_EQ(marks.GetCursor(), 4u);
  marks.SelectBeforeCursor();
  EXPECT_EQ(ViewWide(marks), u"ab");
  marks.SelectFromCursor();
  EXPECT_EQ(ViewWide(marks), u"cdef");
}

}  // namespace
}  // namespace nubrio
