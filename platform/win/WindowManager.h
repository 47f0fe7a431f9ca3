#pragma once

// The window layer's state on the user-interface thread: live windows, the
// stacking order of top-level windows, classes, and which windows hold the
// focus, the capture and the activation.

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gdi/ClipList.h"
#include "platform/win/Window.h"

namespace nubrio::platform {

class WindowManager {
 public:
  [[nodiscard]] static WindowManager& Get();

  // The window of a handle, or null when it is not a live window.
  [[nodiscard]] Window* Find(HWND handle) const;
  // As Find, and sets ERROR_INVALID_WINDOW_HANDLE when there is none.
  [[nodiscard]] Window* Require(HWND handle) const;
  void Add(std::unique_ptr<Window> window);
  // Takes the window out of every list; its memory is kept until no
  // message of the layer is being dispatched any more.
  void Retire(Window* window);
  void CollectRetired();
  // Retires the windows still live, without their procedures hearing of
  // it, and forgets every class (a new session). The session destroys the
  // windows first: destroying is the lifetime's, which this list sits below.
  void Reset();

  [[nodiscard]] const std::vector<Window*>& TopLevels() const { return m_topLevels; }
  void BringToFront(Window* topLevel);
  void SendToBack(Window* topLevel);

  [[nodiscard]] std::shared_ptr<WindowClass> FindClass(std::u16string_view name) const;
  [[nodiscard]] bool AddClass(std::shared_ptr<WindowClass> windowClass);

  // Geometry.
  [[nodiscard]] static Window* TopLevelOf(Window* window);
  [[nodiscard]] static POINT OriginInTopLevel(const Window* window);
  [[nodiscard]] static POINT ScreenOrigin(const Window* window);
  [[nodiscard]] static bool IsShown(const Window* window);  // it and every ancestor visible
  [[nodiscard]] static bool IsEnabledChain(const Window* window);
  [[nodiscard]] static bool IsInSubtree(const Window* window, const Window* root);
  // The part of the window's client area that is on show, in the
  // coordinates of its top-level backing store.
  [[nodiscard]] static ClipList VisibleRegion(const Window* window);
  // The front-most shown window under a screen point.
  [[nodiscard]] Window* WindowFromPoint(POINT screen) const;

  Window* focus = nullptr;
  Window* capture = nullptr;
  Window* active = nullptr;
  // Messages being dispatched; retired windows are freed at depth 0.
  int dispatchDepth = 0;

 private:
  void Restack(Window* topLevel, bool toFront);
  void KeepOwnedAbove(Window* owner);
  [[nodiscard]] static bool InTopmostGroup(const Window* window);

  std::unordered_map<Window*, std::unique_ptr<Window>> m_live;
  std::vector<Window*> m_topLevels;  // back to front
  std::vector<std::unique_ptr<Window>> m_retired;
  std::vector<std::shared_ptr<WindowClass>> m_classes;
};

}  // namespace nubrio::platform
