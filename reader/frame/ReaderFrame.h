#pragma once

// The frame of one reading window around its reader controller: the
// windows and bars it switches between (the library window for now), the
// message boxes, the window's font faces, and what the reader settings
// need of the shell.

#include <array>
#include <cstdint>
#include <memory>

#include "core/time/TimerList.h"
#include "gui/surface/FontCache.h"
#include "library/ReaderSettingsHost.h"
#include "platform/Types.h"
#include "reader/frame/LibraryWindowStandIn.h"
#include "reader/frame/ReaderController.h"

namespace nubrio {

class ApplicationPaths;
class DocumentManager;
class FrameAudio;
class GlobalConfigFile;

class ReaderFrame final : public ReaderController, public FontCache, public ReaderSettingsHost {
 public:
  // GetVisibleBar's answers.
  static constexpr std::uint32_t kLibraryBar = 1;
  static constexpr std::uint32_t kAnnotationsBar = 3;
  static constexpr std::uint32_t kFaceCount = 5;

  ReaderFrame();
  ~ReaderFrame() override;

  void SetPaths(const ApplicationPaths* paths, GlobalConfigFile* configFile);
  void SetDocumentManager(DocumentManager* manager) { m_documentManager = manager; }
  [[nodiscard]] DocumentManager* GetDocumentManager() const { return m_documentManager; }
  // The window's audio player and its playlist.
  [[nodiscard]] FrameAudio& GetAudio() { return *m_audio; }
  // The view and the surface it shows on; the frame's set-up ends here.
  void AttachView(ReaderView* view, DrawingSurface* surface);
  void DetachView();

  // WM_COMMAND and WM_NOTIFY, offered to the frame's windows and bars.
  [[nodiscard]] bool DispatchCommand(platform::WPARAM wParam, platform::LPARAM lParam, platform::LRESULT& result);
  [[nodiscard]] bool OnNotify(platform::WPARAM wParam, platform::LPARAM lParam, platform::LRESULT& result);
  void Layout(const Rect& client);
  // Made when the main window is created.
  [[nodiscard]] bool CreateBars(platform::HWND mainWindow);
  [[nodiscard]] bool FocusListWindow();
  // Closes the view's document and shows the library in its place.
  void ShowLibrary();
  // A document is shown: the list windows give way.
  void HideListWindows();
  [[nodiscard]] std::uint32_t GetVisibleBar() const;
  [[nodiscard]] LibraryWindowStandIn* GetLibraryWindow() const { return m_library.get(); }
  [[nodiscard]] TimerList& GetTimers() { return m_timers; }
  [[nodiscard]] platform::HWND GetMainWindow() const;

  bool MessageBox(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style) override;
  void Close() override;
  bool CarryOutFrameAction(std::uint32_t action) override;

  // FontCache: the default face, the face of the platform type, the fixed
  // pitch face, and the families of the two font modes.
  [[nodiscard]] const FontCacheEntry* At(std::uint32_t face) const override;

  // ReaderSettingsHost.
  [[nodiscard]] std::int32_t GetMetric(ThemeMetric metric) override;
  void GetDefaultFontFamily(TextString& family) override;
  void SetFontFamily(FontSlot slot, const TextString& family) override;
  void SetClearType(bool on) override;
  void ApplyToReader(const ReaderSettings& settings) override;

 private:
  void SetFace(std::uint32_t face, std::u16string_view name);

  const ApplicationPaths* m_paths = nullptr;
  GlobalConfigFile* m_configFile = nullptr;
  DocumentManager* m_documentManager = nullptr;
  TimerList m_timers;
  std::unique_ptr<LibraryWindowStandIn> m_library;
  std::unique_ptr<FrameAudio> m_audio;
  std::array<FontCacheEntry, kFaceCount> m_faces{};
  bool m_fullScreen = false;
  bool m_popupBarShown = false;
};

}  // namespace nubrio
