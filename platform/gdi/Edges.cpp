/*
 * Draws a bevelled border as up to two nested one-pixel frames filled with system colour brushes.
 * DrawEdge picks the colour pair for the outer frame, then for the inner one, and DrawLine paints
 * the sides that flags ask for. The working rectangle shrinks after each frame, and the caller's
 * rectangle changes only with BF_ADJUST.
 */
#include "platform/gdi/Edges.h"

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"

namespace nubrio::platform {

namespace {

// One line of the edge: top and left in one colour, bottom and right in
// the other, each a pixel wide, inside rect.
void DrawLine(HDC hdc, const RECT& rect, int topLeftColor, int bottomRightColor, UINT flags) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    return;
  }
  // A brush handle may be a system colour index plus one, so that index 0 is not mistaken for a
  // null handle.
  const HBRUSH topLeft = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(topLeftColor + 1));
  const HBRUSH bottomRight = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(bottomRightColor + 1));
  if ((flags & BF_TOP) != 0) {
    const RECT line{rect.left, rect.top, rect.right, rect.top + 1};
    FillRect(hdc, &line, topLeft);
  }
  if ((flags & BF_LEFT) != 0) {
    const RECT line{rect.left, rect.top, rect.left + 1, rect.bottom};
    FillRect(hdc, &line, topLeft);
  }
  // Bottom and right come last and so take the corner pixels they share with top and left.
  if ((flags & BF_BOTTOM) != 0) {
    const RECT line{rect.left, rect.bottom - 1, rect.right, rect.bottom};
    FillRect(hdc, &line, bottomRight);
  }
  if ((flags & BF_RIGHT) != 0) {
    const RECT line{rect.right - 1, rect.top, rect.right, rect.bottom};
    FillRect(hdc, &line, bottomRight);
  }
}

}  // namespace

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  if (rect == nullptr) {
    return FALSE;
  }
  RECT inside = *rect;
  if ((edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) != 0) {
    const bool raised = (edge & BDR_RAISEDOUTER) != 0;
    DrawLine(hdc, inside, raised ? COLOR_3DLIGHT : COLOR_BTNSHADOW, raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT,
             flags);
    // A rectangle of 0, 0, 10, 10 becomes 1, 1, 9, 9, so the inner frame lies directly against the
    // outer one.
    inside = RECT{inside.left + 1, inside.top + 1, inside.right - 1, inside.bottom - 1};
  }
  if ((edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) != 0) {
    const bool raised = (edge & BDR_RAISEDINNER) != 0;
    DrawLine(hdc, inside, raised ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW, raised ? COLOR_BTNSHADOW : COLOR_3DLIGHT,
             flags);
    inside = RECT{inside.left + 1, inside.top + 1, inside.right - 1, inside.bottom - 1};
  }
  if ((flags & BF_ADJUST) != 0) {
    *rect = inside;
  }
  return TRUE;
}

}  // namespace nubrio::platform
