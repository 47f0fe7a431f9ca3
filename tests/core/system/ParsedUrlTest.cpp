/*
 * Tests how link texts and file paths become a kind, a host, a text and an anchor, and how they
 * are turned back into texts. Parse takes a text without keeping its anchor, while SetText reads a
 * link with its anchor and resolves it against an optional base. BuildText gives the link without
 * the anchor, GetFullText the link with it, and Format a file path. Texts are stored in escaped
 * form unless they were taken raw, so many cases turn on when escaping happens and when it is
 * undone.
 */
#include "core/system/ParsedUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/QueryValue.h"
#include "core/text/TextString.h"
#include "tests/core/text/TextTestUtil.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

using test::Narrow;

// Without a base, a relative link stays as it is. EXPECT is used because ASSERT needs a function
// that returns void.
ParsedUrl FromText(const char16_t* text) {
  ParsedUrl url;
  EXPECT_TRUE(url.SetText(StringSlice(text), nullptr)) << Narrow(text);
  return url;
}

// A failure gives a marker, so that a comparison shows it apart from an empty text.
std::u16string FullText(const ParsedUrl& url) {
  StringSlice text;
  return url.GetFullText(text) ? std::u16string(text.View()) : u"<none>";
}

TEST(ParsedUrl, ParsesKindsHostsAndTexts) {
  struct Case {
    const char16_t* text;
    // When false, a text outside the oeb: links is a plain path or address and is escaped whole.
    // When true it is taken as it stands, and a '$' or '#' in it starts an anchor, which is cut
    // off.
    bool raw;
    bool ok;
    UrlKind kind;
    UrlHost host;
    // The expected text: for an oeb: link just the query with its '?', otherwise the path or
    // address.
    const char16_t* field;
  };
  // A title or name in the query turns oeb:library into a redirect without a host; cat does not.
  // The database name picks the host, and with "$1" behind it the text is the same but there is no
  // host. Names are matched with case, so "oeb:Library" is refused and the raw "OEB:library" is a
  // plain text.
  const Case cases[] = {
      {u"oeb:library", false, true, UrlKind::kSpecialPage, UrlHost::kLibrary, u""},
      {u"oeb:library?title=Le%20Livre", false, true, UrlKind::kRedirect, UrlHost::kNone, u"?title=Le%20Livre"},
      {u"oeb:library?name=x", false, true, UrlKind::kRedirect, UrlHost::kNone, u"?name=x"},
      {u"oeb:library?cat=x", false, true, UrlKind::kSpecialPage, UrlHost::kLibrary, u"?cat=x"},
      {u"oeb:redirect?title=A#top", false, true, UrlKind::kRedirect, UrlHost::kNone, u"?title=A"},
      {u"oeb:database?name=nubrio_history", false, true, UrlKind::kDatabase, UrlHost::kHistory,
       u"?name=nubrio_history"},
      {u"oeb:database?name=nubrio_wordlist", false, true, UrlKind::kDatabase, UrlHost::kWordList,
       u"?name=nubrio_wordlist"},
      {u"oeb:database?name=nubrio_history$1", false, true, UrlKind::kDatabase, UrlHost::kNone,
       u"?name=nubrio_history"},
      {u"oeb:bookmarks?cat=VRP_all_", false, true, UrlKind::kSpecialPage, UrlHost::kBookmarks, u"?cat=VRP_all_"},
      {u"oeb:about", false, true, UrlKind::kSpecialPage, UrlHost::kAbout, u""},
      {u"oeb:cart?name=a&title=b", false, true, UrlKind::kInternalPage, UrlHost::kCart, u"?name=a&title=b"},
      {u"oeb:vrp_iconlib", false, true, UrlKind::kInternalPage, UrlHost::kIconLibrary, u""},
      {u"oeb:bookstore$x", false, true, UrlKind::kInternalPage, UrlHost::kBookstore, u""},
      {u"oeb:nosuch", false, false, UrlKind::kEmpty, UrlHost::kNone, u""},
      {u"oeb:Library", false, false, UrlKind::kEmpty, UrlHost::kNone, u""},
      {u"http://example.org/", false, false, UrlKind::kEmpty, UrlHost::kNone, u""},
      {u"https://e.org/a", false, true, UrlKind::kPlain, UrlHost::kNone, u"https%3A%2F%2Fe.org%2Fa"},
      {u"OEB:library", true, true, UrlKind::kPlain, UrlHost::kNone, u"OEB:library"},
      // A path not yet encoded keeps its '$' and '#' as parts of its names.
      {u"\\books\\a b$12 #2.prc", false, true, UrlKind::kPlain, UrlHost::kNone, u"%5Cbooks%5Ca%20b%2412%20%232.prc"},
      {u"\\books\\a b.prc$12", true, true, UrlKind::kPlain, UrlHost::kNone, u"\\books\\a b.prc"},
      {u"#only", true, true, UrlKind::kPlain, UrlHost::kNone, u""},
  };
  for (const Case& c : cases) {
    ParsedUrl url;
    ASSERT_EQ(url.Parse(StringSlice(c.text), c.raw), c.ok) << Narrow(c.text);
    // The kind, host and text in the row of a refused link are not checked.
    if (!c.ok) {
      continue;
    }
    EXPECT_EQ(url.GetKind(), c.kind) << Narrow(c.text);
    EXPECT_EQ(url.GetHost(), c.host) << Narrow(c.text);
    EXPECT_EQ(url.GetText().View(), std::u16string_view(c.field)) << Narrow(c.text);
    EXPECT_TRUE(url.GetAnchor().IsEmpty()) << "Parse leaves the anchor alone";
  }
}

