#pragma once

// Device contexts: where drawing lands (a window's part of its top-level
// backing store, or the bitmap selected into a memory context), how it is
// clipped, and the drawing state (objects, colours, modes, origin).

#include <vector>

#include "platform/Types.h"
#include "platform/gdi/ClipList.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/RectMath.h"

namespace nubrio::platform {

enum class DcKind : uint8_t { kWindow, kMemory };

struct DeviceContext {
  DcKind kind = DcKind::kMemory;
  // Null when the window behind the context is gone: drawing then does
  // nothing.
  PixelBuffer* target = nullptr;
  // The window that a window context draws for.
  HWND window = nullptr;
  // Device coordinate (0, 0) in target coordinates.
  POINT origin{};
  // What the context may touch, in target coordinates, before the
  // application's own clip rectangle is applied.
  ClipList systemClip;
  // A paint context stays inside the update area it was made for (client
  // coordinates), also when its window changes while it is held.
  bool hasPaintArea = false;
  RECT paintArea{};
  bool hasAppClip = false;
  RECT appClip{};  // device coordinates
  ClipList clip;   // the effective clip, target coordinates
  POINT viewport{};

  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  GdiObject* font = nullptr;
  BitmapObject* bitmap = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;

  // Logical to target coordinates.
  [[nodiscard]] LONG TargetX(int64_t x) const { return ClampCoordinate(x + viewport.x + origin.x); }
  [[nodiscard]] LONG TargetY(int64_t y) const { return ClampCoordinate(y + viewport.y + origin.y); }
  [[nodiscard]] bool CanDraw() const { return target != nullptr && !clip.Empty(); }
};

// The live context of a handle, or null.
[[nodiscard]] DeviceContext* FindDeviceContext(HDC hdc);

// Window contexts, made by the window layer. The clip is in target
// coordinates; origin places the window's client area in the target.
[[nodiscard]] HDC CreateWindowDeviceContext(PixelBuffer* target, HWND window, POINT origin,
                                            const ClipList& clip, const RECT* paintArea);
// The live window contexts, which the window layer moves and clips again
// when their windows move, change size or are covered.
[[nodiscard]] std::vector<DeviceContext*> WindowDeviceContexts();
// Frees a context of either kind.
void DestroyDeviceContext(HDC hdc);
// Cuts every context of a window loose from its pixels when the window goes.
void DetachDeviceContexts(HWND window);
void RecomputeClip(DeviceContext& dc);

[[nodiscard]] HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
[[nodiscard]] COLORREF GetTextColor(HDC hdc);
[[nodiscard]] COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int SetROP2(HDC hdc, int mode);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
// Only the null region (no application clip) is supported.
int SelectClipRgn(HDC hdc, HRGN region);
[[nodiscard]] int GetDeviceCaps(HDC hdc, int index);

}  // namespace nubrio::platform
