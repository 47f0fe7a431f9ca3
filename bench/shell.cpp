// The reader program run in-process on a headless 480x640 screen, as the
// nubrio program runs it, over "BOOK" books of generated HTML compressed
// with LZ77:
//  - BM_FirstPage: from the start of the run (the application made, the
//    book opened at its command line) to its first painted page presented
//    (argument: 0 the 16 KB book, 1 the 64 MB book, 2 the 64 MB book
//    reopened at a saved place near its end);
//  - BM_PageTurn: VK_NEXT (then VK_PRIOR) injected and taken until the
//    painted screen is presented, 2 000 turns each way, with the 50th and
//    99th percentile of each way, and the heap in use after 20 and after
//    2 000 turns forward, and back at page 21 after 1 980 turns back. The
//    book's cache of decoded records holds one or two of them, as the page
//    shown straddles records or not: the heap on the same page on the way
//    out and on the way back tells growth from that;
//  - BM_TapTurn: a tap at the page's right edge until the painted screen is
//    presented, 500 turns, with the 50th and 99th percentile;
//  - BM_LinkAndBack: a link followed from the 64 MB book to the 16 KB one
//    until its first page is presented, then Backspace until the big
//    book's page is presented again, 100 times each, with percentiles;
//  - BM_GoToPosition: 200 positions spread over the 64 MB book, each gone to
//    until its page is presented, with percentiles.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/LayoutHandlers.h"
#include "layout/style/LinkTarget.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/win/VirtualKeys.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/StartRequest.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "bench/support/Figures.h"

namespace {

using nubrio::bench::Percentile;
using nubrio::bench::MillisecondsSince;
using nubrio::bench::DenseScreen;

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSmallBytes = 16u << 10;
constexpr std::size_t kBigBytes = 64u << 20;
constexpr int kTurns = 2000;
constexpr int kEarlyTurns = 20;

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made =
        std::filesystem::temp_directory_path() / ("nubrio-bench-shell-" + std::to_string(getpid()));
    std::filesystem::create_directories(made / "books");
    // The reader's device root: its configuration and the books.
    setenv("NUBRIO_ROOT", made.c_str(), 1);
    nubrio::InstallLayoutHandlers();
    nubrio::test::BookFixtureOptions options;
    options.compression = nubrio::test::FixtureCompression::kLz77;
    for (const auto& [name, bytes] : {std::pair{"small.pdb", kSmallBytes}, std::pair{"big.pdb", kBigBytes}}) {
      const std::string html = nubrio::test::SampleBookHtml(bytes);
      nubrio::test::BuildBook(std::span(reinterpret_cast<const std::uint8_t*>(html.data()), html.size()), options)
          .database.WriteTo(made / "books" / name);
    }
    nubrio::bench::RemoveAtExit(made);
    return made;
  }();
  return folder;
}

// What a run's hook works with, and what it found.
struct RunContext {
  nubrio::platform::HeadlessBackend* backend = nullptr;
  Clock::time_point start;
  double firstPageMs = -1.0;
  bool lastPage = false;
  std::vector<double> forward;
  std::vector<double> back;
  std::size_t heapAfterEarly = 0;
  std::size_t heapAfterAll = 0;
  std::size_t heapBackAtEarly = 0;
};

// Runs the reader on the book until its message loop is idle with nothing
// left to play; then the hook runs with the window still open, and the
// window closes (saving the place).
void RunReader(const std::string& book, RunContext& context, void (*hook)(nubrio::platform::HWND, void*)) {
  // The figures of bench/shell/ run in a root of their own.
  setenv("NUBRIO_ROOT", Folder().c_str(), 1);
  nubrio::platform::HeadlessBackend backend(DenseScreen());
  context.backend = &backend;
  backend.SetScript(nubrio::platform::EventScript{}, true);
  const nubrio::StartRequest start = nubrio::StartRequest::ForArgument((Folder() / "books" / book).string());
  static int module = 0;
  context.start = Clock::now();
  (void)nubrio::ReaderMain(&module, start, nubrio::ReaderMainHooks{hook, &context});
  context.backend = nullptr;
}

// The loop went idle after presenting the first page.
void TakeFirstPageTime(nubrio::platform::HWND /*window*/, void* data) {
  auto& context = *static_cast<RunContext*>(data);
  context.firstPageMs = context.backend->Presents() > 0 ? MillisecondsSince(context.start) : -1.0;
  if (context.lastPage) {
    nubrio::Application* application = nubrio::Application::Current();
    nubrio::ReaderView* view = application != nullptr ? application->GetDocumentWindow()->GetView() : nullptr;
    if (view == nullptr || !view->Navigation().GoToLastPage()) {
      context.firstPageMs = -1.0;
    }
  }
}

