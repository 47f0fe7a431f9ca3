// The area text view on a headless screen with the test face at 16 px: a
// pane of 240x320 holding 2 000 characters with 50 links, laid out and
// painted (target under 1 ms), and the layout of 8 000 characters whose
// width is not fixed, found by growing trial widths (target under 3 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "core/containers/RefCounted.h"
#include "layout/style/LinkTarget.h"
#include "pages/text/AreaTextView.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"

namespace {

using namespace nubrio;

constexpr std::int8_t kFontSize = 16;

// Words of 3 to 9 letters with blanks, every run a word long; every
// `linkEvery`-th run is a link.
void Fill(AreaTextView& view, std::size_t characters, std::size_t links) {
  const std::size_t words = characters / 6;
  const std::size_t linkEvery = links > 0 ? words / links : words + 1;
  std::size_t written = 0;
  for (std::size_t i = 0; written < characters; ++i) {
    std::u16string word(3 + i % 7, static_cast<char16_t>(u'a' + i % 26));
    word += u' ';
    if (written + word.size() > characters) word.resize(characters - written);
    written += word.size();
    const bool link = links > 0 && i % linkEvery == 0 && i / linkEvery < links;
    RefPtr<LinkTarget> target;
    if (link) target.Adopt(new LinkTarget(LinkKind::kUrl, StringSlice(std::u16string_view(u"x.html")), 0));
    (void)view.AppendRun(StringSlice(std::u16string_view(word)), link ? AreaTextView::kStyleLink : 0,
                         target.Get());
  }
}

struct Screen {
  Screen() : backend(platform::BackendOptions{480, 640, 96, 32}) {}
  platform::HeadlessBackend backend;
  test::ControlHarness harness;
};

void BM_PaneLaidOutAndPainted(benchmark::State& state) {
  Screen screen;
  const Rect box{0, 0, 240, 320};
  for (auto _ : state) {
    AreaTextView view(nullptr, true);
    (void)view.SetParent(&screen.harness.Surface());
    view.SetFont(kFontSize, test::kTestFace);
    view.SetBounds(box);
    Fill(view, 2000, 50);
    Rect rest;
    (void)view.Arrange(rest, box);
    view.Draw(nullptr);
    benchmark::DoNotOptimize(view.GetLineCount());
    view.Detach();
  }
}
BENCHMARK(BM_PaneLaidOutAndPainted)->Unit(benchmark::kMicrosecond);

void BM_NonFixedLayout(benchmark::State& state) {
  Screen screen;
  const Rect box{0, 0, 240, 320};
  for (auto _ : state) {
    AreaTextView view(nullptr, false);
    (void)view.SetParent(&screen.harness.Surface());
    view.SetFont(kFontSize, test::kTestFace);
    view.SetBounds(box);
    Fill(view, 8000, 0);
    Size size;
    view.GetSize(size);
    benchmark::DoNotOptimize(size.width);
    view.Detach();
  }
}
BENCHMARK(BM_NonFixedLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
