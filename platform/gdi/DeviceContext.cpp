/*
 * Keeps a registry of device contexts and the state that drawing reads from them. A handle is the
 * address of its context, and functions that use one look it up with FindDeviceContext, so an
 * unknown handle is refused. Both creators end in Register, which selects the default pen, brush
 * and font, computes the clip and hands ownership to the registry. Selections are counted through
 * RetainSelection and ReleaseSelection, so a selected object outlives its DeleteObject call.
 */
#include "platform/gdi/DeviceContext.h"

#include <memory>
#include <new>
#include <unordered_map>

#include "platform/gdi/RectMath.h"
#include "platform/gdi/ScreenMetrics.h"
#include "platform/gdi/StockFont.h"

namespace nubrio::platform {

namespace {

// The map is allocated once and never freed, so contexts can still be looked up while other static
// objects are destroyed at exit.
std::unordered_map<DeviceContext*, std::unique_ptr<DeviceContext>>& LiveContexts() {
  static auto* contexts = new std::unordered_map<DeviceContext*, std::unique_ptr<DeviceContext>>();
  return *contexts;
}

// The new object is retained before the old one is released. Selecting the object already in the
// slot thus takes its count from 1 to 2 and back to 1, never through 0, where a pending delete
// would free it.
template <typename T>
void Reselect(T*& slot, T* object) {
  RetainSelection(object);
  T* old = slot;
  slot = object;
  ReleaseSelection(old);
}

HDC Register(std::unique_ptr<DeviceContext> dc) {
  Reselect(dc->pen, FindPen(GetStockObject(BLACK_PEN)));
  Reselect(dc->brush, FindBrush(GetStockObject(WHITE_BRUSH)));
  Reselect(dc->font, StockSystemFont());
  RecomputeClip(*dc);
  HDC handle = dc.get();
  LiveContexts().emplace(handle, std::move(dc));
  return handle;
}

// The caller must have checked that no other context holds the bitmap. The old bitmap's back link
// is cleared before Reselect, since releasing the bitmap may free it. Stock bitmaps carry no link
// because many contexts can share them.
void SelectBitmap(DeviceContext& dc, BitmapObject* bitmap) {
  if (dc.bitmap != nullptr && !dc.bitmap->stock) {
    dc.bitmap->selectedInto = nullptr;
  }
  if (!bitmap->stock) {
    bitmap->selectedInto = &dc;
  }
  Reselect(dc.bitmap, bitmap);
  dc.target = bitmap->pixels.get();
  dc.systemClip = dc.target != nullptr ? ClipList(RECT{0, 0, dc.target->Width(), dc.target->Height()}) : ClipList();
  RecomputeClip(dc);
}

COLORREF ReplaceColor(HDC hdc, COLORREF DeviceContext::*field, COLORREF color) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) {
    return CLR_INVALID;
  }
  COLORREF old = dc->*field;
  // The top byte is dropped, so a stored colour can never equal CLR_INVALID, the failure value.
  dc->*field = color & 0xFFFFFFu;
  return old;
}

}  // namespace

DeviceContext* FindDeviceContext(HDC hdc) {
  if (hdc == nullptr) {
    return nullptr;
  }
  auto found = LiveContexts().find(hdc);
  return found == LiveContexts().end() ? nullptr : found->second.get();
}

void RecomputeClip(DeviceContext& dc) {
  dc.clip = dc.systemClip;
  if (dc.hasAppClip) {
    // The application clip is kept in device coordinates and shifted here: a left edge of 10 with
    // origin.x 100 becomes 110 in the target. After origin or systemClip changes, this function
    // must run again.
    dc.clip.Intersect(RectOffset(dc.appClip, dc.origin.x, dc.origin.y));
  }
  if (dc.target != nullptr) {
    dc.clip.Intersect(RECT{0, 0, dc.target->Width(), dc.target->Height()});
  }
}

HDC CreateWindowDeviceContext(PixelBuffer* target, HWND window, POINT origin, const ClipList& clip,
                              const RECT* paintArea) {
  auto dc = std::unique_ptr<DeviceContext>(new (std::nothrow) DeviceContext());
  if (dc == nullptr) {
    return nullptr;
  }
  dc->kind = DcKind::kWindow;
  dc->target = target;
  dc->window = window;
  dc->origin = origin;
  dc->systemClip = clip;
  if (paintArea != nullptr) {
    dc->hasPaintArea = true;
    dc->paintArea = *paintArea;
  }
  return Register(std::move(dc));
}

std::vector<DeviceContext*> WindowDeviceContexts() {
  std::vector<DeviceContext*> contexts;
  for (auto& entry : LiveContexts()) {
    if (entry.second->kind == DcKind::kWindow && entry.second->window != nullptr) {
      contexts.push_back(entry.first);
    }
  }
  return contexts;
}

