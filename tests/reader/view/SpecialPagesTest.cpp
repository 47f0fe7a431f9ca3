// The view's special pages, named by anchors and made from requests, over
// the query dictionary book and the word list database; the pending search
// text a rebuilt page takes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/document/BookIndexTable.h"
#include "database/engine/Database.h"
#include "database/query/QueryResult.h"
#include "library/host/HostCommand.h"
#include "pages/list/WordListPageView.h"
#include "pages/wordsearch/WordSearchView.h"
#include "platform/backend/Utf8.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"
#include "script/names/ScriptNameCode.h"
#include "tests/database/query/QueryBook.h"
#include "tests/reader/support/ReaderRun.h"

namespace nubrio {
namespace {

using Name = ScriptNameCode;

// Works on the view directly, inside a running reader, rather than through printed output. Probe
// opens the dictionary book and passes its view to a test's callback, which shows pages by anchor
// or by a command built with Request, then reads back the anchor, the content kind and the page
// objects. Tests get a fresh fixture each, but the steps inside one callback act on the same view,
// so later steps start from what earlier ones left.
constexpr std::uint32_t kWindow = 25;
constexpr char16_t kQuery[] = u"select * from words";

std::string Utf8(const StringSlice& text) { return platform::Utf16ToUtf8(text.View()); }

struct Argument {
  std::u16string text;
  // True for a value passed as a number rather than as a string; the digits stay in text either
  // way. The difference can decide a request: sql_search refuses {"5", true} where its query
  // belongs.
  bool number = false;
};

// An argument's position is simply the order of the Append calls. To reach a later argument, those
// before it have to be given too, as empty strings where they do not matter.
HostCommand Request(std::uint32_t member, const std::vector<Argument>& arguments) {
  HostCommand command(member, kWindow);
  for (const Argument& argument : arguments) {
    EXPECT_TRUE(command.Append(StringSlice(std::u16string_view(argument.text)), argument.number));
  }
  return command;
}

// Commands carry the member as a plain number, which also lets a test send a code directly, such
// as 75 or 999.
std::uint32_t Code(Name name) { return static_cast<std::uint32_t>(name); }

class SpecialPagesTest : public ::testing::Test {
 protected:
  SpecialPagesTest() {
    std::filesystem::create_directories(run.Root() / "books");
    test::BuildQueryDictionary(test::ParseDictionaryLines(test::kExampleWords), test::DictionaryBookOptions{})
        .WriteTo(run.Root() / "books" / "d.pdb");
  }

  // The view is valid only during the run, so all checks belong in the callback. A failed ASSERT
  // in the callback leaves just the callback; the run then goes on to its end and still has to
  // return kLoopEnded.
  void Probe(const std::function<void(ReaderView&)>& check) {
    ASSERT_EQ(run.Run({(run.Root() / "books" / "d.pdb").string()}, "",
                      [&](Application& application) { check(*application.GetDocumentWindow()->GetView()); }),
              RunResult::kLoopEnded);
  }

