// nubrio-tool filedialog: the open or save dialog over a device root,
// played by an events file; prints the file chosen or "file cancelled".
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "gui/dialog/FileDialogRunner.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/backend/Utf8.h"
#include "platform/fs/DevicePath.h"
#include "tools/nubrio-tool/NativeScene.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

constexpr const char* kUsage = "open|save --root R [--folder F] [--filter 'NAME|*.x;*.y']";

// What the command line asks for. The root has no default and must come from "--root" or the
// tool's device root; the folder starts at the top of the device and the filter at all files.
struct Request {
  bool open = true;
  std::string root;
  std::string folder = "\\";
  std::string filter = "All files|*.*";
};

// Reads the mode word and then pairs of option and value. The device root is filled in first, so
// "--root" overrides it, and a repeated option keeps its last value.
bool Parse(const std::vector<std::string>& own, const std::optional<std::filesystem::path>& deviceRoot,
           Request& request) {
  if (own.empty() || (own[0] != "open" && own[0] != "save")) {
    return false;
  }
  request.open = own[0] == "open";
  if (deviceRoot) {
    request.root = deviceRoot->string();
  }
  // The condition stops before a last word that has no partner; the parity test at the end refuses
  // it.
  for (size_t i = 1; i + 1 < own.size(); i += 2) {
    if (own[i] == "--root") {
      request.root = own[i + 1];
    } else if (own[i] == "--folder") {
      request.folder = own[i + 1];
    } else if (own[i] == "--filter") {
      request.filter = own[i + 1];
    } else {
      return false;
    }
  }
  // One mode word plus whole pairs is an odd count: "open --root R" has three words and passes,
  // "open --root" has two and fails.
  return own.size() % 2 == 1 && !request.root.empty();
}

int RunFileDialogCommand(ToolInvocation& call) {
  NativeScene native(call, "filedialog", kUsage);
  ControlScene& scene = native.Scene();
  std::vector<std::string> own;
  if (!scene.TakeOptions(own)) {
    return 2;
  }
  Request request;
  if (!Parse(own, call.deviceRoot, request)) {
    return scene.Usage();
  }
  std::error_code error;
  // This check comes before the device root is changed, so returning here leaves nothing to
  // restore.
  if (!std::filesystem::is_directory(request.root, error)) {
    call.err << "nubrio-tool filedialog: no folder " << request.root << '\n';
    return 1;
  }
  // The device root is a setting of the platform layer, not of this command, so the old one is
  // kept and put back at the end, also when the scene fails to open.
  const std::filesystem::path previousRoot = platform::GetDeviceRoot();
  platform::SetDeviceRoot(request.root);
  int status = scene.Open();
  if (status == 0) {
    TextString filter(request.filter.c_str(), 65001);
    TextString folder(request.folder.c_str(), 65001);
    StringItemArray results;
    scene.Start(nullptr);
    // A file counts as chosen when the dialog succeeds and has at least one result; anything else
    // prints as cancelled. Just the first result is shown.
    if (RunFileDialog(native.Window(), filter, results, request.open, false, 1, &folder, nullptr) &&
        results.Count() > 0) {
      native.Out() << "file " << platform::Utf16ToUtf8(WideText(*results.At(0))) << '\n';
    } else {
      native.Out() << "file cancelled\n";
    }
    // A completed scene's status replaces the zero from Open; if Open failed, its own status is
    // returned.
    status = scene.Finish();
  }
  platform::SetDeviceRoot(previousRoot);
  return status;
}

const CommandRegistrar kFileDialog{
    {"filedialog", "open|save --root R [--folder F] [--filter 'NAME|*.x'] [--size WxH] [--dpi N] [--sdl] "
                   "[--font dejavu] --events FILE",
     "the open or save dialog over a device root played by an events file; prints the file chosen",
     &RunFileDialogCommand, true}};

}  // namespace
}  // namespace nubrio::tool