void DestroyDeviceContext(HDC hdc) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) {
    return;
  }
  // The link must go before the releases below, which may free the bitmap. The context itself is
  // erased last because the slots are read from it.
  if (dc->bitmap != nullptr && dc->bitmap->selectedInto == dc) {
    dc->bitmap->selectedInto = nullptr;
  }
  ReleaseSelection(dc->pen);
  ReleaseSelection(dc->brush);
  ReleaseSelection(dc->font);
  ReleaseSelection(dc->bitmap);
  LiveContexts().erase(dc);
}

// The contexts stay registered, so a handle still held can be queried and deleted; the null target
// makes CanDraw false.
void DetachDeviceContexts(HWND window) {
  for (auto& entry : LiveContexts()) {
    if (entry.second->window == window) {
      entry.second->target = nullptr;
      entry.second->window = nullptr;
      entry.second->clip = ClipList();
    }
  }
}

HDC CreateCompatibleDC(HDC /*hdc*/) {
  auto dc = std::unique_ptr<DeviceContext>(new (std::nothrow) DeviceContext());
  if (dc == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  dc->kind = DcKind::kMemory;
  SelectBitmap(*dc, DefaultBitmap());
  return Register(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  if (FindDeviceContext(hdc) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DestroyDeviceContext(hdc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  DeviceContext* dc = FindDeviceContext(hdc);
  GdiObject* object = FindGdiObject(handle);
  if (dc == nullptr || object == nullptr || object->deletePending) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  switch (object->kind) {
    case GdiKind::kPen: {
      GdiObject* old = dc->pen;
      Reselect(dc->pen, static_cast<PenObject*>(object));
      return old;
    }
    case GdiKind::kBrush: {
      GdiObject* old = dc->brush;
      Reselect(dc->brush, static_cast<BrushObject*>(object));
      return old;
    }
    case GdiKind::kFont: {
      GdiObject* old = dc->font;
      Reselect(dc->font, object);
      return old;
    }
    case GdiKind::kBitmap: {
      auto* bitmap = static_cast<BitmapObject*>(object);
      // A bitmap fits only into a memory context, and into one at a time; selecting it again into
      // the same context is allowed.
      if (dc->kind != DcKind::kMemory || (bitmap->selectedInto != nullptr && bitmap->selectedInto != dc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      GdiObject* old = dc->bitmap;
      SelectBitmap(*dc, bitmap);
      return old;
    }
    case GdiKind::kIcon: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) { return ReplaceColor(hdc, &DeviceContext::textColor, color); }

COLORREF SetBkColor(HDC hdc, COLORREF color) { return ReplaceColor(hdc, &DeviceContext::bkColor, color); }

COLORREF GetTextColor(HDC hdc) {
  DeviceContext* dc = FindDeviceContext(hdc);
  return dc != nullptr ? dc->textColor : CLR_INVALID;
}

COLORREF GetBkColor(HDC hdc) {
  DeviceContext* dc = FindDeviceContext(hdc);
  return dc != nullptr ? dc->bkColor : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
    return 0;
  }
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

int SetROP2(HDC hdc, int mode) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || (mode != R2_NOT && mode != R2_COPYPEN)) {
    return 0;
  }
  int old = dc->rop2;
  dc->rop2 = mode;
  return old;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) {
    return FALSE;
  }
  if (previous != nullptr) {
    *previous = dc->viewport;
  }
  // An existing application clip does not move with the viewport, since it was converted to device
  // coordinates when it was set.
  dc->viewport = POINT{ClampCoordinate(x), ClampCoordinate(y)};
  return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr) {
    return ERROR;
  }
  // The sums are made in 64 bits, so they cannot overflow before they are clamped. With viewport.x
  // 5, a left of 10 is stored as 15.
  RECT device{ClampCoordinate(int64_t{left} + dc->viewport.x), ClampCoordinate(int64_t{top} + dc->viewport.y),
              ClampCoordinate(int64_t{right} + dc->viewport.x), ClampCoordinate(int64_t{bottom} + dc->viewport.y)};
  dc->appClip = dc->hasAppClip ? RectIntersection(dc->appClip, device) : device;
  if (RectIsEmpty(dc->appClip)) {
    // hasAppClip still becomes true below, so an empty overlap blocks all drawing instead of
    // lifting the limit.
    dc->appClip = RECT{};
  }
  dc->hasAppClip = true;
  RecomputeClip(*dc);
  if (dc->clip.Empty()) {
    return NULLREGION;
  }
  // The result describes the effective clip, so a single application rectangle can still give
  // COMPLEXREGION when systemClip has several pieces.
  return dc->clip.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int SelectClipRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || region != nullptr) {
    return ERROR;
  }
  dc->hasAppClip = false;
  RecomputeClip(*dc);
  if (dc->clip.Empty()) {
    return NULLREGION;
  }
  return dc->clip.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GetDeviceCaps(HDC /*hdc*/, int index) {
  const ScreenMetrics& screen = GetScreenMetrics();
  switch (index) {
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    case BITSPIXEL: return screen.bitsPerPixel;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return screen.dpi;
    default: return 0;
  }
}

}  // namespace nubrio::platform
