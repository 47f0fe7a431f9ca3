// nubrio-tool itemlist: an item list over the whole screen, focused, over
// rows "Row 0".."Row N-1", played by an events file. Keys reach it as the
// reader's key records would bring them; `print list` shows what it shows,
// and activations print as they come.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/containers/RefCounted.h"
#include "gui/controls/ItemListControl.h"
#include "gui/view/KeyEvent.h"
#include "platform/win/VirtualKeys.h"
#include "tests/gui/support/TestRowSource.h"
#include "tools/nubrio-tool/ControlScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// Well below the largest 32-bit value, so the row count can be narrowed to 32 bits later without
// loss.
constexpr std::uint64_t kMaxRows = 100000000;
constexpr std::uint32_t kDefaultRows = 200;

// The device keys the list reads, from the keys an events file names.
std::uint32_t ListCode(std::uint32_t virtualKey) {
  // A key not named here gives 0, which the key handler in RunItemList takes as "not for the list"
  // and drops.
  switch (virtualKey) {
    case platform::VK_DOWN: return ItemListControl::kKeyNext;
    case platform::VK_UP: return ItemListControl::kKeyPrevious;
    case platform::VK_NEXT: return 11;
    case platform::VK_PRIOR: return 12;
    case platform::VK_RIGHT: return 13;
    case platform::VK_LEFT: return 14;
    case platform::VK_RETURN: return ItemListControl::kKeyActivate;
    default: return 0;
  }
}

// The list's parent, as a table view is: it hands the scroll commands the
// list sends it (in the modes that scroll through the parent) back to the
// list.
class ListParent final : public ContainerView {
 public:
  explicit ListParent(ItemListControl& list) : m_list(list) {}
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override {
    // The test covers a closed range of command values, so it relies on the scroll commands lying
    // between kPageForward and kThreeRowsBack in the enumeration. A command outside the range is
    // reported as not handled.
    if (command >= static_cast<std::uint32_t>(ItemListCommand::kPageForward) &&
        command <= static_cast<std::uint32_t>(ItemListCommand::kThreeRowsBack)) {
      return m_list.DoCommand(command, argument);
    }
    return false;
  }

 private:
  ItemListControl& m_list;
};

// Writes each activation as soon as the list reports it, so these lines fall between the printed
// states in the order things happened. It keeps a reference to the stream, which must outlive it.
class ActivationPrinter final : public ItemListListener {
 public:
  explicit ActivationPrinter(std::ostream& out) : m_out(out) {}
  void OnItemActivated(const RowPosition& row) override { m_out << "activated " << row.index << '\n'; }
  void OnLeadingPartActivated(const RowPosition& row) override { m_out << "leading " << row.index << '\n'; }

 private:
  std::ostream& m_out;
};

// Gives "none" both for a position that is not a row and for a row whose index the source does not
// know.
std::string RowName(RowSource& source, const RowPosition& row) {
  const std::uint32_t index = row.IsRow() ? source.IndexOf(row) : RowSource::kUnknown;
  return index != RowSource::kUnknown ? std::to_string(index) : std::string("none");
}

// Needs a list that already has its source, since the source is used without a test. The top row
// is the first entry on show and is read only when there is one. The arrows print as "-" when the
// list has none, otherwise as 1 or 0 for whether it can scroll that way.
void PrintList(ItemListControl& list, std::ostream& out) {
  RowSource& source = *list.GetSource();
  const std::uint32_t count = list.GetEntryCount();
  RowPosition selected;
  auto arrow = [&](bool enabled) { return !list.HasArrows() ? std::string("-") : enabled ? "1" : "0"; };
  out << "list top=" << (count > 0 ? RowName(source, list.GetEntry(0).position) : std::string("none"))
      << " sel=" << (list.GetSelectedPosition(selected) ? RowName(source, selected) : std::string("none"))
      << " visible=" << count << " up=" << arrow(list.CanScrollUp()) << " down=" << arrow(list.CanScrollDown())
      << '\n';
}

int RunItemList(ToolInvocation& call) {
  ControlScene scene(call, "itemlist", "[--rows N] [--mode M]");
  std::vector<std::string> own;
  // The scene takes the options it knows and leaves the others in own, which the loop below must
  // account for in full.
  if (!scene.TakeOptions(own)) {
    return 2;
  }
  std::uint64_t rows = kDefaultRows;
  std::uint64_t mode = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    // An option standing last has no value, so it matches neither branch and ends in the usage
    // text. The same happens to a value out of range; modes run from 0 to kModes - 1.
    const bool hasValue = i + 1 < own.size();
    if (own[i] == "--rows" && hasValue && ParseCount(own[i + 1], kMaxRows, rows)) {
      ++i;
    } else if (own[i] == "--mode" && hasValue && ParseCount(own[i + 1], ItemListControl::kModes - 1, mode)) {
      ++i;
    } else {
      return scene.Usage();
    }
  }
  // Opened only after every option has been accepted, and before the harness is used.
  if (int status = scene.Open(); status != 0) {
    return status;
  }
  test::ControlHarness& harness = scene.Harness();
  RefPtr<test::TestRowSource> source;
  source.Adopt(test::TestRowSource::Make(static_cast<std::uint32_t>(rows)));
  ActivationPrinter printer(scene.Out());
  // The source, the printer and the list are declared in this order so that the list, which is
  // handed the other two, is destroyed first.
  ItemListControl list(harness.GetTheme(), &harness.Timers());
  ListParent parent(list);
  list.SetSource(source.Get());
  list.SetListener(&printer);
  list.SetDisplayMode(static_cast<std::uint32_t>(mode));
  list.SetFont(FontDescriptor{16, 0, test::kTestFace});
  const Rect screen{0, 0, harness.ScreenSize().width, harness.ScreenSize().height};
  Rect rest;
  // The list hangs under ListParent and not directly under the surface, because the scroll
  // commands it sends upward must reach ListParent::DoCommand to be handed back.
  if (!parent.SetParent(&harness.Surface()) || !list.SetParent(&parent)) {
    call.err << "nubrio-tool itemlist: cannot make the view tree\n";
    return 1;
  }
  (void)parent.Arrange(rest, screen);
  (void)list.SetVisible(true);
  // Keys are handed to the surface, not to the list, so the list needs the focus to receive them.
  list.SetFocus();
  // Stands in for the reader's key records: the virtual key becomes a list code and enters at the
  // surface.
  harness.onKey = [&](std::uint32_t virtualKey) {
    KeyEvent key;
    key.code = ListCode(virtualKey);
    if (key.code != 0) {
      (void)harness.Surface().HandleKey(key);
    }
  };
  harness.Surface().Invalidate(nullptr);
  // Answers the word "list" of a print line; false tells the scene that any other word is not
  // handled here.
  const int status = scene.Run([&](std::string_view word, std::ostream& out) {
    if (word != "list") {
      return false;
    }
    PrintList(list, out);
    return true;
  });
  // The handler captures by reference, so it is removed before this function's locals go. The
  // views are then detached from the child up, the reverse of how they were attached.
  harness.onKey = nullptr;
  list.Detach();
  parent.Detach();
  return status;
}

const CommandRegistrar kItemList{
    {"itemlist", "[--rows N] [--mode M] [--size WxH] [--dpi N] [--sdl] --events FILE",
     "an item list over the screen played by an events file; print list shows its top, selection and arrows",
     &RunItemList}};

}  // namespace
}  // namespace nubrio::tool
