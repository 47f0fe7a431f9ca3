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
  if (kind != 0 && kind != kPlatformDecoded) {
    return false;
  }
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (!MapData(data, size)) {
    return false;
  }
  m_natural = Size{};
  bool decoded = false;
  void* made = nullptr;
  if (m_create != nullptr && SUCCEEDED(m_create(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &made)) &&
      made != nullptr) {
    auto* factory = static_cast<IImagingFactory*>(made);
    IImage* image = nullptr;
    if (SUCCEEDED(factory->CreateImageFromBuffer(data, size, BufferDisposalFlagNone, &image)) && image != nullptr) {
      ImageInfo info;
      if (SUCCEEDED(image->GetImageInfo(&info))) {
        m_image = image;
        m_natural = Size{static_cast<std::int32_t>(info.Width), static_cast<std::int32_t>(info.Height)};
        decoded = true;
      } else {
        image->Release();
      }
    }
    factory->Release();
  }
  UnmapData(data, size);
  if (!decoded) {
    ReleaseSource();
    return false;
  }
  return true;
}

bool DecodedImage::Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) {
  if (m_image == nullptr) {
    return false;
  }
  DrawingSurface* target = surface.BeginUpdate(false);
  if (target == nullptr) {
    return false;
  }
  const Rect area = clip != nullptr ? *clip : rect;
  HDC hdc = target->GetCurrentDc();
  const int saved = IntersectClipRect(hdc, area.x, area.y, area.x + area.width, area.y + area.height);
  const RECT to{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  m_image->Draw(hdc, &to, nullptr);
  (void)saved;
  SelectClipRgn(hdc, nullptr);
  target->EndUpdate();
  return true;
}

bool DecodedImage::GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) {
  size = m_natural;
  widthKnown = true;
  heightKnown = true;
  return m_image != nullptr;
}

bool DecodedImage::RenderToDC(DrawingSurface& surface, GdiBitmapDc& target) {
  if (m_image == nullptr) {
    return false;
  }
  target.dc = CreateCompatibleDC(surface.GetCurrentDc());
  target.bitmap = target.dc != nullptr ? CreateCompatibleBitmap(target.dc, m_natural.width, m_natural.height) : nullptr;
  if (target.bitmap == nullptr) {
    target.Free();
    return false;
  }
  target.previous = SelectObject(target.dc, target.bitmap);
  const RECT to{0, 0, m_natural.width, m_natural.height};
  RECT all = to;
  FillRect(target.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  return SUCCEEDED(m_image->Draw(target.dc, &to, nullptr));
}

}  // namespace nubrio
