// An item list over a source of 0 to 300 rows, in any mode, restored from
// any saved state and then driven by any sequence of keys, taps, pen
// moves, waits (the arrows repeat), commands, scrolls, ShowPosition calls,
// saves and restores, resizes and visibility changes; its owner may
// destroy it from inside a call. After each step the selection and the
// pressed row are rows that are laid out, or none.
#include <cstddef>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzPieces.h"
#include "gui/controls/ItemListControl.h"
#include "gui/view/KeyEvent.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"
#include "tests/gui/support/TestIcons.h"
#include "tests/gui/support/TestRowSource.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

// A small screen and font keep each paint cheap (every pixel filled is
// counted for coverage): 3 rows of 14 pixels.
constexpr int kWidth = 48;
constexpr int kHeight = 44;
constexpr std::uint32_t kMaxRows = 300;
// Most steps repaint the whole list; 12 of them (and waits of at most
// 630 ms, a few arrow repeats each) keep a run near a millisecond.
constexpr std::size_t kMaxSteps = 12;
constexpr std::uint32_t kKeys[] = {11, 12, 13, 14, 15, 16, 23, 1035, 1036, 1037, 1038, 7};
constexpr std::uint32_t kCommands[] = {66, 67, 68, 69, 70, 71, 106, 3};

// Reads the input a byte at a time; 0 past its end.
class Parent final : public ContainerView {
 public:
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override {
    return list != nullptr && list->DoCommand(command, argument);
  }
  ItemListControl* list = nullptr;
};

// The owner: destroys the list in the call its input names.
class Owner final : public ItemListListener {
 public:
  void OnItemActivated(const RowPosition& /*row*/) override { React(1); }
  void OnLeadingPartActivated(const RowPosition& /*row*/) override { React(2); }
  std::int32_t OnListCommand(std::int32_t code) override {
    React(3);
    return code;
  }
  bool TranslateKey(const KeyEvent& key, std::int32_t& code) override {
    code = static_cast<std::int32_t>(key.code);
    return translate && key.code == 7;
  }

  ItemListControl* list = nullptr;
  Parent* parent = nullptr;
  std::uint8_t destroyOn = 0;
  bool translate = false;

 private:
  void React(std::uint8_t call) {
    if (call == destroyOn && list != nullptr) {
      delete list;
      list = nullptr;
      parent->list = nullptr;
    }
  }
};

struct Scene {
  test::ScopedTestIcons icons;
  platform::HeadlessBackend backend{platform::BackendOptions{kWidth, kHeight, 96, 32}};
  test::ControlHarness harness;
  Parent parent;
  Scene() { (void)parent.SetParent(&harness.Surface()); }
};

void CheckHits(const ItemListControl& list) {
  const std::uint32_t count = list.GetEntryCount();
  Check(list.GetSelection().IsNone() || list.GetSelection().index < count);
  Check(list.GetPressed().IsNone() || list.GetPressed().index < count);
}

Point PointFrom(fuzz::ByteReader& in) {
  // A little beyond the screen on every side.
  return Point{in.Byte() * (kWidth + 20) / 256 - 10, in.Byte() * (kHeight + 20) / 256 - 10};
}

