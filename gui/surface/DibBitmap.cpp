/*
 * Turns encoded pictures into screen-compatible GDI bitmaps and makes reduced copies of such
 * bitmaps. The create calls drop the former bitmap, then map the data just for the length of
 * Decode, unless the source or picture supplies its own pixels. Decode has the GIF decoder pass
 * each row to RowSink, which copies it into a one-row 8-bit DIB and blits that into the final
 * bitmap. The row members are live only while Decode runs.
 */
#include "gui/surface/DibBitmap.h"

#include <algorithm>
#include <cstring>

#include "gui/image/GifImage.h"
#include "gui/image/Picture.h"
#include "gui/image/PictureSource.h"
#include "gui/surface/DrawingSurface.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"

namespace nubrio {

using namespace platform;

bool MemoryBitmap::CreateScaled(const GdiBitmapDc& source, const Size& sourceSize, const Size& targetSize) {
  Free();
  // Only reduction is allowed: 200x100 may become 100x50, but 250x50 is refused for its width
  // although its height fits.
  if (source.IsEmpty() || targetSize.width <= 0 || targetSize.height <= 0 || targetSize.width > sourceSize.width ||
      targetSize.height > sourceSize.height) {
    return false;
  }
  m_holder.dc = CreateCompatibleDC(source.dc);
  // The bitmap is made to match the source's context, because a new memory context holds a 1x1
  // monochrome bitmap and a bitmap compatible with it would be monochrome too.
  m_holder.bitmap = m_holder.dc != nullptr ? CreateCompatibleBitmap(source.dc, targetSize.width, targetSize.height)
                                           : nullptr;
  if (m_holder.bitmap == nullptr) {
    Free();
    return false;
  }
  m_holder.previous = SelectObject(m_holder.dc, m_holder.bitmap);
  if (!StretchBlt(m_holder.dc, 0, 0, targetSize.width, targetSize.height, source.dc, 0, 0, sourceSize.width,
                  sourceSize.height, SRCCOPY)) {
    Free();
    return false;
  }
  m_size = targetSize;
  return true;
}

void DibBitmap::Free() {
  m_image.Free();
  m_scaled.Free();
  m_size = Size{};
}

void DibBitmap::RowSink(void* context, const std::uint8_t* indexRow, std::int16_t count, std::int16_t row,
                        const void* /*paletteMap*/) {
  auto* self = static_cast<DibBitmap*>(context);
  if (indexRow == nullptr || count <= 0 || self->m_rowPixels == nullptr) {
    return;
  }
  // The one-row DIB is as wide as the picture, whatever the row claims.
  std::int32_t width = std::min<std::int32_t>(count, self->m_rowWidth);
  std::memcpy(self->m_rowPixels, indexRow, static_cast<std::size_t>(width));
  // The blit translates palette indexes to colours through the DIB's own colour table. The row
  // number is the target's y, so rows need not arrive from top to bottom.
  BitBlt(self->m_image.dc, 0, row, width, 1, self->m_row.dc, 0, 0, SRCCOPY);
}

bool DibBitmap::CreateFromGif(PictureSource* source) {
  Free();
  if (source == nullptr) {
    return false;
  }
  // This is success without a bitmap: m_size stays zero, and the caller can't take true to mean
  // that pixels exist.
  if (source->ServesPicture()) {
    return true;
  }
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (!source->Map(data, size)) {
    return false;
  }
  bool decoded = Decode(data, size);
  source->Unmap(data, size);
  if (!decoded) {
    Free();
  }
  return decoded;
}

bool DibBitmap::CreateFromPicture(Picture& picture) {
  Free();
  // A picture the platform decoded has its pixels already: it draws them
  // into the bitmap, and its data is nothing the GIF decoder reads.
  if (picture.RenderToDC(m_surface, m_image)) {
    bool widthKnown = false;
    bool heightKnown = false;
    (void)picture.GetNaturalSize(m_size, widthKnown, heightKnown);
    return true;
  }
  if (picture.Format() == Picture::kFormatDecoded) {
    return false;
  }
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (!picture.MapData(data, size)) {
    return false;
  }
  bool decoded = Decode(data, size);
  picture.UnmapData(data, size);
  if (!decoded) {
    Free();
  }
  return decoded;
}

bool DibBitmap::Decode(const std::uint8_t* data, std::uint32_t size) {
  GifImage image;
  if (image.Init(data, size, true) != 0 || !image.IsValid()) {
    return false;
  }
  const Size pictureSize{image.Width(), image.Height()};
  // From here on failures fall through instead of returning, so that EndUpdate and the release of
  // the row below are reached in each case.
  DrawingSurface* surface = m_surface.BeginUpdate(false);
  HDC screen = surface != nullptr ? surface->GetCurrentDc() : nullptr;
  bool ok = false;
  if (screen != nullptr) {
    BITMAPINFO info;
    info.bmiHeader.biWidth = pictureSize.width;
    // One row is reused for the whole picture: 640x480 needs a buffer of 640 bytes instead of
    // 307200.
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biClrUsed = image.PaletteCount();
    image.GetPaletteQuads(reinterpret_cast<std::uint8_t*>(info.bmiColors));
    void* bits = nullptr;
    m_row.dc = CreateCompatibleDC(screen);
    m_row.bitmap = m_row.dc != nullptr ? CreateDIBSection(m_row.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                                       : nullptr;
    m_image.dc = m_row.bitmap != nullptr ? CreateCompatibleDC(screen) : nullptr;
    m_image.bitmap =
        m_image.dc != nullptr ? CreateCompatibleBitmap(screen, pictureSize.width, pictureSize.height) : nullptr;
    // Each handle above is made only if the one before it exists, so this single test covers all
    // four.
    if (m_image.bitmap != nullptr) {
      m_row.previous = SelectObject(m_row.dc, m_row.bitmap);
      m_image.previous = SelectObject(m_image.dc, m_image.bitmap);
      m_rowPixels = static_cast<std::uint8_t*>(bits);
      m_rowWidth = pictureSize.width;
      image.SetOptions(true, true, false, false);
      // No output buffer is given; the decoded rows reach the bitmap through RowSink, with this
      // object as its context.
      ok = image.SetOutput(image.Width(), image.Height(), 8, nullptr, 0, &DibBitmap::RowSink, this, true) &&
           image.Decode(0, 0) == 0;
    }
  }
  m_surface.EndUpdate();
  // The row's pixels belong to its DIB section and go with it, so the pointer is cleared as well.
  // After a failure a partly made m_image remains, which both callers free.
  m_row.Free();
  m_rowPixels = nullptr;
  m_rowWidth = 0;
  if (ok) {
    m_size = pictureSize;
  }
  return ok;
}

}  // namespace nubrio
