/*
 * Lets a popup show a view that has another owner. The popup calls its child as usual, and the
 * forwarder hands each overridden call to the content and returns the content's answer unchanged,
 * so pointer routing and drawing reach the content as if it were the child. A host comes only from
 * Create, since the constructor is private.
 */
#pragma once

// Wraps a popup around a view that lives outside the tree: the popup's only
// child is a forwarder that passes the view operations on to the wrapped
// view. Destroying the host destroys the forwarder, then the popup.

#include <memory>

#include "gui/view/PopupView.h"

namespace nubrio {

// Only the operations overridden here reach the content; the others run on the forwarder itself. A
// further operation that the content must see needs its own override here.
class PopupContentForwarder final : public View {
 public:
  explicit PopupContentForwarder(View& content) : m_content(content) {}

  [[nodiscard]] bool HasVisibility() override { return m_content.HasVisibility(); }
  bool SetVisible(bool visible) override { return m_content.SetVisible(visible); }
  [[nodiscard]] bool IsVisible() override { return m_content.IsVisible(); }
  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_content.AcceptsPointer(point); }
  bool OnPointerDown(const Point& point) override { return m_content.OnPointerDown(point); }
  bool OnPointerMove(bool buttonDown, const Point& point) override {
    return m_content.OnPointerMove(buttonDown, point);
  }
  bool OnPointerUp(const Point& point) override { return m_content.OnPointerUp(point); }
  bool SetPointerTracking(bool tracking) override { return m_content.SetPointerTracking(tracking); }
  bool HandleKey(const KeyEvent& key) override { return m_content.HandleKey(key); }
  void OnCovered(const Rect& rect, bool covered) override { m_content.OnCovered(rect, covered); }
  void PassDown(std::uint32_t value) override { m_content.PassDown(value); }
  void Draw(const Rect* dirty) override { m_content.Draw(dirty); }
  bool DoCommand(std::uint32_t command, std::uint32_t argument) override {
    return m_content.DoCommand(command, argument);
  }
  [[nodiscard]] bool IsCommandEnabled(std::uint32_t command) override { return m_content.IsCommandEnabled(command); }
  [[nodiscard]] bool IsCommandChecked(std::uint32_t command) override { return m_content.IsCommandChecked(command); }
  Rect& Arrange(Rect& out, const Rect& available) override { return m_content.Arrange(out, available); }
  [[nodiscard]] std::int32_t GetDepth() override { return m_content.GetDepth(); }

 private:
  // Held by reference and not owned: the content must outlive the forwarder.
  View& m_content;
};

class PopupViewHost {
 public:
  // Null when memory runs out.
  [[nodiscard]] static std::unique_ptr<PopupViewHost> Create(ContainerView* host, View& content);
  ~PopupViewHost();
  PopupViewHost(const PopupViewHost&) = delete;
  PopupViewHost& operator=(const PopupViewHost&) = delete;

  // Valid as long as the host lives, as Create hands out no host without a popup.
  [[nodiscard]] PopupView& Popup() { return *m_popup; }

 private:
  PopupViewHost() = default;

  std::unique_ptr<PopupView> m_popup;
  // Declared after the popup, so that member order would destroy it first as well.
  std::unique_ptr<PopupContentForwarder> m_forwarder;
};

}  // namespace nubrio
