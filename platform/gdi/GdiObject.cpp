/*
 * Owns the drawing objects in one registry, keyed by the address that serves as the handle. The
 * creators fill in an object and pass it to RegisterGdiObject, and the Find functions turn a
 * handle back into a pointer, or null when it is unknown or of another kind than asked for.
 * DeleteObject and ReleaseSelection share the job of freeing: whichever comes last, the delete or
 * the final release, destroys the object.
 */
#include "platform/gdi/GdiObject.h"

#include <new>
#include <unordered_map>

#include "platform/gdi/StockFont.h"

namespace nubrio::platform {

namespace {

std::unordered_map<GdiObject*, std::unique_ptr<GdiObject>>& LiveObjects() {
  static auto* objects = new std::unordered_map<GdiObject*, std::unique_ptr<GdiObject>>();
  return *objects;
}

void Destroy(GdiObject* object) { LiveObjects().erase(object); }

GdiObject* MakeStockBrush(bool hollow, COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  // The stock mark makes DeleteObject leave the shared brush alone.
  brush->stock = true;
  brush->hollow = hollow;
  brush->color = color;
  return RegisterGdiObject(std::move(brush));
}

GdiObject* MakeStockPen(int style, COLORREF color) {
  auto pen = std::make_unique<PenObject>();
  pen->stock = true;
  pen->style = style;
  pen->color = color;
  return RegisterGdiObject(std::move(pen));
}

}  // namespace

GdiObject* RegisterGdiObject(std::unique_ptr<GdiObject> object) {
  if (object == nullptr) {
    return nullptr;
  }
  // The address is taken first, because the move leaves object empty.
  GdiObject* handle = object.get();
  LiveObjects().emplace(handle, std::move(object));
  return handle;
}

GdiObject* FindGdiObject(HGDIOBJ handle) {
  if (handle == nullptr) {
    return nullptr;
  }
  // The handle is only compared as a key, not followed, so one whose object was freed can be
  // looked up without reading freed memory.
  auto found = LiveObjects().find(handle);
  return found == LiveObjects().end() ? nullptr : found->second.get();
}

PenObject* FindPen(HGDIOBJ handle) {
  GdiObject* object = FindGdiObject(handle);
  return object != nullptr && object->kind == GdiKind::kPen ? static_cast<PenObject*>(object) : nullptr;
}

BrushObject* FindBrush(HGDIOBJ handle) {
  GdiObject* object = FindGdiObject(handle);
  return object != nullptr && object->kind == GdiKind::kBrush ? static_cast<BrushObject*>(object) : nullptr;
}

BitmapObject* FindBitmap(HGDIOBJ handle) {
  GdiObject* object = FindGdiObject(handle);
  return object != nullptr && object->kind == GdiKind::kBitmap ? static_cast<BitmapObject*>(object) : nullptr;
}

void RetainSelection(GdiObject* object) {
  if (object != nullptr) {
    ++object->selections;
  }
}

void ReleaseSelection(GdiObject* object) {
  if (object == nullptr) {
    return;
  }
  --object->selections;
  // A pen selected into two contexts and then deleted goes from 2 to 1 to 0 here, and only the
  // second release frees it. Callers must not use the object afterwards.
  if (object->selections <= 0 && object->deletePending) {
    Destroy(object);
  }
}

BitmapObject* DefaultBitmap() {
  // Made on first use and then shared: each new memory context starts with this single pixel as
  // its target.
  static BitmapObject* bitmap = [] {
    auto object = std::make_unique<BitmapObject>();
    object->stock = true;
    object->pixels = PixelBuffer::Create(1, 1, PixelFormat::kXrgb32, true);
    return static_cast<BitmapObject*>(RegisterGdiObject(std::move(object)));
  }();
  return bitmap;
}

HGDIOBJ GetStockObject(int index) {
  // Built on the first call. The order must match the values of the stock constants, since index
  // picks the entry directly.
  static GdiObject* const kStock[] = {
      MakeStockBrush(false, RGB(255, 255, 255)),  // WHITE_BRUSH
      MakeStockBrush(false, RGB(192, 192, 192)),  // LTGRAY_BRUSH
      MakeStockBrush(false, RGB(128, 128, 128)),  // GRAY_BRUSH
      MakeStockBrush(false, RGB(64, 64, 64)),     // DKGRAY_BRUSH
      MakeStockBrush(false, RGB(0, 0, 0)),        // BLACK_BRUSH
      MakeStockBrush(true, 0),                    // NULL_BRUSH
      MakeStockPen(PS_SOLID, RGB(255, 255, 255)), // WHITE_PEN
      MakeStockPen(PS_SOLID, RGB(0, 0, 0)),       // BLACK_PEN
      MakeStockPen(PS_NULL, 0),                   // NULL_PEN
  };
  if (index >= 0 && index < static_cast<int>(std::size(kStock))) {
    return kStock[index];
  }
  if (index == SYSTEM_FONT) {
    return StockSystemFont();
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = FindGdiObject(handle);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (object->stock) {
    return TRUE;
  }
  // A context still points at the object, so it is only marked; ReleaseSelection frees it once the
  // count reaches zero, and SelectObject refuses it until then.
  if (object->selections > 0) {
    object->deletePending = true;
    return TRUE;
  }
  Destroy(object);
  return TRUE;
}

// Pens are one pixel wide: the reader draws with no other width.
HPEN CreatePen(int style, int /*width*/, COLORREF color) {
  auto pen = std::unique_ptr<PenObject>(new (std::nothrow) PenObject());
  if (pen == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Any style other than PS_NULL becomes PS_SOLID.
  pen->style = style == PS_NULL ? PS_NULL : PS_SOLID;
  pen->color = color & 0xFFFFFFu;
  return RegisterGdiObject(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::unique_ptr<BrushObject>(new (std::nothrow) BrushObject());
  if (brush == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  brush->color = color & 0xFFFFFFu;
  return RegisterGdiObject(std::move(brush));
}

}  // namespace nubrio::platform
