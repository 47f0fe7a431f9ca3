#pragma once

// A view that owns an ordered list of children: index 0 stands at the back
// and draws first, the last index stands in front and is hit-tested first.
// Children run from the greatest depth to the least, so popups (depth
// -128) stay in front of ordinary views (depth 0). The root of a tree is a
// container without a parent, in practice a drawing surface, and is the
// focus scope of its tree; it also keeps the tree's key handlers.

#include <cstdint>

#include "core/containers/TypedPagedArray.h"
#include "gui/view/View.h"

namespace nubrio {

struct KeyHandlerEntry {
  std::int32_t priority = 0;
  View* view = nullptr;
};

class ContainerView : public View {
 public:
  // Key handlers with this priority always go last.
  static constexpr std::int32_t kLastKeyHandlerPriority = 256;

  ContainerView();
  ~ContainerView() override;

  [[nodiscard]] ContainerView* AsContainer() override { return this; }
  void SetPointerCapture(bool capture) override;
  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool OnPointerDown(const Point& point) override;
  bool OnPointerMove(bool buttonDown, const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  bool SetPointerTracking(bool tracking) override;
  bool HandleKey(const KeyEvent& key) override;
  void OnCovered(const Rect& rect, bool covered) override;
  void PassDown(std::uint32_t value) override;
  void OnBroadcast(std::uint32_t code) override;
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override;
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }

  [[nodiscard]] virtual bool AnyChildAboveIntersects(View* child, const Rect& rect);
  virtual void CaptureChild(View* child, bool track);
  virtual void ReleaseChild(View* child);
  virtual void SetFocusedChild(View* view);
  virtual void ReleaseFocusedChild(View* view);
  // A descendant gained or lost the focus, through the given child.
  virtual void NotifyParent(View* focused, View* via, bool gained);
  virtual void AfterDraw() {}

  [[nodiscard]] bool InsertChild(View* child);
  void RemoveChild(View* child);
  [[nodiscard]] bool FindPointerTarget(const Point& point, View*& out, bool pointerEvent);
  void SetPointerTarget(View* target);
  [[nodiscard]] bool AddKeyHandler(View* view, std::int32_t priority);
  void RemoveKeyHandler(View* view);
  void NotifyCoveredBelow(View* child, const Rect& rect, bool covered);
  // Hands a value to every child's PassDown in index order; a container
  // child passes it on, so it reaches the whole tree below (a turned
  // screen tells its views the new orientation this way).
  void BroadcastSlot16(std::uint32_t value);
  void SetFocusState(View* view, bool give);
  void SaveFocus();
  void RestoreFocus(View* except);
  // Of the focused view of this container's scope, when it lies inside.
  [[nodiscard]] View* FindFocusedView();
  // The child indexes from this container down to the view.
  [[nodiscard]] bool GetChildPath(WordArray& path, View* view);
  [[nodiscard]] View* GetChildByPath(const WordArray& path);

  [[nodiscard]] std::uint32_t ChildCount() const { return m_children.Count(); }
  [[nodiscard]] View* ChildAt(std::uint32_t index) const { return m_children.Get(index); }
  [[nodiscard]] std::uint32_t KeyHandlerCount() const { return m_keyHandlers.Count(); }
  [[nodiscard]] KeyHandlerEntry KeyHandlerAt(std::uint32_t index) const { return m_keyHandlers.Get(index); }
  [[nodiscard]] View* GetPointerTarget() const { return m_pointerTarget; }
  [[nodiscard]] bool IsTargetLocked() const { return m_targetLocked; }
  [[nodiscard]] View* GetFocusedChild() const { return m_focusedChild; }
  // Null once the remembered view is gone.
  [[nodiscard]] View* GetRememberedFocus() const {
    return m_rememberedFocus.IsAlive() ? m_rememberedView : nullptr;
  }

 private:
  [[nodiscard]] std::uint32_t IndexOfChild(View* child) const;
  void RememberFocus(View* view);
  [[nodiscard]] bool HandleKeyByHandlers(const KeyEvent& key);
  [[nodiscard]] bool HandleKeyByFocusChain(const KeyEvent& key);

  View* m_pointerTarget = nullptr;
  bool m_targetLocked = false;
  bool m_targetTracking = false;
  View* m_focusedChild = nullptr;
  LifetimeGuard m_rememberedFocus;
  View* m_rememberedView = nullptr;
  TypedPagedArray<KeyHandlerEntry> m_keyHandlers{2};
  TypedPagedArray<View*> m_children{2};
};

}  // namespace nubrio
