#pragma once

// A headless screen with a window for the controls (test face, theme,
// timers), the test icons installed, and a parent for the control under
// test that hands the list's scroll commands back to it as a table view
// does.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/controls/ItemListControl.h"
#include "gui/view/KeyEvent.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/gui/support/ControlHarness.h"
#include "tests/gui/support/TestIcons.h"
#include "tests/gui/support/TestRowSource.h"

namespace nubrio::test {

class ScrollingParent final : public ContainerView {
 public:
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override {
    ++commands;
    return list != nullptr && list->DoCommand(command, argument);
  }

  ItemListControl* list = nullptr;
  int commands = 0;
};

// What an item list's owner heard, one line a call.
class ListLog final : public ItemListListener {
 public:
  void OnItemActivated(const RowPosition& row) override { Add("activated " + std::to_string(row.index)); }
  void OnLeadingPartActivated(const RowPosition& row) override { Add("leading " + std::to_string(row.index)); }
  std::int32_t OnListCommand(std::int32_t code) override {
    Add("command " + std::to_string(code));
    return code;
  }
  bool TranslateKey(const KeyEvent& key, std::int32_t& code) override {
    code = static_cast<std::int32_t>(key.code) + 1000;
    return translate;
  }

  // Whether every key goes to OnListCommand as its code + 1000.
  bool translate = false;

  std::vector<std::string> lines;
  // Runs after the line is logged; may destroy the list.
  std::function<void()> then;

 private:
  void Add(std::string line) {
    lines.push_back(std::move(line));
    if (then) {
      std::function<void()> run = then;
      run();
    }
  }
};

struct ControlFixture {
  explicit ControlFixture(int width = 240, int height = 320, int dpi = 96)
      : backend(platform::BackendOptions{width, height, dpi, 32}) {
    (void)parent.SetParent(&harness.Surface());
    backend.RunUntilIdle();
  }
  ~ControlFixture() { parent.Detach(); }

  // A list of the source's rows over the rect, in the mode, shown,
  // arranged and focused, drawn once.
  void Show(ItemListControl& list, RowSource* source, std::uint32_t mode, const Rect& rect) {
    list.SetSource(source);
    list.SetDisplayMode(mode);
    list.SetFont(FontDescriptor{16, 0, kTestFace});
    parent.list = &list;
    (void)list.SetParent(&parent);
    Rect rest;
    (void)list.Arrange(rest, rect);
    (void)list.SetVisible(true);
    list.SetFocus();
    list.Draw(nullptr);
    backend.RunUntilIdle();
  }

  [[nodiscard]] std::uint32_t Pixel(int x, int y) const { return backend.PixelAt(x, y) & 0xFFFFFF; }

  ScopedTestIcons icons;
  platform::HeadlessBackend backend;
  ControlHarness harness;
  ScrollingParent parent;
};

// The index of the row an entry shows.
inline std::uint32_t RowOf(const ItemListControl& list, std::uint32_t entry) {
  return list.GetEntry(entry).position.index;
}

inline std::uint32_t TopRow(const ItemListControl& list) {
  return list.GetEntryCount() > 0 ? RowOf(list, 0) : 0xFFFFFFFF;
}

inline std::uint32_t SelectedRow(const ItemListControl& list) {
  RowPosition row;
  return list.GetSelectedPosition(row) ? row.index : 0xFFFFFFFF;
}

inline KeyEvent Key(std::uint32_t code) {
  KeyEvent key;
  key.code = code;
  return key;
}

}  // namespace nubrio::test
