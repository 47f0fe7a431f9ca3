#pragma once

// What the native-control commands share beyond the control scene: the demo
// resources, our shell module, the test face unless --font dejavu, and a
// reader frame of the scene's surface.

#include <cstdint>

#include "gui/dialog/ReaderFrameFace.h"
#include "tools/nubrio-tool/ControlScene.h"

namespace nubrio::tool {

class NativeScene {
 public:
  NativeScene(ToolInvocation& call, const char* name, const char* usage);
  ~NativeScene();

  [[nodiscard]] ControlScene& Scene() { return m_scene; }
  [[nodiscard]] ReaderFrameFace& Frame() { return m_frame; }
  // The scene's surface window, the parent of what the command shows.
  [[nodiscard]] platform::HWND Window();
  [[nodiscard]] std::ostream& Out() { return m_scene.Out(); }

 private:
  class ToolFrame final : public ReaderFrameFace {
   public:
    explicit ToolFrame(NativeScene& scene) : m_scene(scene) {}
    [[nodiscard]] bool IsFullScreen() const override { return false; }
    void ToggleFullScreen(FullScreenToggle) override {}
    [[nodiscard]] DrawingSurface* GetSurface() override;
    [[nodiscard]] std::uint32_t GetSettingsWord() const override { return 0; }
    bool RestoreListFocus() override { return false; }

   private:
    NativeScene& m_scene;
  };

  ControlScene m_scene;
  ToolFrame m_frame{*this};
};

}  // namespace nubrio::tool
