// The reader's annotations and sketch pages, measured:
//  - BM_HighlightAddAndFlush: the reader in-process on a headless 240x320
//    screen over long.txt whose side file holds 10 000 annotations; a
//    highlight added through the document view over a range of the page,
//    the side file written back with its fsync included, beside the side
//    file's own bench figure (BM_SideFileAddAndFlush: a bookmark added to
//    the same 10 000 and flushed, the AnnotationFile alone);
//  - BM_ReadingBarRefresh: the reading bar's refresh on that page;
//  - BM_DrawingMove: a move of the stylus on an open sketch page that holds
//    10 000 points already, drawn on the surface, with its 99th percentile;
//  - BM_SketchLoadAndPaint: an "ADQM" block of 10 000 points loaded,
//    fitted and painted on a 240x320 surface.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/stream/ByteStream.h"
#include "layout/LayoutHandlers.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/StartRequest.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/frame/ReadingBar.h"
#include "reader/sketch/SketchPage.h"
#include "reader/sketch/StrokeRecorder.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/ShellFixtures.h"
#include "tests/gui/support/ControlHarness.h"

namespace {

using nubrio::bench::Percentile;

using namespace nubrio;
using Clock = std::chrono::steady_clock;

// FillSideFile and BM_SideFileAddAndFlush both fill to this count, so their figures compare only
// while they share it.
constexpr std::uint32_t kAnnotations = 10000;
constexpr std::uint32_t kPoints = 10000;
constexpr int kMoves = 2000;

// The static is built on the first call only: the fixtures are written, NUBRIO_ROOT is set and the
// layout handlers are installed before a caller gets the path. Call it before anything that
// depends on that root.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made =
        std::filesystem::temp_directory_path() / ("nubrio-bench-annotations-" + std::to_string(getpid()));
    test::WriteShellFixtures(made / "books");
    setenv("NUBRIO_ROOT", made.c_str(), 1);
    InstallLayoutHandlers();
    nubrio::bench::RemoveAtExit(made);
    return made;
  }();
  return folder;
}

// Travels through ReaderMain's void pointer to Measure. The hook returns nothing, so a setup
// failure is left in error for the benchmark function to report once the reader has closed.
struct RunContext {
  benchmark::State* state = nullptr;
  bool bar = false;
  std::string error;
};

ReaderView* CurrentView() {
  Application* application = Application::Current();
  return application != nullptr ? application->GetDocumentWindow()->GetView() : nullptr;
}

// Fills the open book's side file to 10 000 annotations (once per run).
bool FillSideFile(ReaderView& view) {
  AnnotationFile* file = view.Session().GetAnnotationFile();
  if (file == nullptr) {
    return false;
  }
  const std::u16string text(40, u'n');
  // The ranges lie side by side without overlapping: the first is 0 to 2, the second 3 to 5, the
  // last 29997 to 29999.
  for (std::uint32_t i = 0; i < kAnnotations; ++i) {
    const std::uint32_t id = file->AddBookmark(i * 3, i * 3 + 2, i * 3, 0, 0xFFFF0F, 4);
    if (id == AnnotationFile::kNotFound || file->SetBookmarkText(id, BookmarkSlot::kNote, text) != StoreStatus::kDone) {
      return false;
    }
  }
  // One flush after the loop, so filling does not write the file 10 000 times.
  return file->Flush();
}

// Runs inside ReaderMain with the book open. The timed loops are here and not in the benchmark
// functions, because the view and its side file exist only while the reader runs; the filling
// before them is not timed.
void Measure(platform::HWND /*window*/, void* data) {
  auto& context = *static_cast<RunContext*>(data);
  ReaderView* view = CurrentView();
  if (view == nullptr || !view->Navigation().GoToPage(2) || !FillSideFile(*view)) {
    context.error = "the book's side file cannot be filled";
    return;
  }
  // Both stay 0 when there is no page content; the highlight below then covers 10 to 30.
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  if (const PageContent* page = view->GetPageContent()) {
    (void)page->GetPageRange(start, end);
  }
  benchmark::State& state = *context.state;
  // The side file is already filled here, so the bar is refreshed with the 10 000 annotations
  // present.
  if (context.bar) {
    ReadingBar* bar = Application::Current()->GetDocumentWindow()->GetFrame()->GetReadingBar();
    for (auto _ : state) {
      bar->Refresh();
    }
    return;
  }
  AnnotationFile* file = view->Session().GetAnnotationFile();
  for (auto _ : state) {
    std::uint32_t index = 0;
    if (!view->Annotations().Create(start + 10, start + 30, u"Line 30\r\nLine 31", {}, 0xFFFF0F, 4,
                                AnnotationFile::kNotFound, {}, index)) {
      state.SkipWithError("no highlight was made");
      return;
    }
    // The new highlight is taken out again off the clock, so every iteration starts from 10 000
    // annotations; otherwise the 200 iterations would end at 10 200.
    state.PauseTiming();
    (void)file->DeleteBookmark(index);
    state.ResumeTiming();
  }
}

