// The word-search view over the "heads" book: every kind of row, and every
// way an entry opens.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/Utf8.h"
#include "tests/fixtures/gen/HeadsFixture.h"
#include "tests/pages/wordsearch/WordSearchFixture.h"

namespace nubrio::test {
namespace {

std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

// Finds nothing, as the stand-in does, but resolves the heads book's link to
// "Atlas" and keeps the record-set events it is asked to run.
class AtlasServices final : public WordSearchServices {
 public:
  [[nodiscard]] bool FindSimilarWords(BookIndexTable& /*table*/, const StringSlice& /*text*/, bool /*pattern*/,
                                      std::vector<WordMatch>& /*matches*/) override {
    return false;
  }
  [[nodiscard]] bool SuggestSpellings(BookIndexTable& /*table*/, const StringSlice& /*text*/,
                                      std::vector<WordMatch>& /*suggestions*/) override {
    return false;
  }
  void ShowResultPopup(const std::vector<PopupRun>& /*runs*/, const Rect& /*frame*/) override {}
  void ShowMatchList(const std::vector<WordMatch>& /*matches*/, const Rect& /*frame*/) override {}
  void ShowRowText(const StringSlice& /*text*/, const Point& /*at*/, std::int32_t /*width*/) override {}
  [[nodiscard]] bool ChooseRecord(BookIndexTable& /*table*/, QueryResult* /*result*/,
                                  const IndexPosition& /*position*/, const StringSlice& eventName) override {
    events.push_back(Utf8(eventName.View()));
    return true;
  }
  [[nodiscard]] bool ResolveBookLink(BookIndexTable& /*table*/, std::uint32_t value, StringSlice& url,
                                     StringSlice& title) override {
    if (value != kHeadsAtlasLink) {
      return false;
    }
    url = StringSlice(std::u16string_view(u"Atlas.pdb"));
    title = StringSlice(std::u16string_view(u"Atlas"));
    return true;
  }
  std::vector<std::string> events;
};

class HeadsView : public ::testing::Test {
 protected:
  HeadsView() : f(BuildHeadsBook()) {}
  WordSearchView& Page() {
    WordSearchView& view = f.MakeIndexPage(0, u"Heads");
    view.SetServices(&services);
    return view;
  }
  [[nodiscard]] static std::int32_t Row(const std::string& key) {
    const std::vector<std::string> keys = HeadsKeys();
    return static_cast<std::int32_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
  }

  WordSearchFixture f;
  AtlasServices services;
};

// Headings (style 16, and 24 underlined) cannot be opened; a sub-entry
// shows less its headword's characters; the 60-character headword does not
// fit a 240-pixel row and gets the strip.
TEST_F(HeadsView, RowsShowHeadingsSubEntriesAndClipTheLongHeadword) {
  WordSearchView& view = Page();
  Rect rest;
  (void)view.Arrange(rest, Rect{0, 0, 240, 640});
  view.Refresh();
  std::string expected =
      "page kind=2 title=\"Heads\" message=\"\" level=0/1 selected=-1 text=\"\" empty=0\n"
      "row 0 \"Animals\" heading\nrow 1 \"Colours\" heading\nrow 2 \"bird\"\nrow 3 \"feeder\"\nrow 4 \"cat\"\n"
      "row 5 \"dog\"\n";
  expected += "row 6 \"" + HeadsKeys()[6] + "\" strip\nrow 7 \"map\"\n";
  EXPECT_EQ(view.DescribePage(), expected);
  EXPECT_FALSE(view.OpenEntry(Row("Animals")));
  EXPECT_FALSE(view.OpenEntry(Row("Colours")));
  EXPECT_TRUE(f.owner.positions.empty());
}

// An entry opens at its tag-1 place; tag 25 opens the entry it names.
TEST_F(HeadsView, EntriesOpenAtTheirPlaceFollowingTag25) {
  WordSearchView& view = Page();
  EXPECT_TRUE(view.OpenEntry(Row("cat")));
  EXPECT_TRUE(view.OpenEntry(Row("dog")));
  EXPECT_EQ(f.owner.positions, (std::vector<std::uint32_t>{HeadsPlace("cat"), HeadsPlace("bird")}));
}

// A page with a record-set name hands the entry to its script: one widget
// event, of the global record set's name, and no move.
TEST_F(HeadsView, ARecordSetPageRunsOneWidgetEvent) {
  WordSearchView& view = Page();
  view.SetRecordSetName(StringSlice(std::u16string_view(u"rs")));
  EXPECT_TRUE(view.OpenEntry(Row("bird")));
  EXPECT_EQ(services.events, (std::vector<std::string>{"rs(__global_recordset)"}));
  EXPECT_TRUE(f.owner.positions.empty());
}

// Tag 41: the other book is opened at the entry's place, then asked for by
// its title; neither opens, so nothing moves here.
TEST_F(HeadsView, AnEntryInAnAbsentBookTriesItThenItsTitle) {
  WordSearchView& view = Page();
  f.owner.opens = false;
  EXPECT_FALSE(view.OpenEntry(Row("map")));
  ASSERT_EQ(f.owner.requests.size(), 2u);
  for (const HostCommand& request : f.owner.requests) {
    EXPECT_EQ(request.GetMember(), 75u);
    ASSERT_EQ(request.Count(), 1u);
    EXPECT_EQ(Utf8(request.At(0).text.View()), std::to_string(HeadsPlace("map")));
  }
  EXPECT_NE(Utf8(f.owner.urls[0]).find("Atlas.pdb"), std::string::npos) << Utf8(f.owner.urls[0]);
  EXPECT_EQ(Utf8(f.owner.urls[1]), "oeb:redirect?title=Atlas");
  EXPECT_TRUE(f.owner.positions.empty());
}

// The table of another book than the view's: its entry is followed as a
// link of kind 2, the book's URL with the position.
TEST(HeadsViewOtherBook, AnEntryOfAnotherBooksTableIsFollowedAsABookPosition) {
  WordSearchFixture f;
  QueryBook heads(BuildHeadsBook());
  ParsedUrl url;
  ASSERT_TRUE(url.Parse(StringSlice(std::u16string_view(u"\\books\\heads.pdb")), false));
  heads.Book().SetUrl(url);
  WordSearchView& view = f.MakeIndexPage(0, u"Heads");
  // As a page names it: a resource of its book, by its id (first record).
  view.SetTable(BookIndexTable::FromTable(heads.Book().OpenResourceByName(StringSlice(std::u16string_view(u"tableid=2")))));
  f.Arrange();
  const std::vector<std::string> keys = HeadsKeys();
  const auto bird = static_cast<std::int32_t>(std::find(keys.begin(), keys.end(), "bird") - keys.begin());
  EXPECT_TRUE(view.OpenEntry(bird));
  ASSERT_EQ(f.owner.requests.size(), 1u);
  EXPECT_EQ(f.owner.requests[0].GetMember(), 75u);
  ASSERT_EQ(f.owner.requests[0].Count(), 1u);
  EXPECT_EQ(Utf8(f.owner.requests[0].At(0).text.View()), std::to_string(HeadsPlace("bird")));
  StringSlice bookUrl;
  ASSERT_TRUE(url.BuildText(bookUrl, true));
  EXPECT_EQ(f.owner.urls[0], bookUrl.View());
  EXPECT_TRUE(f.owner.positions.empty());
}

}  // namespace
}  // namespace nubrio::test
