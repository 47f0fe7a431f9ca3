// bench_shell's figures for the auto-scroller, the turned screen and the
// picture view: the reader program run in-process on a headless 480x640
// screen, as the nubrio program runs it.
//  - BM_ScrollTick: on long.txt, 2 000 ticks of the auto-scroller (the
//    screen moved by ScrollDC and the one strip of the next page copied
//    up), with percentiles, beside 200 repaints of the whole page on the
//    direct path timed in the same run; the tick that prepares the next page
//    is counted apart. The page image is looked for before the scroll,
//    while it scrolls and after it stopped, with the heap at each point;
//  - BM_TurnedFlush: the screen turned a quarter, the whole page image
//    copied to the screen turned (one flush), 500 times; beside it the
//    whole repaint through the image (drawn, then copied turned);
//  - BM_FitLargePicture: a 2000x2000 GIF fitted to the view and drawn
//    until presented, 100 times;
//  - BM_PanStep: the same picture a zoom step above fit, so shown reduced,
//    panned by the pen: one move until presented, drawn from the scaled
//    copy, 1 000 times.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/LayoutHandlers.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/win/Paint.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/StartRequest.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/frame/ReaderScroller.h"
#include "reader/picture/PictureView.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/PictureFixtures.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "bench/support/Figures.h"

namespace {

using nubrio::bench::Percentile;
using nubrio::bench::MillisecondsSince;
using nubrio::bench::DenseScreen;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTicks = 2000;
constexpr int kRepaints = 200;
constexpr int kFlushes = 500;
constexpr int kFits = 100;
constexpr int kPanSteps = 1000;
constexpr std::uint16_t kPictureSide = 2000;

// Reader actions.
constexpr std::uint32_t kStartScroll = 79;
constexpr std::uint32_t kStopScroll = 80;
constexpr std::uint32_t kTurnQuarter = 78;
constexpr std::uint32_t kTurnNormal = 75;
constexpr std::uint32_t kFit = 28;
constexpr std::uint32_t kZoomIn = 30;
constexpr std::uint32_t kPanMode = 37;

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path made = fs::temp_directory_path() / ("nubrio-bench-screen-" + std::to_string(getpid()));
    nubrio::test::WriteShellFixtures(made / "books");
    nubrio::test::GifFixture gif;
    gif.width = kPictureSide;
    gif.height = kPictureSide;
    gif.palette = nubrio::test::GifRampPalette(256);
    gif.indices.resize(std::size_t{kPictureSide} * kPictureSide);
    for (std::size_t i = 0; i < gif.indices.size(); ++i) {
      const std::size_t x = i % kPictureSide;
      const std::size_t y = i / kPictureSide;
      gif.indices[i] = static_cast<std::uint8_t>((x + 3 * y) & 0xFF);
    }
    const std::vector<std::uint8_t> bytes = gif.Build();
    std::FILE* out = std::fopen((made / "books" / "big.gif").c_str(), "wb");
    if (out != nullptr) {
      (void)std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    nubrio::InstallLayoutHandlers();
    nubrio::bench::RemoveAtExit(made);
    return made;
  }();
  return folder;
}

struct Figures {
  nubrio::platform::HeadlessBackend* backend = nullptr;
  std::vector<double> times;
  std::vector<double> beside;
  double once = -1.0;
  bool imageBefore = true;
  bool imageWhile = false;
  bool imageAfter = true;
  std::size_t heapBefore = 0;
  std::size_t heapWhile = 0;
  std::size_t heapAfter = 0;
  bool failed = false;
};

// Runs the reader on the file until its loop is idle; then the hook runs
// with the window open.
void RunReader(const std::string& file, Figures& figures, void (*hook)(nubrio::platform::HWND, void*)) {
  // bench_shell's other figures run in a root of their own.
  setenv("NUBRIO_ROOT", Folder().c_str(), 1);
  nubrio::platform::HeadlessBackend backend(DenseScreen());
  figures.backend = &backend;
  backend.SetScript(nubrio::platform::EventScript{}, true);
  const nubrio::StartRequest start = nubrio::StartRequest::ForArgument((Folder() / "books" / file).string());
  static int module = 0;
  (void)nubrio::ReaderMain(&module, start, nubrio::ReaderMainHooks{hook, &figures});
  figures.backend = nullptr;
}

// Runs a step and the loop until idle; false when nothing was presented
// though the step asked for it.
template <typename Step>
bool Timed(nubrio::platform::HeadlessBackend& backend, std::vector<double>& times, bool mustPresent, Step step) {
  const int presents = backend.Presents();
  const Clock::time_point start = Clock::now();
  step();
  (void)backend.RunUntilIdle();
  times.push_back(MillisecondsSince(start));
  return !mustPresent || backend.Presents() > presents;
}