// One step; false once the list is gone.
bool Step(Scene& scene, Owner& owner, fuzz::ByteReader& in) {
  ItemListControl& list = *owner.list;
  platform::HeadlessBackend& backend = scene.backend;
  const std::uint8_t op = in.Byte();
  switch (op % 12) {
    case 0:
    case 1: {
      KeyEvent key;
      key.code = kKeys[in.Byte() % std::size(kKeys)];
      (void)list.HandleKey(key);
      break;
    }
    case 2: {
      const Point at = PointFrom(in);
      backend.Tap(at.x, at.y);
      break;
    }
    case 3: {
      const Point at = PointFrom(in);
      backend.PointerDown(at.x, at.y);
      break;
    }
    case 4: {
      const Point at = PointFrom(in);
      backend.PointerMove(at.x, at.y);
      break;
    }
    case 5: {
      const Point at = PointFrom(in);
      backend.PointerUp(at.x, at.y);
      break;
    }
    case 6:
      backend.Advance((in.Byte() % 64) * 10u);
      break;
    case 7:
      (void)list.DoCommand(kCommands[in.Byte() % std::size(kCommands)], 0);
      break;
    case 8:
      (void)list.ScrollBy(static_cast<std::int8_t>(in.Byte()), (op & 0x80) != 0);
      break;
    case 9: {
      const std::uint8_t row = in.Byte();
      const RowPosition position = row == 255 ? RowPosition::AtEnd() : RowPosition::At(row * 2u);
      list.ShowPosition(nullptr, position, (op & 0x80) != 0);
      break;
    }
    case 10: {
      ByteStream saved;
      (void)list.SaveState(saved);
      saved.SetPosition(0);
      (void)list.RestoreState(saved);
      break;
    }
    default:
      if ((op & 0x80) != 0) {
        (void)list.SetVisible(!list.IsVisible());
      } else {
        Rect rest;
        (void)list.Arrange(rest, Rect{0, 0, in.Byte() % (kWidth + 1), in.Byte() % (kHeight + 1)});
      }
      (void)list.EnsureSelection();
      break;
  }
  backend.RunUntilIdle();
  if (owner.list == nullptr) {
    return false;
  }
  CheckHits(*owner.list);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scene* scene = new Scene();
  fuzz::ByteReader in(data, size);
  const std::uint32_t rows = (in.Byte() | (in.Byte() << 8)) % (kMaxRows + 1);
  const std::uint8_t mode = in.Byte();
  const std::uint8_t dress = in.Byte();
  RefPtr<test::TestRowSource> source;
  source.Adopt(test::TestRowSource::Make(rows));
  source->SetCountKnown((dress & 1) == 0);
  for (std::uint32_t row = dress % 7; row < rows; row += 7 + dress % 5) {
    source->SetSelectable(row, (dress & 2) == 0);
    source->SetIcon(row, (dress & 4) != 0 ? 0x00070006 : 5);
    source->SetShortText(row, u"ab");
  }
  if ((dress & 8) != 0) {
    source->SetText(rows / 2, u"");
  }

  Owner owner;
  owner.list = new ItemListControl(scene->harness.GetTheme(), &scene->harness.Timers());
  owner.parent = &scene->parent;
  owner.destroyOn = (dress >> 4) & 3;
  owner.translate = (dress & 0x40) != 0;
  scene->parent.list = owner.list;
  ItemListControl& list = *owner.list;
  list.SetListener(&owner);
  list.SetSource(source.Get());
  list.SetDisplayMode(mode % 6);  // 5 changes nothing
  list.SetFont(FontDescriptor{8, 0, test::kTestFace});
  (void)list.SetParent(&scene->parent);
  Rect rest;
  (void)list.Arrange(rest, Rect{0, 0, kWidth, kHeight});

  // A saved state of any bytes, up to 15 of them, restored while the list
  // is hidden (it lays its rows out without painting them); taking the
  // focus then paints it.
  ByteStream state;
  const std::uint8_t length = in.Byte() % 16;
  for (std::uint8_t i = 0; i < length; ++i) {
    const std::uint8_t byte = in.Byte();
    (void)state.WriteBytes(&byte, 1);
  }
  state.SetPosition(0);
  (void)list.RestoreState(state);
  CheckHits(list);
  (void)list.SetVisible(true);
  list.SetFocus();
  CheckHits(list);

  bool alive = true;
  for (std::size_t i = 0; alive && i < kMaxSteps && !in.AtEnd(); ++i) {
    alive = Step(*scene, owner, in);
  }
  // Whatever the pen and the timers were doing ends with the list.
  scene->backend.PointerUp(-5, -5);
  scene->backend.RunUntilIdle();
  delete owner.list;
  scene->parent.list = nullptr;
  return 0;
}
