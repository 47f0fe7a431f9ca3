#pragma once

// ViewSurroundings: the window's objects a document view works with (none
// owned) and its place in the window, as the view's parts see them. The
// parts hold this and the view's other narrow faces instead of the view, so
// that a change to the view recompiles none of them and none of them is
// tied back to the rest through it.

namespace nubrio {

class DocumentManager;
class DocumentViewPart;
class DrawingSurface;
class LifetimeGuardList;
class PageScriptHost;
class ReaderSettings;
class ScriptHeap;
class ScriptTimers;
struct ViewServices;

class ViewSurroundings {
 public:
  // What the view reaches of its reading window; all null outside one.
  [[nodiscard]] virtual const ViewServices& Services() const = 0;
  [[nodiscard]] virtual ReaderSettings* GetSettings() const = 0;
  [[nodiscard]] virtual DrawingSurface* GetSurface() const = 0;
  [[nodiscard]] virtual DocumentManager* GetDocumentManager() const = 0;
  [[nodiscard]] virtual ScriptHeap* GetScriptHeap() const = 0;
  // The page scripts' timers; null when the view keeps none.
  [[nodiscard]] virtual ScriptTimers* GetScriptTimers() = 0;
  // What a part guards a call with that may destroy the view.
  [[nodiscard]] virtual LifetimeGuardList& Lifetime() = 0;
  // True when the view is its window's active one.
  [[nodiscard]] virtual bool IsActiveView() const = 0;
  // The view's place in the drawing surface's view tree.
  [[nodiscard]] virtual DocumentViewPart& GetViewPart() = 0;
  // The page script host of the window's active view (this view's when
  // none), which every page's host objects stand for.
  [[nodiscard]] virtual PageScriptHost& ActiveViewScripts() = 0;
  // The window's own commands.
  virtual void CloseWindow() = 0;
  virtual void TileWindows(bool vertical, bool skipEmpty) = 0;

 protected:
  ~ViewSurroundings() = default;
};

}  // namespace nubrio