TEST(ParsedUrl, BuildsCanonicalTexts) {
  struct Case {
    const char16_t* text;
    const char16_t* withQuery;  // null: BuildText fails
    const char16_t* withoutQuery;
  };
  // The bare library page has no text to build, while with a title it is named oeb:redirect. The
  // anchor "#p2" is left out in both forms.
  const Case cases[] = {
      {u"oeb:library", nullptr, nullptr},
      {u"oeb:library?title=Le%20Livre#p2", u"oeb:redirect?title=Le%20Livre", u"oeb:redirect"},
      {u"oeb:cart?name=a", u"oeb:cart?name=a", u"oeb:cart"},
      {u"oeb:database?name=words", u"oeb:database?name=words", u"oeb:database"},
      {u"%5Cbooks%5Ca%20b.htm?x=1", u"%5Cbooks%5Ca%20b.htm?x=1", u"\\books\\a b.htm"},
  };
  for (const Case& c : cases) {
    ParsedUrl url = FromText(c.text);
    StringSlice text;
    ASSERT_EQ(url.BuildText(text, true), c.withQuery != nullptr) << Narrow(c.text);
    if (c.withQuery == nullptr) {
      continue;
    }
    EXPECT_EQ(text.View(), std::u16string_view(c.withQuery));
    // Leaving out the query also decodes a plain path, so "%5Cbooks%5Ca%20b.htm" becomes a file
    // name; with the query it stays escaped.
    ASSERT_TRUE(url.BuildText(text, false));
    EXPECT_EQ(text.View(), std::u16string_view(c.withoutQuery));
  }
  StringSlice none;
  EXPECT_FALSE(ParsedUrl().BuildText(none, true)) << "the empty URL has no text";
}

