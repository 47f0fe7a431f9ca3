/*
 * Builds a white bitmap inside its own memory context and turns the pixels into text for
 * comparison.
 */
#include "tests/platform/gdi/Canvas.h"

namespace nubrio::platform::test {

Canvas::Canvas(int width, int height) : m_width(width), m_height(height) {
  m_dc = CreateCompatibleDC(nullptr);
  m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
  m_old = SelectObject(m_dc, m_bitmap);
  RECT all{0, 0, width, height};
  FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

Canvas::~Canvas() {
  // The bitmap is released from the context before it is deleted; the context, which still holds
  // the original bitmap, goes last.
  SelectObject(m_dc, m_old);
  DeleteObject(m_bitmap);
  DeleteDC(m_dc);
}

std::vector<std::string> Canvas::Rows() const {
  std::vector<std::string> rows;
  for (int y = 0; y < m_height; ++y) {
    std::string row;
    for (int x = 0; x < m_width; ++x) {
      COLORREF c = At(x, y);
      // A pixel outside the current clip reads as CLR_INVALID and so shows as '?'.
      row.push_back(c == RGB(255, 255, 255) ? '.' : c == RGB(0, 0, 0) ? '#' : '?');
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace nubrio::platform::test
