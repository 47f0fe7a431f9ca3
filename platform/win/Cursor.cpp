/*
 * Keeps two static cursor objects and remembers the current one. A handle is the address of its
 * object, so handles are recognised by comparing pointers, and a change passes the shape on to the
 * display.
 */
#include "platform/win/Cursor.h"

#include "platform/gdi/GdiObject.h"
#include "platform/win/Display.h"

namespace nubrio::platform {

namespace {

// Cursors are fixed objects of the layer, never freed.
struct CursorObject : GdiObject {
  explicit CursorObject(CursorShape shape) : GdiObject(GdiKind::kIcon), shape(shape) {}
  CursorShape shape;
};

CursorObject g_arrow{CursorShape::kArrow};
CursorObject g_wait{CursorShape::kWait};
HCURSOR g_current = &g_arrow;

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, const WCHAR* name) {
  if (instance == nullptr && name == IDC_ARROW) {
    return &g_arrow;
  }
  if (instance == nullptr && name == IDC_WAIT) {
    return &g_wait;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = g_current;
  // Any handle but these two counts as null, which also keeps the downcast below valid.
  g_current = cursor == &g_arrow || cursor == &g_wait ? cursor : nullptr;
  if (Display* display = CurrentDisplay()) {
    display->SetCursorShape(g_current == nullptr ? CursorShape::kNone : static_cast<CursorObject*>(g_current)->shape);
  }
  return previous;
}

}  // namespace nubrio::platform
