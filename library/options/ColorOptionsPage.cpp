/*
 * Runs the options page with five colour buttons, each painted here with its present colour and
 * opening the colour grid when clicked. The button's place in kButtons is the slot that ties it to
 * its entry in m_colors, to the drawing and to the palette. Choices change m_colors only; OnOK
 * passes the five to the settings together.
 */
#include <iterator>

#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "library/options/ColorGridPalette.h"
#include "library/options/ColorGridPopup.h"
#include "library/options/OptionsPages.h"
#include "platform/ctl/Controls.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"
#include "platform/win/WindowPlacement.h"

namespace nubrio {

using namespace platform;

namespace {

// The buttons, in the order of the page's colours.
constexpr int kButtons[] = {1065, 1067, 1064, 1062, 1098};
// The slot of the background colour, the one that is chosen from the second palette.
constexpr int kBackground = 1;
constexpr int kInset = 4;

// Other control ids give -1, which drawing and command handling both take as a reason to do
// nothing.
int SlotOf(int id) {
  for (int slot = 0; slot < static_cast<int>(std::size(kButtons)); ++slot) {
    if (kButtons[slot] == id) {
      return slot;
    }
  }
  return -1;
}

}  // namespace

// The colours are read with the sheet, not with the page: the font page's
// preview shows them before this page is ever opened.
ColorOptionsPage::ColorOptionsPage(ShellCommands& shell) : OptionsPage(shell, 2, 112, 5333) {
  if (ReaderSettings* settings = Settings()) {
    // The order must match kButtons and the indexes used in OnOK, or a button would show and
    // change another colour.
    m_colors = {settings->GetColor43(), settings->GetColor45(), settings->GetHighlightColor(),
                settings->GetModifyColor(), settings->GetHyperlinkColor()};
  }
}

void ColorOptionsPage::OnDrawItem(WPARAM /*wParam*/, LPARAM lParam) {
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  const int slot = draw != nullptr ? SlotOf(static_cast<int>(draw->CtlID)) : -1;
  if (slot < 0) {
    return;
  }
  RECT frame = draw->rcItem;
  FillRect(draw->hDC, &frame, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
  (void)DrawEdge(draw->hDC, &frame, slot == m_open ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  // BF_ADJUST has already shrunk the frame to the inside of the edge, so the inset is measured
  // from there.
  RECT swatch{frame.left + kInset, frame.top + kInset, frame.right - kInset, frame.bottom - kInset};
  HBRUSH brush = CreateSolidBrush(m_colors[static_cast<std::size_t>(slot)]);
  FillRect(draw->hDC, &swatch, brush);
  DeleteObject(brush);
}

void ColorOptionsPage::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  const int slot = SlotOf(LOWORD(wParam));
  if (slot < 0 || HIWORD(wParam) != BN_CLICKED) {
    return;
  }
  HWND button = GetItem(kButtons[slot]);
  RECT rect{};
  GetWindowRect(button, &rect);
  // Set before the modal popup runs, so that the button is drawn sunken while the grid is open; it
  // is reset and drawn again afterwards, with or without a choice.
  m_open = slot;
  InvalidateItem(kButtons[slot]);
  ColorGridPopup popup;
  COLORREF color = m_colors[static_cast<std::size_t>(slot)];
  // The corner comes from GetWindowRect and is already in screen coordinates, hence the false for
  // a point in the owner. The grid opens at the button's lower left corner, moved if needed to fit
  // this page.
  if (popup.Run(GetWindow(), POINT{rect.left, rect.bottom}, color,
                slot == kBackground ? ColorGridPalette::kSecond : ColorGridPalette::kFirst, false)) {
    m_colors[static_cast<std::size_t>(slot)] = color;
  }
  m_open = -1;
  InvalidateItem(kButtons[slot]);
}

bool ColorOptionsPage::OnOK() {
  if (ReaderSettings* settings = Settings()) {
    ConfigColors colors;
    // The indexes follow the slots: 0 for text, 1 for the background, 2 for highlight, 3 for
    // modify, 4 for hyperlinks.
    colors.text = m_colors[0];
    colors.background = m_colors[1];
    colors.highlight = m_colors[2];
    colors.modify = m_colors[3];
    colors.hyperlink = m_colors[4];
    settings->SetColors(colors);
  }
  return true;
}

}  // namespace nubrio
