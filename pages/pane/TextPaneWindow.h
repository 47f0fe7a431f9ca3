#pragma once

// A small window over the page that holds one text pane of styled text and
// links: the result pop-up of an index search, a word-search row's whole
// text, the dictionaries to choose from. It takes the size its text needs
// within its bounds (the frame's client rectangle, or the whole screen in
// full-window mode), at a point kept inside the bounds or placed by the
// pop-up's anchor rule, and paints on a pale yellow ground in a black
// frame.

#include <cstdint>

#include "core/geometry/Rect.h"
#include "gui/view/PopupView.h"
#include "pages/text/AreaTextView.h"

namespace nubrio {

class ShownDocument;

class TextPaneWindow final : public PopupView {
 public:
  // The pane's ground.
  static constexpr std::uint32_t kGround = 0xC8FFFF;

  // client: the frame's client rectangle; fullWindow: no bounds at all.
  TextPaneWindow(ContainerView* host, ShownDocument* view, const Rect& client, bool fullWindow);
  ~TextPaneWindow() override;

  void SetOrigin(const Point& origin, bool atOrigin);
  [[nodiscard]] Rect ComputeRect();
  // Opening places the window and hands the pane its rectangle; the pane
  // takes the focus unless the pop-up must leave it.
  bool SetWindowOpen(bool open);
  void Draw(const Rect* dirty) override;

  [[nodiscard]] AreaTextView& GetPane() { return m_pane; }
  [[nodiscard]] const Rect& GetBounds() const { return m_bounds; }

 private:
  AreaTextView m_pane;
  Rect m_bounds;
  Point m_origin;
  bool m_atOrigin = false;
};

}  // namespace nubrio
