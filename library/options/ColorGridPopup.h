#pragma once

// The colour grid popup: 8 by 8 colour cells in a borderless modal
// window placed at a point and kept inside its owner. Releasing the
// stylus over a cell chooses its colour; releasing it elsewhere, or
// closing, chooses nothing.

#include <cstdint>

#include "gui/dialog/Dialog.h"
#include "platform/gdi/Gdi.h"

namespace nubrio {

class ColorGridPopup final : public Dialog {
 public:
  static constexpr std::uint16_t kTemplate = 148;

  ColorGridPopup() {
    m_templateId = kTemplate;
    m_embedded = true;
  }

  using Dialog::Run;
  // At point (made relative to the owner's client when asked), with the
  // colour to show as current; true with color set when one was chosen.
  [[nodiscard]] bool Run(platform::HWND owner, platform::POINT point, platform::COLORREF& color, int palette,
                         bool pointInOwner);
  // Closes an open popup without a choice.
  void Cancel();

  // The cell under a point of the grid, -1 outside.
  [[nodiscard]] static int CellAt(int x, int y, int cellSize);

 protected:
  void OnInitDialog() override;
  void OnPaint(platform::HDC hdc) override;
  void OnMouse(int x, int y, bool up) override;
  bool OnOK() override { return m_chosen; }

 private:
  [[nodiscard]] int CellSize() const;

  platform::HWND m_owner = nullptr;
  platform::POINT m_point{};
  platform::COLORREF m_color = 0;
  int m_palette = 0;
  bool m_chosen = false;
};

}  // namespace nubrio
