#pragma once

// The base of every window, control and page element: one node of the
// retained-mode view tree that a drawing surface roots. The tree decides
// which view gets a pointer event, a key and the focus, and in which order
// views draw and lay out; see ContainerView for the rules.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Transform.h"
#include "core/system/LifetimeGuard.h"

namespace nubrio {

class ContainerView;
class DrawingSurface;
class StringSlice;
struct KeyEvent;

class View {
 public:
  View() = default;
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  [[nodiscard]] virtual ContainerView* AsContainer() { return nullptr; }
  virtual void CapturePointer(bool track);
  // The argument is the caller's; the base ignores it.
  virtual void ReleasePointer(std::uint32_t argument);
  virtual void SetPointerCapture(bool /*capture*/) {}
  [[nodiscard]] virtual bool HasVisibility() { return false; }
  virtual bool SetVisible(bool /*visible*/) { return false; }
  [[nodiscard]] virtual bool IsVisible() { return false; }
  [[nodiscard]] virtual bool AcceptsPointer(const Point& point) = 0;
  virtual bool OnPointerDown(const Point& /*point*/) { return false; }
  virtual bool OnPointerMove(bool /*buttonDown*/, const Point& /*point*/) { return false; }
  virtual bool OnPointerUp(const Point& /*point*/) { return false; }
  virtual bool SetPointerTracking(bool /*tracking*/) { return false; }
  virtual bool HandleKey(const KeyEvent& /*key*/) { return false; }
  virtual bool InsertText(const StringSlice& /*text*/) { return false; }
  virtual void OnCovered(const Rect& /*rect*/, bool /*covered*/) {}
  virtual void PassDown(std::uint32_t /*value*/) {}
  virtual void OnBroadcast(std::uint32_t /*code*/) {}
  // Null draws everything.
  virtual void Draw(const Rect* /*dirty*/) {}
  virtual bool DoCommand(std::uint32_t /*command*/, std::uint32_t /*argument*/) { return false; }
  [[nodiscard]] virtual bool IsCommandEnabled(std::uint32_t /*command*/) { return false; }
  [[nodiscard]] virtual bool IsCommandChecked(std::uint32_t /*command*/) { return false; }
  // Brackets drawing outside Draw: the surface to draw on, or null without
  // a root.
  virtual DrawingSurface* BeginUpdate(bool keepPending);
  virtual void EndUpdate();
  virtual void GetTransform(Transform& out, bool /*raw*/) { out.SetIdentity(); }
  virtual void SetFocus();
  virtual void KillFocus();
  virtual void OnFocusChanged(bool /*gained*/) {}
  [[nodiscard]] virtual bool IsFocusScope() { return false; }
  virtual void SetActive(bool /*active*/, std::uint32_t /*argument*/) {}
  // Takes a part of available and returns in out what is left.
  virtual Rect& Arrange(Rect& out, const Rect& available) = 0;
  [[nodiscard]] virtual bool Intersects(const Rect& /*rect*/) { return true; }
  // False leaves out untouched.
  [[nodiscard]] virtual bool GetOpaqueRect(Rect& /*out*/) { return false; }
  [[nodiscard]] virtual std::int32_t GetDepth() = 0;
  [[nodiscard]] virtual std::int32_t GetPointerPriority() { return kDefaultPointerPriority; }
  [[nodiscard]] virtual bool IsModal() { return false; }
  [[nodiscard]] virtual std::uint32_t ResolvePosition(std::uint32_t /*argument*/, std::uint32_t position) {
    return position;
  }

  static constexpr std::int32_t kDefaultPointerPriority = -128;

  // Moves the view under another container (null detaches it). False when
  // memory runs out, or when code told of the view's leaving destroyed the
  // new parent or the view itself; a view that lives is then detached.
  [[nodiscard]] bool SetParent(ContainerView* parent);
  void Detach();
  // The last container up the parent chain; null for a view without a
  // parent (a root is not its own root).
  [[nodiscard]] ContainerView* GetRootView();
  [[nodiscard]] ContainerView* FindFocusScope();
  [[nodiscard]] bool RegisterKeyHandler(std::int32_t priority);
  void UnregisterKeyHandler();
  // Whether a view standing in front of this one, at any level, intersects
  // the rect.
  [[nodiscard]] bool IsObscured(const Rect& rect);
  // Tells the views behind this one that its opaque rect covers them.
  void NotifyCovered(bool covered);
  void MapTransformToAncestor(bool includeSelf, bool stopInsideAncestor, View* ancestor, Transform& out);
  void MapPointToAncestor(Point& out, bool includeSelf, bool stopInsideAncestor, View* ancestor, const Point& in,
                          bool toAncestor);

  [[nodiscard]] ContainerView* GetParent() const { return m_parent; }
  [[nodiscard]] ContainerView* GetFocusOwner() const { return m_focusOwner; }
  [[nodiscard]] bool HasFocus() const { return m_hasFocus; }
  [[nodiscard]] bool HasCapture() const { return m_hasCapture; }
  [[nodiscard]] bool IsArranged() const { return m_arranged; }
  void SetArranged(bool arranged) { m_arranged = arranged; }
  // Callers attach a guard here before calling out of the tree into code
  // that may destroy the view.
  [[nodiscard]] LifetimeGuardList& Lifetime() { return m_lifetime; }

 private:
  friend class ContainerView;

  LifetimeGuardList m_lifetime;
  bool m_arranged = false;
  ContainerView* m_focusOwner = nullptr;
  bool m_hasFocus = false;
  ContainerView* m_parent = nullptr;
  bool m_hasCapture = false;
  // The root whose key handler list holds this view, so that the entry
  // goes even when the view left that tree with an ancestor.
  ContainerView* m_keyHandlerRoot = nullptr;
};

}  // namespace nubrio