void RunReader(RunContext& context) {
  platform::BackendOptions options;
  options.testFont = true;
  platform::HeadlessBackend backend(options);
  backend.SetScript(platform::EventScript{}, true);
  const StartRequest start = StartRequest::ForArgument((Folder() / "books" / "long.txt").string());
  // FillSideFile adds to whatever the side file holds. The library may call a benchmark several
  // times in one process, and a second run over the old file would measure 20 000 annotations.
  // Removing a file that does not exist is no error.
  std::filesystem::remove(Folder() / "books" / "long.vrp");
  static int module = 0;
  (void)ReaderMain(&module, start, ReaderMainHooks{&Measure, &context});
}

void BM_HighlightAddAndFlush(benchmark::State& state) {
  RunContext context{&state, false, {}};
  RunReader(context);
  // The library does not accept a benchmark that returns without finishing its loop unless it was
  // skipped with an error, so a failed setup must end here.
  if (!context.error.empty()) {
    state.SkipWithError(context.error.c_str());
  }
}
// With a fixed count the library does not call the function again in search of one, so the slow
// filling is done once.
BENCHMARK(BM_HighlightAddAndFlush)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ReadingBarRefresh(benchmark::State& state) {
  RunContext context{&state, true, {}};
  RunReader(context);
  if (!context.error.empty()) {
    state.SkipWithError(context.error.c_str());
  }
}
BENCHMARK(BM_ReadingBarRefresh)->Unit(benchmark::kMicrosecond);

