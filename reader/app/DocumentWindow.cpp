/*
 * Builds, tiles and takes down the objects behind one reading window. The frame comes first, then
 * the settings, which use it as their host, then the surface and last the view, which is handed
 * plain pointers to the settings and the surface; so CreateFrame has to run before CreateView.
 * Destroy undoes this once. The core's window list, joined in CreateFrame and left in Destroy, is
 * what TileWindows walks, and look-ups and openings by name are passed on to the core.
 */
#include "reader/app/DocumentWindow.h"

#include <atomic>
#include <vector>

#include "core/system/ShellApi.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "platform/win/WindowPlacement.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/StartFailure.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

DocumentWindow::DocumentWindow(ApplicationCore& core) : m_core(core) {}

DocumentWindow::~DocumentWindow() { Destroy(); }

void DocumentWindow::NameUniquely(std::u16string_view prefix) {
  // A counter no two windows of the process share.
  static std::atomic<std::uint32_t> serial{1};
  // Built in a local and stored once both appends succeed, so a failed build leaves the former
  // name in place.
  StringSlice name;
  if (name.AppendChars(prefix) && name.AppendUnsigned(serial++, 16)) {
    m_name = name;
  }
}

Result<void> DocumentWindow::CreateFrame(platform::HWND /*parent*/) {
  // The window joins the list before its frame exists, so code that walks the list can meet one
  // whose GetFrame and GetView still return null.
  m_core.AddWindow(this);
  m_frame = std::make_unique<ReaderFrame>();
  m_frame->SetPaths(m_core.GetPaths(), m_core.GetConfigFile());
  return {};
}

Result<void> DocumentWindow::CreateView(platform::HWND parent) {
  if (m_frame == nullptr) {
    return Error{static_cast<int>(StartFailure::kNoFrame), "the window has no reader frame"};
  }
  m_settings = std::make_unique<ReaderSettings>();
  m_settings->SetHost(m_frame.get());
  GlobalConfigFile* config = m_core.GetConfigFile();
  m_settings->SetConfigFile(config);
  // The argument is true when there is no config file. A failed load returns before the surface
  // and the view are made, so GetView stays null.
  if (!m_settings->LoadFromConfig(config == nullptr)) {
    return Error{static_cast<int>(StartFailure::kSettings), "cannot read the reader settings"};
  }
  // Has to follow the load, because CreateSurface reads the ClearType choice from the settings,
  // and precede SetLinks, which takes the surface's pointer.
  CreateSurface(parent);
  m_view = std::make_unique<ReaderView>();
  const ViewServices services = m_frame->GetViewServices();
  m_view->SetLinks(m_settings.get(), &services, m_core.GetDocumentManager(), m_surface.get(),
                   m_core.GetScriptHeap());
  m_view->Session().SetRunningMark(m_core.GetRunningMark());
  m_view->SetOwner(this);
  m_frame->SetDocumentManager(m_core.GetDocumentManager());
  m_frame->SetSettings(m_settings.get());
  m_frame->AttachView(m_view.get(), m_surface.get());
  return {};
}

void DocumentWindow::CreateSurface(platform::HWND parent) {
  m_surface = std::make_unique<DrawingSurface>(m_frame.get());
  m_surface->SetWindowHandle(parent);
  m_surface->SetClearType(m_settings->GetClearType());
}

void DocumentWindow::Destroy() {
  if (m_destroyed) {
    return;
  }
  // Set before anything is freed, so that a call arriving during the teardown, or the later one
  // from the destructor, does nothing.
  m_destroyed = true;
  // The view goes first because it was given plain pointers to the settings and the surface freed
  // below. The null checks cover a set-up that stopped early.
  if (m_view != nullptr) {
    m_view->Detach();
    m_view.reset();
  }
  m_scroller.Destroy();
  DestroyFrame();
  DestroySurface();
  if (m_settings != nullptr) {
    (void)m_settings->SaveToConfig();
    m_settings.reset();
  }
  m_core.RemoveWindow(this);
  m_name.Release();
}

void DocumentWindow::DestroyFrame() { m_frame.reset(); }

void DocumentWindow::DestroySurface() { m_surface.reset(); }

void DocumentWindow::SetWindowRect(const Rect& rect) {
  if (m_surface != nullptr && m_surface->GetWindowHandle() != nullptr) {
    // SWP_NOZORDER makes Windows ignore the null insert-after handle; without it the null would
    // mean the top of the stack and raise the window.
    platform::SetWindowPos(m_surface->GetWindowHandle(), nullptr, rect.x, rect.y, rect.width, rect.height,
                           platform::SWP_NOZORDER);
  }
}

DocumentView* DocumentWindow::FindViewByName(const StringSlice& name) const { return m_core.FindViewByName(name); }

DocumentView* DocumentWindow::OpenNamedWindow(const StringSlice& name, const Rect* place) {
  StringSlice windowName = name;
  DocumentWindow* window = m_core.OpenWindow(windowName, place, nullptr, true, false);
  return window != nullptr ? window->GetView() : nullptr;
}

void DocumentWindow::TileWindows(bool vertical, bool skipEmpty) {
  const std::vector<DocumentWindow*>& windows = m_core.GetWindows();
  std::size_t count = windows.size();
  if (skipEmpty && count > 0) {
    --count;
  }
  if (count == 0) {
    return;
  }
  // As many strips as windows that move: every window with a name, or
  // every window when none is skipped.
  std::vector<DocumentWindow*> moving;
  for (DocumentWindow* window : windows) {
    if (!skipEmpty || !window->GetName().IsEmpty()) {
      moving.push_back(window);
    }
  }
  platform::RECT area{};
  if (moving.empty() || !GetWorkArea(&area)) {
    return;
  }
  const auto strips = static_cast<std::int32_t>(moving.size());
  const std::int32_t width = area.right - area.left;
  const std::int32_t height = area.bottom - area.top;
  for (std::int32_t i = 0; i < strips; ++i) {
    // Strips use whole-number division. For an area of 1920 by 1040 at 0,0 and three windows,
    // vertical gives heights of 346 at tops 0, 346 and 692, leaving 2 pixels free at the bottom;
    // otherwise the widths are 640 at 0, 640 and 1280.
    Rect strip = vertical ? Rect{area.left, area.top + i * (height / strips), width, height / strips}
                          : Rect{area.left + i * (width / strips), area.top, width / strips, height};
    moving[static_cast<std::size_t>(i)]->SetWindowRect(strip);
  }
}

}  // namespace nubrio
