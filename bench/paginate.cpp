// Paging a generated novel (H1 chapters, paragraphs with bold and italic
// words) written as HTML and as a "BOOK"/"XELO" book, opened as the reader
// opens documents, at 240 by 320 pixels:
//  - BM_FirstPage: open, apply the layout, lay page 1 out and paint it, for
//    16 KB and 13 MB (argument: 0 HTML 16 KB, 1 book 16 KB, 2 HTML 13 MB,
//    3 book 13 MB);
//  - BM_ForwardWalk: every page of the 13 MB HTML laid out, turning forward
//    (argument 0 the test face at 16, 1 DejaVu Sans at 12), in pages per
//    second, with the visible characters a page holds;
//  - BM_PageTurn: turns with the page painted, 400 forward from the middle
//    then 400 back, with the 50th and 99th percentile of each way;
//  - BM_PeakHeap: the most heap in use during a forward walk beyond its level
//    at page 1 (argument: 0 the 1 MB HTML, 1 the 13 MB HTML);
//  - BM_GoToPage: a page far into the 13 MB text shown by its number, as the
//    Go To dialog does, in a document where only page 1 is known: its
//    states are read from the body's start (argument: 0 the HTML's middle,
//    1 the HTML's last pages, 2 the book's last pages);
//  - BM_MutoolDraw: when mutool is on PATH, "mutool draw -W 240 -H 320 -S 10
//    -F txt" over the same HTML: to page 1, and all pages, with its pages
//    per second and characters a page.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/document/DocumentManager.h"
#include "core/system/ParsedUrl.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/LayoutHandlers.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/flow/Paginator.h"
#include "tests/fixtures/gen/NovelFixture.h"
#include "bench/support/Figures.h"

namespace {

using nubrio::bench::Percentile;

using nubrio::MeasuringSurface;
using nubrio::Paginator;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBigBytes = 13u << 20;
constexpr std::size_t kSmallBytes = 16u << 10;
constexpr std::size_t kMediumBytes = 1u << 20;
constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr int kTurns = 400;

struct Novels {
  std::filesystem::path folder;
  bool written = false;
};

// The novels, written once; every benchmark asks for them before it times
// anything, so that no figure holds the writing of 27 MB of files.
const Novels& PreparedNovels() {
  static const Novels novels = [] {
    Novels made;
    made.folder =
        std::filesystem::temp_directory_path() / ("nubrio-bench-paginate-" + std::to_string(getpid()));
    std::filesystem::create_directories(made.folder);
    nubrio::bench::RemoveAtExit(made.folder);
    // The novels are read by device path under this root.
    setenv("NUBRIO_ROOT", made.folder.c_str(), 1);
    nubrio::InstallLayoutHandlers();
    made.written = nubrio::test::WriteNovel(made.folder, "small", kSmallBytes) &&
                   nubrio::test::WriteNovel(made.folder, "medium", kMediumBytes) &&
                   nubrio::test::WriteNovel(made.folder, "big", kBigBytes);
    return made;
  }();
  return novels;
}

// False, with the benchmark skipped, when the novels could not be written.
bool NovelsReady(benchmark::State& state) {
  if (!PreparedNovels().written) {
    state.SkipWithError("the novels cannot be written");
    return false;
  }
  return true;
}

// A document opened as the reader opens it, with its item source and
// paginator, measured and painted on a headless surface of the page's size.
class OpenedNovel {
 public:
  OpenedNovel(const std::string& file, MeasuringSurface::Faces faces, int fontSize)
      : m_surface(faces, kWidth, kHeight) {
    nubrio::ParsedUrl url;
    const std::string device = "\\" + file;
    if (!url.Parse(nubrio::StringSlice(std::u16string(device.begin(), device.end())), false)) {
      return;
    }
    m_document = m_manager.GetDocument(url);
    if (!m_document || !m_document->CreateItemSource(m_source, &m_paginator) || m_paginator == nullptr) {
      return;
    }
    nubrio::DisplaySettings settings;
    settings.fontSize = static_cast<std::int8_t>(fontSize);
    m_paginator->SetDisplaySettings(settings);
    m_paginator->SetMeasurer(&m_surface.Measurer());
    m_paginator->SetSurface(&m_surface.Surface());
    (void)m_paginator->SetPageRect(nubrio::Rect{0, 0, kWidth, kHeight});
    m_ready = m_paginator->ApplyLayout();
  }
  ~OpenedNovel() {
    if (m_document && m_source != nullptr) {
      m_document->ReleaseItemSource(m_source, m_paginator);
    }
  }

