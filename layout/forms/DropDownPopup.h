#pragma once

// The drop-down list of a combo: a popup of the window's surface showing
// the list's options, below the control when they fit there, above it
// when they fit there, else from the window's top, cut to the window.
// Choosing a row selects it in the list and closes the popup; a tap
// outside, the cancel key or another popup opening close it too.

#include <cstdint>

#include "core/system/LifetimeGuard.h"
#include "gui/view/PopupView.h"

namespace nubrio {

class SelectControl;

class DropDownPopup final : public PopupView {
 public:
  DropDownPopup(ContainerView* host, SelectControl& select);
  ~DropDownPopup() override;

  // Places the list below below (its top-left corner there), or with its
  // bottom-left corner at above, or at the window's top; width 0 takes the
  // list's own. Opens it; false when it cannot open.
  [[nodiscard]] bool Open(const Point& below, const Point& above, View* anchor, std::int32_t width);
  [[nodiscard]] const Rect& ListRect() const { return m_listRect; }
  [[nodiscard]] std::uint32_t Highlighted() const { return m_highlighted; }

 private:
  class ListView final : public View {
   public:
    explicit ListView(DropDownPopup& popup) : m_popup(popup) {}
    [[nodiscard]] bool AcceptsPointer(const Point& point) override {
      return m_popup.IsOpen() && m_popup.m_listRect.ContainsPoint(point);
    }
    bool OnPointerDown(const Point& point) override;
    bool OnPointerMove(bool buttonDown, const Point& point) override;
    bool OnPointerUp(const Point& point) override;
    bool HandleKey(const KeyEvent& key) override;
    void Draw(const Rect* dirty) override;
    Rect& Arrange(Rect& out, const Rect& available) override {
      out = available;
      return out;
    }
    [[nodiscard]] bool Intersects(const Rect& rect) override { return m_popup.m_listRect.Intersects(rect); }
    [[nodiscard]] std::int32_t GetDepth() override { return 0; }

   private:
    DropDownPopup& m_popup;
  };

  [[nodiscard]] std::uint32_t RowAt(const Point& point) const;
  void Highlight(std::uint32_t row);
  // Ends the popup with the row chosen (kNone for a cancel).
  void Finish(std::uint32_t row);
  void Paint();

  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  SelectControl& m_select;
  LifetimeGuard m_selectGuard;
  ListView m_list;
  Rect m_listRect;
  std::int32_t m_lineHeight = 0;
  std::uint32_t m_highlighted = kNone;
  std::uint32_t m_first = 0;
};

}  // namespace nubrio
