/*
 * Pins down how slices share reference-counted buffers and when a write has to copy. A slice is a
 * window onto a buffer, so taking a part or trimming an end can move the window, while a change to
 * shared units goes to a new buffer first. Many checks therefore compare Buffer() as well as the
 * text: equal pointers show sharing, different ones a copy. Further tests cover searching, number
 * parsing, URI escapes and formatting. The last two follow the pool that packs slices into common
 * blocks and the append that grows a shared buffer in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/StringSlice.h"
#include "core/text/StringSlicePool.h"
#include "core/text/TextString.h"
#include "tests/core/text/TextTestUtil.h"

namespace nubrio {
namespace {

using test::Narrow;

TEST(StringSlice, SharingAndCopyOnWrite) {
  StringSlice text(u"hello world");
  StringSlice word;
  word.AssignRange(text, 6, 5);
  EXPECT_EQ(word.View(), u"world");
  EXPECT_EQ(word.Buffer(), text.Buffer());
  // One reference for text and one for word; the second goes away when word takes its own buffer
  // below.
  EXPECT_EQ(text.Buffer()->refCount, 2u);

  ASSERT_TRUE(word.Append(StringSlice(u"!")));
  EXPECT_EQ(word.View(), u"world!");
  EXPECT_EQ(text.View(), u"hello world");
  EXPECT_NE(word.Buffer(), text.Buffer());
  EXPECT_EQ(text.Buffer()->refCount, 1u);

  StringSlice copy = text;
  // Source and target are the same slice, so the source's range must be read before the target is
  // overwritten.
  copy.AssignTail(copy, 6);
  EXPECT_EQ(copy.View(), u"world");
  copy.AssignLast(text, 3);
  EXPECT_EQ(copy.View(), u"rld");
  // The two positions may come in either order: 5 and 0 select the same units as 0 and 5.
  copy.AssignBetween(text, 5, 0);
  EXPECT_EQ(copy.View(), u"hello");
  // A start past the 11 units gives an empty slice, which lets go of its buffer instead of keeping
  // an empty window on it.
  copy.AssignRange(text, 20, 5);
  EXPECT_EQ(copy.Buffer(), nullptr);
  // The appended units lie in the buffer that is being replaced, so it has to live until they are
  // copied.
  ASSERT_TRUE(text.Append(text));
  EXPECT_EQ(text.View(), u"hello worldhello world");
}

TEST(StringSlice, WritesIntoCallerUnitsCopyFirst) {
  static const char16_t kUnits[] = u"abcabc";
  StringSlice slice;
  ASSERT_TRUE(slice.AttachChars(kUnits, 6));
  // Attached units belong to the caller, so the slice does not count as owner and its first write
  // makes a copy. The array is checked again after that write.
  EXPECT_FALSE(slice.IsUniqueOwned());
  // The last argument limits the replacements to one, so the second a stays.
  ASSERT_TRUE(slice.ReplaceChar(u'a', u'x', 1));
  EXPECT_EQ(slice.View(), u"xbcabc");
  EXPECT_EQ(std::u16string_view(kUnits), u"abcabc");
  ASSERT_TRUE(slice.RemoveChar('b'));
  EXPECT_EQ(slice.View(), u"xcac");
  ASSERT_TRUE(slice.InsertChars(u"ZZ", 2, 1));
  EXPECT_EQ(slice.View(), u"xZZcac");
  // The inserted units come from the slice itself. They must be read as they were before the
  // insertion shifts them.
  ASSERT_TRUE(slice.InsertChars(slice.Data() + 3, 3, 0));
  EXPECT_EQ(slice.View(), u"cacxZZcac");
  ASSERT_TRUE(slice.ToLower());
  EXPECT_EQ(slice.View(), u"cacxzzcac");
}

TEST(StringSlice, EraseByPosition) {
  StringSlice base(u"0123456789");
  StringSlice shared = base;
  // Cutting at either end only narrows the window: the buffer stays shared with base and Start
  // moves to 2 after the next cut. Erasing from the middle has to close a gap, and that forces the
  // copy.
  ASSERT_TRUE(shared.Erase(8, 2));
  EXPECT_EQ(shared.View(), u"01234567");
  ASSERT_TRUE(shared.Erase(0, 2));
  EXPECT_EQ(shared.View(), u"234567");
  EXPECT_EQ(shared.Buffer(), base.Buffer());
  EXPECT_EQ(shared.Start(), 2u);
  ASSERT_TRUE(shared.Erase(1, 2));
  EXPECT_EQ(shared.View(), u"2567");
  EXPECT_NE(shared.Buffer(), base.Buffer());
  EXPECT_EQ(base.View(), u"0123456789");
  ASSERT_TRUE(shared.Erase(1, 1));
  EXPECT_EQ(shared.View(), u"267");
  // A count past the end is cut to what is there.
  ASSERT_TRUE(shared.Erase(2, 100));
  EXPECT_EQ(shared.View(), u"26");

  // Asks for two units at position 4 of a slice only two long. The slice grows to 6 and the gap at
  // 2 and 3 is filled with zeros.
  char16_t* room = shared.GetWritable(4, 2);
  ASSERT_NE(room, nullptr);
  room[0] = u'x';
  room[1] = u'y';
  // The length is given explicitly because the zeros would end a plain literal early.
  EXPECT_EQ(shared.View(), std::u16string_view(u"26\0\0xy", 6));
  EXPECT_EQ(shared.GetWritableUnchecked(0, 0), nullptr);
}

TEST(StringSlice, ComparisonsAndSearches) {
  const StringSlice text(u"abcde");
  EXPECT_EQ(text.CompareChars(u"abcde", false), 0);
  EXPECT_EQ(text.CompareChars(u"abc", false), 1);
  // With true, only as many units as the argument has are compared, which makes it a prefix test.
  // A text shorter than the prefix still sorts below it.
  EXPECT_EQ(text.CompareChars(u"abc", true), 0);
  EXPECT_EQ(text.CompareChars(u"abcdef", true), -1);
  EXPECT_EQ(text.CompareChars(u"abd", true), -1);
  // Units compare as unsigned; as a signed 16-bit value 0xFFFF would sort below a.
  EXPECT_EQ(StringSlice(u"\uFFFF").CompareChars(u"a", false), 1);
  EXPECT_EQ(text.CompareTo(StringSlice(u"abcde"), false), 0);

  std::uint32_t index = 0;
  EXPECT_TRUE(text.FindChar('c', index, 0, StringSlice::kToEnd));
  EXPECT_EQ(index, 2u);
  // The end position is exclusive, so the c at index 2 lies outside 0 to 2.
  EXPECT_FALSE(text.FindChar('c', index, 0, 2));
  EXPECT_EQ(text.FindCharOrEnd('z', 1, 4), 4u);
  EXPECT_EQ(StringSlice(u"a.b.c").CountChar('.', 0, StringSlice::kToEnd), 2u);
  // The low byte of U+012E is 0x2E, a full stop, so this fails if units are ever narrowed before
  // comparing.
  EXPECT_EQ(StringSlice(u"\u012E").CountChar(0x2E, 0, StringSlice::kToEnd), 0u);
  EXPECT_EQ(text.Find(StringSlice(u"cd"), 0), 2u);
  // Not found is reported as the text's length, here 5, and not as a special value.
  EXPECT_EQ(text.Find(StringSlice(u"cd"), 3), 5u);
  EXPECT_EQ(text.Find(StringSlice(), 0), 0u);
}

TEST(StringSlice, CopiesOutWithinTheBuffer) {
  const StringSlice text(u"abcd");
  char16_t wide[8];
  // Four units and the terminator fill the 5 exactly.
  EXPECT_TRUE(text.CopyToWide(wide, 5, true));
  EXPECT_EQ(std::u16string_view(wide), u"abcd");
  std::uint8_t bytes[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // Five bytes are needed and 4 are given. The copy fails but leaves a terminated start of the
  // text, and the last byte keeps its 9.
  EXPECT_FALSE(text.CopyToBytes(bytes, 4, true));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes)), "ab");
  EXPECT_EQ(bytes[3], 9);
  EXPECT_TRUE(text.CopyToBytes(bytes, 4, false));
  EXPECT_FALSE(text.CopyToBytes(bytes, 0, true));
  auto duplicate = text.DuplicateChars(true);
  ASSERT_NE(duplicate, nullptr);
  EXPECT_EQ(std::u16string_view(duplicate.get()), u"abcd");

  const std::uint8_t raw[] = {'A', 0xE9};
  // FromBytes extends the sign, so 0xE9 becomes 0xFFE9, while FromLatin1 keeps the value at
  // 0x00E9.
  EXPECT_EQ(StringSlice::FromBytes(raw).View(), u"A\uFFE9");
  EXPECT_EQ(StringSlice::FromLatin1(raw).View(), u"A\u00E9");
  EXPECT_EQ(StringSlice::FromWide(nullptr).Length(), 0u);
  EXPECT_EQ(CountWideChars(u"abc"), 3u);
  EXPECT_EQ(CountBytes(nullptr), 0u);
}

TEST(StringSlice, TextStringRoundTrip) {
  TextString utf8("caf\xC3\xA9", kCodePageUtf8);
  StringSlice slice(u"old");
  ASSERT_TRUE(slice.AssignString(utf8));
  EXPECT_EQ(slice.View(), u"caf\u00E9");
  TextString back;
  ASSERT_TRUE(slice.CopyToString(back));
  EXPECT_TRUE(back.IsUtf16());
  EXPECT_TRUE(back.EqualsWide(u"caf\u00E9"));
  // Assigning an empty string also drops the old text's buffer.
  ASSERT_TRUE(slice.AssignString(TextString()));
  EXPECT_EQ(slice.Buffer(), nullptr);
}

TEST(StringSlice, ParsesNumbers) {
  struct Case {
    const char16_t* text;
    std::uint32_t base;
    bool ok;
    std::uint32_t value;
  };
  // The digits go up to Z in either case: zz in base 36 is 35 * 36 + 35 = 1295. One past
  // 0xFFFFFFFF is refused, not wrapped, and so are signs, blanks and a base of 0.
  const Case unsignedCases[] = {
      {u"123", 10, true, 123},
      {u"1A", 10, false, 0},
      {u"FFFFFFFF", 16, true, 0xFFFFFFFF},
      {u"4294967295", 10, true, 0xFFFFFFFF},
      {u"4294967296", 10, false, 0},
      {u"zz", 36, true, 1295},
      {u"ZZZZZZZ", 36, false, 0},
      {u"+1", 10, false, 0},
      {u" 1", 10, false, 0},
      {u"11", 0, false, 0},
  };
  for (const Case& c : unsignedCases) {
    std::uint32_t value = 0;
    EXPECT_EQ(StringSlice(c.text).ParseUnsigned(c.base, value), c.ok) << Narrow(c.text);
    if (c.ok) {
      EXPECT_EQ(value, c.value) << Narrow(c.text);
    }
  }
  std::uint32_t empty = 7;
  EXPECT_FALSE(StringSlice().ParseUnsigned(10, empty));
  // The old 7 is gone: for an empty text the output is cleared although parsing fails.
  EXPECT_EQ(empty, 0u);

  struct SignedCase {
    const char16_t* text;
    bool ok;
    std::int32_t value;
  };
  // Blanks may stand between sign and digits. The magnitude is limited to 2147483647 for both
  // signs, so the smallest 32-bit value is refused here although AppendSigned below can write it.
  const SignedCase signedCases[] = {
      {u"-2147483647", true, -2147483647},
      {u"-2147483648", false, 0},
      {u"2147483648", false, 0},
      {u"- \t12", true, -12},
      {u"+7", true, 7},
      {u"-", false, 0},
      {u"", false, 0},
  };
  for (const SignedCase& c : signedCases) {
    std::int32_t value = 0;
    EXPECT_EQ(StringSlice(c.text).ParseInteger(10, value), c.ok) << Narrow(c.text);
    if (c.ok) {
      EXPECT_EQ(value, c.value) << Narrow(c.text);
    }
  }

  StringSlice out;
  ASSERT_TRUE(out.AppendUnsigned(0, 10));
  ASSERT_TRUE(out.AppendUnsigned(255, 16));
  // Written as a difference because 2147483648 does not fit an int, so its negation would not be
  // one either.
  ASSERT_TRUE(out.AppendSigned(-2147483647 - 1));
  ASSERT_TRUE(out.AppendUnsigned(5, 2));
  EXPECT_EQ(out.View(), u"0FF-2147483648101");
  EXPECT_FALSE(out.AppendUnsigned(5, 1));

  StringSlice padded(u" \t\u00A0x y\r\n");
  // The flags choose the start and the end separately. The no-break space U+00A0 counts as a
  // blank.
  padded.Trim(true, false);
  EXPECT_EQ(padded.View(), u"x y\r\n");
  padded.Trim(false, true);
  EXPECT_EQ(padded.View(), u"x y");
}

TEST(StringSlice, EscapesUris) {
  struct Case {
    const char16_t* text;
    bool encode;
    bool component;
    bool ok;
    const char16_t* expected;
  };
  // Encoding a whole URI leaves separators such as / ? = & alone, while a component has its slash
  // escaped too. Units up to 0xFF become one escape and larger ones stay as they are. Decoding a
  // whole URI keeps %2f and %3B escaped, because decoding them would change how it splits. An
  // escape cut off by the end of the text is kept and still succeeds; wrong digits fail and leave
  // the text unchanged.
  const Case cases[] = {
      {u"a;b#c", true, false, true, u"a%3Bb%23c"},
      {u"a/b c", true, true, true, u"a%2Fb%20c"},
      {u"a/b?x=1&y", true, false, true, u"a/b?x=1&y"},
      {u"\u0005\u00E9\u4E2D~", true, true, true, u"%05%E9\u4E2D~"},
      {u"a+b%41", false, true, true, u"a+bA"},
      {u"C++%20Notes+", false, false, true, u"C++ Notes+"},
      {u"ab%4", false, true, true, u"ab%4"},
      {u"ab%", false, true, true, u"ab%"},
      {u"%-1", false, true, false, u"%-1"},
      {u"%zz", false, true, false, u"%zz"},
      {u"%2f%41%3B", false, false, true, u"%2fA%3B"},
      {u"%2f%41", false, true, true, u"/A"},
  };
  for (const Case& c : cases) {
    StringSlice slice(c.text);
    EXPECT_EQ(slice.EscapeUri(c.encode, c.component), c.ok) << Narrow(c.text);
    EXPECT_EQ(slice.View(), std::u16string_view(c.expected)) << Narrow(c.text);
  }
  StringSlice plain(u"nothing-to-do");
  const StringSliceBuffer* buffer = plain.Buffer();
  ASSERT_TRUE(plain.EscapeUri(true, true));
  // With nothing to escape the slice keeps its buffer, so no copy is made.
  EXPECT_EQ(plain.Buffer(), buffer);
}

TEST(StringSlice, FormatsArguments) {
  std::vector<StringSlice> ten;
  for (char16_t c = u'a'; c < u'a' + 10; ++c) {
    // The view points at the loop variable, so the slice has to copy the unit before c moves on.
    ten.emplace_back(std::u16string_view(&c, 1));
  }
  struct Case {
    const char16_t* format;
    std::size_t count;
    const char16_t* expected;
  };
  // %0 stands for the tenth argument, here j. A number beyond the count gives nothing, a doubled
  // percent sign gives one, and an unknown or unfinished code is copied as it stands.
  const Case cases[] = {
      {u"%2 and %1", 2, u"b and a"}, {u"[%3]", 2, u"[]"}, {u"100%%", 2, u"100%"},
      {u"%0!", 10, u"j!"},           {u"%x%", 1, u"%x%"}, {u"", 1, u""},
  };
  for (const Case& c : cases) {
    StringSlice result(u"unchanged");
    ASSERT_TRUE(StringSlice(c.format).FormatArgs(std::span(ten.data(), c.count), result));
    EXPECT_EQ(result.View(), std::u16string_view(c.expected)) << Narrow(c.format);
  }
}

TEST(StringSlicePool, PacksShortStringsAndSizesLongOnes) {
  StringSlicePool pool;
  pool.Reset(16);
  StringSlice a(u"abc");
  StringSlice b(u"de");
  StringSlice source(u"a long name that stays");
  StringSlice longUnique(u"long enough");
  ASSERT_TRUE(pool.Intern(a, false));
  ASSERT_TRUE(pool.Intern(b, false));
  EXPECT_EQ(a.Buffer(), b.Buffer());
  EXPECT_EQ(a.View(), u"abc");
  EXPECT_EQ(b.View(), u"de");
  // The block holds abc in units 0 to 2, so de starts at 3. Interning a once more leaves it in
  // place.
  EXPECT_EQ(b.Start(), 3u);
  ASSERT_TRUE(pool.Intern(a, true));
  EXPECT_EQ(a.Start(), 0u);

  const StringSliceBuffer* before = longUnique.Buffer();
  // Without the flag a long slice that is sole owner of its buffer keeps it. With the flag it
  // moves into the block, where 3 + 2 + 11 units fill the 16 exactly.
  ASSERT_TRUE(pool.Intern(longUnique, false));
  EXPECT_EQ(longUnique.Buffer(), before);
  ASSERT_TRUE(pool.Intern(longUnique, true));
  EXPECT_EQ(longUnique.Buffer(), a.Buffer());

  StringSlice shared;
  shared.AssignRange(source, 0, 20);
  ASSERT_TRUE(pool.Intern(shared, true));
  EXPECT_NE(shared.Buffer(), source.Buffer());
  // Twenty units exceed the block size, so the text gets a buffer of its own cut to its length,
  // and the 22 units of source are no longer held by it.
  EXPECT_EQ(shared.Buffer()->capacity, 20u);
  EXPECT_EQ(shared.View(), u"a long name that sta");

  // A full block makes way for a new one; older slices keep theirs.
  StringSlice more(u"0123456789");
  ASSERT_TRUE(pool.Intern(more, true));
  EXPECT_NE(more.Buffer(), a.Buffer());
  EXPECT_EQ(a.View(), u"abc");
}

// A run of appends to texts that share one buffer writes in place, and no
// other slice of the buffer sees its text change.
TEST(StringSlice, AppendGrowingNeverChangesOtherSlices) {
  const StringSlice x(std::u16string_view(u"x"));
  StringSlice s(std::u16string_view(u"ab"));
  StringSlice t = s;
  ASSERT_TRUE(t.AppendGrowing(x));  // s is untracked: t moves to a buffer of its own
  const StringSliceBuffer* grown = t.Buffer();
  StringSlice u = t;
  ASSERT_TRUE(u.AppendGrowing(StringSlice(std::u16string_view(u"yz"))));
  EXPECT_EQ(u.Buffer(), grown);  // in place, after t's units
  StringSlice v = t;
  ASSERT_TRUE(v.AppendGrowing(StringSlice(std::u16string_view(u"w"))));
  EXPECT_NE(v.Buffer(), grown);  // t no longer ends where the buffer's units do
  EXPECT_EQ(s.View(), u"ab");
  EXPECT_EQ(t.View(), u"abx");
  EXPECT_EQ(u.View(), u"abxyz");
  EXPECT_EQ(v.View(), u"abxw");
  // A write of any other kind ends the tracking.
  StringSlice w = u;
  // The text is the same as an AppendGrowing would give, but w can no longer extend the old buffer
  // in place.
  ASSERT_TRUE(u.Append(x));
  ASSERT_TRUE(w.AppendGrowing(x));
  EXPECT_EQ(u.View(), u"abxyzx");
  EXPECT_EQ(w.View(), u"abxyzx");
  EXPECT_NE(w.Buffer(), u.Buffer());
  StringSlice many;
  for (int i = 0; i < 1000; ++i) {
    // A second reference to the current text on each pass, so the append has to work on a shared
    // buffer while held must keep its length.
    StringSlice held = many;
    ASSERT_TRUE(many.AppendGrowing(x));
    EXPECT_EQ(held.Length(), static_cast<std::uint32_t>(i));
  }
  EXPECT_EQ(many.Length(), 1000u);
}

}  // namespace
}  // namespace nubrio
