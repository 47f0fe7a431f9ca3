#pragma once

// A memory context over a white bitmap, for drawing tests that read the
// pixels back, and a picture of them as text rows.

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace nubrio::platform::test {

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  [[nodiscard]] HDC Dc() const { return m_dc; }
  [[nodiscard]] COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
  // One character per pixel: '.' white, '#' black, '?' anything else.
  [[nodiscard]] std::vector<std::string> Rows() const;

 private:
  int m_width;
  int m_height;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
};

}  // namespace nubrio::platform::test
