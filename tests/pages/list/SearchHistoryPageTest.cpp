// The search history page over a reading history: the rows newest first
// with their numbers, a row opening its entry's place in its book, and
// action 104 emptying the history.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "core/files/ApplicationPaths.h"
#include "database/services/DatabaseServices.h"
#include "pages/history/ReadingHistory.h"
#include "pages/list/NewestFirstRows.h"
#include "pages/list/SearchHistoryPageView.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/view/DocumentView.h"
#include "tests/database/query/QueryBook.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/gui/support/ControlHarness.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::test {
namespace {

// Stands in for the view that owns the page and keeps the URLs it is told to open, so a test can
// check where a row leads without loading a book.
class NavigationRecorder final : public DocumentView {
 public:
  bool Navigate(const StringSlice& url, bool /*absolute*/) override {
    urls.emplace_back(url.View());
    return true;
  }
  std::vector<std::u16string> urls;
};

// Builds the page on a history of two rows, reached through an adapter that turns their order
// round. The backend is declared ahead of the harness, so it exists before the harness is
// constructed.
class SearchHistoryPageTest : public ::testing::Test {
 protected:
  SearchHistoryPageTest() : backend(platform::BackendOptions{480, 640, 96, 32}) {
    manager.SetParameters(&reporter, &paths, nullptr, nullptr);
    (void)manager.SetReportErrors(false);
    InstallDatabaseServices();
    owner.SetLinks(nullptr, nullptr, &manager, &harness.Surface(), nullptr);
    DictionaryBookOptions options;
    options.text = true;
    BuildQueryDictionary(ParseDictionaryLines(kExampleWords), options).WriteTo(root / "d.pdb");
    history.Adopt(new ReadingHistory(&manager));
    // Cat (entry 9), dog (12), then cat again: dog is the older.
    for (std::uint32_t entry : {9u, 12u, 9u}) {
      history->AddEntry(StringSlice(std::u16string_view(u"\\d.pdb")), 2, entry);
    }
    // The history itself runs oldest first; this wrapper presents the same rows from the newest.
    rows.Adopt(new NewestFirstRows(history));
    page = std::make_unique<SearchHistoryPageView>(owner, nullptr, &harness.Surface());
    // The page is given its rows before it is titled and arranged.
    page->Configure(rows, -1, 0);
    page->UpdateTitle();
    Rect rest;
    (void)page->Arrange(rest, Rect{0, 0, 480, 640});
  }
  ~SearchHistoryPageTest() override {
    // Teardown runs against the order of construction: the page uses the rows, the rows use the
    // history, and the history needs the database services until it is gone.
    page.reset();
    rows.Reset();
    history.Reset();
    RemoveDatabaseServices();
  }

  TempDeviceRoot root;
  platform::HeadlessBackend backend;
  ControlHarness harness;
  RecordingMessageReporter reporter;
  ApplicationPaths paths;
  DocumentManager manager;
  NavigationRecorder owner;
  RefPtr<ReadingHistory> history;
  RefPtr<TableSource> rows;
  std::unique_ptr<SearchHistoryPageView> page;
};

TEST_F(SearchHistoryPageTest, ShowsTheNewestFirstAndOpensARowAtItsPlace) {
  EXPECT_EQ(page->DescribePage(), "page kind=5 title=\"Search history\" message=\"\"\nrow 0 \"cat\"\nrow 1 \"dog\"\n");
  // The rows count from the newest, as the list saves and restores them.
  const RowPosition newest = rows->Next(RowPosition::BeforeStart());
  const RowPosition older = rows->Next(newest);
  // The visits 9, 12, 9 left two rows, since the second visit to 9 moved its row instead of adding
  // one.
  EXPECT_FALSE(rows->Next(older).IsRow());
  EXPECT_EQ(rows->Previous(RowPosition::AtEnd()).Get(), older.Get());
  // Ordinals count from 1 here, unlike the history's own, which count from 0. The older row has
  // ordinal 2, index 1 and the shown number "2".
  EXPECT_EQ(rows->Ordinal(newest), 1u);
  EXPECT_EQ(rows->Ordinal(older), 2u);
  EXPECT_EQ(rows->FromOrdinal(2).Get(), older.Get());
  // Two rows end at ordinal 2, so 3 gives a position that is no row.
  EXPECT_FALSE(rows->FromOrdinal(3).IsRow());
  EXPECT_EQ(rows->IndexOf(older), 1u);
  StringSlice number;
  rows->GetShortId(older, number);
  EXPECT_EQ(number.View(), u"2");

  // Opening a row sends its entry's URL to the owner once: the escaped book, then the place of
  // "cat" in it.
  page->OpenEntry(newest);
  EXPECT_EQ(owner.urls, std::vector<std::u16string>{u"%5Cd.pdb##-pos111"});
}

TEST_F(SearchHistoryPageTest, ActionOneHundredAndFourEmptiesTheHistory) {
  // The command must empty the stored history and also refresh the page, whose description then
  // has its heading line but no rows.
  EXPECT_TRUE(page->DoCommand(SearchHistoryPageView::kClearAction, 0));
  EXPECT_EQ(history->GetRowCount(), 0u);
  EXPECT_EQ(page->DescribePage(), "page kind=5 title=\"Search history\" message=\"\"\n");
  // Other actions still reach the list: a tip of no message shows nothing.
  EXPECT_TRUE(page->DoCommand(107, 0));
  EXPECT_TRUE(page->GetLastTip().IsEmpty());
  EXPECT_FALSE(page->IsCommandEnabled(26));
  // Clearing stays enabled even though the history is already empty.
  EXPECT_TRUE(page->IsCommandEnabled(104));
}

}  // namespace
}  // namespace nubrio::test