// The side file's own figure in the same run: a bookmark added to the
// same 10 000 annotations and flushed.
void BM_SideFileAddAndFlush(benchmark::State& state) {
  (void)Folder();
  platform::BackendOptions options;
  platform::HeadlessBackend backend(options);
  RefPtr<AnnotationFile> file;
  file.Adopt(new AnnotationFile);
  std::filesystem::remove(Folder() / "books" / "side.vrp");
  if (file->OpenOrCreate(TextString(u"\\books\\side.txt"), "side", false, true, true) != 0) {
    state.SkipWithError("no side file");
    return;
  }
  const std::u16string text(40, u'n');
  for (std::uint32_t i = 0; i < kAnnotations; ++i) {
    const std::uint32_t id = file->AddBookmark(i * 3, i * 3 + 2, i * 3, 0, 0xFFFF0F, 4);
    if (id == AnnotationFile::kNotFound ||
        file->SetBookmarkText(id, BookmarkSlot::kNote, text) != StoreStatus::kDone) {
      state.SkipWithError("the side file does not take its annotations");
      return;
    }
  }
  // Writes the 10 000 before the loop, so that the first timed flush does not carry them.
  if (!file->Flush()) {
    state.SkipWithError("the side file is not written");
    return;
  }
  for (auto _ : state) {
    // The range 123 to 140 lies exactly over six of the filled ones, from number 41 (123 to 125)
    // to number 46 (138 to 140), counted from 0.
    const std::uint32_t id = file->AddBookmark(123, 140, 123, 0, 0, 1);
    if (id == AnnotationFile::kNotFound ||
        file->SetBookmarkText(id, BookmarkSlot::kNote, text) != StoreStatus::kDone || !file->Flush()) {
      state.SkipWithError("the side file does not take and keep a note");
      return;
    }
    state.PauseTiming();
    (void)file->DeleteBookmark(id);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SideFileAddAndFlush)->Unit(benchmark::kMillisecond)->Iterations(200);

// A page of zigzag strokes holding kPoints points in all.
void LargeBlock(ByteStream& block) {
  SketchPage page;
  const Rect area{17, 1, 206, 302};
  page.FitToRect(area);
  StrokeRecorder recorder;
  recorder.SetDrawingRect(area);
  const RgbColor black{0};
  // Ends only because the strokes add points to the page. The inner loop checks the count too, so
  // the last stroke is cut short at kPoints, yet still closed by Up.
  while (page.Points().size() < kPoints) {
    // Moves down one pixel for each 200 points: at 450 points row is 2 and the stroke starts at y
    // 7.
    const auto row = static_cast<std::int32_t>(page.Points().size() / 200 % 290);
    (void)recorder.Down(page, Point{20, 5 + row}, black, false);
    for (std::int32_t x = 20; x < 220 && page.Points().size() < kPoints; x += 2) {
      // The y offset alternates with each step of 2: x 20 gives 0, x 22 gives 4, x 24 gives 0
      // again.
      recorder.Move(page, Point{x, 5 + row + (x / 2 % 2) * 4}, black, false);
    }
    recorder.Up(page, Point{219, 5 + row}, black, false);
  }
  std::uint32_t colour = 0;
  (void)page.Save(colour, block);
}

void BM_DrawingMove(benchmark::State& state) {
  platform::BackendOptions options;
  options.testFont = true;
  platform::HeadlessBackend backend(options);
  test::ControlHarness harness;
  ByteStream block;
  LargeBlock(block);
  std::vector<double> times;
  times.reserve(kMoves);
  for (auto _ : state) {
    state.PauseTiming();
    // A new page for each iteration, loaded from the same block; a page kept between iterations
    // would go on growing with the moves drawn on it.
    SketchPage page(&harness.Surface());
    // Load reads from the current position, which Save or the previous Load has moved.
    block.SetPosition(0);
    (void)page.Load(0, 100, SketchPage::kWhiteWord, block);
    const Rect area{17, 1, 206, 302};
    page.FitToRect(area);
    StrokeRecorder recorder;
    recorder.SetDrawingRect(area);
    (void)recorder.Down(page, Point{30, 30}, RgbColor{0}, true);
    // Only the last iteration's 2 000 times remain for the percentiles; the library's own time
    // covers all iterations.
    times.clear();
    state.ResumeTiming();
    for (int i = 0; i < kMoves; ++i) {
      const Clock::time_point start = Clock::now();
      (void)harness.Surface().BeginUpdate(false);
      // Sweeps 150 pixels to the right, then starts again 7 lower: move 149 is at (179, 32), move
      // 150 at (30, 37). The last term shakes y by 0 to 2. All points stay within x 30 to 179 and
      // y 30 to 123.
      recorder.Move(page, Point{30 + (i % 150), 30 + (i / 150) * 7 + (i % 3)}, RgbColor{0}, true);
      harness.Surface().EndUpdate();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  state.counters["p50_ms"] = Percentile(times, 0.5);
  state.counters["p99_ms"] = Percentile(times, 0.99);
  state.counters["moves"] = kMoves;
}
// One iteration is 2 000 moves, so the reported time is for them together; the counters give the
// single move.
BENCHMARK(BM_DrawingMove)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SketchLoadAndPaint(benchmark::State& state) {
  platform::BackendOptions options;
  options.testFont = true;
  platform::HeadlessBackend backend(options);
  test::ControlHarness harness;
  ByteStream block;
  LargeBlock(block);
  for (auto _ : state) {
    // Building the page is timed along with loading, fitting and painting; only the block is
    // prepared beforehand.
    SketchPage page(&harness.Surface());
    block.SetPosition(0);
    if (!page.Load(0, 100, SketchPage::kWhiteWord, block)) {
      state.SkipWithError("the block does not load");
      return;
    }
    page.FitToRect(Rect{17, 1, 206, 302});
    (void)harness.Surface().BeginUpdate(false);
    page.Paint();
    harness.Surface().EndUpdate();
  }
  state.counters["points"] = kPoints;
}
BENCHMARK(BM_SketchLoadAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
