// Any bytes as the saved record of a two-pane window, after its markers:
// restoring never reads past the end, and a window that restores saves a
// record that restores again to the same texts.
#include <cstddef>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"
#include "pages/pane/TwoPaneWindow.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

struct Scene {
  platform::HeadlessBackend backend{platform::BackendOptions{64, 64, 96, 32}};
  test::ControlHarness harness;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scene* scene = new Scene();
  if (size > 1 << 20) {
    return 0;
  }
  ByteStream stream;
  (void)stream.WriteBytes(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  TwoPaneWindow window(&scene->harness.Surface(), nullptr, nullptr, Rect{0, 0, 64, 64}, 0);
  window.SetFont(8, test::kTestFace);
  const bool restored = window.RestoreState(stream);
  Check(stream.Position() <= stream.Size());
  if (!restored) {
    return 0;
  }
  (void)window.ComputeRect();
  ByteStream saved;
  if (!window.SaveState(saved)) {
    Check((window.GetFlags() & TwoPaneWindow::kFullScreen) != 0);
    return 0;
  }
  saved.SetPosition(12);
  TwoPaneWindow again(&scene->harness.Surface(), nullptr, nullptr, Rect{0, 0, 64, 64}, 0);
  Check(again.RestoreState(saved));
  Check(again.GetTopText() == window.GetTopText() && again.GetBottomText() == window.GetBottomText());
  return 0;
}
