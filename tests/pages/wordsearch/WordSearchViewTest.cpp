/*
 * Drives the view by typing, Enter and list actions, and compares what it shows through
 * DescribePage, a header line followed by the visible rows. Where an action leaves the page, the
 * owner's lists or the pop-up recorder are checked instead. The words stand in byte order,
 * capitals before small letters, which decides the expected top rows. Each test makes its own
 * fixture, so no text or selection carries over.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/Utf8.h"
#include "tests/pages/wordsearch/WordSearchFixture.h"

namespace nubrio::test {
namespace {

std::string Utf8(const StringSlice& text) { return platform::Utf16ToUtf8(text.View()); }

// Typing does not filter the list: it still runs on to "zebra" and only moves to the prefix "ab".
// "Abbey" is above the top, since 'A' sorts before 'a'. Enter then asks for the result page.
TEST(WordSearchView, TypedWildcardsListFromTheirPrefixWithTheHint) {
  WordSearchFixture f;
  WordSearchView& view = f.MakeIndexPage(WordSearchOption::kWildcard);
  f.Type(u"ab*");
  EXPECT_EQ(view.DescribePage(),
            "page kind=2 title=\"Words\" message=\"Press Enter to find matching words\" level=0/1 selected=-1 "
            "text=\"ab*\" empty=0\n"
            "row 0 \"ab\"\nrow 1 \"aback\"\nrow 2 \"abacus\"\nrow 3 \"abbey\"\nrow 4 \"abb\xC3\xA9\"\n"
            "row 5 \"able\"\nrow 6 \"about\"\nrow 7 \"crab\"\nrow 8 \"drab\"\nrow 9 \"rabbit\"\nrow 10 \"slab\"\n"
            "row 11 \"zebra\"\n");
  (void)view.DoAction(WordSearchAction::kEnter, 0, 0);
  ASSERT_EQ(f.owner.requests.size(), 1u);
  const HostCommand& command = f.owner.requests[0];
  EXPECT_EQ(command.GetMember(), 96u);
  ASSERT_EQ(command.Count(), 5u);
  // The query names the table by its first record, which depends on how the book was laid out, so
  // the number is read from the table.
  EXPECT_EQ(Utf8(command.At(0).text), "SELECT * FROM '$tableid=" + std::to_string(f.table->GetFirstRecord()) +
                                            "' AS tab WHERE tab LIKE 'ab%'");
  EXPECT_EQ(Utf8(command.At(4).text), "256");
}

// The result page of "ab*" lists what like 'ab%' finds in a byte-order
// index: the characters before the wildcard match by weight as the rest
// do, so "Abbey" (first in byte order) is one of them.
TEST(WordSearchView, TheResultPageListsWhatLikeFinds) {
  WordSearchFixture f;
  const std::string query =
      "SELECT * FROM '$tableid=" + std::to_string(f.table->GetFirstRecord()) + "' AS tab WHERE tab LIKE 'ab%'";
  WordSearchView& view = f.MakeQueryPage(platform::Utf8ToUtf16(query), 0x100);
  EXPECT_EQ(view.DescribePage(),
            "page kind=2 title=\"Findara list:\" message=\"\" level=0/1 selected=-1 text=\"\" empty=0\n"
            "row 0 \"Abbey\"\nrow 1 \"ab\"\nrow 2 \"aback\"\nrow 3 \"abacus\"\nrow 4 \"abbey\"\n"
            "row 5 \"abb\xC3\xA9\"\nrow 6 \"able\"\nrow 7 \"about\"\n");
}

// No word begins with "qx". Enter on the empty page searches nothing and asks the owner to go back
// once.
TEST(WordSearchView, AnEmptyResultShowsNoMatchAndAnyActionGoesBack) {
  WordSearchFixture f;
  const std::string query =
      "SELECT * FROM '$tableid=" + std::to_string(f.table->GetFirstRecord()) + "' AS tab WHERE tab LIKE 'qx%'";
  WordSearchView& view = f.MakeQueryPage(platform::Utf8ToUtf16(query), 0x100);
  EXPECT_EQ(view.DescribePage(),
            "page kind=2 title=\"Findara list:\" message=\"\" level=0/1 selected=-1 text=\"\" empty=1\n");
  (void)view.DoAction(WordSearchAction::kEnter, 0, 0);
  EXPECT_EQ(f.owner.backs, 1);
}

// The list tops at the first word not below the text: "qx" gives "rabbit", and "zzq", past them
// all, stays at "zebra". Only a whole word is selected, so "abl" shows "able" with -1.
TEST(WordSearchView, TypingSelectsAWordFoundWholeAndATextPastEveryKeyTopsAtTheLast) {
  struct Case {
    std::u16string_view typed;
    std::int32_t selected;
    const char* firstRow;
  };
  const Case cases[] = {
      {u"able", 0, "able"},   {u"abl", -1, "able"}, {u"qx", -1, "rabbit"},
      {u"zzq", -1, "zebra"},  {u"Abbey", 0, "Abbey"},
  };
  for (const Case& c : cases) {
    WordSearchFixture f;
    WordSearchView& view = f.MakeIndexPage(WordSearchOption::kWildcard);
    f.Type(c.typed);
    EXPECT_EQ(view.GetSelectedRow(), c.selected);
    const std::string page = view.DescribePage();
    EXPECT_NE(page.find(std::string("row 0 \"") + c.firstRow + "\""), std::string::npos) << page;
  }
}

// Enter tries the options' searches in turn; when none finishes, the
// result pop-up says so.
TEST(WordSearchView, EnterWithoutAMatchSaysSorry) {
  WordSearchFixture f;
  WordSearchView& view = f.MakeIndexPage(WordSearchOption::kWildcard | WordSearchOption::kExact |
                                         WordSearchOption::kSimilar | WordSearchOption::kCorrection);
  f.Type(u"zzq");
  // Searching backwards from position 0 can match just at the start, so this compares the header
  // up to the selection and leaves the rows out.
  EXPECT_EQ(view.DescribePage().rfind(
                "page kind=2 title=\"Words\" message=\"Press Enter to find similar words\" level=0/1 selected=-1", 0),
            0u);
  (void)view.DoAction(WordSearchAction::kEnter, 0, 0);
  EXPECT_TRUE(f.owner.requests.empty());
  ASSERT_EQ(f.popups.popups, 1u);
  ASSERT_EQ(f.popups.popupRuns.size(), 1u);
  EXPECT_EQ(Utf8(f.popups.popupRuns[0].text), "Sorry, can't help.");
  EXPECT_EQ(f.popups.popupRuns[0].style, 0u);
}

TEST(WordSearchView, TheSavedStateBringsThePageBack) {
  WordSearchFixture f;
  WordSearchView& view = f.MakeIndexPage(WordSearchOption::kWildcard);
  f.Type(u"qx*");
  // Message, typed text, selection and rows are all in this text, so one comparison checks them
  // together.
  const std::string before = view.DescribePage();
  ByteStream stream;
  std::int32_t position = 0;
  std::uint32_t flags = 0;
  ASSERT_TRUE(view.SaveState(position, flags, stream));
  EXPECT_EQ(stream.Size() % 4, 0u);
  // A page opened again from its anchor alone has options 0; the state
  // brings them back with the text and the place.
  WordSearchView& again = f.MakeIndexPage(0);
  stream.SetPosition(0);
  ASSERT_TRUE(again.RestoreState(position, flags, stream));
  EXPECT_EQ(again.DescribePage(), before);
  EXPECT_NE(before.find("row 0 \"rabbit\"\nrow 1 \"slab\"\nrow 2 \"zebra\"\n"), std::string::npos) << before;

  // One byte short of the fixed part: the fresh page stays.
  ByteStream shortStream;
  std::vector<std::uint8_t> bytes(71, 0);
  bytes[0] = 'I', bytes[1] = 'N', bytes[2] = 'D', bytes[3] = 'X';
  ASSERT_TRUE(shortStream.WriteBytes(bytes.data(), 71));
  shortStream.SetPosition(0);
  WordSearchView& fresh = f.MakeIndexPage(0);
  // Taken before the short state is tried, to show that nothing of it is left on the page.
  const std::string freshPage = fresh.DescribePage();
  (void)fresh.RestoreState(0, 0, shortStream);
  EXPECT_EQ(fresh.DescribePage(), freshPage);
}

TEST(WordSearchView, ListActionsMoveTheSelectionAndScroll) {
  std::string words;
  // The 500 words have equal length, so byte order is number order and the top row tells how far
  // the list has scrolled.
  for (int i = 100; i < 600; ++i) words += "w" + std::to_string(i) + "\n";
  WordSearchFixture f(words.c_str());
  WordSearchView& view = f.MakeIndexPage(0);
  const auto rows = static_cast<std::int32_t>(view.GetRowCount());
  ASSERT_GT(rows, 3);
  // Fewer than 400 rows leave words below the page for the scrolling that follows.
  ASSERT_LT(rows, 400);
  (void)view.DoAction(WordSearchAction::kNextScrolling, 0, 0);
  EXPECT_EQ(view.GetSelectedRow(), 0);
  (void)view.DoAction(WordSearchAction::kPreviousScrolling, 0, 0);
  EXPECT_EQ(view.GetSelectedRow(), 0);
  // From row 0, rows - 1 steps reach the last row; the one left over scrolls from w100 to w101 and
  // keeps the selection there.
  for (std::int32_t i = 0; i < rows; ++i) (void)view.DoAction(WordSearchAction::kNextScrolling, 0, 0);
  EXPECT_EQ(view.GetSelectedRow(), rows - 1);
  EXPECT_NE(view.DescribePage().find("row 0 \"w101\""), std::string::npos);
  // One row back with the selection on the last row keeps it there.
  (void)view.DoCommand(WordSearchAction::kRowBack, 0);
  EXPECT_EQ(view.GetSelectedRow(), rows - 1);
  EXPECT_NE(view.DescribePage().find("row 0 \"w100\""), std::string::npos);
  (void)view.DoAction(WordSearchAction::kPageForwardKey, 0, 0);
  // Moving a whole page drops the selection, where moving by a row kept it.
  EXPECT_EQ(view.GetSelectedRow(), -1);
  EXPECT_EQ(view.DescribePage().find("row 0 \"w100\""), std::string::npos);
}

TEST(WordSearchView, TheTypeAheadTextIsCappedAsTheSearchBox) {
  WordSearchFixture f;
  WordSearchView& view = f.MakeIndexPage(WordSearchOption::kNoBoxOnLast);
  // With a box, the cap would be the box's own; here the view itself must stop at the same length.
  ASSERT_FALSE(view.HasSearchBox());
  for (int i = 0; i < 600; ++i) (void)view.DoAction(WordSearchAction::kTyped, u'z', 0);
  EXPECT_EQ(view.GetTypedText().Length(), SearchBox::kMaxCharacters);
}

}  // namespace
}  // namespace nubrio::test
