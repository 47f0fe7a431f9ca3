// The word list page over a table of 10 000 words on a headless 480x640
// screen with the test face: the page made over the table, titled, laid
// out and painted, its first screen of rows read from the table (target
// under 30 ms). The database stays in memory: nothing is saved.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "database/engine/Database.h"
#include "database/rows/DatabaseRecordSet.h"
#include "gui/controls/ItemListControl.h"
#include "pages/list/WordListPageView.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/view/DocumentView.h"
#include "tests/gui/support/ControlHarness.h"

namespace {

using namespace nubrio;

constexpr std::uint32_t kWords = 10000;

struct WordListScene {
  WordListScene() : backend(platform::BackendOptions{480, 640, 96, 32}) {
    database.Adopt(new Database());
    table = database->CreateTable(StringSlice(std::u16string_view(u"wl_en")));
    DatabaseTable& words = *database->GetTable(table);
    for (const auto& [name, type] : {std::pair{u"orth", 0u}, {u"dict", 6u}, {u"icon", 5u}, {u"formatted", 0u},
                                     {u"ent", 2u}, {u"shortid", 0u}}) {
      (void)words.AddField(StringSlice(std::u16string_view(name)), type);
    }
    const std::int32_t orth = words.FindColumn(u"orth");
    const std::int32_t dict = words.FindColumn(u"dict");
    const std::int32_t icon = words.FindColumn(u"icon");
    for (std::uint32_t i = 0; i < kWords; ++i) {
      const std::uint32_t row = words.AddNew();
      const std::string word = "word" + std::to_string(i);
      (void)words.SetString(row, orth, std::u16string(word.begin(), word.end()));
      (void)words.SetString(row, dict, u"oeb:redirect?title=Dictionary");
      (void)words.SetNumber(row, icon, i % 3);
    }
  }

  platform::HeadlessBackend backend;
  test::ControlHarness harness;
  DocumentView owner;
  RefPtr<Database> database;
  std::int32_t table = -1;
};

void BM_WordListOpens(benchmark::State& state) {
  WordListScene scene;
  std::uint32_t shown = 0;
  for (auto _ : state) {
    RefPtr<TableSource> rows;
    rows.Adopt(new DatabaseRecordSet(*scene.database, scene.table));
    auto page = std::make_unique<WordListPageView>(scene.owner, nullptr, &scene.harness.Surface());
    page->Configure(rows, -1, 0);
    page->UpdateTitle();
    Rect rest;
    (void)page->Arrange(rest, Rect{0, 0, 480, 640});
    page->Draw(nullptr);
    shown = page->GetList()->GetEntryCount();
    // The in-memory database has no file: leaving the page writes nothing.
    page.reset();
  }
  state.counters["rows_shown"] = shown;
  state.counters["rows"] = kWords;
}
BENCHMARK(BM_WordListOpens)->Unit(benchmark::kMillisecond);

}  // namespace
