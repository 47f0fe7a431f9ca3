/*
 * Decodes pictures through the system's COM imaging library, reached by loading Ole32 at run time.
 * The constructor finds the three COM functions and initializes COM; Decode makes the image object
 * from the source's bytes; the two drawing methods then paint that object and answer false while
 * there is none. COM must stay initialized and the library loaded for as long as the image lives.
 */
#include "gui/image/DecodedImage.h"

#include "gui/dialog/SystemUtilities.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/surface/GdiBitmapDc.h"
#include "platform/gdi/Gdi.h"
#include "platform/shell/Modules.h"

namespace nubrio {

using namespace platform;

DecodedImage::DecodedImage(PictureSource* source) : Picture(source) {
  m_library = LoadLibraryW(u"Ole32.dll");
  if (m_library != nullptr) {
    m_initialize = reinterpret_cast<CoInitializeExProc>(GetProcAddressW(m_library, u"CoInitializeEx"));
    m_uninitialize = reinterpret_cast<CoUninitializeProc>(GetProcAddressW(m_library, u"CoUninitialize"));
    m_create = reinterpret_cast<CoCreateInstanceProc>(GetProcAddressW(m_library, u"CoCreateInstance"));
    // All three functions are needed, so a partial set is dropped. Later code can then test one
    // pointer and rely on the others.
    if (m_initialize == nullptr || m_uninitialize == nullptr || m_create == nullptr) {
      FreeLibrary(m_library);
      m_library = nullptr;
      m_initialize = nullptr;
      m_uninitialize = nullptr;
      m_create = nullptr;
    } else {
      m_initialize(nullptr, 0);
    }
  }
  // The image decompression library of systems before version 5 does not
  // exist here, so without Ole32 nothing decodes.
}

DecodedImage::~DecodedImage() {
  // The order matters: the image is a COM object and must go before COM is shut down, and the
  // shutdown function lives in the library that is freed last.
  if (m_image != nullptr) {
    m_image->Release();
  }
  if (m_uninitialize != nullptr) {
    m_uninitialize();
  }
  if (m_library != nullptr) {
    FreeLibrary(m_library);
  }
}

bool DecodedImage::Decode(std::uint32_t kind) {
  // A kind meant for another decoder is refused before the source is touched, so the source is
  // still there for a different attempt.
  if (kind != 0 && kind != kPlatformDecoded) {
    return false;
  }
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (!MapData(data, size)) {
    ReleaseSource();
    return false;
  }
  // Clears the format and size first, so a failed decode does not leave earlier ones standing.
  SetDecoded(0, Size{});
  void* made = nullptr;
  if (m_create != nullptr && SUCCEEDED(m_create(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &made)) &&
      made != nullptr) {
    auto* factory = static_cast<IImagingFactory*>(made);
    IImage* image = nullptr;
    // The disposal flag leaves the buffer to this side, which unmaps it below.
    if (SUCCEEDED(factory->CreateImageFromBuffer(data, size, BufferDisposalFlagNone, &image)) && image != nullptr) {
      ImageInfo info;
      if (SUCCEEDED(image->GetImageInfo(&info))) {
        // The reference passes to m_image only once the size is known; otherwise it is released at
        // once. The factory is released in either case.
        m_image = image;
        SetDecoded(kFormatDecoded, Size{static_cast<std::int32_t>(info.Width), static_cast<std::int32_t>(info.Height)});
      } else {
        image->Release();
      }
    }
    factory->Release();
  }
  UnmapData(data, size);
  if (m_image == nullptr) {
    ReleaseSource();
    return false;
  }
  return true;
}

// The picture blends over what the surface holds, so it draws inside the
// surface's own clip and origin, and marks what it covered for the flush.
bool DecodedImage::Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) {
  if (m_image == nullptr || rect.IsEmpty()) {
    return false;
  }
  DrawingSurface* target = surface.BeginUpdate(false);
  HDC hdc = target != nullptr ? target->GetCurrentDc() : nullptr;
  bool drawn = false;
  // The saved state brings the surface's clip back after the drawing, so the narrowed clip does
  // not affect later output.
  if (hdc != nullptr && target->PushState()) {
    // Without a clip, the target rectangle itself bounds the drawing.
    target->IntersectClip(clip != nullptr ? *clip : rect);
    const RECT to{rect.x, rect.y, static_cast<LONG>(rect.Right()), static_cast<LONG>(rect.Bottom())};
    // A null source rectangle draws the whole picture, scaled to the target rectangle.
    drawn = SUCCEEDED(m_image->Draw(hdc, &to, nullptr));
    target->PopState();
    if (drawn) {
      target->InvalidateRect(&rect);
    }
  }
  // Balances BeginUpdate on each path, even when no target or device context was available.
  surface.EndUpdate();
  return drawn;
}

// Paints the picture at its natural size into a memory bitmap. On success the context and bitmap
// stay in the target for the caller; on failure the target is left freed.
bool DecodedImage::RenderToDC(DrawingSurface& surface, GdiBitmapDc& target) {
  Size size;
  bool widthKnown = false;
  bool heightKnown = false;
  if (m_image == nullptr || !GetNaturalSize(size, widthKnown, heightKnown) || size.width <= 0 || size.height <= 0) {
    return false;
  }
  // Lets go of what the target held from an earlier call before its handles are overwritten.
  target.Free();
  DrawingSurface* screen = surface.BeginUpdate(false);
  // The surface serves only as the model for the new context, which is why its update ends before
  // any drawing. A null model gives a context compatible with the screen.
  target.dc = CreateCompatibleDC(screen != nullptr ? screen->GetCurrentDc() : nullptr);
  target.bitmap = target.dc != nullptr ? CreateCompatibleBitmap(target.dc, size.width, size.height) : nullptr;
  surface.EndUpdate();
  if (target.bitmap == nullptr) {
    target.Free();
    return false;
  }
  // The bitmap the context came with is remembered, because GDI wants it selected back before the
  // new one is deleted.
  target.previous = SelectObject(target.dc, target.bitmap);
  // Transparent parts show white, as the picture views' background.
  const RECT to{0, 0, size.width, size.height};
  FillRect(target.dc, &to, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (!SUCCEEDED(m_image->Draw(target.dc, &to, nullptr))) {
    target.Free();
    return false;
  }
  return true;
}

}  // namespace nubrio
