// The selection on a book of about 500 pages (paragraphs of words at the
// test face, 240 by 320 pixels), at pages 1, 250 and 500 (the argument):
//  - BM_SelectionSteps: the moving end dragged over 20 points of the page,
//    each step redrawn (the difference inverted on the surface);
//  - BM_SelectionCopy: the whole page selected and copied with CR LF.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "book/stream/MemoryTextStream.h"
#include "core/text/StringSlice.h"
#include "layout/dump/MeasuringSurface.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/MarkupReader.h"

namespace {

using nubrio::MeasuringSurface;
using nubrio::Paginator;
using nubrio::Point;

// Builds a book in memory, lays it out and times selection calls on one of its pages. In PagedBook
// the stream feeds the reader, the reader feeds the paginator, and the paginator measures and
// paints on the surface; they are joined by bare pointers, so their lifetimes matter. Each
// benchmark makes its own book and must get true from GoTo before it touches the selection.
// Building the book and turning to the page stay outside the timed loop.
constexpr int kParagraphs = 2600;
constexpr std::size_t kPiece = 4096;

std::u16string BookText() {
  std::u16string text = u"<html><body>";
  const char16_t* words[] = {u"the ", u"reader ", u"turned ", u"a ", u"page ", u"of ", u"its ", u"book ",
                             u"and ", u"read ", u"on "};
  for (int p = 0; p < kParagraphs; ++p) {
    text += u"<p>";
    for (int w = 0; w < 24; ++w) {
      // Picks words by arithmetic, so each run has the same pages. Paragraph 0 begins "the a its
      // read reader", from indices 0, 3, 6, 9 and 1, and paragraph 1 begins at index 7, "book".
      text += words[(p * 7 + w * 3) % 11];
    }
    text += u"</p>";
  }
  return text + u"</body></html>";
}

class PagedBook {
 public:
  PagedBook() : m_surface(MeasuringSurface::Faces::kTest, 240, 320) {
    // Built once and shared by every PagedBook, as the library may call a benchmark function
    // several times.
    static const std::u16string text = BookText();
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      (void)m_stream.AppendPiece(nubrio::StringSlice(std::u16string_view(text).substr(at, kPiece)));
    }
    m_reader = std::make_unique<nubrio::MarkupReader>(true);
    m_reader->SetSource(&m_stream, 0);
    (void)m_reader->Restart(0, false);
    m_paginator.AttachReader(m_reader.get());
    m_paginator.SetMeasurer(&m_surface.Measurer());
    m_paginator.SetSurface(&m_surface.Surface());
    (void)m_paginator.SetPageRect(nubrio::Rect{0, 0, 240, 320});
    // Layout comes last, once the reader, measurer, surface and page rectangle are set. Its result
    // is kept because a constructor cannot return it; GoTo fails when it is false.
    m_ready = m_paginator.ApplyLayout();
  }
  // Runs before any member is destroyed, so the paginator lets go of the reader while it still
  // exists.
  ~PagedBook() { m_paginator.DetachReader(); }

  // Shows page n, turning forward from page 1.
  bool GoTo(int n) {
    // Page n takes n - 1 moves: 249 for page 250 and none for page 1.
    for (int page = 1; m_ready && page < n; ++page) {
      if (!m_paginator.Move(m_paginator.GetPageStartPosition(), 2)) {
        return false;
      }
    }
    return m_ready && m_paginator.LayOutCurrentPage() != nullptr && m_paginator.PaintCurrentPage();
  }
  [[nodiscard]] Paginator& Pages() { return m_paginator; }

 private:
  // The paginator is declared last and so destroyed first, ahead of the surface, stream and reader
  // it was given.
  MeasuringSurface m_surface;
  nubrio::MemoryTextStream m_stream;
  std::unique_ptr<nubrio::ItemSource> m_reader;
  Paginator m_paginator;
  bool m_ready = false;
};

void BM_SelectionSteps(benchmark::State& state) {
  PagedBook book;
  if (!book.GoTo(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the page cannot be shown");
    return;
  }
  Paginator& pages = book.Pages();
  for (auto _ : state) {
    (void)pages.Selection().SetSelectionPoint(Point{20, 8}, true, true);
    // The end moves 14 pixels down at each step while x jumps about: (37, 22) at step 1, (29, 106)
    // at step 7, (50, 288) at step 20. All points stay inside the page.
    for (int step = 1; step <= 20; ++step) {
      (void)pages.Selection().SetSelectionPoint(Point{(step * 37) % 230, 8 + step * 14}, false, true);
    }
    // Clearing returns the page to its unselected state, so each iteration starts alike; it is
    // timed with the steps.
    pages.Selection().ClearSelection(true);
  }
  // Gives the time of one step: an iteration of 100 microseconds is shown as 5. The 20 has to
  // match the loop above.
  state.counters["step"] = benchmark::Counter(20.0, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_SelectionSteps)->Arg(1)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SelectionCopy(benchmark::State& state) {
  PagedBook book;
  if (!book.GoTo(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the page cannot be shown");
    return;
  }
  Paginator& pages = book.Pages();
  // The selection is made once before the loop, from near the top of the page to near its bottom,
  // so only copying is timed.
  pages.Selection().SetCopiesWholeSelection(true);
  (void)pages.Selection().SetSelectionPoint(Point{2, 4}, true, false);
  (void)pages.Selection().SetSelectionPoint(Point{2, 305}, false, false);
  std::u16string text;
  std::uint16_t language = 0;
  for (auto _ : state) {
    (void)pages.Selection().CopySelectionText(text, language, true);
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["characters"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SelectionCopy)->Arg(1)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
