// The internal pages' look-ups on a headless 480x640 screen with the test
// face: a word looked up in a dictionary of 1 000 000 random keys (with
// its entries' text) until its entry's pane is painted — the dictionary
// opened through the document manager, the word searched, the entry's text
// read into the pop-up, the pop-up laid out and drawn — and one entry added
// to a reading history of 100 rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "book/document/DocumentManager.h"
#include "book/document/MessageReporter.h"
#include "book/index/IndexEntryReader.h"
#include "core/files/ApplicationPaths.h"
#include "database/services/DatabaseServices.h"
#include "gui/surface/DrawingSurface.h"
#include "pages/history/ReadingHistory.h"
#include "pages/pane/EntryPane.h"
#include "pages/pane/ResultPopupWindow.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/frame/DictionarySearch.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/gui/support/ControlHarness.h"

namespace {

using namespace nubrio;

std::vector<test::DictionaryWord> Words(std::size_t count) {
  std::mt19937 random(2026);
  std::vector<test::DictionaryWord> made(count);
  for (test::DictionaryWord& word : made) {
    const std::size_t length = 3 + random() % 8;
    for (std::size_t i = 0; i < length; ++i) word.key += static_cast<char>('a' + random() % 26);
    word.gloss = "a gloss of " + word.key;
  }
  std::ranges::stable_sort(made, {}, &test::DictionaryWord::key);
  return made;
}

// The device root is set before the platform first reads it.
struct DeviceRoot {
  DeviceRoot() {
    (void)bench::RunRoot();
  }
};

struct Scene {
  Scene() : backend(platform::BackendOptions{480, 640, 96, 32}) {
    manager.SetParameters(&reporter, &paths, nullptr, nullptr);
    (void)manager.SetReportErrors(false);
    InstallDatabaseServices();
    words = Words(1000000);
    test::DictionaryBookOptions options;
    options.text = true;
    options.inputLanguage = 1033;
    options.outputLanguage = 1033;
    test::BuildQueryDictionary(words, options).WriteTo(bench::RunRoot() / "d.pdb");
  }
  ~Scene() { RemoveDatabaseServices(); }

  DeviceRoot root;
  platform::HeadlessBackend backend;
  test::ControlHarness harness;
  RecordingMessageReporter reporter;
  ApplicationPaths paths;
  DocumentManager manager;
  std::vector<test::DictionaryWord> words;
};

Scene& TheScene() {
  static Scene* scene = new Scene();
  return *scene;
}

void BM_LookupToPanePainted(benchmark::State& state) {
  Scene& scene = TheScene();
  const DictionaryCandidate candidate{u"\\d.pdb", u"Dictionary"};
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& key = scene.words[(next++ * 7919) % scene.words.size()].key;
    const std::u16string word(key.begin(), key.end());
    std::vector<SearchedDictionary> searched;
    std::vector<DictionaryMatch> matches;
    SearchDictionaries(scene.manager, {&candidate, 1}, StringSlice(std::u16string_view(word)), true, searched,
                       matches);
    if (matches.empty()) {
      state.SkipWithError("the word was not found");
      return;
    }
    DictionaryTables& tables = searched[0].tables;
    IndexEntryReader entry(*tables.table);
    ResultPopupWindow pane(&scene.harness.Surface(), nullptr, Rect{0, 0, 480, 640});
    pane.SetFont(16, test::kTestFace);
    FillEntryPane(pane, *tables.document, StringSlice(std::u16string_view(candidate.path)), entry,
                  matches[0].position);
    (void)pane.Open();
    (void)scene.harness.Surface().BeginUpdate(false);
    pane.Draw(nullptr);
    scene.harness.Surface().EndUpdate();
    benchmark::DoNotOptimize(pane.GetRuns().size());
  }
}

void BM_AddEntryAt100Rows(benchmark::State& state) {
  Scene& scene = TheScene();
  RefPtr<ReadingHistory> history;
  history.Adopt(new ReadingHistory(&scene.manager));
  history->Clear();
  for (std::uint32_t i = 0; i < ReadingHistory::kMaxRows; ++i) {
    history->AddEntry(StringSlice(std::u16string_view(u"\\d.pdb")), 2, i);
  }
  std::uint32_t entry = ReadingHistory::kMaxRows;
  for (auto _ : state) {
    history->AddEntry(StringSlice(std::u16string_view(u"\\d.pdb")), 2, entry++);
  }
  state.counters["rows"] = history->GetRowCount();
}

}  // namespace

BENCHMARK(BM_LookupToPanePainted)->Unit(benchmark::kMillisecond);
// Rows are only marked deleted until the database is saved and loaded
// again, as a session's look-ups leave them: a thousand look-ups.
BENCHMARK(BM_AddEntryAt100Rows)->Iterations(1000)->Unit(benchmark::kMicrosecond);