TEST(ParsedUrl, FormatsPathsAndMarksFailures) {
  ParsedUrl url;
  ASSERT_TRUE(url.ParseTextString(TextString(u"\\My Documents\\caf\u00E9 & co.prc")));
  TextString path;
  ASSERT_TRUE(url.Format(path));
  EXPECT_EQ(test::ViewWide(path), u"\\My Documents\\caf\u00E9 & co.prc");

  ParsedUrl library = FromText(u"oeb:library");
  // Old content shows that a failed Format empties the string as well as setting its error. The
  // library page stands for no file, so there is no path to give.
  TextString none(u"old");
  EXPECT_FALSE(library.Format(none));
  EXPECT_EQ(none.GetError(), TextError::kNoMemory);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(ParsedUrl, ResolvesLinksAgainstBases) {
  struct Case {
    const char16_t* base;
    const char16_t* link;
    const char16_t* expected;  // full text; null: the resolution fails
  };
  // A link that is just an anchor keeps the base's text as it is. A relative file replaces the
  // last name of the base, loses the base's query, and comes out escaped with backslashes. From
  // \books\sub\a.htm, "..\c.htm" leaves sub and gives \books\c.htm; from the root, ".." goes no
  // higher. For a base inside a.prc the folder is the one that holds the book, so "b.prc$3" lands
  // beside it.
  const Case cases[] = {
      {u"\\books\\a.htm", u"#sec", u"\\books\\a.htm#sec"},
      {u"\\books\\a.htm", u"b.htm", u"%5Cbooks%5Cb.htm"},
      {u"\\books\\sub\\a.htm", u"..\\c.htm", u"%5Cbooks%5Cc.htm"},
      {u"\\books\\sub\\a.htm", u"../c%20d.htm", u"%5Cbooks%5Cc%20d.htm"},
      {u"\\books\\a.htm?q=1", u"sub/d.htm?x=1#y", u"%5Cbooks%5Csub%5Cd.htm?x=1#y"},
      {u"\\books\\a.prc\\ch\\x.htm", u"b.prc$3", u"%5Cbooks%5Cb.prc$3"},
      {u"\\books\\a.htm", u"\\other\\e.htm", u"\\other\\e.htm"},
      {u"\\books\\a.htm", u"oeb:library?title=T", u"oeb:redirect?title=T"},
      {u"\\a.htm", u"..\\..\\x.htm", u"%5Cx.htm"},
      {u"oeb:cart?name=a", u"b.htm", u"b.htm"},
      {u"oeb:library", u"b.htm", nullptr},
      {u"\\books\\a.htm", u"http://example.org", nullptr},
      // A '+' is a blank only in a query.
      {u"\\books\\a.htm", u"c+d.htm", u"%5Cbooks%5Cc%2Bd.htm"},
      {u"\\books\\a.htm", u"x%2By+z.htm?q=a+b", u"%5Cbooks%5Cx%2By%2Bz.htm?q=a+b"},
  };
  for (const Case& c : cases) {
    ParsedUrl base = FromText(c.base);
    base.SetExtra(7);
    ParsedUrl url;
    // A null expectation means that SetText must fail, as for a file relative to the library page
    // or an http: address.
    ASSERT_EQ(url.SetText(StringSlice(c.link), &base), c.expected != nullptr) << Narrow(c.link);
    if (c.expected != nullptr) {
      EXPECT_EQ(FullText(url), c.expected) << Narrow(c.base) << " + " << Narrow(c.link);
    }
  }
  // The file of a link with a '+' is the file of that name.
  ParsedUrl folder = FromText(u"\\books\\a.htm");
  ParsedUrl plus;
  ASSERT_TRUE(plus.SetText(StringSlice(u"c+d.htm?name=e+f"), &folder));
  TextString path;
  // The path kept its '+' as %2B, so decoding gives the '+' back; an unescaped one could be taken
  // for a blank.
  ASSERT_TRUE(plus.Format(path));
  EXPECT_EQ(test::ViewWide(path), u"\\books\\c+d.htm");
  std::vector<UrlQueryItem> items;
  ASSERT_TRUE(plus.ParseQuery(items));
  StringSlice value = items.at(0).value;
  // ParseQuery hands out the value still encoded. DecodeQueryValue is the step that makes the '+'
  // a blank.
  ASSERT_TRUE(DecodeQueryValue(value));
  EXPECT_EQ(value.View(), u"e f");

  // A relative link keeps the base's book number and extra word.
  ParsedUrl book;
  ASSERT_TRUE(book.SetBookLink(StringSlice(u"%5Cbooks%5Ca.prc"), 42));
  ParsedUrl inside;
  // A bare anchor replaces just the anchor: the kind and the book number 42 come from the base.
  ASSERT_TRUE(inside.SetText(StringSlice(u"$5"), &book));
  EXPECT_EQ(inside.GetKind(), UrlKind::kBookLink);
  EXPECT_EQ(inside.GetNumber(), 42u);
  EXPECT_EQ(inside.GetAnchor().View(), u"$5");
}

TEST(ParsedUrl, ComparesWithoutAnchors) {
  ParsedUrl a = FromText(u"%5Cb%5Cx.prc$1");
  ParsedUrl b = FromText(u"%5Cb%5Cx.prc#2");
  EXPECT_EQ(ParsedUrl::Compare(a, b), 0);
  // Equals gives 0 for a match, as Compare does, but also weighs the anchor passed in: "$1", the
  // one a has, matches, and "#2", the one b has, does not.
  EXPECT_EQ(ParsedUrl::Equals(a, b, StringSlice(u"$1")), 0);
  EXPECT_NE(ParsedUrl::Equals(a, b, StringSlice(u"#2")), 0);

  ParsedUrl third = a;
  third.SetKind(UrlKind::kDocument);
  EXPECT_EQ(ParsedUrl::Compare(a, third), 0) << "kind 3 orders as kind 1";

  ParsedUrl cart = FromText(u"oeb:cart?name=a");
  ParsedUrl icons = FromText(u"oeb:vrp_iconlib?name=a");
  // Kind and query are the same here, so the hosts decide the order.
  EXPECT_EQ(ParsedUrl::Compare(icons, cart), 1);
  EXPECT_EQ(ParsedUrl::Compare(a, cart), 1) << "kind 1 after kind 0";
  ParsedUrl other = FromText(u"%5Cb%5Cy.prc");
  EXPECT_EQ(ParsedUrl::Compare(a, other), -1);
  ParsedUrl upper = FromText(u"%5Cb%5CX.prc");
  EXPECT_NE(ParsedUrl::Compare(a, upper), 0) << "texts compare with case";
}

TEST(ParsedUrl, RoundTripsThroughItsFullText) {
  const char16_t* texts[] = {
      u"oeb:library?title=A%20B#x", u"oeb:cart?name=a&action=b", u"oeb:database?name=nubrio_wordlist",
      u"oeb:vrp_iconlib$3", u"%5Cbooks%5Cz.prc$eo=a%5Cb", u"https%3A%2F%2Fe.org##-pos12",
  };
  for (const char16_t* text : texts) {
    ParsedUrl url = FromText(text);
    // The URLs are compared, not the texts, because the text may change on the way:
    // "oeb:library?title=A%20B#x" comes out as "oeb:redirect?title=A%20B#x" and still names the
    // same thing.
    ParsedUrl again = FromText(FullText(url).c_str());
    EXPECT_EQ(ParsedUrl::Compare(url, again), 0) << Narrow(text);
    EXPECT_EQ(again.GetHost(), url.GetHost()) << Narrow(text);
    // Compare ignores anchors, so they need a check of their own.
    EXPECT_EQ(again.GetAnchor().View(), url.GetAnchor().View()) << Narrow(text);
  }
  // A plain text parsed with encoding comes back from Format as it was.
  for (const char16_t* path :
       {u"\\a\\b c.txt", u"\\x+y\\100%.htm", u"\\q?\\r=s&t.prc", u"\\\u00C9t\u00E9.pdb", u"\\C# notes\\$5 #1.txt"}) {
    ParsedUrl url;
    // These names contain '+', '%', '?', '=', '&', '$' and '#', which mean something in a link.
    // Parsed with raw false they are escaped and stay parts of the name.
    ASSERT_TRUE(url.Parse(StringSlice(path), false));
    TextString formatted;
    ASSERT_TRUE(url.Format(formatted));
    EXPECT_EQ(test::ViewWide(formatted), path);
    // The link of that file names it whole: no anchor, no query.
    StringSlice link;
    ASSERT_TRUE(ParsedUrl::LinkOfFile(StringSlice(path), link));
    ParsedUrl linked = FromText(std::u16string(link.View()).c_str());
    EXPECT_TRUE(linked.GetAnchor().View().empty()) << Narrow(path);
    ASSERT_TRUE(linked.Format(formatted));
    EXPECT_EQ(test::ViewWide(formatted), path);
  }
}

TEST(ParsedUrl, SplitsQueries) {
  ParsedUrl url = FromText(u"oeb:cart?name=a&title=b%20c&zz=1&action=#frag");
  std::vector<UrlQueryItem> items;
  ASSERT_TRUE(url.ParseQuery(items));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].id, UrlParameter::kName);
  EXPECT_EQ(items[1].id, UrlParameter::kTitle);
  EXPECT_EQ(items[1].value.View(), u"b%20c");
  // An unknown name is kept as an item, with the id kOther, and not dropped.
  EXPECT_EQ(items[2].id, UrlParameter::kOther);
  EXPECT_EQ(items[3].id, UrlParameter::kAction);
  // The '#' ends the query, so the value of action is empty and "frag" is no part of it.
  EXPECT_TRUE(items[3].value.IsEmpty());

  struct Case {
    const char16_t* text;
    size_t count;
    const char16_t* firstValue;
  };
  // A '=' without a name before it gives no item, and neither does a '&' at the end. In
  // "a&subpath=c" the name runs up to the '=', so there is one item with the value "c". In
  // "param=1$2&name=3" the '$' starts the anchor, and name=3 goes with it.
  const Case cases[] = {
      {u"a.htm?=x", 0, u""},
      {u"a.htm", 0, u""},
      {u"a.htm?a&subpath=c", 1, u"c"},
      {u"a.htm?param=1$2&name=3", 1, u"1"},
      {u"a.htm?subpath=x&", 1, u"x"},
  };
  for (const Case& c : cases) {
    ParsedUrl plain;
    ASSERT_TRUE(plain.Parse(StringSlice(c.text), true));
    std::vector<UrlQueryItem> found;
    // ParseQuery returns false when it finds no item, even where there is a '?'.
    EXPECT_EQ(plain.ParseQuery(found), c.count > 0) << Narrow(c.text);
    ASSERT_EQ(found.size(), c.count) << Narrow(c.text);
    if (c.count > 0) {
      EXPECT_EQ(found[0].value.View(), std::u16string_view(c.firstValue)) << Narrow(c.text);
    }
  }
  std::vector<UrlQueryItem> odd;
  ASSERT_TRUE(FromText(u"a.htm?a&b=c").ParseQuery(odd));
  EXPECT_EQ(odd[0].id, UrlParameter::kOther) << "a '&' before the '=' belongs to the name";
}

