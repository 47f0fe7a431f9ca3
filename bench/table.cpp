// Paging a generated table of 1 000 rows of three cells (border 1,
// cellpadding 1) at 240 by 320 pixels:
//  - BM_TableForwardWalk: every page laid out turning forward, in pages per
//    second (argument 0 the test face at 16, 1 DejaVu Sans at 12);
//  - BM_TablePage: one page laid out again from its start (argument: the
//    page number, 2 or 50), which should cost the same wherever it lies;
//  - BM_TableHeap: the most heap in use during a forward walk beyond its
//    level at page 1.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string>

#include "book/stream/MemoryTextStream.h"
#include "core/text/StringSlice.h"
#include "layout/dump/BoxIcons.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/MarkupReader.h"

namespace {

using nubrio::MeasuringSurface;
using nubrio::Paginator;

constexpr int kRows = 1000;
constexpr std::size_t kPiece = 4096;

std::u16string TableText() {
  std::u16string text = u"<html><body><table border=1 cellpadding=1>";
  for (int row = 0; row < kRows; ++row) {
    const std::string number = std::to_string(row);
    const std::u16string n(number.begin(), number.end());
    text += u"<tr><td>row " + n + u"</td><td>a cell of a few words " + n + u"</td><td>" + n + u"</td></tr>";
  }
  return text + u"</table></body></html>";
}

class PagedTable {
 public:
  explicit PagedTable(bool dejavu)
      : m_surface(dejavu ? MeasuringSurface::Faces::kDejaVu : MeasuringSurface::Faces::kTest, 240, 320) {
    static const std::u16string text = TableText();
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      (void)m_stream.AppendPiece(nubrio::StringSlice(std::u16string_view(text).substr(at, kPiece)));
    }
    auto reader = std::make_unique<nubrio::MarkupReader>(true);
    reader->SetTableOptions(true, false);
    m_reader = std::move(reader);
    m_reader->SetSource(&m_stream, 0);
    (void)m_reader->Restart(0, false);
    m_paginator.AttachReader(m_reader.get());
    nubrio::DisplaySettings settings;
    settings.fontSize = dejavu ? 12 : 16;
    m_paginator.SetDisplaySettings(settings);
    m_paginator.SetMeasurer(&m_surface.Measurer());
    m_paginator.SetSurface(&m_surface.Surface());
    m_paginator.Tables().SetIconSource(&m_icons);
    (void)m_paginator.SetPageRect(nubrio::Rect{0, 0, 240, 320});
    m_ready = m_paginator.ApplyLayout() && m_paginator.LayOutCurrentPage() != nullptr;
  }
  ~PagedTable() { m_paginator.DetachReader(); }

  [[nodiscard]] bool Ready() const { return m_ready; }
  [[nodiscard]] Paginator& Pages() { return m_paginator; }
  // Turns forward; false at the last page.
  bool Turn() {
    return m_paginator.CanMove(2) && m_paginator.Move(m_paginator.GetPageStartPosition(), 2) &&
           m_paginator.LayOutCurrentPage() != nullptr;
  }

 private:
  MeasuringSurface m_surface;
  nubrio::MemoryTextStream m_stream;
  nubrio::BoxIconSource m_icons;
  std::unique_ptr<nubrio::ItemSource> m_reader;
  Paginator m_paginator;
  bool m_ready = false;
};

void BM_TableForwardWalk(benchmark::State& state) {
  std::int64_t pages = 0;
  for (auto _ : state) {
    PagedTable table(state.range(0) != 0);
    if (!table.Ready()) {
      state.SkipWithError("the table cannot be laid out");
      return;
    }
    ++pages;
    while (table.Turn()) {
      ++pages;
    }
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["pages"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TableForwardWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TablePage(benchmark::State& state) {
  PagedTable table(false);
  for (int page = 1; page < state.range(0) && table.Turn(); ++page) {
  }
  Paginator& pages = table.Pages();
  for (auto _ : state) {
    // The slots go; the current page's record, with its states, stays.
    pages.Invalidate(1);
    if (pages.LayOutCurrentPage() == nullptr) {
      state.SkipWithError("the page cannot be laid out again");
      return;
    }
  }
}
BENCHMARK(BM_TablePage)->Arg(2)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_TableHeap(benchmark::State& state) {
  for (auto _ : state) {
    PagedTable table(false);
    const std::size_t base = mallinfo2().uordblks;
    std::size_t peak = base;
    while (table.Turn()) {
      peak = std::max(peak, mallinfo2().uordblks);
    }
    state.counters["heap above page 1 (KB)"] = static_cast<double>(peak - base) / 1024.0;
  }
}
BENCHMARK(BM_TableHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
