/*
 * Puts the demo resources and the shell module in place around a control scene, and takes them
 * down in reverse order on destruction.
 */
#include "tools/nubrio-tool/NativeScene.h"

#include "core/system/ShellApi.h"
#include "platform/ctl/ShellModule.h"
#include "platform/res/ResourceSet.h"
#include "tools/nubrio-tool/res/DemoResources.h"

namespace nubrio::tool {

NativeScene::NativeScene(ToolInvocation& call, const char* name, const char* usage)
    : m_scene(call, name, usage, true) {
  platform::AddResourceSet(&DemoResources());
  platform::InstallShellModule();
  // Follows the install here and the uninstall in the destructor, so each change of module is
  // followed by a reload.
  ShellApi::Reload();
}

NativeScene::~NativeScene() {
  platform::UninstallShellModule();
  ShellApi::Reload();
  platform::RemoveResourceSet(&DemoResources());
}

platform::HWND NativeScene::Window() { return m_scene.Harness().Surface().GetWindowHandle(); }

DrawingSurface* NativeScene::ToolFrame::GetSurface() { return &m_scene.m_scene.Harness().Surface(); }

}  // namespace nubrio::tool
