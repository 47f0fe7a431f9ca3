// nubrio-tool editbox: an edit box on a surface, tied to a view that prints
// every key event it is given ("target key CODE [action A]") and handles
// none; played by an events file.
#include <ostream>
#include <string>
#include <vector>

#include "gui/controls/EditBox.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/View.h"
#include "tools/nubrio-tool/NativeScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr int kBoxId = 100;
constexpr int kBoxRect[4] = {10, 10, 200, 24};

// HandleKey does the reporting; the other overrides give neutral answers, turning the pointer away
// and taking whatever area is offered. The stream is held by reference and must outlive the view.
class PrintingTarget final : public View {
 public:
  explicit PrintingTarget(std::ostream& out) : m_out(out) {}
  [[nodiscard]] bool AcceptsPointer(const Point& /*point*/) override { return false; }
  Rect& Arrange(Rect& out, const Rect& available) override {
    out = available;
    return out;
  }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }
  bool HandleKey(const KeyEvent& key) override {
    m_out << "target key " << key.code;
    if (key.action != KeyEvent::kNoAction) {
      m_out << " action " << key.action;
    }
    m_out << '\n';
    return false;
  }

 private:
  std::ostream& m_out;
};

int RunEditBox(ToolInvocation& call) {
  NativeScene native(call, "editbox", "");
  ControlScene& scene = native.Scene();
  std::vector<std::string> own;
  if (!scene.TakeOptions(own)) {
    return 2;
  }
  // The command has no words of its own, so anything TakeOptions leaves over is a usage error.
  if (!own.empty()) {
    return scene.Usage();
  }
  if (int status = scene.Open(); status != 0) {
    return status;
  }
  // The target is declared before the box that points to it, so it is destroyed after the box on
  // each way out.
  PrintingTarget target(native.Out());
  EditBox box;
  box.Create(kBoxId, EditBox::kEdit, kBoxRect, &scene.Harness().Surface(), &target);
  // Create's outcome is read from the window: none means that the box could not be made.
  if (box.GetWindow() == nullptr) {
    call.err << "nubrio-tool editbox: cannot make the box\n";
    return 1;
  }
  // Hands the parent's command messages to the box, with the window handle carried in lParam. The
  // box is captured by reference, so the handler must not outlive it.
  scene.Harness().onCommand = [&box](platform::WPARAM wParam, platform::LPARAM lParam) {
    return box.OnParentCommand(wParam, reinterpret_cast<platform::HWND>(lParam));
  };
  const int status = scene.Run(nullptr);
  // The handler is cleared before the box is destroyed, so a command arriving during or after
  // Destroy cannot reach it. The status is kept from the run, so this cleanup happens after a
  // failed run too.
  scene.Harness().onCommand = nullptr;
  box.Destroy();
  return status;
}

const CommandRegistrar kEditBox{{"editbox", "[--size WxH] [--dpi N] [--sdl] [--font dejavu] --events FILE",
                                 "an edit box tied to a view that prints the key events it is given",
                                 &RunEditBox}};

}  // namespace
}  // namespace nubrio::tool
