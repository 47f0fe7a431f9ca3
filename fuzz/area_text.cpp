// Any runs, styles, links, boxes, margins, frame modes and key codes in an
// area text view: it lays out and paints without fault, and its size stays
// within the box plus its margins.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzPieces.h"
#include "gui/view/ContainerView.h"
#include "gui/view/KeyEvent.h"
#include "pages/text/AreaTextView.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

constexpr std::size_t kMaxRuns = 24;
constexpr std::size_t kMaxRunLength = 48;
// Characters that steer the line breaking, and a few CJK ones.
constexpr char16_t kAlphabet[] = {u'a', u'b', u' ', u'\t', u'\r', u'\n', u',', u'.', u'-', u'!',
                                  0x3002, 0x4E00, 0xAC00, 0xFF21, u'W', u'i'};

class Follower final : public AreaTextLinkFollower {
 public:
  bool FollowAreaLink(const LinkTarget& /*link*/, const Point& /*point*/) override { return true; }
};

// A pop-up's text hides its parent on a key it does not know: the parent
// here is a plain container, so that the surface stays shown.
class Holder final : public ContainerView {};

struct Scene {
  Scene() { (void)holder.SetParent(&harness.Surface()); }
  platform::HeadlessBackend backend{platform::BackendOptions{64, 64, 96, 32}};
  test::ControlHarness harness;
  Holder holder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scene* scene = new Scene();
  fuzz::ByteReader in(data, size);
  const std::uint8_t shape = in.Byte();
  AreaTextView view(nullptr, (shape & 1) != 0);
  Follower follower;
  view.SetLinkFollower(&follower);
  (void)view.SetParent(&scene->holder);
  view.SetFont(static_cast<std::int8_t>(4 + in.Byte() % 20), test::kTestFace);
  view.SetFrameMode((shape >> 1) & 3);
  const std::int32_t marginX = in.Byte() % 8;
  const std::int32_t marginY = in.Byte() % 8;
  view.SetMargins(marginX, marginY);
  const Rect box{0, 0, in.Byte() % 80, in.Byte() % 80};
  view.SetBounds(box);
  RefPtr<LinkTarget> link;
  link.Adopt(new LinkTarget(LinkKind::kUrl, StringSlice(std::u16string_view(u"x")), 0));
  for (std::size_t r = 0; r < kMaxRuns && !in.AtEnd(); ++r) {
    const std::uint8_t style = in.Byte();
    const std::size_t length = in.Byte() % kMaxRunLength;
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i) {
      text += kAlphabet[in.Byte() % std::size(kAlphabet)];
    }
    if (view.AppendRun(StringSlice(text), style, (style & 8) != 0 ? link.Get() : nullptr)) {
      break;
    }
  }
  Size measured;
  view.GetSize(measured);
  const std::int64_t width = std::max(1, box.width - 2 * marginX);
  const std::int64_t height = std::max(1, box.height - 2 * marginY);
  Check(measured.width <= width + 2 * marginX && measured.height <= height + 2 * marginY);
  Rect rest;
  (void)view.Arrange(rest, Rect{0, 0, std::max(measured.width, box.width), std::max(measured.height, box.height)});
  view.Draw(nullptr);
  for (int k = 0; k < 4 && !in.AtEnd(); ++k) {
    const std::uint8_t key = in.Byte();
    KeyEvent event;
    event.code = (key & 3) == 0 ? 11 : (key & 3) == 1 ? 12 : (key & 3) == 2 ? 23 : key;
    (void)view.HandleKey(event);
    const Point point{in.Byte() % 80, in.Byte() % 80};
    (void)view.OnPointerDown(point);
    (void)view.OnPointerUp(point);
  }
  view.Detach();
  return 0;
}