  test::ReaderRun run;
};

TEST_F(SpecialPagesTest, AnchorsNameTheirPages) {
  struct Case {
    const char16_t* anchor;
    bool shown;
    // For a refused anchor this is kNone: the view does not fall back to the page shown before.
    // The query over "nothing" follows a good query in the table and still leaves no content.
    ContentKind kind;
  };
  // The number 65535 is what index_search and ideogram_search put in the anchor when called
  // without arguments, as the request test shows; 12345 matches no index of this book.
  const Case cases[] = {
      {u"", true, ContentKind::kPage},
      {u"$vrpindex&65535", true, ContentKind::kIndexPage},
      {u"$vrpideo&65535", true, ContentKind::kIndexPage},
      {u"$vrpsql&0&0&select%20*%20from%20words", true, ContentKind::kIndexPage},
      {u"$vrpsql&0&0&select%20*%20from%20nothing", false, ContentKind::kNone},
      {u"$vrpindex&12345", false, ContentKind::kNone},
      // A word list lives in a database, and names its language.
      {u"$vrpwordlist&9", false, ContentKind::kNone},
      {u"$vrpwordlist", false, ContentKind::kNone},
      {u"$vrpsearchhistory", false, ContentKind::kNone},
      {u"$nothing", false, ContentKind::kNone},
      {u"$Cover", false, ContentKind::kNone},
  };
  Probe([&](ReaderView& view) {
    for (const Case& c : cases) {
      bool changed = false;
      const StringSlice anchor{std::u16string_view(c.anchor)};
      EXPECT_EQ(view.Contents().ShowAnchor(anchor, false, changed, false), c.shown) << Utf8(anchor);
      EXPECT_EQ(view.GetContentKind(), c.kind) << Utf8(anchor);
      // An anchor that was accepted has to read back unchanged, so that it can be kept and used to
      // reopen the page.
      if (c.shown) {
        EXPECT_EQ(Utf8(view.Contents().GetAnchor()), Utf8(anchor));
      }
    }
    // The same anchor again changes nothing.
    bool changed = true;
    const StringSlice query{std::u16string_view(u"$vrpsql&0&0&select%20*%20from%20words")};
    ASSERT_TRUE(view.Contents().ShowAnchor(query, false, changed, false));
    WordSearchView* page = view.Contents().GetWordSearchPage();
    ASSERT_TRUE(view.Contents().ShowAnchor(query, false, changed, false));
    // The flag was set to true at its declaration, so this passes only if a call cleared it.
    EXPECT_FALSE(changed);
    // An equal page is not enough: the view has to keep the very object it had, or anything typed
    // or selected on it could be lost.
    EXPECT_EQ(view.Contents().GetWordSearchPage(), page);
  });
}

TEST_F(SpecialPagesTest, RequestsReadTheirArgumentsByPosition) {
  struct Case {
    Name member;
    std::vector<Argument> arguments;
    // Empty: the request fails.
    const char* anchor;
    // Compared only when a word-search page stands after the request. The options are not part of
    // the anchor, so this is the one place where they show.
    std::uint32_t options;
  };
  const std::u16string query(kQuery);
  // sql_bullet_search turns its first argument, a name or a number, into the first number of the
  // anchor: BUL_CHECK_GREEN gives 225 and 34 gives 230. The second is 1 for "true" and 0 for
  // "false" or "x". The fourth is required but may be empty; otherwise it is joined to the query
  // after __vrp_bwhere. For sql_search, the fifth argument must be a number: 8 becomes the page's
  // options, while "x" fails the request.
  const Case cases[] = {
      {Name::sql_search, {{query}}, "$vrpsql&0&0&select%20*%20from%20words", 0},
      {Name::sql_search, {{u"5", true}}, "", 0},
      {Name::sql_search, {{query}, {u"T"}, {u"4294967295", true}, {u"rs"}, {u"x"}}, "", 0},
      {Name::sql_search, {{query}, {u"T"}, {u"4294967295", true}, {u"rs"}, {u"8", true}},
       "$vrpsql&0&0&select%20*%20from%20words&rs", 8},
      {Name::sql_bullet_search, {{u"BUL_CHECK_GREEN"}, {u"true"}, {query}}, "", 0},
      {Name::sql_bullet_search, {{u"BUL_CHECK_GREEN"}, {u"true"}, {query}, {u""}},
       "$vrpsql&225&1&select%20*%20from%20words", 0},
      {Name::sql_bullet_search, {{u"34", true}, {u"false"}, {query}, {u""}}, "$vrpsql&230&0&select%20*%20from%20words",
       0},
      {Name::sql_bullet_search, {{u"BUL_BLUE"}, {u"x"}, {query}, {u"orth like 'c%'"}},
       "$vrpsql&224&0&select%20*%20from%20words%20__vrp_bwhere%20orth%20like%20'c%25'", 0},
      {Name::sql_bullet_search, {{u"NO_SUCH_BULLET"}, {u"true"}, {query}, {u""}}, "", 0},
      {Name::index_search, {}, "$vrpindex&65535", 0},
      {Name::ideogram_search, {}, "$vrpideo&65535", 0},
      {Name::index_search, {{u"no such table"}}, "", 0},
      {Name::filtered_index_search, {{u""}}, "", 0},
      {Name::cond_index_search, {{u""}, {u""}}, "", 0},
      {Name::index_search, {{u""}, {u"T"}, {u""}, {u""}, {u""}, {u"x"}}, "", 0},
      {Name::display_search_history, {}, "$vrpsearchhistory", 0},
      {Name::goto_toc, {}, "", 0},
  };
  Probe([&](ReaderView& view) {
    for (const Case& c : cases) {
      bool changed = false;
      bool relayout = false;
      const bool shown =
          view.Contents().ShowRequest(Request(Code(c.member), c.arguments), false, changed, relayout, false);
      // goto_toc succeeds with an empty anchor, so for that member the empty string does not mean
      // failure.
      const bool expected = c.anchor[0] != '\0' || c.member == Name::goto_toc;
      ASSERT_EQ(shown, expected) << static_cast<int>(c.member) << " " << c.anchor;
      // After a refused request there is no page whose anchor or options could be compared.
      if (!shown) {
        continue;
      }
      EXPECT_EQ(Utf8(view.Contents().GetAnchor()), c.anchor);
      if (WordSearchView* page = view.Contents().GetWordSearchPage()) {
        EXPECT_EQ(page->GetOptions(), c.options) << c.anchor;
      }
    }
    // The start position: a number (4294967295 for none), else a
    // reference's name; the book text for a position.
    bool changed = false;
    bool relayout = false;
    ASSERT_TRUE(view.Contents().ShowRequest(
        Request(Code(Name::sql_search), {{query}, {u"T"}, {u"4294967295", true}, {u"rs"}}), false, changed,
        relayout, false));
    // 4294967295 is the largest 32-bit unsigned value, and the page reports it as the signed -1.
    EXPECT_EQ(view.Contents().GetWordSearchPage()->GetReferencePosition(), -1);
    // The 40 is passed as a string, not flagged as a number, and is still read as position 40.
    ASSERT_TRUE(view.Contents().ShowRequest(Request(Code(Name::sql_search), {{query}, {u"T"}, {u"40"}}),
                                            false, changed, relayout, false));
    EXPECT_EQ(view.Contents().GetWordSearchPage()->GetReferencePosition(), 40);
    // Member 75 with 30 goes to that position in the book text, so the content kind changes from
    // the query page back to kPage.
    ASSERT_TRUE(view.Contents().ShowRequest(Request(75, {{u"30", true}}), false, changed, relayout, false));
    EXPECT_EQ(view.GetContentKind(), ContentKind::kPage);
    EXPECT_FALSE(relayout);
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    ASSERT_TRUE(test::ShownPageRange(view, start, end));
    // The shown range includes its start and excludes its end, so position 30 is on the page when
    // start <= 30 < end.
    EXPECT_LE(start, 30u);
    EXPECT_LT(30u, end);
    // An unknown member code has to be reported as a failure, not quietly accepted.
    EXPECT_FALSE(view.Contents().ShowRequest(Request(999, {}), false, changed, relayout, false));
  });
}

// A pending text goes into a page of the same input mode (3 counts as 0)
// over a table of the same language (low 10 bits); anything else drops it.
TEST_F(SpecialPagesTest, APendingSearchTextReturnsToAMatchingPage) {
  struct Case {
    // The input mode sits in bits 16 and 17, here and in options. 0x30000 is mode 3 and matches
    // options 0, while 0x10000 is mode 1 and does not.
    std::uint32_t kind;
    std::uint32_t options;
    // Bits set above the language. 0x400 is the first bit past the low ten, so it must not affect
    // the match.
    std::uint32_t sourceAbove;
    bool sameLanguage;
    bool restored;
  };
  const Case cases[] = {
      {0, 0, 0, true, true},         {0x30000, 0, 0, true, true},     {0x30000, 0x30000, 0, true, true},
      {0x10000, 0, 0, true, false},  {0, 0x20000, 0, true, false},    {0, 0, 0x400, true, true},
      {0, 0, 0, false, false},
  };
  Probe([&](ReaderView& view) {
    bool changed = false;
    bool relayout = false;
    ASSERT_TRUE(
        view.Contents().ShowRequest(Request(Code(Name::index_search), {}), false, changed, relayout, false));
    // The first page is opened only to learn the language of the table that the requests in the
    // loop open again. The mask 0x3FF keeps its low ten bits.
    const std::uint32_t language = view.Contents().GetWordSearchPage()->GetTable()->GetHeaderCode() & 0x3FF;
    for (const Case& c : cases) {
      PendingSearchState pending;
      pending.text = StringSlice(std::u16string_view(u"ca"));
      pending.kind = c.kind;
      // Flipping the lowest bit gives a language that is sure to differ from the table's, while
      // the higher bits are added separately.
      pending.source = (c.sameLanguage ? language : language ^ 1) | c.sourceAbove;
      // The state has to be in place before the request, because the new page looks for it as it
      // is built. It is set again for every case, since a mismatch empties it.
      view.SpecialPages().KeepPendingSearchState(pending);
      // A request holds numbers as decimal text, so 0x20000 is sent as "131072". It is the sixth
      // argument, which is why five others come before it.
      const std::u16string options = platform::Utf8ToUtf16(std::to_string(c.options));
      ASSERT_TRUE(view.Contents().ShowRequest(
          Request(Code(Name::index_search), {{u""}, {u"T"}, {u""}, {u""}, {u""}, {options, true}}), false,
          changed, relayout, false));
      EXPECT_EQ(Utf8(view.Contents().GetWordSearchPage()->GetTypedText()), c.restored ? "ca" : "")
          << c.kind << " " << c.options;
      // A restored text also stays in the pending state; only a page that does not match clears
      // it.
      EXPECT_EQ(view.SpecialPages().GetPendingSearchState().text.IsEmpty(), !c.restored);
    }
  });
}

// The word list table gets the columns it lacks, in their order, and the
// word to add waits on the page with its dictionary link.
TEST_F(SpecialPagesTest, AddingAWordMakesTheWordListAndItsEntry) {
  Probe([&](ReaderView& view) {
    ParsedUrl url;
    // Word lists are refused over the dictionary book, so the view first has to open the word list
    // database in its place.
    ASSERT_TRUE(url.Parse(StringSlice(std::u16string_view(u"oeb:database?name=nubrio_wordlist")), false));
    ASSERT_TRUE(view.OpenInternalPage(url, Request(Code(Name::display_wordlist), {{u"fr"}})));
    auto* database = dynamic_cast<Database*>(view.GetOpenDocument());
    ASSERT_NE(database, nullptr);
    // The table is made in advance with a single column, so the request below has to complete an
    // existing table instead of making a new one.
    const std::int32_t table = database->CreateTable(StringSlice(std::u16string_view(u"wl_en")));
    ASSERT_GE(table, 0);
    ASSERT_GE(database->GetTable(table)->AddField(StringSlice(std::u16string_view(u"ent")), 2), 0);

    bool changed = false;
    bool relayout = false;
    ASSERT_TRUE(view.Contents().ShowRequest(
        Request(Code(Name::add_to_wordlist), {{u"cat"}, {u"en"}, {u"My Dict"}, {u"words"}}), false, changed,
        relayout, false));
    EXPECT_EQ(Utf8(view.Contents().GetAnchor()), "$vrpwordlist&9");
    std::vector<std::string> columns;
    // Read through the table number from before the request, which shows that the columns were
    // added to that same table.
    const DatabaseTable& made = *database->GetTable(table);
    for (std::int32_t column = made.FirstColumn(); column >= 0; column = made.NextColumn(column)) {
      columns.push_back(Utf8(made.ColumnName(column)) + ":" +
                        std::to_string(static_cast<std::uint32_t>(made.ColumnType(column))));
    }
    // The column "ent" keeps its first place because it was there already. The five missing ones
    // follow in the usual order, with "ent" skipped between "formatted" and "shortid".
    EXPECT_EQ(columns,
              (std::vector<std::string>{"ent:2", "orth:0", "dict:6", "icon:5", "formatted:0", "shortid:0"}));
    // The static_cast relies on the anchor checked above, which shows that the list page is a word
    // list.
    auto* page = static_cast<WordListPageView*>(view.Contents().GetListPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Utf8(page->GetTitle()), "My English Vocabulary List");
    EXPECT_EQ(view.Contents().GetWordListPageValue(), 1u);
    ASSERT_TRUE(page->GetPendingEntry().has_value());
    const WordListEntry& entry = *page->GetPendingEntry();
    EXPECT_EQ(Utf8(entry.word), "cat");
    // The link is put together from the third and fourth arguments, the dictionary's title and its
    // table. When the table is empty, as in the next request, the $table part is left out.
    EXPECT_EQ(Utf8(entry.dictionary), "oeb:redirect?title=My Dict$table=words");
    EXPECT_EQ(entry.language, 9u);
    // add_to_wordlist has no argument for an entry number, so the entry is marked as having none.
    EXPECT_EQ(entry.entry, WordListEntry::kNoEntry);

    // The arguments are word, language, title, table, entry number, formatted text and short id,
    // in that order.
    ASSERT_TRUE(view.Contents().ShowRequest(
        Request(Code(Name::add_entry_to_wordlist),
                {{u"cat"}, {u"en"}, {u"D"}, {u""}, {u"7", true}, {u"cat"}, {u"id1"}}),
        false, changed, relayout, false));
    // The page is fetched anew after the request instead of using the earlier pointer, which may
    // no longer be the page shown.
    const WordListEntry& second =
        *static_cast<WordListPageView*>(view.Contents().GetListPage())->GetPendingEntry();
    // The formatted text given was "cat", the same as the word, and the entry holds none of its
    // own.
    EXPECT_TRUE(second.formatted.IsEmpty());
    EXPECT_EQ(Utf8(second.dictionary), "oeb:redirect?title=D");
    EXPECT_EQ(second.entry, 7u);
    EXPECT_EQ(Utf8(second.shortId), "id1");

    // An entry number is required; a language must be known.
    EXPECT_FALSE(view.Contents().ShowRequest(
        Request(Code(Name::add_entry_to_wordlist), {{u"cat"}, {u"en"}, {u"D"}, {u""}, {u"x"}}), false,
        changed, relayout, false));
    EXPECT_FALSE(view.Contents().ShowRequest(Request(Code(Name::display_wordlist), {{u"qq-nowhere"}}), false,
                                             changed, relayout, false));
    // The page's anchor reopens it.
    ASSERT_TRUE(view.Contents().ShowAnchor(StringSlice(std::u16string_view(u"$vrpwordlist&12")), false,
                                           changed, false));
    // The number 12 is French, so the title names "fr", although no table for it was made in this
    // test.
    EXPECT_EQ(Utf8(view.Contents().GetListPage()->GetTitle()), "My Vocabulary List (fr)");
  });
}

// The page scripts read the chosen entry through "__global_recordset",
// over the page's result or over every entry of its table.
TEST_F(SpecialPagesTest, TheGlobalRecordSetStandsAtTheChosenEntry) {
  // The script asks for the page of the entry's word.
  const StringSlice script{std::u16string_view(
      u"window.sql_search(\"select * from words where orth like '\" + __global_recordset.orth + \"'\", 'T')")};
  Probe([&](ReaderView& view) {
    bool changed = false;
    bool relayout = false;
    ASSERT_TRUE(view.Contents().ShowRequest(
        Request(Code(Name::sql_search), {{u"select * from words where orth like 'ca%'"}}), false, changed,
        relayout, false));
    WordSearchView* page = view.Contents().GetWordSearchPage();
    // Running the script shows another page in place of this one. The references keep the table
    // and the result usable afterwards, and the table is needed again for "dog".
    RefPtr<BookIndexTable> table(page->GetTable());
    RefPtr<QueryResult> result(page->GetQuery());
    IndexPosition car;
    ASSERT_TRUE(table->FindKey(u"car", car, true));
    // Bound over the result of 'ca%', which contains "car". The script then builds its query from
    // the orth of that entry, so the new anchor shows which entry it read.
    ASSERT_TRUE(view.Scripts().BindGlobalRecordSet(*table, result.Get(), car));
    ASSERT_TRUE(view.Scripts().RunWidgetEvent(nullptr, script, nullptr));
    EXPECT_EQ(Utf8(view.Contents().GetAnchor()),
              "$vrpsql&0&0&select%20*%20from%20words%20where%20orth%20like%20'car'");
    IndexPosition dog;
    ASSERT_TRUE(table->FindKey(u"dog", dog, true));
    // "dog" is not in the result of 'ca%', so no result is passed and the record set covers every
    // entry of the table.
    ASSERT_TRUE(view.Scripts().BindGlobalRecordSet(*table, nullptr, dog));
    // Binding again must keep the chosen entry: the script that runs next still has to read "dog".
    ASSERT_TRUE(view.Scripts().RebindGlobalRecordSet());
    ASSERT_TRUE(view.Scripts().RunWidgetEvent(nullptr, script, nullptr));
    EXPECT_EQ(Utf8(view.Contents().GetAnchor()),
              "$vrpsql&0&0&select%20*%20from%20words%20where%20orth%20like%20'dog'");
  });
}

}  // namespace
}  // namespace nubrio
