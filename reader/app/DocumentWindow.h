#pragma once

// One reading window's bundle of objects: its frame, settings, drawing
// surface, view, name and auto-scroller. Its MainWindow owns it; while it
// lives it is in its core's list of windows.

#include <cstdint>
#include <memory>

#include "core/geometry/Rect.h"
#include "core/system/Result.h"
#include "core/text/StringSlice.h"
#include "platform/Types.h"
#include "reader/frame/ReaderScroller.h"
#include "reader/view/ReadingWindows.h"

namespace nubrio {

class ApplicationCore;
class DocumentView;
class DrawingSurface;
class MainWindow;
class ReaderFrame;
class ReaderSettings;
class ReaderView;

class DocumentWindow final : public ReadingWindows {
 public:
  explicit DocumentWindow(ApplicationCore& core);
  DocumentWindow(const DocumentWindow&) = delete;
  DocumentWindow& operator=(const DocumentWindow&) = delete;
  // Destroy, unless it ran already.
  ~DocumentWindow();

  // The set-up steps: the frame, then the settings, the surface and the
  // view; an error says which failed.
  [[nodiscard]] Result<void> CreateFrame(platform::HWND parent);
  [[nodiscard]] Result<void> CreateView(platform::HWND parent);
  // Closes the view and takes the window apart, saving its settings and
  // leaving the core's list.
  void Destroy();
  void SetWindowRect(const Rect& rect);

  // ReadingWindows: the core's windows, as the view reaches them.
  [[nodiscard]] DocumentView* FindViewByName(const StringSlice& name) const override;
  [[nodiscard]] DocumentView* OpenNamedWindow(const StringSlice& name, const Rect* place) override;
  void TileWindows(bool vertical, bool skipEmpty) override;

  // "main" or "wnd" and a number no other live window has.
  void NameUniquely(std::u16string_view prefix);
  void SetName(const StringSlice& name) { m_name = name; }
  [[nodiscard]] const StringSlice& GetName() const { return m_name; }

  // The MainWindow that owns this one; the core destroys only windows
  // that have none.
  void SetHolder(MainWindow* holder) { m_holder = holder; }
  [[nodiscard]] MainWindow* GetHolder() const { return m_holder; }

  [[nodiscard]] ApplicationCore& GetCore() const { return m_core; }
  [[nodiscard]] DrawingSurface* GetSurface() const { return m_surface.get(); }
  [[nodiscard]] ReaderFrame* GetFrame() const { return m_frame.get(); }
  [[nodiscard]] ReaderSettings* GetSettings() const { return m_settings.get(); }
  [[nodiscard]] ReaderView* GetView() const { return m_view.get(); }
  [[nodiscard]] ReaderScroller& GetScroller() { return m_scroller; }

 private:
  void CreateSurface(platform::HWND parent);
  void DestroySurface();
  void DestroyFrame();

  ApplicationCore& m_core;
  std::unique_ptr<DrawingSurface> m_surface;
  std::unique_ptr<ReaderFrame> m_frame;
  std::unique_ptr<ReaderSettings> m_settings;
  std::unique_ptr<ReaderView> m_view;
  StringSlice m_name;
  ReaderScroller m_scroller;
  MainWindow* m_holder = nullptr;
  bool m_destroyed = false;
};

}  // namespace nubrio
