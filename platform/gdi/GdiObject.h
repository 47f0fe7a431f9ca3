#pragma once

// The objects behind pen, brush, bitmap, font and icon handles. Handles are
// pointers to these, and every call checks a handle against the set of live
// objects first, so a stale or foreign handle fails instead of being used.

#include <memory>

#include "platform/Types.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

namespace nubrio::platform {

enum class GdiKind : uint8_t { kPen, kBrush, kBitmap, kFont, kIcon };

struct GdiObject {
  explicit GdiObject(GdiKind kind) : kind(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const GdiKind kind;
  bool stock = false;
  // Objects deleted while a device context still holds them are freed when
  // the last one lets go, so no context ever draws with a freed object.
  int selections = 0;
  bool deletePending = false;
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(GdiKind::kPen) {}
  int style = PS_SOLID;
  COLORREF color = 0;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(GdiKind::kBrush) {}
  bool hollow = false;
  COLORREF color = 0;
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(GdiKind::kBitmap) {}
  std::unique_ptr<PixelBuffer> pixels;
  // A bitmap can be selected into one memory context at a time.
  DeviceContext* selectedInto = nullptr;
};

// Takes ownership and returns the handle; null when memory runs out.
[[nodiscard]] GdiObject* RegisterGdiObject(std::unique_ptr<GdiObject> object);
// The live object of a handle, or null when the handle is stale or of
// another kind.
[[nodiscard]] GdiObject* FindGdiObject(HGDIOBJ handle);
[[nodiscard]] PenObject* FindPen(HGDIOBJ handle);
[[nodiscard]] BrushObject* FindBrush(HGDIOBJ handle);
[[nodiscard]] BitmapObject* FindBitmap(HGDIOBJ handle);

// Selection bookkeeping for device contexts.
void RetainSelection(GdiObject* object);
void ReleaseSelection(GdiObject* object);

// The default bitmap of a fresh memory context (1 by 1, shared).
[[nodiscard]] BitmapObject* DefaultBitmap();

[[nodiscard]] HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ handle);
[[nodiscard]] HPEN CreatePen(int style, int width, COLORREF color);
[[nodiscard]] HBRUSH CreateSolidBrush(COLORREF color);

}  // namespace nubrio::platform
