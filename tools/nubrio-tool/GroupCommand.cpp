// nubrio-tool group: children sized in a frame set's rectangle as the
// element group arranges them, one line each: NAME X,Y,W,H.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "layout/view/ElementGroup.h"
#include "tools/nubrio-tool/LayoutArguments.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

// A child that remembers where it was put; a "fit" child wants its given
// height.
class PlacedChild final : public View, public GroupLeaf {
 public:
  explicit PlacedChild(std::int32_t preferred) : m_preferred(preferred) {}
  [[nodiscard]] bool AcceptsPointer(const Point& /*point*/) override { return false; }
  Rect& Arrange(Rect& out, const Rect& available) override {
    // Keeps the whole rectangle offered, so what is printed is the group's decision and not the
    // child's.
    m_rect = available;
    out = available;
    return out;
  }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  [[nodiscard]] std::uint32_t CountFocusableAreas() override { return 0; }
  void FocusArea(bool /*first*/) override {}
  [[nodiscard]] std::int32_t GetPreferredHeight(std::int32_t /*width*/) override { return m_preferred; }
  [[nodiscard]] const Rect& Placed() const { return m_rect; }

 private:
  std::int32_t m_preferred;
  Rect m_rect;
};

struct ChildSpec {
  std::string name;
  GroupSizeMode mode = GroupSizeMode::kPixels;
  std::uint32_t flags = 0;
  int value = 0;
};

// Reads NAME:MODE:V. For nav:pct:25 the colons are at 3 and 7, so the name is nav, the mode pct
// and the value 25. An empty name, a missing colon, an unknown mode or a value beyond one million
// either way gives false, and spec may then be partly filled.
bool ParseChild(const std::string& text, ChildSpec& spec) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
  if (first == 0 || second == std::string::npos) {
    return false;
  }
  spec.name = text.substr(0, first);
  const std::string mode = text.substr(first + 1, second - first - 1);
  if (!ParseNumbers(text.substr(second + 1), &spec.value, 1, -1000000, 1000000)) {
    return false;
  }
  if (mode == "pct") {
    spec.mode = GroupSizeMode::kPercent;
  } else if (mode == "px") {
    spec.mode = GroupSizeMode::kPixels;
  } else if (mode == "unit") {
    spec.mode = GroupSizeMode::kUnits;
  } else if (mode == "share") {
    spec.mode = GroupSizeMode::kShare;
  } else if (mode == "fit") {
    // fit is a flag, not a mode of its own: the mode stays kPixels, and V is also the height the
    // child answers in GetPreferredHeight.
    spec.flags = kGroupChildFitContent;
  } else {
    return false;
  }
  return true;
}

// Builds the group from the arguments, arranges it once in the rectangle and prints the children
// in the order given. Status 2 is wrong usage, 1 a child the group refuses.
int RunGroup(ToolInvocation& call) {
  int rect[4] = {0, 0, 0, 0};
  bool haveRect = false;
  bool horizontal = false;
  int unit = 0;
  std::vector<ChildSpec> specs;
  bool valid = true;
  for (std::size_t i = 0; i < call.args.size() && valid; ++i) {
    const std::string& arg = call.args[i];
    const bool hasValue = i + 1 < call.args.size();
    if (arg == "--rect" && hasValue) {
      // Both are set together: a bad rectangle stops the loop, and a missing one leaves haveRect
      // false for the check below.
      valid = haveRect = ParseNumbers(call.args[++i], rect, 4, -100000, 100000);
    } else if (arg == "--horizontal") {
      horizontal = true;
    } else if (arg == "--unit" && hasValue) {
      valid = ParseNumbers(call.args[++i], &unit, 1, 0, 100000);
    } else {
      // What is no option must be a child. An option whose value is missing lands here too and is
      // refused for want of colons.
      ChildSpec spec;
      valid = ParseChild(arg, spec);
      specs.push_back(spec);
    }
  }
  if (!valid || !haveRect || specs.empty()) {
    call.err << "usage: nubrio-tool group --rect X,Y,W,H [--horizontal] [--unit N] NAME:pct|px|unit|share|fit:V...\n";
    return 2;
  }
  ElementGroup group;
  group.SetVertical(!horizontal);
  group.SetUnitSize(unit);
  std::vector<std::unique_ptr<PlacedChild>> children;
  for (const ChildSpec& spec : specs) {
    children.push_back(std::make_unique<PlacedChild>(spec.value));
    const std::u16string name(spec.name.begin(), spec.name.end());
    // The child goes in twice, as the view and as the leaf. The group gets plain pointers, so
    // children must keep the objects alive while it uses them.
    if (!group.AddChild(children.back().get(), children.back().get(), StringSlice(name), spec.value, spec.mode,
                        spec.flags | kGroupChildNoNotify)) {
      call.err << "nubrio-tool group: cannot add " << spec.name << '\n';
      return 1;
    }
  }
  Rect out;
  (void)group.Arrange(out, Rect{rect[0], rect[1], rect[2], rect[3]});
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const Rect& placed = children[i]->Placed();
    call.out << specs[i].name << ' ' << placed.x << ',' << placed.y << ',' << placed.width << ',' << placed.height
             << '\n';
  }
  // children is declared after group and so destroyed first; the group lets go of the pointers
  // before that.
  group.RemoveAllChildren();
  return 0;
}

const CommandRegistrar kGroup{{"group", "--rect X,Y,W,H [--horizontal] [--unit N] NAME:pct|px|unit|share|fit:V...",
                               "children of a frame set placed as the element group arranges them", &RunGroup}};

}  // namespace
}  // namespace nubrio::tool