TEST(ParsedUrl, ReadsAndWritesAnchors) {
  struct NumberCase {
    const char16_t* anchor;
    bool found;
    int64_t number;
    const char16_t* after;
  };
  // Found says that there is a '$', at the front or later; the text behind it is returned in each
  // case. The number is -1 unless that text is a number that fits: 99999999999 needs more than 32
  // bits and is refused, although an int64_t could hold it.
  const NumberCase numbers[] = {
      {u"$12", true, 12, u"12"},
      {u"$table=words", true, -1, u"table=words"},
      {u"", false, -1, u""},
      {u"#x$", true, -1, u""},
      {u"$99999999999", true, -1, u"99999999999"},
  };
  for (const NumberCase& c : numbers) {
    // Starts at 0, so the rows that expect -1 show that it is written even when no '$' is found.
    int64_t number = 0;
    StringSlice after;
    EXPECT_EQ(ParseNumberAfterChar(StringSlice(c.anchor), number, after), c.found) << Narrow(c.anchor);
    EXPECT_EQ(number, c.number) << Narrow(c.anchor);
    EXPECT_EQ(after.View(), std::u16string_view(c.after)) << Narrow(c.anchor);
  }

  struct PosCase {
    const char16_t* text;
    int64_t pos;
    bool doubleHash;
  };
  // The "##" has to stand at the front. A "pos" without digits behind it is passed over, so
  // "##-x-posx-pos7" gives 7, and the hyphen before "pos" is not needed.
  const PosCase positions[] = {
      {u"##-pos123", 123, true}, {u"##-x-posx-pos7", 7, true}, {u"#-pos1", -1, false},
      {u"##", -1, true},         {u"a#b##", -1, false},        {u"##pos5", 5, true},
  };
  for (const PosCase& c : positions) {
    EXPECT_EQ(ParsedUrl::GetPosParameter(StringSlice(c.text)), c.pos) << Narrow(c.text);
    EXPECT_EQ(ParsedUrl::IsDoubleHash(StringSlice(c.text)), c.doubleHash) << Narrow(c.text);
  }

  ParsedUrl url = FromText(u"%5Ca.prc");
  // 0 is a number like others and gives "$0", not an empty anchor.
  ASSERT_TRUE(url.SetAnchorNumber(0));
  EXPECT_EQ(url.GetAnchor().View(), u"$0");
  // The name stays escaped in the anchor, and its query is cut off at the '?'.
  ASSERT_TRUE(url.SetEntryOffsetAnchor(StringSlice(u"ch%5C1?x=2")));
  EXPECT_EQ(url.GetAnchor().View(), u"$eo=ch%5C1");
  ASSERT_TRUE(url.SetPosAnchor(4096));
  EXPECT_EQ(url.GetAnchor().View(), u"##-pos4096");
  // What SetPosAnchor writes is what GetPosParameter reads, so the two must change together.
  EXPECT_EQ(ParsedUrl::GetPosParameter(url.GetAnchor()), 4096);
}

