// The toolkit's controls on a 480 x 640 screen at 96 dpi in DejaVu Sans 12:
// a full paint of a mode-3 item list whose rows all have icons; a
// selection move, which repaints the two rows it touches; a page forward
// and back over 100 and over 1 000 000 rows, with the rows fetched counted
// (only the rows shown are read, so both cost the same); and one tick of a
// scrolling label.
#include <benchmark/benchmark.h>

#include "core/containers/RefCounted.h"
#include "gui/controls/ItemListControl.h"
#include "gui/controls/TextLabel.h"
#include "gui/view/KeyEvent.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"
#include "tests/gui/support/TestIcons.h"
#include "tests/gui/support/TestRowSource.h"

namespace {

using namespace nubrio;

constexpr int kWidth = 480;
constexpr int kHeight = 640;
constexpr FontDescriptor kFont{12, 0, test::kDejaVuFace};

struct Screen {
  test::ScopedTestIcons icons;
  platform::HeadlessBackend backend{platform::BackendOptions{kWidth, kHeight, 96, 16}};
  test::ControlHarness harness;
};

// A list over the whole screen, shown and focused, painted once.
struct ListScene {
  ListScene(std::uint32_t rows, std::uint32_t mode) {
    source.Adopt(test::TestRowSource::Make(rows));
    source->SetDefaultIcon(5);
    list.SetSource(source.Get());
    list.SetDisplayMode(mode);
    list.SetFont(kFont);
    (void)list.SetParent(&screen.harness.Surface());
    Rect rest;
    (void)list.Arrange(rest, Rect{0, 0, kWidth, kHeight});
    (void)list.SetVisible(true);
    list.SetFocus();
    screen.backend.RunUntilIdle();
  }
  ~ListScene() { list.Detach(); }

  Screen screen;
  RefPtr<test::TestRowSource> source;
  ItemListControl list{screen.harness.GetTheme(), &screen.harness.Timers()};
};

KeyEvent Key(std::uint32_t code) {
  KeyEvent key;
  key.code = code;
  return key;
}

void BM_ItemListFullPaintModeThreeWithIcons(benchmark::State& state) {
  ListScene scene(1000, 3);
  for (auto _ : state) {
    scene.list.Draw(nullptr);
  }
  state.counters["rows"] = scene.list.GetEntryCount();
}
BENCHMARK(BM_ItemListFullPaintModeThreeWithIcons)->Unit(benchmark::kMicrosecond);

void BM_ItemListSelectionMove(benchmark::State& state) {
  ListScene scene(1000, 3);
  (void)scene.list.HandleKey(Key(ItemListControl::kKeyNext));
  bool down = true;
  for (auto _ : state) {
    (void)scene.list.HandleKey(Key(down ? ItemListControl::kKeyNext : ItemListControl::kKeyPrevious));
    down = !down;
  }
}
BENCHMARK(BM_ItemListSelectionMove)->Unit(benchmark::kMicrosecond);

// A page forward and back again; the rows read per turn are counted.
void BM_ItemListPageForwardAndBack(benchmark::State& state) {
  ListScene scene(static_cast<std::uint32_t>(state.range(0)), 1);
  scene.source->ResetCounts();
  for (auto _ : state) {
    (void)scene.list.DoCommand(static_cast<std::uint32_t>(ItemListCommand::kPageForward), 0);
    (void)scene.list.DoCommand(static_cast<std::uint32_t>(ItemListCommand::kPageBack), 0);
  }
  const double turns = 2.0 * static_cast<double>(state.iterations());
  state.counters["fetches/turn"] = static_cast<double>(scene.source->Fetches()) / turns;
  state.counters["steps/turn"] = static_cast<double>(scene.source->Steps()) / turns;
}
BENCHMARK(BM_ItemListPageForwardAndBack)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_TextLabelScrollTick(benchmark::State& state) {
  Screen screen;
  TextLabel label(&screen.harness.Timers());
  (void)label.SetParent(&screen.harness.Surface());
  label.SetFont(kFont, false);
  label.SetBackColor(RgbColor{0xFFFFFF}, false);
  label.SetText(StringSlice(u"The Count of Monte Cristo, by Alexandre Dumas"), false);
  Rect rest;
  (void)label.Arrange(rest, Rect{0, 0, 200, 16});
  if (!label.IsScrolling()) {
    state.SkipWithError("the label does not scroll");
  }
  for (auto _ : state) {
    screen.backend.Advance(TextLabel::kScrollIntervalMs);
  }
  label.Detach();
}
BENCHMARK(BM_TextLabelScrollTick)->Unit(benchmark::kMicrosecond);

}  // namespace
