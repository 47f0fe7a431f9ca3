// nubrio-tool menu: the first pop-up of a menu of the demo set (or the
// program's) tracked at the top left of the screen and played by an events
// file; prints the command chosen, 0 when the menu was dismissed.
#include <ostream>
#include <string>
#include <vector>

#include "platform/ctl/Menus.h"
#include "platform/res/Accelerators.h"
#include "tools/nubrio-tool/NativeScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

int RunMenu(ToolInvocation& call) {
  NativeScene native(call, "menu", "N");
  ControlScene& scene = native.Scene();
  std::vector<std::string> own;
  if (!scene.TakeOptions(own)) {
    return 2;
  }
  std::uint64_t id = 0;
  if (own.size() != 1 || !ParseCount(own[0], 0xFFFF, id) || id == 0) {
    return scene.Usage();
  }
  if (int status = scene.Open(); status != 0) {
    return status;
  }
  platform::HMENU menu = platform::LoadMenuW(nullptr, platform::MakeIntResource(static_cast<platform::WORD>(id)));
  if (menu == nullptr) {
    call.err << "nubrio-tool menu: no menu " << id << '\n';
    return 1;
  }
  scene.Start(nullptr);
  const int command = platform::TrackPopupMenuEx(platform::GetSubMenu(menu, 0), platform::TPM_RETURNCMD, 0, 0,
                                                 native.Window(), nullptr);
  native.Out() << "command " << command << '\n';
  platform::DestroyMenu(menu);
  return scene.Finish();
}

const CommandRegistrar kMenu{{"menu", "N [--size WxH] [--dpi N] [--sdl] [--font dejavu] --events FILE",
                              "a menu's first pop-up played by an events file; prints the command chosen (0: none)",
                              &RunMenu}};

}  // namespace
}  // namespace nubrio::tool
