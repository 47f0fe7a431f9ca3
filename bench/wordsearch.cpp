// The word-search page on a headless 480x640 screen with the test face,
// over dictionaries of 100 000 and 1 000 000 random keys: a letter typed
// until the list is repainted (the larger book should take at most 1.2
// times as long), Enter on "ab*" until the result page is painted, a page
// forward, and the heap after 10 000 letters typed beside after 100.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "book/document/BookDatabase.h"
#include "book/document/BookIndexTable.h"
#include "core/files/OpenFlags.h"
#include "database/query/QueryParser.h"
#include "library/ReaderSettings.h"
#include "library/host/HostCommand.h"
#include "pages/wordsearch/WordSearchView.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/view/DocumentView.h"
#include "tests/fixtures/gen/QueryDictionaryFixture.h"
#include "tests/gui/support/ControlHarness.h"

namespace {

using namespace nubrio;

// Opens the result page of a wildcard search at once, as the query page
// will, so that Enter is timed until the new page is painted.
class BenchDocumentView final : public DocumentView {
 public:
  // Keeps the request instead of opening a page, and reports it as handled. BM_EnterToResultPage
  // then reads its arguments: 0 is the query to run, 1 a text for the result view. A later request
  // replaces an earlier one.
  bool OpenInternalPage(const ParsedUrl& /*url*/, const HostCommand& request) override {
    pending = request;
    opened = true;
    return true;
  }
  HostCommand pending;
  bool opened = false;
};

// The fixed seed gives the same words in each run, so figures can be compared. Keys have 3 to 10
// letters and may repeat: of a million, about 125 000 have three letters, and only 17 576 such
// keys exist. They are returned in key order.
std::vector<test::DictionaryWord> Words(std::size_t count) {
  std::mt19937 random(2026);
  std::vector<test::DictionaryWord> made(count);
  for (test::DictionaryWord& word : made) {
    const std::size_t length = 3 + random() % 8;
    for (std::size_t i = 0; i < length; ++i) word.key += static_cast<char>('a' + random() % 26);
  }
  std::ranges::stable_sort(made, {}, &test::DictionaryWord::key);
  return made;
}

RefPtr<BookDatabase> OpenBook(std::size_t count) {
  // The count is part of the name, so the two dictionaries lie side by side in the run's folder.
  // RunRoot also makes that folder the device root, which is why the path opened below is just a
  // backslash and the name.
  const std::string name = "nubrio-bench-wordsearch-" + std::to_string(count) + ".pdb";
  (void)nubrio::bench::RunRoot();
  test::BuildQueryDictionary(Words(count), {false, 4096}).WriteTo(nubrio::bench::RunRoot() / name);
  const std::u16string path = u"\\" + std::u16string(name.begin(), name.end());
  PalmOpenError error = PalmOpenError::kNone;
  auto reader = std::make_unique<BookReader>();
  RefPtr<BookDatabase> book;
  if (reader->Open(PalmDatabase::Open(path.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                                      DatabaseCreator{}, DatabaseType{}, &error),
                   1252, 65002) == BookError::kNone) {
    book.Adopt(new BookDatabase(std::move(reader)));
  }
  return book;
}

// Members are destroyed in reverse order: the table and the owner go before the book and settings
// they were given, and the backend goes last.
struct Page {
  explicit Page(std::size_t count)
      : backend(platform::BackendOptions{480, 640, 96, 32}), book(OpenBook(count)) {
    owner.SetLinks(&settings, nullptr, nullptr, &harness.Surface(), nullptr);
    bool changed = false;
    (void)owner.Session().Open(book.Get(), changed, 0);
    table = BookIndexTable::OpenByKind(*book, 0);
  }
  // Arrange comes last because it also refreshes the view, which by then needs its font, table and
  // options.
  std::unique_ptr<WordSearchView> Make(std::uint32_t options) {
    auto view = std::make_unique<WordSearchView>(owner, nullptr, &harness.Surface());
    view->SetRowFont(FontDescriptor{16, 0, test::kTestFace});
    view->SetTable(table);
    view->SetOptions(options);
    view->SetTexts(StringSlice(std::u16string_view(u"Words")), StringSlice());
    Arrange(*view);
    return view;
  }
  void Arrange(WordSearchView& view) {
    Rect rest;
    (void)view.Arrange(rest, Rect{0, 0, 480, 640});
    view.Refresh();
  }
  void Paint(WordSearchView& view) {
    (void)harness.Surface().BeginUpdate(false);
    view.Draw(nullptr);
    harness.Surface().EndUpdate();
  }