void BM_FirstPage(benchmark::State& state) {
  const bool big = state.range(0) != 0;
  const std::string book = big ? "big.pdb" : "small.pdb";
  (void)Folder();
  if (state.range(0) == 2) {
    // The place the reopening returns to.
    RunContext place;
    place.lastPage = true;
    RunReader(book, place, &TakeFirstPageTime);
    if (place.firstPageMs < 0) {
      state.SkipWithError("the book's last page cannot be shown");
      return;
    }
  }
  double worst = 0.0;
  for (auto _ : state) {
    RunContext context;
    RunReader(book, context, &TakeFirstPageTime);
    if (context.firstPageMs < 0) {
      state.SkipWithError("no page was presented");
      return;
    }
    worst = std::max(worst, context.firstPageMs);
    state.SetIterationTime(context.firstPageMs / 1000.0);
  }
  state.counters["worst_ms"] = worst;
  state.SetLabel(state.range(0) == 2 ? "64 MB reopened near its end" : big ? "64 MB" : "16 KB");
}
BENCHMARK(BM_FirstPage)->DenseRange(0, 2)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// One turn: the key goes in, the loop takes everything it made, and the
// screen it painted is presented.
bool Turn(nubrio::platform::HeadlessBackend& backend, nubrio::platform::UINT key, std::vector<double>& times) {
  const int presents = backend.Presents();
  const Clock::time_point start = Clock::now();
  backend.Key(key);
  (void)backend.RunUntilIdle();
  times.push_back(MillisecondsSince(start));
  return backend.Presents() > presents;
}

void TurnPages(nubrio::platform::HWND /*window*/, void* data) {
  auto& context = *static_cast<RunContext*>(data);
  nubrio::platform::HeadlessBackend& backend = *context.backend;
  // An earlier run may have left the book's place anywhere.
  nubrio::Application* application = nubrio::Application::Current();
  nubrio::ReaderView* view = application != nullptr ? application->GetDocumentWindow()->GetView() : nullptr;
  if (view == nullptr || !view->Navigation().GoToFirstPage()) {
    return;
  }
  (void)backend.RunUntilIdle();
  // The times are kept in room made beforehand, out of the heap measured.
  context.forward.reserve(kTurns);
  context.back.reserve(kTurns);
  for (int i = 0; i < kTurns; ++i) {
    if (!Turn(backend, nubrio::platform::VK_NEXT, context.forward)) {
      return;
    }
    if (i + 1 == kEarlyTurns) {
      context.heapAfterEarly = mallinfo2().uordblks;
    }
  }
  context.heapAfterAll = mallinfo2().uordblks;
  for (int i = 0; i < kTurns; ++i) {
    if (!Turn(backend, nubrio::platform::VK_PRIOR, context.back)) {
      return;
    }
    if (i + 1 == kTurns - kEarlyTurns) {
      context.heapBackAtEarly = mallinfo2().uordblks;
    }
  }
}