TEST(ParsedUrl, ReadsBookmarkCategories) {
  struct Case {
    const char16_t* text;
    bool ok;
    BookmarkCategory code;
  };
  // An unknown category is no error: the call succeeds with kNone. It fails when there is no cat,
  // or when the link is not to the bookmarks page.
  const Case cases[] = {
      {u"oeb:bookmarks?cat=VRP_highlights_book", true, BookmarkCategory::kHighlights},
      {u"oeb:bookmarks?cat=VRP_all_", true, BookmarkCategory::kAll},
      {u"oeb:bookmarks?cat=other", true, BookmarkCategory::kNone},
      {u"oeb:bookmarks", false, BookmarkCategory::kNone},
      {u"oeb:library?cat=VRP_all_", false, BookmarkCategory::kNone},
  };
  for (const Case& c : cases) {
    // A value that no row expects, so a call that returned true without storing a code would show.
    BookmarkCategory code = BookmarkCategory::kAnnotations;
    ASSERT_EQ(FromText(c.text).GetBookmarkCategory(code), c.ok) << Narrow(c.text);
    if (c.ok) {
      EXPECT_EQ(code, c.code) << Narrow(c.text);
    }
  }
  ParsedUrl database;
  // The name is given already escaped and goes into the query unchanged; escaping it again would
  // turn "%20" into "%2520".
  ASSERT_TRUE(database.SetDatabaseName(StringSlice(u"my%20words")));
  EXPECT_EQ(FullText(database), u"oeb:database?name=my%20words");
}

