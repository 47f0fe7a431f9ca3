#pragma once

// The base of every transient window drawn inside a drawing surface: a
// container that stands in front of every ordinary view of its host, takes
// no part in layout, and while open keeps the screen pixels it covers so
// that closing it puts them back without a repaint. An open modal popup
// takes the focus and the pointer capture, receives every pointer event of
// the window, and closes on a click that none of its children handles.

#include "gui/surface/GdiBitmapDc.h"
#include "gui/view/ContainerView.h"

namespace nubrio {

class PopupView : public ContainerView {
 public:
  PopupView(ContainerView* host, bool deleteOnClose, bool closeWhenPointerLeaves);
  ~PopupView() override;

  [[nodiscard]] bool HasVisibility() override { return true; }
  bool SetVisible(bool open) override;
  [[nodiscard]] bool IsVisible() override { return m_open; }
  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool OnPointerDown(const Point& point) override;
  bool OnPointerMove(bool buttonDown, const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  void OnBroadcast(std::uint32_t code) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override;
  [[nodiscard]] bool GetOpaqueRect(Rect& out) override;
  [[nodiscard]] std::int32_t GetDepth() override { return kPopupDepth; }
  [[nodiscard]] bool IsModal() override { return true; }

  static constexpr std::int32_t kPopupDepth = -128;

  [[nodiscard]] bool SetHost(ContainerView* host);
  // Opens or closes; true in every case. With deleteOnClose, closing ends
  // the popup's life: the caller must not touch it afterwards.
  bool SetOpen(bool open);
  // Maps r from the coordinates of view into the host's.
  void PlaceAt(const Rect& r, View* view, bool includeSelf);
  void SetAnchorRect(const Rect& r, View* view, bool includeSelf);
  // The host window's visible area in the coordinates of view.
  void GetScreenRect(Rect& out, View* view);

  // A non-modal popup neither takes the focus nor the capture.
  void SetModal(bool modal) { m_modal = modal; }
  [[nodiscard]] bool IsModalPopup() const { return m_modal; }
  // An open popup that must leave the focus where it is.
  void SetNoFocus(bool noFocus) { m_noFocus = noFocus; }
  [[nodiscard]] bool IsNoFocus() const { return m_noFocus; }
  [[nodiscard]] bool IsOpen() const { return m_open; }
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  [[nodiscard]] ContainerView* GetHost() const { return m_host; }

 protected:
  // Told once the popup has opened and before it closes.
  virtual void OnOpened() {}
  virtual void OnClosing() {}

 private:
  void Open();
  void Close();
  [[nodiscard]] Rect MapIntoHost(const Rect& r, View* view, bool includeSelf);

  GdiBitmapDc m_savedScreen;
  Rect m_hitRect;
  Rect m_anchorRect;
  Rect m_rect;
  ContainerView* m_host = nullptr;
  bool m_open = false;
  bool m_deleteOnClose = false;
  bool m_closeWhenPointerLeaves = false;
  bool m_modal = true;
  bool m_noFocus = false;
  // A tap that no child handled came down: the popup closes when it ends.
  bool m_closeOnPointerUp = false;
};

}  // namespace nubrio
