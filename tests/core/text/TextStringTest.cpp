/*
 * Exercises the text class, its serialized records and the text array on short inputs, comparing
 * results as raw bytes or UTF-16 units. A text carries a code page, a view, a cursor, an error and
 * a condition, so a typical case sets the view, runs one operation and reads these back. The
 * comparison helpers show the view and not the whole buffer, which is why cases that append call
 * SelectAll first. Errors and conditions are checked beside the content, because several
 * operations report a problem and still change the text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/text/TextString.h"
#include "core/text/TextStringArray.h"
#include "tests/core/text/TextTestUtil.h"

namespace nubrio {
namespace {

using test::ReadAll;
using test::ViewBytes;
using test::ViewWide;

TEST(TextString, DefaultTextHasNoBufferAndNoWidth) {
  TextString text;
  EXPECT_EQ(text.GetWide(), nullptr);
  EXPECT_EQ(text.GetCodePage(), kCodePageUnset);
  // The error does not mean that nothing was stored: the text has no code page, so kWrongWidth is
  // recorded, yet the byte is kept and the length becomes 1.
  text.AppendChar('a');
  EXPECT_EQ(text.GetError(), TextError::kWrongWidth);
  EXPECT_EQ(text.GetByteLength(), 1u);

  // A null pointer leaves the text without a buffer, but unlike the default constructor this one
  // still sets the code page to UTF-16.
  TextString empty(static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(empty.GetData(), nullptr);
  EXPECT_EQ(empty.GetCodePage(), kCodePageUtf16);

  TextString bytes("abc", kCodePageUtf16);  // not a byte encoding
  EXPECT_EQ(bytes.GetError(), TextError::kWrongWidth);
  EXPECT_EQ(bytes.GetByteLength(), 3u);
}

TEST(TextString, AssignCopiesOnlyTheView) {
  TextString source("hello world", kCodePageWindows1252);
  // The end of a view is exclusive: bytes 6 to 10 are "world", and the copy holds those 5 bytes
  // alone while also taking over the wipe flag.
  source.SetView(6, 11);
  source.SetWipeOnFree(true);
  TextString copy(source);
  EXPECT_EQ(ViewBytes(copy), "world");
  EXPECT_EQ(copy.GetByteLength(), 5u);
  EXPECT_TRUE(copy.GetWipeOnFree());

  // An empty view is copied as no buffer at all, so the code page is the one trace of the source
  // that the copy keeps.
  source.SetView(3, 3);
  copy = source;
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.GetData(), nullptr);
  EXPECT_EQ(copy.GetCodePage(), kCodePageWindows1252);
  copy.Assign(copy);  // self-assignment keeps the text
  EXPECT_EQ(copy.GetCodePage(), kCodePageWindows1252);
}

TEST(TextString, AppendEncodedAcceptsOnlyTheTextsEncoding) {
  TextString wide(u"ab");
  // A text with content refuses bytes of another encoding and stays as it was, since one buffer
  // holds one encoding.
  wide.AppendEncoded("\xC3\xA9", 2, kCodePageUtf8);
  EXPECT_EQ(wide.GetError(), TextError::kForeignEncoding);
  EXPECT_EQ(ViewWide(wide), u"ab");

  // With no content there is nothing to clash with, so the text adopts the encoding of the first
  // bytes appended, and its width class changes with it.
  TextString empty(u"");
  empty.AppendEncoded("\xC3\xA9", 2, kCodePageUtf8);
  EXPECT_TRUE(empty.IsOk());
  EXPECT_EQ(empty.GetCodePage(), kCodePageUtf8);
  EXPECT_EQ(empty.GetWidthClass(), WidthClass::kMultiByte);

  TextString self("abc", kCodePageWindows1252);
  self.SelectAll();
  for (int i = 0; i < 4; ++i) {
    // The bytes being read lie in the buffer that has to grow, so they must survive a move. Each
    // pass doubles the text: 3, 6, 12, 24, then 48 bytes. SelectAll afterwards makes the next pass
    // append the whole text.
    self.Append(self);  // grows over its own bytes
    self.SelectAll();
  }
  EXPECT_EQ(self.GetByteLength(), 48u);
  EXPECT_EQ(ViewBytes(self).substr(0, 6), "abcabc");

  TextString target("x", kCodePageWindows1252);
  // A null pointer with a length of 3 is reported as an error instead of being read.
  target.AppendEncoded(nullptr, 3, kCodePageWindows1252);
  EXPECT_EQ(target.GetError(), TextError::kNullInput);
}

TEST(TextString, AppendsCharactersInEachEncoding) {
  struct Case {
    int32_t codePage;
    std::string expected;
  };
  // The Windows-1252 row leaves out its last byte, which the loop adds before comparing.
  const Case cases[] = {
      {kCodePageWindows1252, "A\xE9"},
      {kCodePageUtf8, "A\xC3\xA9\xF0\x9F\x98\x80"},
      {kCodePageShiftJis, "A\xE9\x82\xA0"},
  };
  for (const Case& c : cases) {
    TextString text("", c.codePage);
    text.AppendChar('A');
    text.AppendChar(0xE9);
    // In Shift-JIS the value 0x82A0 stands for a byte pair and is written high byte first, as 82
    // A0. UTF-8 gets 0x1F600 instead, which needs four bytes.
    text.AppendChar(c.codePage == kCodePageUtf8 ? 0x1F600 : 0x82A0);
    text.SelectAll();
    std::string expected = c.expected;
    if (c.codePage == kCodePageWindows1252) {
      expected += '\xA0';  // a single-byte text keeps the low byte
    }
    EXPECT_EQ(ViewBytes(text), expected) << c.codePage;
  }
  TextString wide(u"");
  // A value above 0xFFFF takes a surrogate pair in UTF-16, so the text ends up with 2 + 7 = 9
  // units.
  wide.AppendChar(0x1F600);
  wide.AppendRepeatedChar('-', 7);
  wide.SelectAll();
  EXPECT_EQ(ViewWide(wide), u"\U0001F600-------");
}

TEST(TextString, StepsThroughCharactersOfEveryWidth) {
  TextString empty(u"");
  // The returned 0 alone cannot tell the end from a zero character; the condition kEndOfText does.
  EXPECT_EQ(empty.NextChar(), 0u);
  EXPECT_EQ(empty.GetCondition(), TextCondition::kEndOfText);
  EXPECT_EQ(empty.GetCursor(), 0u);

  // The characters take 1, 2, 3 and 4 bytes. GetCharCount counts characters, while the cursor
  // counts bytes and ends at 10.
  TextString utf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", kCodePageUtf8);
  EXPECT_EQ(ReadAll(utf8), U"a\u00E9\u20AC\U0001F600");
  EXPECT_EQ(utf8.GetCharCount(), 4u);
  EXPECT_EQ(utf8.GetCursor(), utf8.GetByteLength());

  // The literal is split before "b" because the hex escape would otherwise swallow that letter as
  // another digit. The pair is read as the value 0x82A0 and is not translated to Unicode.
  TextString sjis("a\x82\xA0" "b", kCodePageShiftJis);
  EXPECT_EQ(ReadAll(sjis), std::u32string({U'a', char32_t{0x82A0}, U'b'}));

  // UTF-16 texts are stepped unit by unit, so a surrogate pair comes back as two values, not as
  // one character.
  TextString wide(u"x\U0001F600");
  EXPECT_EQ(ReadAll(wide), std::u32string({U'x', char32_t{0xD83D}, char32_t{0xDE00}}));

  // A character cut off by the end of the text is read from what is there.
  TextString cut("ab\xE2\x82", kCodePageUtf8);
  // Two of the three bytes of a euro sign give a single 0 before the end is reported. ReadAll
  // stops on the condition and not on the value, so this 0 is kept.
  EXPECT_EQ(ReadAll(cut), std::u32string({U'a', U'b', 0}));

  TextString lines("a\nb\n", kCodePageWindows1252);
  uint32_t lineCount = 0;
  // Stopping at 0 works here because the text holds no zero character; the counter goes up once
  // for each newline passed.
  while (lines.NextChar(&lineCount) != 0) {
  }
  EXPECT_EQ(lineCount, 2u);

  TextString before("abc", kCodePageWindows1252);
  // The cursor of a new text stands before the first character, so NextChar must run before there
  // is a current one.
  EXPECT_EQ(before.GetCurrentChar(), 0u);
  EXPECT_EQ(before.GetError(), TextError::kReadBeforeStart);

  // A separate cursor starts at the beginning even though ReadAll has left the text's own cursor
  // at the end. Its offset names the first byte of the character just read: 1 after the two-byte
  // e-acute, not 3.
  TextCursor cursor;
  EXPECT_EQ(utf8.NextCharAt(cursor), uint32_t{'a'});
  EXPECT_EQ(utf8.NextCharAt(cursor), 0xE9u);
  EXPECT_EQ(cursor.offset, 1u);
}

TEST(TextString, ConvertsBetweenCodePages) {
  // The conversions run in place, each starting from the result of the one before. Byte 0x80 is
  // the euro sign in Windows-1252.
  TextString text("caf\xE9 \x80", kCodePageWindows1252);
  ASSERT_TRUE(text.ConvertToUtf16());
  EXPECT_EQ(ViewWide(text), u"caf\u00E9 \u20AC");
  ASSERT_TRUE(text.ConvertToCodePage(kCodePageUtf8));
  EXPECT_EQ(ViewBytes(text), "caf\xC3\xA9 \xE2\x82\xAC");
  // Replaced characters do not make the call return false, so a caller who cares about loss has to
  // read the condition.
  ASSERT_TRUE(text.ConvertToCodePage(kCodePageShiftJis));
  EXPECT_EQ(text.GetCondition(), TextCondition::kCharactersReplaced);  // no e-acute or euro in 932
  EXPECT_EQ(ViewBytes(text), "caf? ?");

  TextString kana("\xE3\x81\x82\xE3\x81\x84", kCodePageUtf8);
  // The result is 10 bytes for 2 units: a 3-byte escape sequence, 2 bytes for each kana and a
  // 3-byte escape back. Room for 3 bytes a unit would be 6.
  ASSERT_TRUE(kana.ConvertToCodePage(kCodePageIso2022Jp));  // longer than 3 bytes a unit
  EXPECT_EQ(ViewBytes(kana), "\x1B$B$\"$$\x1B(B");
  ASSERT_TRUE(kana.ConvertToUtf16());
  EXPECT_EQ(ViewWide(kana), u"\u3042\u3044");

  TextString unknown("ab\xE9", 12345);
  // The return value is true although an error is set, so the two have to be read separately.
  EXPECT_TRUE(unknown.ConvertToUtf16());  // read as the system code page instead
  EXPECT_EQ(unknown.GetError(), TextError::kConversionRetried);
  EXPECT_EQ(ViewWide(unknown), u"ab\u00E9");

  TextString unset;
  unset.AppendChar('a');
  EXPECT_FALSE(unset.ConvertToUtf16());
  EXPECT_EQ(unset.GetError(), TextError::kConversionFailed);

  TextString refused(u"abc");
  // A failed conversion must leave the old content and encoding in place, as the check on the view
  // shows.
  EXPECT_FALSE(refused.ConvertToCodePage(kCodePageRefused));
  EXPECT_EQ(refused.GetError(), TextError::kConversionFailed);
  EXPECT_EQ(ViewWide(refused), u"abc");
}

TEST(TextString, AppendConvertedJoinsEncodings) {
  TextString target("x", kCodePageWindows1252);
  // The argument is converted to the target's code page before it is joined: U+00E9 becomes the
  // byte E9, while U+4E00 has no place there and becomes '?'.
  target.AppendConverted(TextString(u"\u00E9\u4E00"));
  target.SelectAll();
  EXPECT_EQ(ViewBytes(target), "x\xE9?");
  EXPECT_EQ(target.GetCondition(), TextCondition::kCharactersReplaced);

  TextString path(u"\\a");
  // Only the encoding is taken from the argument; its letter "b" does not enter the text.
  path.MatchEncoding(TextString("b", kCodePageWindows1252));
  EXPECT_EQ(path.GetCodePage(), kCodePageWindows1252);
  EXPECT_EQ(ViewBytes(path), "\\a");
}

TEST(TextString, ViewOperations) {
  TextString text("0123456789", kCodePageWindows1252);
  text.SetView(2, 5);
  text.NextChar();
  text.NextChar();
  text.NextChar();  // cursor on 2
  // Compacting drops the bytes outside the view and moves the cursor along with the text, from
  // offset 2 to 0, so it still stands on '2'.
  text.CompactToView();
  EXPECT_EQ(ViewBytes(text), "234");
  EXPECT_EQ(text.GetCursor(), 0u);

  TextString padded("name.html", kCodePageWindows1252);
  padded.SetView(5, 9);
  // The length stays at 9: two bytes are written over the four of "html" and the rest of the view
  // is filled with spaces.
  padded.OverwriteView(TextString("js", kCodePageWindows1252));
  padded.SelectAll();
  EXPECT_EQ(ViewBytes(padded), "name.js  ");
  padded.OverwriteView(TextString(u"x"));
  EXPECT_EQ(padded.GetError(), TextError::kWrongWidth);

  TextString utf8("a\xC3\xA9z\xE2\x82\xAC", kCodePageUtf8);
  // Positions count characters, not bytes. The request runs past the end, so it is cut to the 3
  // characters left, which span 6 bytes.
  EXPECT_EQ(utf8.SelectChars(1, 9), 3u);
  EXPECT_EQ(ViewBytes(utf8), "\xC3\xA9z\xE2\x82\xAC");
  EXPECT_EQ(utf8.GetViewCharCount(), 3u);

  TextString split("abcdef", kCodePageWindows1252);
  split.SetView(2, 4);
  split.SelectComplement(true);
  EXPECT_EQ(ViewBytes(split), "ef");
  split.SelectComplement(false);
  EXPECT_EQ(ViewBytes(split), "abcd");  // after the view only on request
  split.SetView(0, 2);
  // Nothing lies before a view that starts at 0, so the part after it is chosen even though false
  // was passed.
  split.SelectComplement(false);
  EXPECT_EQ(ViewBytes(split), "cdef");

  TextString lower(u"\u00C9COLE \u0416");
  // The text itself is lowered, beyond ASCII too, so the check reads the same object again.
  ASSERT_NE(lower.GetLowerCaseText(), nullptr);
  lower.SelectAll();
  EXPECT_EQ(ViewWide(lower), u"\u00E9cole \u0436");
}

TEST(TextString, ScratchCopySharesWithoutHarm) {
  TextString original("shared", kCodePageWindows1252);
  {
    TextString scratch;
    // The inner scope makes the scratch text go away before the check, so neither its changes nor
    // its destruction may reach the bytes of the original.
    scratch.CopyRaw(original);
    scratch.AppendChar('!');
    scratch.CompactToView();
  }
  original.SelectAll();
  EXPECT_EQ(ViewBytes(original), "shared");
}

TEST(TextStringSerialization, RoundTripsBothByteOrders) {
  const TextString texts[] = {TextString(u"h\u00E9\U0001F600"), TextString("caf\xE9", kCodePageWindows1252),
                              TextString(u"")};
  for (bool bigEndian : {false, true}) {
    for (const TextString& source : texts) {
      TextString original(source);
      original.SelectAll();
      size_t size = 0;
      // An empty output span only measures: the size needed is added to the counter. The second
      // call writes, and must advance its offset by the same amount.
      ASSERT_TRUE(original.Serialize({}, size, bigEndian));
      std::vector<uint8_t> bytes(size);
      size_t offset = 0;
      ASSERT_TRUE(original.Serialize(bytes, offset, bigEndian));
      ASSERT_EQ(offset, size);
      const uint8_t* cursor = bytes.data();
      size_t remaining = bytes.size();
      TextString back;
      // No byte order is passed in, so it has to be recognized from the record. Reading moves the
      // pointer and lowers the remaining count by what was used.
      back.Deserialize(cursor, remaining);
      ASSERT_TRUE(back.IsOk());
      EXPECT_EQ(remaining, 0u);
      EXPECT_EQ(back.GetCodePage(), original.GetCodePage());
      EXPECT_EQ(ViewBytes(back), ViewBytes(original));
      EXPECT_EQ(back.GetCursor(), kBeforeStart);
    }
  }
  size_t offset = 3;
  std::vector<uint8_t> small(14);
  // The record needs a 12-byte header and 6 bytes of text, more than the 11 bytes left after
  // offset 3. On failure the offset must not move.
  EXPECT_FALSE(TextString(u"abc").Serialize(small, offset, false));
  EXPECT_EQ(offset, 3u);
}

TEST(TextStringSerialization, RejectsMalformedRecords) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // A record is three 32-bit numbers, the body length, code page and width class, followed by the
  // body. In the wrapping row, 0xFFFFFFF8 plus the 12 header bytes is 4 in 32 bits, which would
  // seem to fit in 13 bytes.
  const Case cases[] = {
      {"short header", {1, 0, 0}},
      {"body shorter than its length", {5, 0, 0, 0, 0xE4, 4, 0, 0, 1, 0, 0, 0, 'a', 'b'}},
      {"length that wraps in 32 bits", {0xF8, 0xFF, 0xFF, 0xFF, 0xE4, 4, 0, 0, 1, 0, 0, 0, 'a'}},
      {"width class 7", {0, 0, 0, 1, 0, 0, 4, 0xE4, 0, 0, 0, 7, 'a'}},
      {"odd UTF-16 body", {3, 0, 0, 0, 0xEA, 0xFD, 0, 0, 2, 0, 0, 0, 'a', 0, 'b'}},
  };
  for (const Case& c : cases) {
    const uint8_t* cursor = c.bytes.data();
    size_t remaining = c.bytes.size();
    // Starting from "old" shows that a refused record also clears the earlier text, while the
    // pointer and the remaining count stay put.
    TextString text("old", kCodePageWindows1252);
    text.Deserialize(cursor, remaining);
    EXPECT_EQ(text.GetError(), TextError::kNullInput) << c.name;
    EXPECT_TRUE(text.IsEmpty()) << c.name;
    EXPECT_EQ(remaining, c.bytes.size()) << c.name;
    EXPECT_EQ(cursor, c.bytes.data()) << c.name;
  }
  // A big-endian UTF-16 record without a code page reads as the internal form.
  std::vector<uint8_t> record = {0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2, 0x4E, 0x00};
  const uint8_t* cursor = record.data();
  size_t remaining = record.size();
  TextString text;
  text.Deserialize(cursor, remaining);
  EXPECT_EQ(text.GetCodePage(), kCodePageUtf16);
  EXPECT_EQ(ViewWide(text), u"\u4E00");
}

TEST(TextStringArray, GrowsAndKeepsSlotZeroUnused) {
  // One slot more than requested is allocated, because slot zero is never handed out. The used
  // count includes it, so touching index 0 makes that count 2.
  TextStringArray array(5);
  EXPECT_EQ(array.GetCapacity(), 6u);
  TextString& first = array.At(0);
  EXPECT_EQ(array.GetUsedCount(), 2u);
  first.AssignWide(u"zero");
  // This call grows the array, so the first text is looked up again through Get afterwards instead
  // of through the earlier reference.
  array.At(20).AssignWide(u"twenty");
  EXPECT_EQ(array.GetCapacity(), 32u);
  EXPECT_EQ(array.GetCount(), 21u);
  EXPECT_EQ(ViewWide(array.Get(0)), u"zero");
  EXPECT_EQ(ViewWide(array.Get(20)), u"twenty");
  EXPECT_EQ(array.Append(TextString(u"next")), 21u);

  TextStringArray parts;
  parts.Append(TextString("a", kCodePageWindows1252));
  parts.Append(TextString(u"\u00E9"));
  TextString joined;
  // With no code page requested, the result takes that of the first part, and the separator and
  // the second part are converted to it.
  parts.Join(TextString(u", "), joined, kCodePageUnset);
  joined.SelectAll();
  EXPECT_EQ(ViewBytes(joined), "a, \xE9");
  EXPECT_EQ(joined.GetCodePage(), kCodePageWindows1252);

  TextStringArray none;
  // Joining nothing still resets the output: the earlier text goes and the requested code page is
  // set.
  none.Join(TextString(u","), joined, kCodePageUtf8);
  EXPECT_TRUE(joined.IsEmpty());
  EXPECT_EQ(joined.GetCodePage(), kCodePageUtf8);
}

TEST(TextString, OversizedRequestsFailAsOutOfMemory) {
  TextString text(u"abc");
  EXPECT_FALSE(text.ReserveBytes(size_t{0xFFFFFFFF}));
  EXPECT_EQ(text.GetError(), TextError::kNoMemory);
  text.SelectAll();
  EXPECT_EQ(ViewWide(text), u"abc");
  // In 32 bits this sum wraps to 48, which would pass as a small request, so the overflow has to
  // be noticed.
  EXPECT_EQ(text.WriteBuffer(0xFFFFFFF0u, 64), nullptr);
}

}  // namespace
}  // namespace nubrio
