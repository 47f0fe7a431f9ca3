// Bitmaps: blits (plain, rotated, stretched, keyed), icons, pictures, the
// screen saved under popups, and DIBs of the device's depth.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gui/image/GifImage.h"
#include "gui/surface/DrawingSurface.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ScreenMetrics.h"

namespace nubrio {

using namespace platform;

namespace {

// Rows rotated at a time. It bounds the temporary DIB whatever the height: a destination 1000 wide
// needs at most 1000 * 32 * 4 = 128000 bytes.
constexpr std::int32_t kRotationStrip = 32;
constexpr std::uint32_t kPlacementCentred = 2;

}  // namespace

// Copies without marking the area dirty, unlike the picture methods below; a caller that needs the
// scroller or redirect target to know must call InvalidateRect itself.
void DrawingSurface::BlitBitmap(const GdiBitmapDc& source, const Point& from, const Rect& to) {
  if (m_currentDc == nullptr || source.dc == nullptr) {
    return;
  }
  BitBlt(m_currentDc, to.x, to.y, to.width, to.height, source.dc, from.x, from.y, SRCCOPY);
}

void DrawingSurface::BlitBetween(const GdiBitmapDc& destination, const GdiBitmapDc& source, const Point& from,
                                 const Rect& rect) {
  if (destination.dc == nullptr || source.dc == nullptr) {
    return;
  }
  BitBlt(destination.dc, rect.x, rect.y, rect.width, rect.height, source.dc, from.x, from.y, SRCCOPY);
}

// Works backwards: for each destination pixel it computes the source pixel that lands there, so
// the result has no gaps. The rows are built in a strip DIB and blitted strip by strip. Turn
// values above 3 are treated as a plain copy.
void DrawingSurface::BlitRotated(const GdiBitmapDc& source, const Point& from, const Rect& to,
                                 std::uint32_t rotation) {
  if (rotation == 0 || rotation == 255 || rotation > 3) {
    BlitBitmap(source, from, to);
    return;
  }
  // Pixels are read straight from the bitmap object rather than through its device context, so a
  // bitmap without a pixel buffer draws nothing.
  BitmapObject* bitmap = FindBitmap(source.bitmap);
  if (m_currentDc == nullptr || source.dc == nullptr || bitmap == nullptr || bitmap->pixels == nullptr ||
      to.IsEmpty()) {
    return;
  }
  const PixelBuffer& pixels = *bitmap->pixels;
  // The source area that lands on the destination: its sides are exchanged
  // by the quarter turns.
  const std::int32_t sourceWidth = rotation == 3 ? to.width : to.height;
  const std::int32_t sourceHeight = rotation == 3 ? to.height : to.width;
  BITMAPINFO info;
  info.bmiHeader.biWidth = to.width;
  // A negative height makes the DIB top-down, so row y in memory is row y of the strip. At 32 bits
  // a pixel the rows need no padding, and to.width words is the exact stride.
  info.bmiHeader.biHeight = -std::min(kRotationStrip, to.height);
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC stripDc = CreateCompatibleDC(m_currentDc);
  HBITMAP strip = stripDc != nullptr ? CreateDIBSection(stripDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (strip == nullptr) {
    if (stripDc != nullptr) {
      DeleteDC(stripDc);
    }
    return;
  }
  HGDIOBJ previous = SelectObject(stripDc, strip);
  auto* out = static_cast<std::uint32_t*>(bits);
  const std::int32_t rowWords = to.width;
  for (std::int32_t top = 0; top < to.height; top += kRotationStrip) {
    // The last strip may be shorter: a height of 70 gives strips of 32, 32 and 6 rows.
    const std::int32_t rows = std::min(kRotationStrip, to.height - top);
    for (std::int32_t y = 0; y < rows; ++y) {
      for (std::int32_t x = 0; x < to.width; ++x) {
        const std::int32_t dy = top + y;
        // Held in 64 bits so that adding the source origin cannot overflow before the range check.
        std::int64_t sx = 0;
        std::int64_t sy = 0;
        // For a destination 2 wide and 3 high the source area is 3 by 2. Destination pixel (0, 0)
        // then reads source (0, 1), the bottom left corner, for a right turn, and (2, 0), the top
        // right corner, for a left turn.
        if (rotation == 1) {  // a quarter turn right
          sx = dy;
          sy = sourceHeight - 1 - x;
        } else if (rotation == 2) {  // a quarter turn left
          sx = sourceWidth - 1 - dy;
          sy = x;
        } else {
          sx = sourceWidth - 1 - x;
          sy = sourceHeight - 1 - dy;
        }
        sx += from.x;
        sy += from.y;
        // Destination pixels whose source falls outside the bitmap become 0, which is black,
        // instead of reading beyond the buffer.
        bool inside = sx >= 0 && sy >= 0 && sx < pixels.Width() && sy < pixels.Height();
        out[static_cast<std::size_t>(y) * rowWords + x] =
            inside ? pixels.ReadPixel(static_cast<int>(sx), static_cast<int>(sy)) : 0;
      }
    }
    BitBlt(m_currentDc, to.x, to.y + top, to.width, rows, stripDc, 0, 0, SRCCOPY);
  }
  // The strip must leave the device context before it can be deleted.
  SelectObject(stripDc, previous);
  DeleteObject(strip);
  DeleteDC(stripDc);
}

void DrawingSurface::StretchBlit(const GdiBitmapDc& source, const Rect& from, const Rect& to) {
  if (m_currentDc == nullptr || source.dc == nullptr) {
    return;
  }
  platform::StretchBlt(m_currentDc, to.x, to.y, to.width, to.height, source.dc, from.x, from.y, from.width,
                       from.height, SRCCOPY);
}

void DrawingSurface::TransparentBlit(const GdiBitmapDc& source, const Rect& from, const Rect& to, RgbColor key) {
  if (m_currentDc == nullptr || source.dc == nullptr) {
    return;
  }
  // The mask drops the top byte, which in an RgbColor can hold a marker such as the one in
  // kUnsetColor, and leaves a plain 24-bit colour.
  TransparentImage(m_currentDc, to.x, to.y, to.width, to.height, source.dc, from.x, from.y, from.width, from.height,
                   key.value & 0xFFFFFF);
}

// The bitmap stays the caller's: it is selected into a temporary device context and taken out
// again, not deleted. GDI lets a bitmap be selected into one device context at a time, so it must
// not be selected elsewhere during the call.
void DrawingSurface::DrawStretchedBitmap(HBITMAP bitmap, const Size& sourceSize, const Rect& to, const Rect& clip) {
  if (m_currentDc == nullptr || bitmap == nullptr) {
    return;
  }
  HDC memory = CreateCompatibleDC(m_currentDc);
  if (memory == nullptr) {
    return;
  }
  HGDIOBJ previous = SelectObject(memory, bitmap);
  Rect savedClip = m_clip;
  IntersectClip(clip);
  platform::StretchBlt(m_currentDc, to.x, to.y, to.width, to.height, memory, 0, 0, sourceSize.width,
                       sourceSize.height, SRCCOPY);
  ResetClip();
  // Puts the earlier clip back. m_clip includes the viewport origin while IntersectClip takes a
  // rect relative to it, hence the subtraction: with the origin at x 100, a saved clip at x 120 is
  // passed as 20. An unbounded clip needs nothing after ResetClip.
  if (!(savedClip.width >= kUnboundedExtent)) {
    Rect local = savedClip;
    local.x -= m_viewport.x;
    local.y -= m_viewport.y;
    IntersectClip(local);
  }
  SelectObject(memory, previous);
  DeleteDC(memory);
  InvalidateRect(&to);
}

void DrawingSurface::DrawTransparentBitmap(const GdiBitmapDc& holder, const Rect& to, RgbColor key) {
  BitmapObject* bitmap = FindBitmap(holder.bitmap);
  if (m_currentDc == nullptr || holder.dc == nullptr || bitmap == nullptr || bitmap->pixels == nullptr) {
    return;
  }
  // Must come before the keyed copy, because pixels of the key colour are left out and show
  // whatever is already there.
  FillBackground(to);
  TransparentImage(m_currentDc, to.x, to.y, to.width, to.height, holder.dc, 0, 0, bitmap->pixels->Width(),
                   bitmap->pixels->Height(), key.value & 0xFFFFFF);
  InvalidateRect(&to);
}

void DrawingSurface::DrawIcon(const Rect& rect, const Rect& clip, HICON icon, const Size& iconSize) {
  if (m_currentDc == nullptr || icon == nullptr) {
    return;
  }
  Size size = iconSize;
  size.ShrinkToFit(Size{rect.width, rect.height}, true);
  // Centres the icon in the rect: one 32 wide in a rect 40 wide starts 4 pixels in.
  Rect placed{rect.x + (rect.width - size.width) / 2, rect.y + (rect.height - size.height) / 2, size.width,
              size.height};
  // The clip only decides whether to draw at all; an icon that overlaps it partly is passed whole
  // to DrawIconEx.
  if (!placed.Intersects(clip)) {
    return;
  }
  DrawIconEx(m_currentDc, placed.x, placed.y, icon, size.width, size.height, 0, nullptr, DI_NORMAL);
  InvalidateRect(&placed);
}

// Decodes into a temporary 8-bit DIB, then blits or stretches that to the surface. The result
// tells whether decoding succeeded, so a picture lying wholly outside the clip still returns true.
bool DrawingSurface::DrawGifPicture(const Rect& rect, const Rect& clip, const std::uint8_t* data,
                                    std::uint32_t length, std::uint32_t placement) {
  if (m_currentDc == nullptr || rect.IsEmpty()) {
    return false;
  }
  GifImage image;
  if (image.Init(data, length, true) != 0 || !image.IsValid()) {
    return false;
  }
  // A reduction is done by the decoder; anything larger is stretched. A
  // centred picture keeps its own size and is cut to the rect.
  const bool centred = placement == kPlacementCentred;
  // Each side is limited on its own: a 200 by 150 picture in a rect 100 by 300 is decoded at 100
  // by 150, then stretched to 100 by 300 below.
  const std::int32_t width = centred ? image.Width() : std::min<std::int32_t>(rect.width, image.Width());
  const std::int32_t height = centred ? image.Height() : std::min<std::int32_t>(rect.height, image.Height());
  if (image.SetScale(static_cast<std::uint16_t>(width), image.Width(), static_cast<std::uint16_t>(height),
                     image.Height()) != 0) {
    return false;
  }
  BITMAPINFO info;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biBitCount = 8;
  info.bmiHeader.biClrUsed = image.PaletteCount();
  image.GetPaletteQuads(reinterpret_cast<std::uint8_t*>(info.bmiColors));
  // Transparency is settled in the palette: the transparent entry takes the background colour, so
  // a plain copy is enough later. The surface's back colour comes first, then the page's, then
  // white. This must happen before CreateDIBSection, which takes its colour table from info.
  if (image.TransparentIndex() < image.PaletteCount()) {
    RgbColor fill = !m_backColor.IsNone() && m_backColor.value != kUnsetColor ? m_backColor
                    : !m_pageBackColor.IsNone()                               ? m_pageBackColor
                                                                              : RgbColor{0xFFFFFF};
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    fill.Get(red, green, blue);
    info.bmiColors[image.TransparentIndex()] = RGBQUAD{blue, green, red, 0};
  }
  GdiBitmapDc picture;
  void* bits = nullptr;
  picture.dc = CreateCompatibleDC(m_currentDc);
  picture.bitmap = picture.dc != nullptr ? CreateDIBSection(picture.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                                         : nullptr;
  if (picture.bitmap == nullptr) {
    picture.Free();
    return false;
  }
  picture.previous = SelectObject(picture.dc, picture.bitmap);
  // DIB rows are padded to four bytes: a width of 13 gives a stride of 16.
  const auto stride = static_cast<std::uint32_t>((width + 3) & ~3);
  image.SetOptions(true, true, false, false);
  // The decoder writes directly into the DIB's memory, so its stride and top-down row order must
  // match the header above.
  bool ok = image.SetOutput(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 8,
                            static_cast<std::uint8_t*>(bits), stride, nullptr, nullptr, true) &&
            image.Decode(0, 0) == 0;
  if (ok) {
    Rect target = rect;
    if (centred || (width == rect.width && height == rect.height)) {
      Rect placed{rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height};
      Rect inside;
      Rect visible;
      if (placed.Intersect(rect, inside) && inside.Intersect(clip, visible)) {
        // The source offset skips what is cut off. A centred picture 200 wide in a rect 100 wide
        // at x 10 is placed at -40; if the clip hides nothing, x 10 shows source column 50.
        BitBlt(m_currentDc, visible.x, visible.y, visible.width, visible.height, picture.dc, visible.x - placed.x,
               visible.y - placed.y, SRCCOPY);
      }
    } else {
      Rect savedClip = m_clip;
      IntersectClip(clip);
      platform::StretchBlt(m_currentDc, rect.x, rect.y, rect.width, rect.height, picture.dc, 0, 0, width, height,
                           SRCCOPY);
      ResetClip();
      // The same restoring of the clip as in DrawStretchedBitmap.
      if (savedClip.width < kUnboundedExtent) {
        Rect local = savedClip;
        local.x -= m_viewport.x;
        local.y -= m_viewport.y;
        IntersectClip(local);
      }
    }
    InvalidateRect(&target);
  }
  picture.Free();
  return ok;
}

// Whatever the holder kept is freed first, even when the call then fails, and a failure leaves it
// freed.
bool DrawingSurface::SaveScreen(GdiBitmapDc& holder, const Rect& rect) {
  holder.Free();
  if (m_currentDc == nullptr || rect.IsEmpty()) {
    return false;
  }
  holder.dc = CreateCompatibleDC(m_currentDc);
  holder.bitmap = holder.dc != nullptr ? CreateCompatibleBitmap(m_currentDc, rect.width, rect.height) : nullptr;
  if (holder.bitmap == nullptr) {
    holder.Free();
    return false;
  }
  holder.previous = SelectObject(holder.dc, holder.bitmap);
  if (!BitBlt(holder.dc, 0, 0, rect.width, rect.height, m_currentDc, rect.x, rect.y, SRCCOPY)) {
    holder.Free();
    return false;
  }
  return true;
}

bool DrawingSurface::RestoreScreen(GdiBitmapDc& holder, const Rect& rect, bool free) {
  bool ok = m_currentDc != nullptr && !holder.IsEmpty() &&
            BitBlt(m_currentDc, rect.x, rect.y, rect.width, rect.height, holder.dc, 0, 0, SRCCOPY);
  // Freed even when the copy back failed, so with free set there is no second attempt.
  if (free) {
    holder.Free();
  }
  if (ok) {
    InvalidateRect(&rect);
  }
  return ok;
}

HBITMAP DrawingSurface::CreateDeviceDib(const Size& size, void** bits) {
  const int depth = GetScreenMetrics().bitsPerPixel;
  BITMAPINFO info;
  // A side of zero or less is raised to 1, because a DIB section cannot have an empty side.
  info.bmiHeader.biWidth = std::max(size.width, 1);
  info.bmiHeader.biHeight = -std::max(size.height, 1);
  info.bmiHeader.biBitCount = static_cast<WORD>(depth);
  UINT usage = DIB_RGB_COLORS;
  if (depth == 16) {
    // Without masks a 16-bit DIB means five bits per colour; these give green six (5-6-5). The
    // three masks take the place of the first colour table entries.
    info.bmiHeader.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.bmiColors, masks, sizeof masks);
  } else if (depth == 8) {
    usage = DIB_PAL_COLORS;
  }
  return CreateDIBSection(m_currentDc, &info, usage, bits, nullptr, 0);
}

// With no current device context, CreateCompatibleDC(nullptr) still gives one that matches the
// screen, so this also works outside an update. On success the holder owns both the device context
// and the bitmap.
bool DrawingSurface::CreateDeviceDibHolder(GdiBitmapDc& holder, const Size& size) {
  holder.Free();
  holder.dc = CreateCompatibleDC(m_currentDc);
  void* bits = nullptr;
  holder.bitmap = holder.dc != nullptr ? CreateDeviceDib(size, &bits) : nullptr;
  if (holder.bitmap == nullptr) {
    holder.Free();
    return false;
  }
  holder.previous = SelectObject(holder.dc, holder.bitmap);
  return true;
}

}  // namespace nubrio