// Node's encodeURIComponent is an independent implementation of component
// escaping; on ASCII the two must agree byte for byte.
TEST(ParsedUrl, EscapesComponentsLikeNode) {
  if (!test::HostProgramExists("node")) {
    // The comparison needs the program, so the test is skipped, not failed, on a machine without
    // it.
    GTEST_SKIP() << "node is not installed";
  }
  std::string ascii;
  for (int c = 1; c < 128; ++c) {
    ascii += static_cast<char>(c);
  }
  ascii += "\\books\\Le Livre (2) #1 $3 100% a+b=c&d?e;f:g@h/i";
  test::TempDir dir;
  test::WriteFileText(dir / "input.txt", ascii);
  // Reading as latin1 makes each byte one character, and stdout.write adds no line end, so the
  // output can be compared whole.
  test::CommandResult node = test::RunCommand(
      "node -e \"process.stdout.write(encodeURIComponent(require('fs').readFileSync(process.argv[1], 'latin1')))\" '" +
      (dir / "input.txt").string() + "'");
  ASSERT_EQ(node.exitCode, 0);

  // The text is pure ASCII, so widening each char by itself gives the right UTF-16 units.
  std::u16string wide(ascii.begin(), ascii.end());
  StringSlice encoded{std::u16string_view(wide)};
  ASSERT_TRUE(encoded.EscapeUri(true, true));
  EXPECT_EQ(Narrow(encoded.View()), node.output);
  StringSlice decoded = encoded;
  // The first argument chooses the direction: true escapes, false decodes.
  ASSERT_TRUE(decoded.EscapeUri(false, true));
  EXPECT_EQ(decoded.View(), wide) << "decoding gives the text back";

  // A plain URL keeps exactly that form as its text.
  ParsedUrl url;
  ASSERT_TRUE(url.Parse(StringSlice(u"\\books\\Le Livre (2) 100% a+b=c&d;f:g@h"), false));
  // Must be the same text as the one parsed above, since node escapes the file and the URL its own
  // copy.
  test::WriteFileText(dir / "path.txt", "\\books\\Le Livre (2) 100% a+b=c&d;f:g@h");
  test::CommandResult path = test::RunCommand(
      "node -e \"process.stdout.write(encodeURIComponent(require('fs').readFileSync(process.argv[1], 'latin1')))\" '" +
      (dir / "path.txt").string() + "'");
  EXPECT_EQ(Narrow(url.GetText().View()), path.output);
}

}  // namespace
}  // namespace nubrio
