// nubrio-tool msgbox: a message box over the screen, answered by the events
// file's `answer` lines or worked by its keys and taps after `answer wait`;
// the layer prints the box's line as it closes.
#include <ostream>
#include <string>
#include <vector>

#include "gui/dialog/MessageBoxes.h"
#include "gui/dialog/TextHelpers.h"
#include "tools/nubrio-tool/NativeScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

int RunMessageBox(ToolInvocation& call) {
  NativeScene native(call, "msgbox", "[--style N] CAPTION TEXT");
  ControlScene& scene = native.Scene();
  std::vector<std::string> own;
  if (!scene.TakeOptions(own)) {
    return 2;
  }
  std::uint64_t style = 0;
  if (own.size() == 4 && own[0] == "--style") {
    if (!ParseCount(own[1], 0xFFFFFFFF, style)) {
      return scene.Usage();
    }
    own.erase(own.begin(), own.begin() + 2);
  }
  if (own.size() != 2) {
    return scene.Usage();
  }
  if (int status = scene.Open(); status != 0) {
    return status;
  }
  TextString caption(own[0].c_str(), 65001);
  TextString text(own[1].c_str(), 65001);
  scene.Start(nullptr);
  (void)MessageBoxText(native.Window(), caption, text, static_cast<platform::UINT>(style));
  return scene.Finish();
}

const CommandRegistrar kMessageBox{
    {"msgbox", "[--style N] CAPTION TEXT [--size WxH] [--dpi N] [--sdl] [--font dejavu] --events FILE",
     "a message box answered or worked by an events file; prints its line as it closes", &RunMessageBox}};

}  // namespace
}  // namespace nubrio::tool
