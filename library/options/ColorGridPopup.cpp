/*
 * Shows the colour grid as a modal dialog and hands back the colour of the cell where the stylus
 * is released. Run stores the owner, point, colour and palette first, since the dialog's handlers
 * place and paint the window from them. OnMouse records the choice and posts the command that ends
 * the dialog; Run then copies the colour out. Painting and hit testing share the same cell size
 * and border, so they must change together.
 */
#include "library/options/ColorGridPopup.h"

#include <algorithm>

#include "gui/dialog/UiFonts.h"
#include "library/options/ColorGridPalette.h"
#include "platform/gdi/Edges.h"
#include "platform/win/Win.h"
#include "platform/win/WindowPlacement.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kBorder = 1;

COLORREF CellColorRef(int palette, int x, int y) {
  const GridColor color = ColorGridPalette::CellColor(palette, x, y);
  return RGB(color.red, color.green, color.blue);
}

}  // namespace

// Depends on m_owner, so it gives the right size only after Run has set it.
int ColorGridPopup::CellSize() const { return IsHighDpiScreen(m_owner) ? 36 : 18; }

int ColorGridPopup::CellAt(int x, int y, int cellSize) {
  const int column = (x - kBorder) / cellSize;
  const int row = (y - kBorder) / cellSize;
  // The coordinates themselves are tested because division rounds toward zero: x = 0 would give (0
  // - 1) / 18 = 0, a valid column.
  if (x < kBorder || y < kBorder || column >= ColorGridPalette::kColumns || row >= ColorGridPalette::kRows) {
    return -1;
  }
  return row * ColorGridPalette::kColumns + column;
}

bool ColorGridPopup::Run(HWND owner, POINT point, COLORREF& color, int palette, bool pointInOwner) {
  m_owner = owner;
  m_point = point;
  if (pointInOwner) {
    (void)ClientToScreen(owner, &m_point);
  }
  m_color = color;
  m_palette = palette;
  // Cleared on each run, so that a choice from an earlier run does not count.
  m_chosen = false;
  if (!Dialog::Run(owner, nullptr, false) || !m_chosen) {
    return false;
  }
  color = m_color;
  return true;
}

void ColorGridPopup::Cancel() {
  if (GetWindow() != nullptr && IsWindow(GetWindow())) {
    PostMessageW(GetWindow(), WM_COMMAND, IDCANCEL, 0);
  }
}

void ColorGridPopup::OnInitDialog() {
  // 8 * 18 + 2 = 146 pixels, or 8 * 36 + 4 = 292 on a high-density screen.
  const int side = ColorGridPalette::kColumns * CellSize() + (IsHighDpiScreen(m_owner) ? 4 : 2);
  RECT bounds{};
  (void)GetWindowRect(m_owner, &bounds);
  // The popup's right and bottom edges stay at most a pixel inside its
  // owner's.
  const int left = std::max<int>(bounds.left, std::min<int>(m_point.x, bounds.right - 1 - side));
  // The maximum is applied last, so a popup larger than its owner lines up with the owner's top
  // left corner.
  const int top = std::max<int>(bounds.top, std::min<int>(m_point.y, bounds.bottom - 1 - side));
  MoveWindow(GetWindow(), left, top, side, side, TRUE);
}

void ColorGridPopup::OnPaint(HDC hdc) {
  const int cell = CellSize();
  for (int y = 0; y < ColorGridPalette::kRows; ++y) {
    for (int x = 0; x < ColorGridPalette::kColumns; ++x) {
      RECT frame{kBorder + x * cell, kBorder + y * cell, kBorder + (x + 1) * cell, kBorder + (y + 1) * cell};
      const COLORREF color = CellColorRef(m_palette, x, y);
      // Compared by colour, not by cell: the second palette repeats colours, as in columns 3 and 4
      // of row 0, and each equal cell is marked.
      const bool current = color == m_color;
      // FillRect takes a system colour in place of a brush as its index plus one.
      FillRect(hdc, &frame, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>((current ? COLOR_HIGHLIGHT : COLOR_BTNFACE) + 1)));
      if (current) {
        (void)DrawEdge(hdc, &frame, EDGE_SUNKEN, BF_RECT);
      }
      // Inset 2, or 4 for the current cell to clear its sunken edge: in an 18 pixel cell the
      // swatch is 14 or 10 pixels wide.
      const int inset = kBorder + 1 + (current ? 2 : 0);
      RECT swatch{frame.left + inset, frame.top + inset, frame.right - inset, frame.bottom - inset};
      FillRect(hdc, &swatch, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNSHADOW + 1)));
      RECT inner{swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1};
      HBRUSH brush = CreateSolidBrush(color);
      FillRect(hdc, &inner, brush);
      DeleteObject(brush);
    }
  }
}

void ColorGridPopup::OnMouse(int x, int y, bool up) {
  if (!up) {
    return;
  }
  const int cell = CellAt(x, y, CellSize());
  m_chosen = cell >= 0;
  if (m_chosen) {
    m_color = CellColorRef(m_palette, cell % ColorGridPalette::kColumns, cell / ColorGridPalette::kColumns);
  }
  PostMessageW(GetWindow(), WM_COMMAND, m_chosen ? IDOK : IDCANCEL, 0);
}

}  // namespace nubrio
