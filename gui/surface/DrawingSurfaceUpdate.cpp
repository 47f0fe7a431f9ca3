// Update nesting, painting, double buffering, the lazily made pens and
// brushes, clipping and the viewport origin.
#include <algorithm>

#include "gui/surface/AutoScroller.h"
#include "gui/surface/DrawingSurface.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Paint.h"
#include "platform/win/WindowPlacement.h"

namespace nubrio {

using namespace platform;

// Brackets drawing in nested updates and manages the device context state that lives as long as
// the outermost one. The outermost BeginUpdate picks the device context, with an override before a
// paint context and that before the window's own; pens and brushes are then made on demand, and
// the matching end restores and releases them. OnPaint supplies the paint context, optionally
// replaced by a memory bitmap that is copied back at the end. Clip and viewport are kept both in
// members and in the device context, so that they can be saved and restored.
DrawingSurface* DrawingSurface::BeginUpdate(bool keepPending) {
  // Records the depth of the first update that asks to keep dirty areas pending; 0xFFFFFFFF means
  // none. A mark of 1 is the outermost update and suppresses the final flush, while a deeper mark
  // is cleared when its own level ends.
  if (keepPending && m_flushMark == 0xFFFFFFFF) {
    m_flushMark = m_updateDepth + 1;
  }
  if (m_updateDepth == 0) {
    m_clip.SetUnbounded();
    m_savedArea = 0;
    m_viewport = Point{};
    if (m_paintDc == nullptr && m_redirectTarget == nullptr && m_window != nullptr) {
      m_windowDc = GetDC(m_window);
    }
    // The scroller picks its page image first, so that the update draws
    // there from its first primitive on.
    if (m_scroller != nullptr) {
      m_scroller->SelectTarget(true);
    }
    m_currentDc = m_overrideDc != nullptr ? m_overrideDc : (m_paintDc != nullptr ? m_paintDc : m_windowDc);
  }
  ++m_updateDepth;
  return this;
}

void DrawingSurface::EndUpdate() { (void)FinishUpdate(); }

// Returns true when no update remains open, including a call without a matching BeginUpdate, and
// false while outer levels are still running.
bool DrawingSurface::FinishUpdate() {
  if (m_updateDepth == 0) {
    return true;
  }
  bool markedAtOutermost = m_flushMark == 1;
  if (m_flushMark == m_updateDepth) {
    m_flushMark = 0xFFFFFFFF;
  }
  --m_updateDepth;
  if (m_updateDepth != 0) {
    return false;
  }
  // The origin, clip and selected objects are put back while the device context is still valid;
  // only then is it released.
  if (m_currentDc != nullptr) {
    SetViewportOrgEx(m_currentDc, 0, 0, nullptr);
  }
  m_viewport = Point{};
  ResetClip();
  ReleaseDrawingObjects();
  if (m_windowDc != nullptr) {
    ReleaseDC(m_window, m_windowDc);
    m_windowDc = nullptr;
  }
  m_currentDc = nullptr;
  // During painting the flush is left to OnPaint, which does it itself.
  if (!markedAtOutermost && m_scroller != nullptr && m_paintDc == nullptr) {
    m_scroller->FlushDirty();
  }
  return true;
}

void DrawingSurface::SetOverrideDc(HDC dc) {
  if (dc != nullptr) {
    m_overrideDc = dc;
    // In an open update the switch takes effect at once; otherwise BeginUpdate picks the override
    // up.
    if (m_updateDepth > 0) {
      m_currentDc = dc;
    }
    return;
  }
  if (m_overrideDc != nullptr && m_currentDc == m_overrideDc) {
    m_currentDc = m_paintDc != nullptr ? m_paintDc : m_windowDc;
  }
  m_overrideDc = nullptr;
}

void DrawingSurface::RedirectTo(OffscreenTarget* target) {
  m_redirectTarget = target;
  m_redirectDc = target != nullptr ? target->holder.dc : nullptr;
  SetOverrideDc(m_redirectDc);
}

void DrawingSurface::EndRedirect() {
  m_redirectTarget = nullptr;
  m_redirectDc = nullptr;
  SetOverrideDc(nullptr);
}

void DrawingSurface::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_window, &paint);
  Rect dirty{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
             paint.rcPaint.bottom - paint.rcPaint.top};
  PrepareDoubleBuffer(dc);
  if (m_scroller != nullptr && m_scroller->HoldsPageImages()) {
    m_scroller->MapRect(dirty, true);
    m_scroller->AddDirtyRect(&dirty, false);
    m_scroller->FlushDirty();
  } else {
    Draw(&dirty);
  }
  // The buffered picture has to be copied while the paint context is still valid, so this comes
  // before EndPaint.
  EndWindowPaint();
  EndPaint(m_window, &paint);
}