void BM_PageTurn(benchmark::State& state) {
  (void)Folder();
  RunContext context;
  for (auto _ : state) {
    context = RunContext{};
    RunReader("big.pdb", context, &TurnPages);
  }
  if (context.forward.size() != kTurns || context.back.size() != kTurns) {
    state.SkipWithError("a turn presented nothing");
    return;
  }
  state.counters["forward_p50_ms"] = Percentile(context.forward, 0.50);
  state.counters["forward_p99_ms"] = Percentile(context.forward, 0.99);
  state.counters["back_p50_ms"] = Percentile(context.back, 0.50);
  state.counters["back_p99_ms"] = Percentile(context.back, 0.99);
  state.counters["heap_after_20"] = static_cast<double>(context.heapAfterEarly);
  state.counters["heap_after_2000"] = static_cast<double>(context.heapAfterAll);
  state.counters["heap_back_at_21"] = static_cast<double>(context.heapBackAtEarly);
}
BENCHMARK(BM_PageTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kTaps = 500;
constexpr int kRoundTrips = 100;
constexpr int kPositions = 200;

nubrio::ReaderView* MainView() {
  nubrio::Application* application = nubrio::Application::Current();
  return application != nullptr ? application->GetDocumentWindow()->GetView() : nullptr;
}

// Runs a step and the loop until idle; its time goes to times when the
// screen was presented again.
template <typename Step>
bool Timed(nubrio::platform::HeadlessBackend& backend, std::vector<double>& times, Step step) {
  const int presents = backend.Presents();
  const Clock::time_point start = Clock::now();
  step();
  (void)backend.RunUntilIdle();
  times.push_back(MillisecondsSince(start));
  return backend.Presents() > presents;
}

void TapPages(nubrio::platform::HWND /*window*/, void* data) {
  auto& context = *static_cast<RunContext*>(data);
  nubrio::platform::HeadlessBackend& backend = *context.backend;
  nubrio::ReaderView* view = MainView();
  if (view == nullptr || !view->Navigation().GoToFirstPage()) {
    return;
  }
  (void)backend.RunUntilIdle();
  context.forward.reserve(kTaps);
  for (int i = 0; i < kTaps; ++i) {
    if (!Timed(backend, context.forward, [&] { backend.Tap(DenseScreen().width - 5, DenseScreen().height / 2); })) {
      return;
    }
  }
}

void FollowLinksAndBack(nubrio::platform::HWND /*window*/, void* data) {
  auto& context = *static_cast<RunContext*>(data);
  nubrio::platform::HeadlessBackend& backend = *context.backend;
  nubrio::ReaderView* view = MainView();
  if (view == nullptr) {
    return;
  }
  nubrio::RefPtr<nubrio::LinkTarget> link;
  link.Adopt(new nubrio::LinkTarget(nubrio::LinkKind::kUrl,
                                    nubrio::StringSlice(std::u16string_view(u"..\\small.pdb")), 0));
  context.forward.reserve(kRoundTrips);
  context.back.reserve(kRoundTrips);
  for (int i = 0; i < kRoundTrips; ++i) {
    if (!Timed(backend, context.forward,
               [&] { (void)MainView()->Links().Follow(nullptr, link.Get(), nullptr, nullptr); }) ||
        !Timed(backend, context.back, [&] { backend.Key(nubrio::platform::VK_BACK); })) {
      context.forward.clear();
      return;
    }
    MainView()->Navigation().ClearHistory();
  }
}

void GoToPositions(nubrio::platform::HWND /*window*/, void* data) {
  auto& context = *static_cast<RunContext*>(data);
  nubrio::platform::HeadlessBackend& backend = *context.backend;
  nubrio::ReaderView* view = MainView();
  nubrio::PageContent* page = view != nullptr ? view->GetPageContent() : nullptr;
  const std::uint32_t length = page != nullptr ? page->GetSourceLength() : 0;
  if (length == 0) {
    return;
  }
  context.forward.reserve(kPositions);
  for (int i = 0; i < kPositions; ++i) {
    // Spread over the book, never twice the same page in a row.
    const auto position = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>((i * 37) % kPositions)) /
        kPositions);
    if (!Timed(backend, context.forward, [&] { (void)view->GoToPosition(position); })) {
      context.forward.clear();
      return;
    }
  }
}

void ReportPercentiles(benchmark::State& state, const std::vector<double>& times, const char* name) {
  state.counters[std::string(name) + "_p50_ms"] = Percentile(times, 0.50);
  state.counters[std::string(name) + "_p99_ms"] = Percentile(times, 0.99);
}

void BM_TapTurn(benchmark::State& state) {
  (void)Folder();
  RunContext context;
  for (auto _ : state) {
    context = RunContext{};
    RunReader("big.pdb", context, &TapPages);
  }
  if (context.forward.size() != kTaps) {
    state.SkipWithError("a tap presented nothing");
    return;
  }
  ReportPercentiles(state, context.forward, "tap");
}
BENCHMARK(BM_TapTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LinkAndBack(benchmark::State& state) {
  (void)Folder();
  RunContext context;
  for (auto _ : state) {
    context = RunContext{};
    RunReader("big.pdb", context, &FollowLinksAndBack);
  }
  if (context.forward.size() != kRoundTrips || context.back.size() != kRoundTrips) {
    state.SkipWithError("a link or a step back presented nothing");
    return;
  }
  ReportPercentiles(state, context.forward, "link");
  ReportPercentiles(state, context.back, "back");
}
BENCHMARK(BM_LinkAndBack)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GoToPosition(benchmark::State& state) {
  (void)Folder();
  RunContext context;
  for (auto _ : state) {
    context = RunContext{};
    RunReader("big.pdb", context, &GoToPositions);
  }
  if (context.forward.size() != kPositions) {
    state.SkipWithError("a position presented nothing");
    return;
  }
  ReportPercentiles(state, context.forward, "goto");
}
BENCHMARK(BM_GoToPosition)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