  [[nodiscard]] bool IsReady() const { return m_ready; }
  [[nodiscard]] Paginator& Pages() { return *m_paginator; }
  [[nodiscard]] bool Turn(std::int32_t code) {
    return m_paginator->CanMove(code) && m_paginator->Move(m_paginator->GetPageStartPosition(), code);
  }
  [[nodiscard]] bool Paint() { return m_paginator->PaintCurrentPage(); }
  [[nodiscard]] bool AtLastPage() { return !m_paginator->CanMove(2); }

 private:
  MeasuringSurface m_surface;
  nubrio::DocumentManager m_manager;
  nubrio::RefPtr<nubrio::Document> m_document;
  nubrio::ItemSource* m_source = nullptr;
  Paginator* m_paginator = nullptr;
  bool m_ready = false;
};

// The characters a laid-out page shows: its runs and spaces.
std::size_t VisibleCharacters(const nubrio::PageSlot& slot) {
  std::size_t characters = 0;
  for (std::uint32_t i = 0; i < slot.flow.RecordCount(nubrio::FlowKind::kTextRun); ++i) {
    characters += slot.flow.GetTextRun(i).text.Length();
  }
  nubrio::FlowCursor at;
  at.Init(slot.flow, true);
  for (; !at.AtEnd(); at.Advance()) {
    if (at.Kind() == nubrio::FlowKind::kBreak) {
      const auto* record = static_cast<const nubrio::BreakRecord*>(slot.flow.RecordAt(at.Kind(), at.records[2]));
      characters += record->subtype == nubrio::BreakSubtype::kSpace ? 1 : 0;
    }
  }
  return characters;
}

const char* FirstPageFile(std::int64_t which) {
  static const char* const kFiles[] = {"small.html", "small.pdb", "big.html", "big.pdb"};
  return kFiles[which];
}

void BM_FirstPage(benchmark::State& state) {
  const char* file = FirstPageFile(state.range(0));
  if (!NovelsReady(state)) {
    return;
  }
  for (auto _ : state) {
    OpenedNovel novel(file, MeasuringSurface::Faces::kDejaVu, 12);
    if (!novel.IsReady() || novel.Pages().LayOutCurrentPage() == nullptr || !novel.Paint()) {
      state.SkipWithError("the first page cannot be shown");
      return;
    }
  }
  state.SetLabel(file);
}
BENCHMARK(BM_FirstPage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ForwardWalk(benchmark::State& state) {
  const bool dejavu = state.range(0) == 1;
  std::size_t pages = 0;
  std::size_t characters = 0;
  if (!NovelsReady(state)) {
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    OpenedNovel novel("big.html", dejavu ? MeasuringSurface::Faces::kDejaVu : MeasuringSurface::Faces::kTest,
                      dejavu ? 12 : 16);
    if (!novel.IsReady()) {
      state.SkipWithError("the novel cannot be laid out");
      return;
    }
    state.ResumeTiming();
    for (const nubrio::PageSlot* slot = novel.Pages().LayOutCurrentPage(); slot != nullptr;) {
      ++pages;
      characters += VisibleCharacters(*slot);
      if (!novel.Turn(2)) {
        break;
      }
      slot = novel.Pages().LayOutCurrentPage();
    }
    if (!novel.AtLastPage()) {
      state.SkipWithError("the walk stopped before the last page");
      return;
    }
  }
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["pages"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
  state.counters["characters_a_page"] = pages == 0 ? 0.0 : static_cast<double>(characters) / static_cast<double>(pages);
  state.SetLabel(dejavu ? "DejaVu Sans 12" : "test face 16");
}
BENCHMARK(BM_ForwardWalk)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PageTurn(benchmark::State& state) {
  std::vector<double> forward;
  std::vector<double> back;
  if (!NovelsReady(state)) {
    return;
  }
  for (auto _ : state) {
    OpenedNovel novel("big.pdb", MeasuringSurface::Faces::kDejaVu, 12);
    if (!novel.IsReady() || !novel.Pages().GoToPage(novel.Pages().Numbers().GetPageCount() / 2)) {
      state.SkipWithError("the novel cannot be laid out");
      return;
    }
    if (!novel.Paint()) {
      state.SkipWithError("the middle page cannot be painted");
      return;
    }
    for (std::int32_t code : {2, -2}) {
      std::vector<double>& times = code > 0 ? forward : back;
      for (int i = 0; i < (code > 0 ? kTurns : 2 * kTurns); ++i) {
        const Clock::time_point start = Clock::now();
        if (!novel.Turn(code) || !novel.Paint()) {
          state.SkipWithError("a page cannot be turned to or painted");
          return;
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    }
  }
  state.counters["forward_p50_ms"] = Percentile(forward, 0.50);
  state.counters["forward_p99_ms"] = Percentile(forward, 0.99);
  state.counters["back_p50_ms"] = Percentile(back, 0.50);
  state.counters["back_p99_ms"] = Percentile(back, 0.99);
}
BENCHMARK(BM_PageTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeakHeap(benchmark::State& state) {
  const char* file = state.range(0) == 0 ? "medium.html" : "big.html";
  std::size_t peak = 0;
  if (!NovelsReady(state)) {
    return;
  }
  for (auto _ : state) {
    OpenedNovel novel(file, MeasuringSurface::Faces::kDejaVu, 12);
    if (!novel.IsReady() || novel.Pages().LayOutCurrentPage() == nullptr) {
      state.SkipWithError("the novel cannot be laid out");
      return;
    }
    const std::size_t atPageOne = mallinfo2().uordblks;
    while (novel.Turn(2) && novel.Pages().LayOutCurrentPage() != nullptr) {
      const std::size_t now = mallinfo2().uordblks;
      peak = std::max(peak, now > atPageOne ? now - atPageOne : 0);
    }
    if (!novel.AtLastPage()) {
      state.SkipWithError("the walk stopped before the last page");
      return;
    }
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.SetLabel(file);
}
BENCHMARK(BM_PeakHeap)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GoToPage(benchmark::State& state) {
  const bool book = state.range(0) == 2;
  const double share = state.range(0) == 0 ? 0.5 : 0.999;
  for (auto _ : state) {
    state.PauseTiming();
    OpenedNovel novel(book ? "big.pdb" : "big.html", MeasuringSurface::Faces::kDejaVu, 12);
    if (!novel.IsReady() || novel.Pages().LayOutCurrentPage() == nullptr) {
      state.SkipWithError("the novel cannot be laid out");
      return;
    }
    const auto number = static_cast<std::uint32_t>(novel.Pages().Numbers().GetPageCount() * share);
    state.ResumeTiming();
    if (!novel.Pages().GoToPage(number) || novel.Pages().LayOutCurrentPage() == nullptr || !novel.Paint()) {
      state.SkipWithError("the page cannot be shown");
      return;
    }
  }
  state.SetLabel(std::string(book ? "big.pdb" : "big.html") + (state.range(0) == 0 ? " middle" : " end"));
}
BENCHMARK(BM_GoToPage)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond);

// Runs a command, answering its wall time in seconds (negative on failure).
double TimeCommand(const std::string& command) {
  const Clock::time_point start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return status == 0 ? seconds : -1.0;
}

void BM_MutoolDraw(benchmark::State& state) {
  if (std::system("command -v mutool >/dev/null 2>&1") != 0) {
    state.SkipWithError("mutool is not on PATH");
    return;
  }
  if (!NovelsReady(state)) {
    return;
  }
  const std::string html = (PreparedNovels().folder / "big.html").string();
  const std::string text = (PreparedNovels().folder / "big.txt").string();
  const std::string draw = "mutool draw -W 240 -H 320 -S 10 -F txt ";
  double firstPage = 0.0;
  double allPages = 0.0;
  for (auto _ : state) {
    firstPage = TimeCommand(draw + "-o /dev/null '" + html + "' 1 2>/dev/null");
    allPages = TimeCommand(draw + "-o '" + text + "' '" + html + "' 2>/dev/null");
    if (firstPage < 0 || allPages < 0) {
      state.SkipWithError("mutool failed");
      return;
    }
    state.SetIterationTime(allPages);
  }
  std::ifstream output(text, std::ios::binary);
  const std::string drawn((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
  const auto pages = static_cast<double>(std::count(drawn.begin(), drawn.end(), '\f'));
  std::remove(text.c_str());
  state.counters["first_page_ms"] = firstPage * 1000.0;
  state.counters["pages"] = pages;
  state.counters["pages_per_second"] = allPages > firstPage ? (pages - 1) / (allPages - firstPage) : 0.0;
  state.counters["characters_a_page"] = pages == 0 ? 0.0 : static_cast<double>(drawn.size()) / pages;
}
BENCHMARK(BM_MutoolDraw)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