void DrawingSurface::EndWindowPaint() {
  FinishDoubleBuffer();
  m_paintDc = nullptr;
}

void DrawingSurface::PrepareDoubleBuffer(HDC paintDc) {
  m_paintDc = paintDc;
  if (!m_doubleBuffer.enabled) {
    return;
  }
  Size size;
  GetClientSize(size, true);
  // The bitmap is kept between paints and remade only when the client size has changed.
  if (m_doubleBuffer.bitmap != nullptr && !(m_doubleBuffer.size == size)) {
    DeleteObject(m_doubleBuffer.bitmap);
    m_doubleBuffer.bitmap = nullptr;
  }
  if (m_doubleBuffer.bitmap == nullptr) {
    // Made from the paint context because a new memory context holds a monochrome bitmap, which
    // would lose the colours.
    m_doubleBuffer.bitmap = CreateCompatibleBitmap(paintDc, size.width, size.height);
    m_doubleBuffer.size = size;
  }
  HDC memory = m_doubleBuffer.bitmap != nullptr ? CreateCompatibleDC(paintDc) : nullptr;
  if (memory == nullptr) {
    // Switched off for good: painting goes straight to the window.
    m_doubleBuffer.enabled = false;
    return;
  }
  m_doubleBuffer.dc = memory;
  m_doubleBuffer.previous = SelectObject(memory, m_doubleBuffer.bitmap);
  m_doubleBuffer.realPaintDc = paintDc;
  m_paintDc = memory;
}

void DrawingSurface::FinishDoubleBuffer() {
  if (m_doubleBuffer.dc == nullptr) {
    return;
  }
  // The whole buffer is copied, but the context from BeginPaint clips it to the region being
  // repainted.
  BitBlt(m_doubleBuffer.realPaintDc, 0, 0, m_doubleBuffer.size.width, m_doubleBuffer.size.height,
         m_doubleBuffer.dc, 0, 0, SRCCOPY);
  SelectObject(m_doubleBuffer.dc, m_doubleBuffer.previous);
  DeleteDC(m_doubleBuffer.dc);
  m_doubleBuffer.dc = nullptr;
  m_doubleBuffer.previous = nullptr;
  m_paintDc = m_doubleBuffer.realPaintDc;
  m_doubleBuffer.realPaintDc = nullptr;
}

bool DrawingSurface::EnsurePen() {
  if (m_currentDc == nullptr) {
    return false;
  }
  if (m_penValid) {
    return true;
  }
  HPEN pen = CreatePen(m_foreColor.IsNone() ? PS_NULL : PS_SOLID, 1, m_foreColor.value & 0xFFFFFF);
  if (pen == nullptr) {
    return false;
  }
  HGDIOBJ old = SelectObject(m_currentDc, pen);
  // The first pen replaced belongs to the device context and is kept for ReleaseDrawingObjects.
  // Later ones are the surface's own and can be deleted, since the new pen is already selected.
  if (m_savedPen == nullptr) {
    m_savedPen = old;
  } else if (m_pen != nullptr) {
    DeleteObject(m_pen);
  }
  m_pen = pen;
  m_penValid = true;
  return true;
}

// Deletes the brush still held in m_brush, so the caller must store the new one only after this
// returns.
void DrawingSurface::SelectBrush(HGDIOBJ brush) {
  HGDIOBJ old = SelectObject(m_currentDc, brush);
  if (m_savedBrush == nullptr) {
    m_savedBrush = old;
  } else if (m_brush != nullptr) {
    DeleteObject(m_brush);
  }
}

