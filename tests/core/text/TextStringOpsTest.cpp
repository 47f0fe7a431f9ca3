/*
 * Checks the operations of a text string: comparing, searching, splitting, number formatting,
 * hashing and path editing. Many of them work on the view, a byte range inside the text, and show
 * their result by moving it, so the tests call SelectAll when they need the whole text again. A
 * recorded error can stay with a text through later calls, and some tests start from one on
 * purpose to see that it is kept, or that it does not spoil another result.
 */
#include <gtest/gtest.h>

#include "core/text/TextString.h"
#include "core/text/TextStringArray.h"
#include "tests/core/text/TextTestUtil.h"

namespace nubrio {
namespace {

using test::ViewBytes;
using test::ViewWide;

// Letters outside ASCII keep their case, so the accented pair differs, while texts in different
// code pages still compare by character.
TEST(TextCompare, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(TextString(u"ABC").Equals(TextString(u"abc")));
  EXPECT_TRUE(TextString("ABC", kCodePageWindows1252).Equals(TextString(u"abc")));
  EXPECT_FALSE(TextString(u"\u00C0B").Equals(TextString(u"\u00E0b")));
  EXPECT_FALSE(TextString(u"ABC").EqualsWithOptions(TextString(u"abc"), false, true));

  struct Case {
    const char16_t* a;
    const char16_t* b;
    bool prefixOnly;
    int expected;
  };
  // In prefix mode 0 means that the first text begins with the second. The sign is no order there:
  // "ab" against "abc" gives 1, though the full comparison gives -1.
  const Case cases[] = {
      {u"ab", u"abc", false, -1}, {u"ab", u"abc", true, 1}, {u"abc", u"ab", true, 0},
      {u"abc", u"ab", false, 1},  {u"", u"", false, 0},     {u"", u"a", true, -1},
      {u"a", u"", false, 1},      {u"a", u"", true, 0},     {u"b", u"a", false, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextString(c.a).Compare(TextString(c.b), c.prefixOnly, false), c.expected);
  }
  TextString path(u"\\Storage Card\\Books");
  EXPECT_TRUE(path.StartsWithWide(u"\\storage card"));
  EXPECT_FALSE(path.EqualsWide(u"\\storage card"));
  EXPECT_TRUE(path.MatchesWide(u"\\STORAGE CARD\\BOOKS"));
  EXPECT_EQ(path.CompareRaw("\\storage", -1, kCodePageWindows1252, true, false), 0);
  EXPECT_TRUE(TextString(u"b").IsGreaterThan(TextString(u"A")));
  EXPECT_EQ(TextString(u"Hello").CountCommonPrefix(TextString(u"help"), false), 3u);
  EXPECT_EQ(TextString(u"Hello").CountCommonPrefix(TextString(u"help"), true), 0u);
}

TEST(TextSearch, FindsCountsAndReplaces) {
  TextString text(u"one Two one two");
  EXPECT_TRUE(text.FindNext(TextString(u"two"), false));
  EXPECT_EQ(ViewWide(text), u"Two");
  EXPECT_EQ(text.CountOccurrences(TextString(u"TWO"), false), 1u);  // inside the view
  text.SelectAll();
  EXPECT_EQ(text.CountOccurrences(TextString(u"one"), true), 2u);
  // A failed search empties the view at the start of the text and sets the end-of-text condition.
  EXPECT_FALSE(text.FindNext(TextString(u"three"), false));
  EXPECT_TRUE(text.IsViewEmpty());
  EXPECT_EQ(text.GetViewStart(), 0u);
  EXPECT_EQ(text.GetCondition(), TextCondition::kEndOfText);

  // Only a match that ends the text clears the status of a chain.
  TextString chain(u"abcab");
  static_cast<void>(chain.GetCurrentChar());  // error 8
  EXPECT_TRUE(chain.FindNext(TextString(u"bc"), true));
  EXPECT_EQ(chain.GetError(), TextError::kReadBeforeStart);
  // This match begins at the 'c' inside the previous one, so a search does not start at the end of
  // the view. It reaches the last character, which clears the error.
  EXPECT_TRUE(chain.FindNext(TextString(u"cab"), true));
  EXPECT_TRUE(chain.IsOk());

  TextString aaa("aaaa", kCodePageWindows1252);
  EXPECT_EQ(aaa.CountOccurrences(TextString("aa", kCodePageWindows1252), true), 2u);  // not overlapping

  TextString replaced(u"x-ab-AB-ab-y");
  replaced.SetView(4, 20);  // "ab-AB-ab"
  for (int i = 0; i < 3; ++i) {
    replaced.NextChar();  // cursor inside the view
  }
  // The limit stops after two matches, the second found regardless of case. Each "ab" grows from
  // two units to three, and the view has to grow with them to still cover the third "ab".
  EXPECT_EQ(replaced.ReplaceAll(TextString(u"ab"), TextString(u"[\u00E9]"), 2), 2u);
  EXPECT_EQ(ViewWide(replaced), u"[\u00E9]-[\u00E9]-ab");
  EXPECT_EQ(replaced.GetCursor(), 4u);  // moved to the view start
  replaced.SelectAll();
  EXPECT_EQ(ViewWide(replaced), u"x-[\u00E9]-[\u00E9]-ab-y");
  EXPECT_EQ(replaced.ReplaceAll(TextString(u""), TextString(u"z"), -1), 0u);
}

TEST(TextSearch, SplitsKeepingEmptyElements) {
  TextStringArray parts;
  TextString("a,,b", kCodePageWindows1252).Split(TextString(",", kCodePageWindows1252), parts);
  ASSERT_EQ(parts.GetCount(), 3u);
  EXPECT_EQ(ViewBytes(parts.Get(0)), "a");
  EXPECT_EQ(ViewBytes(parts.Get(1)), "");
  EXPECT_EQ(ViewBytes(parts.Get(2)), "b");
  // An empty text yields one empty element, and the three from before are gone.
  TextString(u"").Split(TextString(u","), parts);
  EXPECT_EQ(parts.GetCount(), 1u);

  TextString word(u"ab");
  EXPECT_EQ(ViewWide(word.Repeat(3)), u"ababab");
  TextString padded(u"  \t x y \n");
  padded.SelectTrimmed();
  EXPECT_EQ(ViewWide(padded), u"x y");
  EXPECT_FALSE(padded.IsViewBlank());
  TextString cut("ab \xF0", kCodePageUtf8);  // a lead byte whose sequence the text cuts off
  // F0 announces four bytes but only one is there; trimming must not step past the end.
  cut.SelectTrimmed();
  EXPECT_EQ(cut.GetViewEnd(), cut.GetByteLength());
  TextString blank(u" \r\n");
  EXPECT_TRUE(blank.IsViewBlank());
}

TEST(TextNumbers, FormatsAndParses) {
  TextString text(u"");
  text.AppendNumber(255, 16);
  text.AppendChar(' ');
  text.AppendNumber(0, 10);
  text.AppendChar(' ');
  text.AppendSignedNumber(-42, 10);
  text.AppendChar(' ');
  // The smallest value has no positive counterpart in a signed 64-bit number, so plain negation
  // would overflow.
  text.AppendSignedNumber(INT64_MIN, 10);
  text.AppendChar(' ');
  // Pads on the left when the flag is true, giving "007", and on the right otherwise: 7 in base 2
  // is "111", filled to "111..".
  text.AppendPaddedNumber(7, 10, 3, true, '0');
  text.AppendPaddedNumber(7, 2, 5, false, '.');
  text.SelectAll();
  EXPECT_EQ(ViewWide(text), u"FF 0 -42 -9223372036854775808 007111..");

  // An error recorded earlier in a chain is kept, and padding still happens.
  TextString chained("x", kCodePageWindows1252);
  static_cast<void>(chained.GetCurrentChar());  // error 8: the cursor is before the start
  chained.AppendPaddedNumber(7, 10, 3, true, '0');
  chained.AppendRepeatedChar('-', 8);
  chained.SelectAll();
  EXPECT_EQ(ViewBytes(chained), "x007--------");
  EXPECT_EQ(chained.GetError(), TextError::kReadBeforeStart);

  EXPECT_EQ(TextString(u"1A").ParseViewUnsigned(16), 26u);
  EXPECT_EQ(TextString(u"1a").ParseViewUnsigned(16), 26u);
  EXPECT_EQ(TextString(u"-17").ParseViewSigned(10), -17);
  EXPECT_EQ(TextString(u"+17").ParseViewSigned(10), 17);
  // Bytes count as signed: 0x80 is -128, plus 1 gives -127.
  EXPECT_EQ(TextString("\x80\x01", kCodePageWindows1252).SumViewBytes(), -127);
}

TEST(TextNumbers, FormatsByteSizes) {
  struct Case {
    uint64_t bytes;
    const char16_t* expected;
  };
  // Below a megabyte sizes round up to whole KB; 1048575 reaches 1024 KB and is shown as 1 MB.
  // Larger sizes with a fraction show three digits: 11529000 / 1048576 is 10.995, which rounds to
  // 11.0 and loses its zero fraction. Nothing goes beyond GB.
  const Case cases[] = {
      {0, u"0 KB"},           {1, u"1 KB"},           {1536, u"2 KB"},          {1048575, u"1 MB"},
      {1572864, u"1.50 MB"},  {1090519, u"1.04 MB"},  {12582912, u"12 MB"},     {11529000, u"11 MB"},
      {13107200, u"12.5 MB"}, {209715200, u"200 MB"}, {3221225472, u"3 GB"},    {3758096384, u"3.50 GB"},
      {1ull << 42, u"4096 GB"},
  };
  for (const Case& c : cases) {
    TextString text("stale", kCodePageWindows1252);
    text.FormatByteSize(c.bytes);
    EXPECT_EQ(ViewWide(text), c.expected) << c.bytes;
    EXPECT_EQ(text.GetCodePage(), kCodePageUtf16);
  }
}

// Hashes are stored in annotation and library files: pinned values.
TEST(TextHash, SkipsTheFirstCharacterAndDoublesEvenOffsets) {
  // The pinned values agree with an XOR of the bytes after the first character, doubled at even
  // offsets. In bytes, 'b' 0x62 at offset 1 and 'c' doubled to 0xC6 at offset 2 give 0xA4. In
  // UTF-16 both letters lie at even offsets, and 0xC4 ^ 0xC6 gives 0x02.
  EXPECT_EQ(TextString("abc", kCodePageWindows1252).ComputeHash(), 0xA4u);
  EXPECT_EQ(TextString(u"abc").ComputeHash(), 0x02u);
  EXPECT_EQ(TextString("a", kCodePageWindows1252).ComputeHash(), 0u);
  EXPECT_EQ(TextString("", kCodePageWindows1252).ComputeHash(), 0u);
  TextString unset;
  unset.AppendChar('x');
  EXPECT_EQ(unset.ComputeHash(), 0u);
}

TEST(TextPaths, SelectsNamesFoldersAndExtensions) {
  TextString path(u"\\My.Books\\novel.tar.gz");
  path.SelectFileName(false, true);
  EXPECT_EQ(ViewWide(path), u"novel.tar.gz");
  // The short name ends at the first dot, "novel", while the extension starts at the last one,
  // ".gz". Dots in the folder do not count.
  path.SelectFileName(false, false);
  EXPECT_EQ(ViewWide(path), u"novel");
  path.SelectExtension(true);
  EXPECT_EQ(ViewWide(path), u".gz");
  path.SelectExtension(false);
  EXPECT_EQ(ViewWide(path), u"gz");
  path.SelectFolder(false);
  EXPECT_EQ(ViewWide(path), u"\\My.Books");
  path.SelectFolder(true);
  EXPECT_EQ(ViewWide(path), u"\\My.Books\\");

  TextString dotInFolder(u"/My.Books/novel");
  dotInFolder.SelectExtension(true);
  EXPECT_TRUE(dotInFolder.IsViewEmpty());
  EXPECT_EQ(dotInFolder.GetViewStart(), dotInFolder.GetByteLength());
  TextString bare(u"novel");
  bare.SelectFileName(false, true);
  EXPECT_EQ(ViewWide(bare), u"novel");
  bare.SelectFolder(true);
  EXPECT_TRUE(bare.IsViewEmpty());

  TextString trailing(u"\\a\\");
  trailing.RemoveTrailingBackslash();
  EXPECT_EQ(ViewWide(trailing), u"\\a");
  TextString sjisTrail("\\\x95\\", kCodePageShiftJis);  // the '\' is a trail byte
  sjisTrail.RemoveTrailingBackslash();
  EXPECT_EQ(sjisTrail.GetByteLength(), 3u);

  TextString first(u"\\a\\b\\c");
  first.SelectFirstSegment();
  EXPECT_EQ(ViewWide(first), u"\\a\\");

  struct Root {
    const char16_t* path;
    const char16_t* root;
  };
  // A share root is server plus share. A drive is a root when it stands alone or a backslash
  // follows; "C:x" is relative to the drive's current folder and has none.
  const Root roots[] = {{u"\\\\server\\share\\dir", u"\\\\server\\share"}, {u"\\\\server\\share", u"\\\\server\\share"},
                        {u"C:\\x", u"C:\\"}, {u"C:", u"C:"}, {u"C:x", u""}, {u"\\a", u""}};
  for (const Root& r : roots) {
    TextString text(r.path);
    text.SelectRoot();
    EXPECT_EQ(ViewWide(text), r.root) << static_cast<int>(r.path[0]);
  }
}

TEST(TextPaths, CombinesAndNormalizes) {
  struct Case {
    const char16_t* path;
    const char16_t* expected;
  };
  // Slashes become backslashes and doubled ones merge, except for the pair that begins a share
  // path. A separator at the end is kept.
  const Case normalized[] = {
      {u"\\a\\b\\..\\c", u"\\a\\c"}, {u"/a//b/./c/", u"\\a\\b\\c\\"}, {u"a\\..\\b", u"b"},
      {u"\\\\srv\\share\\x", u"\\\\srv\\share\\x"}, {u"\\a\\b\\..\\..\\c", u"\\c"},
  };
  for (const Case& c : normalized) {
    TextString text(c.path);
    text.NormalizePath();
    EXPECT_EQ(ViewWide(text), c.expected);
  }

  TextString base(u"\\a\\b");
  EXPECT_EQ(base.AppendPath(TextString(u"..\\c"), false), 0);
  EXPECT_EQ(ViewWide(base), u"\\a\\c");
  TextString file(u"\\a\\b\\book.pdb");
  // The flag says that the last part of the base is a file, so it is dropped before the join.
  EXPECT_EQ(file.AppendPath(TextString(u"cover.gif"), true), 0);
  EXPECT_EQ(ViewWide(file), u"\\a\\b\\cover.gif");

  TextString relative(u"../pics/./x.gif");
  EXPECT_EQ(relative.ResolveRelative(TextString(u"\\books\\novel\\index.htm"), true), 0);
  EXPECT_EQ(ViewWide(relative), u"\\books\\pics\\x.gif");
  // Paths that already start at a root or with a scheme ignore the base, and an empty one becomes
  // the base itself.
  TextString absolute(u"\\other");
  EXPECT_EQ(absolute.ResolveRelative(TextString(u"\\books\\a.htm"), true), 0);
  EXPECT_EQ(ViewWide(absolute), u"\\other");
  TextString web(u"HTTP://example.org/a");
  EXPECT_EQ(web.ResolveRelative(TextString(u"\\books\\a.htm"), true), 0);
  EXPECT_EQ(ViewWide(web), u"HTTP://example.org/a");
  TextString empty(u"");
  EXPECT_EQ(empty.ResolveRelative(TextString(u"\\books\\a.htm"), true), 0);
  EXPECT_EQ(ViewWide(empty), u"\\books\\a.htm");
}

TEST(TextPaths, MakesPathsRelative) {
  struct Case {
    const char16_t* path;
    const char16_t* base;
    bool baseIsFile;
    int result;
    const char16_t* expected;
  };
  // A file name is taken off the base first. Folders are compared whole: \A\bd and \a\bc share
  // "\a\b" as characters, but only \a as a folder. With no folder in common the path stays as it
  // is with result 0; one that is already relative gives 1.
  const Case cases[] = {
      {u"\\a\\c\\d.htm", u"\\a\\b\\book.pdb", true, 0, u"..\\c\\d.htm"},
      {u"\\a\\b\\x.htm", u"\\a\\b\\book.pdb", true, 0, u"x.htm"},
      {u"\\A\\bd\\x", u"\\a\\bc", false, 0, u"..\\bd\\x"},
      {u"\\z\\x.htm", u"\\a\\b\\book.pdb", true, 0, u"\\z\\x.htm"},
      {u"x.htm", u"\\a\\book.pdb", true, 1, u"x.htm"},
  };
  for (const Case& c : cases) {
    TextString path(c.path);
    EXPECT_EQ(path.MakeRelative(TextString(c.base), c.baseIsFile, false), c.result) << static_cast<int>(c.path[1]);
    path.SelectAll();
    EXPECT_EQ(ViewWide(path), c.expected);
  }
  // An error the base text carries from earlier work is not this one's.
  TextString base(u"\\a\\b");
  static_cast<void>(base.GetCurrentChar());  // error 8
  TextString path(u"\\a\\c\\d.htm");
  EXPECT_EQ(path.MakeRelative(base, false, false), 0);
  EXPECT_EQ(ViewWide(path), u"..\\c\\d.htm");
}

TEST(TextPaths, EditsExtensionsQueriesAndFragments) {
  TextString name(u"\\a\\page.html");
  // The text keeps its length: the four letters of "html" become "js" and two blanks.
  name.ReplaceExtensionInPlace(TextString("js", kCodePageWindows1252));
  EXPECT_EQ(ViewWide(name), u"\\a\\page.js  ");

  TextString url(u"book.htm?x=1#part2");
  TextString fragment;
  EXPECT_FALSE(url.GetFragment(fragment));  // the query comes first
  TextString anchored(u"book.htm#part2?x");
  // A '?' after the '#' belongs to the fragment.
  EXPECT_TRUE(anchored.GetFragment(fragment));
  EXPECT_EQ(ViewWide(fragment), u"part2?x");
  EXPECT_TRUE(anchored.RemoveFragment());
  anchored.SelectAll();
  EXPECT_EQ(ViewWide(anchored), u"book.htm");
  EXPECT_FALSE(anchored.RemoveFragment());
  EXPECT_TRUE(url.RemoveQuery());
  EXPECT_EQ(ViewWide(url), u"book.htm");  // the view was clamped
}

TEST(TextPaths, MakesSafeFileNames) {
  TextString out;
  // The return value tells whether the name had to change.
  EXPECT_FALSE(TextString(u"Hello World").MakeSafeFileName(out, true));
  EXPECT_EQ(ViewWide(out), u"Hello World");

  EXPECT_TRUE(TextString(u"Hello World").MakeSafeFileName(out, false));
  std::u16string safe = ViewWide(out);
  // Eleven characters, an underscore and eight hexadecimal digits make 20.
  ASSERT_EQ(safe.size(), 20u);
  EXPECT_EQ(safe.substr(0, 12), u"Hello_World_");
  EXPECT_EQ(safe.find_first_not_of(u"0123456789ABCDEF", 12), std::u16string::npos);

  // Accented letters are reduced to their base letters; in the next case the leading blank and the
  // slash are dropped.
  EXPECT_TRUE(TextString(u"\u00C9t\u00E9").MakeSafeFileName(out, true));
  EXPECT_EQ(ViewWide(out).substr(0, 4), u"Ete_");
  EXPECT_TRUE(TextString(u" a/b").MakeSafeFileName(out, true));
  EXPECT_EQ(ViewWide(out).substr(0, 3), u"ab_");
  EXPECT_TRUE(TextString(u"\u4E00").MakeSafeFileName(out, true));
  EXPECT_EQ(ViewWide(out).size(), 8u);  // nothing left but the CRC
  EXPECT_FALSE(TextString("file-1_x.txt", kCodePageWindows1252).MakeSafeFileName(out, false));
  EXPECT_EQ(out.GetCodePage(), kCodePageWindows1252);
}

}  // namespace
}  // namespace nubrio