nubrio::DocumentWindow* Window() {
  nubrio::Application* application = nubrio::Application::Current();
  return application != nullptr ? application->GetDocumentWindow() : nullptr;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void RepaintWhole(nubrio::platform::HWND window) { (void)nubrio::platform::InvalidateRect(window, nullptr, 0); }

void TickScroller(nubrio::platform::HWND window, void* data) {
  auto& figures = *static_cast<Figures*>(data);
  nubrio::platform::HeadlessBackend& backend = *figures.backend;
  nubrio::DocumentWindow* documentWindow = Window();
  figures.failed = true;
  if (documentWindow == nullptr) {
    return;
  }
  nubrio::ReaderScroller& scroller = documentWindow->GetScroller();
  figures.times.reserve(kTicks);
  figures.beside.reserve(kRepaints);
  for (int i = 0; i < kRepaints; ++i) {
    if (!Timed(backend, figures.beside, true, [&] { RepaintWhole(window); })) {
      return;
    }
  }
  figures.imageBefore = scroller.HoldsPageImages();
  figures.heapBefore = HeapInUse();
  documentWindow->GetFrame()->ExecuteAction(kStartScroll);
  (void)backend.RunUntilIdle();
  std::vector<double> first;
  (void)Timed(backend, first, false, [&] { scroller.OnTimer(); });
  figures.once = first.front();
  figures.imageWhile = scroller.HoldsPageImages() && scroller.IsScrolling();
  figures.heapWhile = HeapInUse();
  for (int i = 0; i < kTicks && scroller.IsScrolling(); ++i) {
    (void)Timed(backend, figures.times, false, [&] { scroller.OnTimer(); });
  }
  documentWindow->GetFrame()->ExecuteAction(kStopScroll);
  (void)backend.RunUntilIdle();
  figures.imageAfter = scroller.HoldsPageImages();
  figures.heapAfter = HeapInUse();
  figures.failed = figures.times.size() != kTicks;
}

void ReportImages(benchmark::State& state, const Figures& figures) {
  state.counters["image_before"] = figures.imageBefore ? 1 : 0;
  state.counters["image_while"] = figures.imageWhile ? 1 : 0;
  state.counters["image_after"] = figures.imageAfter ? 1 : 0;
  state.counters["heap_while_minus_before"] =
      static_cast<double>(figures.heapWhile) - static_cast<double>(figures.heapBefore);
  state.counters["heap_after_minus_before"] =
      static_cast<double>(figures.heapAfter) - static_cast<double>(figures.heapBefore);
  if (figures.imageBefore || !figures.imageWhile || figures.imageAfter) {
    state.SkipWithError("the page image outlived the path, or the path had none");
  }
}

void BM_ScrollTick(benchmark::State& state) {
  Figures figures;
  (void)Folder();  // the books are written before the timing starts
  for (auto _ : state) {
    figures = Figures{};
    RunReader("long.txt", figures, &TickScroller);
  }
  if (figures.failed) {
    state.SkipWithError("the scroll or a repaint stopped early");
    return;
  }
  const double tickP99 = Percentile(figures.times, 0.99);
  const double repaintP50 = Percentile(figures.beside, 0.50);
  state.counters["tick_p50_ms"] = Percentile(figures.times, 0.50);
  state.counters["tick_p99_ms"] = tickP99;
  state.counters["tick_max_ms"] = Percentile(figures.times, 1.0);
  state.counters["first_tick_ms"] = figures.once;
  state.counters["repaint_p50_ms"] = repaintP50;
  state.counters["repaint_p99_ms"] = Percentile(figures.beside, 0.99);
  state.counters["tick_p99_per_repaint"] = repaintP50 > 0 ? tickP99 / repaintP50 : 0.0;
  ReportImages(state, figures);
}
BENCHMARK(BM_ScrollTick)->Iterations(1)->Unit(benchmark::kMillisecond);

void FlushTurned(nubrio::platform::HWND window, void* data) {
  auto& figures = *static_cast<Figures*>(data);
  nubrio::platform::HeadlessBackend& backend = *figures.backend;
  nubrio::DocumentWindow* documentWindow = Window();
  figures.failed = true;
  if (documentWindow == nullptr) {
    return;
  }
  nubrio::ReaderScroller& scroller = documentWindow->GetScroller();
  figures.imageBefore = scroller.HoldsPageImages();
  figures.heapBefore = HeapInUse();
  documentWindow->GetFrame()->ExecuteAction(kTurnQuarter);
  (void)backend.RunUntilIdle();
  figures.imageWhile = scroller.HoldsPageImages() && scroller.GetOrientation() == 1;
  figures.heapWhile = HeapInUse();
  figures.times.reserve(kFlushes);
  figures.beside.reserve(kFlushes);
  for (int i = 0; i < kFlushes; ++i) {
    if (!Timed(backend, figures.times, true, [&] {
          scroller.AddDirtyRect(nullptr, false);
          scroller.FlushDirty();
        }) ||
        !Timed(backend, figures.beside, true, [&] { RepaintWhole(window); })) {
      return;
    }
  }
  documentWindow->GetFrame()->ExecuteAction(kTurnNormal);
  (void)backend.RunUntilIdle();
  figures.imageAfter = scroller.HoldsPageImages();
  figures.heapAfter = HeapInUse();
  figures.failed = false;
}

void BM_TurnedFlush(benchmark::State& state) {
  Figures figures;
  (void)Folder();  // the books are written before the timing starts
  for (auto _ : state) {
    figures = Figures{};
    RunReader("long.txt", figures, &FlushTurned);
  }
  if (figures.failed) {
    state.SkipWithError("a turned flush presented nothing");
    return;
  }
  state.counters["flush_p50_ms"] = Percentile(figures.times, 0.50);
  state.counters["flush_p99_ms"] = Percentile(figures.times, 0.99);
  state.counters["repaint_p50_ms"] = Percentile(figures.beside, 0.50);
  state.counters["repaint_p99_ms"] = Percentile(figures.beside, 0.99);
  ReportImages(state, figures);
}
BENCHMARK(BM_TurnedFlush)->Iterations(1)->Unit(benchmark::kMillisecond);

nubrio::PictureView* ShownPicture() {
  nubrio::DocumentWindow* documentWindow = Window();
  nubrio::ReaderView* view = documentWindow != nullptr ? documentWindow->GetView() : nullptr;
  nubrio::SpecialContent* content = view != nullptr ? view->GetCurrentContent() : nullptr;
  return content != nullptr && content->GetKind() == nubrio::ContentKind::kPicture
             ? static_cast<nubrio::PictureView*>(content)
             : nullptr;
}

void FitPicture(nubrio::platform::HWND /*window*/, void* data) {
  auto& figures = *static_cast<Figures*>(data);
  nubrio::platform::HeadlessBackend& backend = *figures.backend;
  figures.failed = true;
  if (ShownPicture() == nullptr || !ShownPicture()->IsLoaded()) {
    return;
  }
  figures.times.reserve(kFits);
  for (int i = 0; i < kFits; ++i) {
    if (!Timed(backend, figures.times, true, [&] { Window()->GetFrame()->ExecuteAction(kFit); })) {
      return;
    }
  }
  figures.failed = false;
}

void BM_FitLargePicture(benchmark::State& state) {
  Figures figures;
  (void)Folder();  // the books are written before the timing starts
  for (auto _ : state) {
    figures = Figures{};
    RunReader("big.gif", figures, &FitPicture);
  }
  if (figures.failed) {
    state.SkipWithError("the picture did not open, or a fit presented nothing");
    return;
  }
  state.counters["fit_p50_ms"] = Percentile(figures.times, 0.50);
  state.counters["fit_p99_ms"] = Percentile(figures.times, 0.99);
}
BENCHMARK(BM_FitLargePicture)->Iterations(1)->Unit(benchmark::kMillisecond);

void PanPicture(nubrio::platform::HWND /*window*/, void* data) {
  auto& figures = *static_cast<Figures*>(data);
  nubrio::platform::HeadlessBackend& backend = *figures.backend;
  figures.failed = true;
  nubrio::PictureView* picture = ShownPicture();
  if (picture == nullptr || !picture->IsLoaded()) {
    return;
  }
  nubrio::ReaderFrame* frame = Window()->GetFrame();
  frame->ExecuteAction(kFit);
  frame->ExecuteAction(kZoomIn);
  frame->ExecuteAction(kPanMode);
  (void)backend.RunUntilIdle();
  if (!picture->HasScaledCopy() || !picture->GetZoom().CanScroll()) {
    return;
  }
  const int x = DenseScreen().width / 2;
  const int y = DenseScreen().height / 2;
  backend.PointerDown(x, y);
  (void)backend.RunUntilIdle();
  figures.times.reserve(kPanSteps);
  for (int i = 0; i < kPanSteps; ++i) {
    // Back and forth, so that every step moves the picture.
    const int to = i % 2 == 0 ? x - 4 : x;
    if (!Timed(backend, figures.times, true, [&] { backend.PointerMove(to, y); })) {
      return;
    }
  }
  backend.PointerUp(x, y);
  (void)backend.RunUntilIdle();
  figures.failed = !picture->HasScaledCopy();
}

void BM_PanStep(benchmark::State& state) {
  Figures figures;
  (void)Folder();  // the books are written before the timing starts
  for (auto _ : state) {
    figures = Figures{};
    RunReader("big.gif", figures, &PanPicture);
  }
  if (figures.failed) {
    state.SkipWithError("the picture could not be panned from its scaled copy");
    return;
  }
  state.counters["pan_p50_ms"] = Percentile(figures.times, 0.50);
  state.counters["pan_p99_ms"] = Percentile(figures.times, 0.99);
}
BENCHMARK(BM_PanStep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