bool DrawingSurface::EnsureBrush() {
  if (m_currentDc == nullptr) {
    return false;
  }
  if (m_brushValid) {
    return true;
  }
  if (m_backColor.IsNone()) {
    SelectBrush(GetStockObject(NULL_BRUSH));
    // Stock brushes are not owned; null keeps the later clean-up from deleting one.
    m_brush = nullptr;
  } else {
    HBRUSH brush = CreateSolidBrush(m_backColor.value & 0xFFFFFF);
    if (brush == nullptr) {
      return false;
    }
    SelectBrush(brush);
    m_brush = brush;
  }
  m_brushValid = true;
  return true;
}

void DrawingSurface::ReleaseDrawingObjects() {
  if (m_currentDc != nullptr) {
    if (m_savedFont != nullptr) {
      SelectObject(m_currentDc, m_savedFont);
    }
    if (m_savedBrush != nullptr) {
      SelectObject(m_currentDc, m_savedBrush);
    }
    if (m_savedPen != nullptr) {
      SelectObject(m_currentDc, m_savedPen);
    }
  }
  if (m_brush != nullptr) {
    DeleteObject(m_brush);
  }
  if (m_pen != nullptr) {
    DeleteObject(m_pen);
  }
  m_brush = nullptr;
  m_pen = nullptr;
  m_savedFont = nullptr;
  m_savedBrush = nullptr;
  m_savedPen = nullptr;
  m_brushValid = false;
  m_penValid = false;
  m_fontRealized = false;
  // The next update may get a fresh device context. With the old colour still stored, SetBackColor
  // would return early for the same colour and never pass it on.
  m_backColor.SetNone();
  m_textColor.SetNone();
  m_foreColor.SetNone();
}

void DrawingSurface::SetClipRect(const Rect& rect) {
  ResetClip();
  IntersectClip(rect);
}

// m_clip is kept in device coordinates, while the device context takes logical ones: with the
// viewport at x 10, a rectangle at x 5 is stored at 15.
void DrawingSurface::IntersectClip(const Rect& rect) {
  Rect shifted = rect;
  shifted.x += m_viewport.x;
  shifted.y += m_viewport.y;
  Rect clipped;
  if (!m_clip.Intersect(shifted, clipped)) {
    // A zero-sized clip records that nothing is visible, which differs from the unbounded state.
    clipped = Rect{shifted.x, shifted.y, 0, 0};
  }
  m_clip = clipped;
  if (m_currentDc != nullptr) {
    IntersectClipRect(m_currentDc, rect.x, rect.y, static_cast<int>(rect.Right()), static_cast<int>(rect.Bottom()));
  }
}

void DrawingSurface::ResetClip() {
  if (m_currentDc != nullptr) {
    SelectClipRgn(m_currentDc, nullptr);
  }
  m_clip.SetUnbounded();
}

void DrawingSurface::SetViewportOrigin(const Point& origin) {
  m_viewport = origin;
  if (m_currentDc != nullptr) {
    SetViewportOrgEx(m_currentDc, origin.x, origin.y, nullptr);
  }
}

void DrawingSurface::OffsetViewportOrigin(const Point& delta) {
  SetViewportOrigin(Point{m_viewport.x + delta.x, m_viewport.y + delta.y});
}

// Returns false when the state could not be stored; a PopState would then take an earlier one.
bool DrawingSurface::PushState() {
  return m_savedStates.Append(SavedState{m_clip, m_viewport, m_savedArea}) != PagedArray::kNoIndex;
}

void DrawingSurface::PopState() {
  std::uint32_t count = m_savedStates.Count();
  if (count == 0) {
    return;
  }
  SavedState state = m_savedStates.Get(count - 1);
  m_savedStates.SetCount(count - 1);
  m_savedArea = state.area;
  // The viewport comes first because the clip is converted to local coordinates with it: a stored
  // x of 15 and a viewport of 10 give 5, which IntersectClip shifts back to 15.
  SetViewportOrigin(state.viewport);
  if (m_currentDc != nullptr) {
    SelectClipRgn(m_currentDc, nullptr);
  }
  m_clip.SetUnbounded();
  // An unbounded clip needs no further call, as the region has just been removed.
  if (!(state.clip == m_clip)) {
    Rect local = state.clip;
    local.x -= m_viewport.x;
    local.y -= m_viewport.y;
    IntersectClip(local);
  }
}

}  // namespace nubrio