  platform::HeadlessBackend backend;
  test::ControlHarness harness;
  RefPtr<BookDatabase> book;
  ReaderSettings settings;
  BenchDocumentView owner;
  RefPtr<BookIndexTable> table;
};

// Each dictionary is built on first use and kept until the program ends, since the library may
// call a benchmark several times while it settles the number of iterations. Slot 0 serves counts
// up to 100 000 and slot 1 larger ones; a third size would be handed the page of whichever came
// first in its slot.
Page& PageOf(std::size_t count) {
  static std::unique_ptr<Page> pages[2];
  std::unique_ptr<Page>& page = pages[count > 100000 ? 1 : 0];
  if (!page) page = std::make_unique<Page>(count);
  return *page;
}

constexpr char16_t kLetters[] = u"abcdefghijklmnopqrstuvwxyz";

void BM_LetterTyped(benchmark::State& state) {
  Page& page = PageOf(static_cast<std::size_t>(state.range(0)));
  std::unique_ptr<WordSearchView> view = page.Make(WordSearchOption::kWildcard);
  // Counts letters and erasures alike. Steps of 7 through the 26 letters vary the text: counts 0
  // to 5 type a, h, o, v, c, j, 6 to 11 erase, and 12 starts again with g.
  std::uint32_t typed = 0;
  std::vector<double> micros;
  for (auto _ : state) {
    // Each pass is also timed by hand, because the percentiles need single samples and the library
    // reports a mean.
    const auto start = std::chrono::steady_clock::now();
    // Six letters, then erased back, so the text stays short and varied.
    if (typed % 12 < 6) {
      (void)view->DoAction(WordSearchAction::kTyped, kLetters[(typed * 7) % 26], 0);
    } else {
      (void)view->DoAction(WordSearchAction::kErase, 0, 0);
    }
    page.Paint(*view);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    ++typed;
  }
  std::ranges::sort(micros);
  if (!micros.empty()) {
    // With 1000 samples these are the sorted samples 500 and 990; with one sample both are that
    // sample.
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  }
}

void BM_EnterToResultPage(benchmark::State& state) {
  Page& page = PageOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The view is made anew inside the timed loop, so a pass covers making it, typing three
    // characters, Enter, the query and the painted result page.
    std::unique_ptr<WordSearchView> view = page.Make(WordSearchOption::kWildcard);
    for (char16_t unit : std::u16string_view(u"ab*")) (void)view->DoAction(WordSearchAction::kTyped, unit, 0);
    (void)view->DoAction(WordSearchAction::kEnter, 0, 0);
    RefPtr<QueryResult> result;
    (void)RunQuery(page.owner.pending.At(0).text.View(), page.book.Get(), result);
    // The result view is given no table: its rows come from the query's result.
    auto results = std::make_unique<WordSearchView>(page.owner, nullptr, &page.harness.Surface());
    results->SetRowFont(FontDescriptor{16, 0, test::kTestFace});
    results->SetQuery(result, page.owner.pending.At(1).text, StringSlice());
    results->SetOptions(0x100);
    page.Arrange(*results);
    page.Paint(*results);
    benchmark::DoNotOptimize(results->GetRowCount());
  }
}

void BM_PageForward(benchmark::State& state) {
  Page& page = PageOf(static_cast<std::size_t>(state.range(0)));
  std::unique_ptr<WordSearchView> view = page.Make(0);
  for (auto _ : state) {
    // When there is no further page, or it is empty, a fresh view starts from the beginning. The
    // clock stops meanwhile, so only the turn and the paint are counted.
    if (!view->DoCommand(WordSearchAction::kPageForward, 0) || view->GetRowCount() == 0) {
      state.PauseTiming();
      view = page.Make(0);
      state.ResumeTiming();
    }
    page.Paint(*view);
  }
}

void BM_HeapAfterLetters(benchmark::State& state) {
  Page& page = PageOf(100000);
  std::unique_ptr<WordSearchView> view = page.Make(WordSearchOption::kWildcard);
  // The count starts at 0 in each call. The first 100 steps are eight full rounds of 12 and four
  // more letters; the next 9900 are 825 full rounds. Both heap readings are thus taken with the
  // same four letters typed, and the length of the text adds nothing to the difference.
  auto type = [&](int letters) {
    for (int i = 0; i < letters; ++i) {
      (void)view->DoAction(i % 12 < 6 ? WordSearchAction::kTyped : WordSearchAction::kErase, kLetters[(i * 7) % 26],
                           0);
      page.Paint(*view);
    }
  };
  std::size_t after100 = 0;
  std::size_t after10000 = 0;
  for (auto _ : state) {
    type(100);
    after100 = mallinfo2().uordblks;
    type(9900);
    after10000 = mallinfo2().uordblks;
  }
  // Converted before subtracting, because the heap may have shrunk and an unsigned difference
  // would wrap round.
  state.counters["heap_growth_bytes"] = static_cast<double>(after10000) - static_cast<double>(after100);
}

}  // namespace

// The argument is the number of keys, which PageOf turns into a dictionary.
BENCHMARK(BM_LetterTyped)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnterToResultPage)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageForward)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
// One iteration is the whole measurement: its 10 000 steps are in the loop itself, and a second
// pass would start from a used view.
BENCHMARK(BM_HeapAfterLetters)->Iterations(1)->Unit(benchmark::kMillisecond);
