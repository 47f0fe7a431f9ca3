/*
 * Tears down a memory device context in the order GDI needs: a bitmap still selected into a
 * context cannot be deleted.
 */
#include "gui/surface/GdiBitmapDc.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"

namespace nubrio {

void GdiBitmapDc::Free() {
  if (dc != nullptr && previous != nullptr) {
    platform::SelectObject(dc, previous);
  }
  if (bitmap != nullptr) {
    platform::DeleteObject(bitmap);
  }
  if (dc != nullptr) {
    platform::DeleteDC(dc);
  }
  dc = nullptr;
  bitmap = nullptr;
  previous = nullptr;
}

}  // namespace nubrio
