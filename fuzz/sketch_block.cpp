// Any bytes as a sketch page's "ADQM" block: it loads or is refused; a
// loaded page saves the very bytes it was loaded from, and is fitted and
// painted on a 240x320 surface.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"
#include "gui/surface/DrawingSurface.h"
#include "platform/backend/HeadlessBackend.h"
#include "reader/sketch/SketchPage.h"
#include "tests/gui/support/ControlHarness.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

// A headless 240x320 screen and a surface over it, made once.
DrawingSurface& Surface() {
  static platform::HeadlessBackend* backend = [] {
    platform::BackendOptions options;
    options.testFont = true;
    return new platform::HeadlessBackend(options);
  }();
  static test::ControlHarness* harness = new test::ControlHarness;
  (void)backend;
  return harness->Surface();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteStream in;
  if (!in.WriteBytes(data, static_cast<uint32_t>(size))) {
    return 0;
  }
  in.SetPosition(0);
  DrawingSurface& surface = Surface();
  SketchPage page(&surface);
  if (!page.Load(0, 100, SketchPage::kWhiteWord, in)) {
    Check(page.HasNoStrokes() && page.Points().empty());
    return 0;
  }
  Check(page.BlockSize() == size);
  // Saved before it is fitted: a page without strokes takes the drawing
  // rectangle as its frame.
  ByteStream out;
  std::uint32_t colourWord = 0;
  Check(page.Save(colourWord, out));
  Check(out.Size() == size && colourWord == SketchPage::kWhiteWord);
  std::vector<uint8_t> saved(out.Size());
  out.SetPosition(0);
  Check(saved.empty() || out.ReadBytes(saved.data(), out.Size()));
  Check(size == 0 || std::memcmp(saved.data(), data, size) == 0);
  page.FitToRect(Rect{17, 1, 206, 302});
  (void)surface.BeginUpdate(false);
  page.Paint();
  surface.EndUpdate();
  ByteStream again;
  Check(page.Save(colourWord, again) && again.Size() == size);
  return 0;
}
