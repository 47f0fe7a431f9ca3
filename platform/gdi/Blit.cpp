#include "platform/gdi/Blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelColor.h"
#include "platform/gdi/RectMath.h"

namespace nubrio::platform {

namespace {

struct Contexts {
  DeviceContext* dest = nullptr;
  DeviceContext* source = nullptr;
};

[[nodiscard]] bool FindPair(HDC dest, HDC source, Contexts& out) {
  out.dest = FindDeviceContext(dest);
  out.source = FindDeviceContext(source);
  if (out.dest == nullptr || out.source == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

// A copy inside one buffer of whole-byte pixels through one clip
// rectangle (a scroll, above all): the rows move as they are stored, taken
// in the order that reads every row before it is written, so nothing is
// decoded or set aside. False when the copy is not of that kind.
[[nodiscard]] bool MoveWithinBuffer(DeviceContext& dest, const RECT& destRect, LONG sourceX, LONG sourceY) {
  PixelBuffer& target = *dest.target;
  const int bits = BitsPerPixel(target.Format());
  if (bits % 8 != 0 || dest.clip.Rects().size() != 1) {
    return false;
  }
  const RECT part = RectIntersection(dest.clip.Rects().front(), destRect);
  if (RectIsEmpty(part)) {
    return true;
  }
  const size_t bytes = static_cast<size_t>(bits / 8);
  const LONG fromX = sourceX + (part.left - destRect.left);
  const LONG fromY = sourceY + (part.top - destRect.top);
  const LONG height = part.bottom - part.top;
  const size_t rowBytes = static_cast<size_t>(part.right - part.left) * bytes;
  // Moving down reads the rows above: the lowest row goes first.
  const bool bottomUp = fromY < part.top;
  for (LONG i = 0; i < height; ++i) {
    const LONG row = bottomUp ? height - 1 - i : i;
    std::memmove(target.Row(part.top + row) + static_cast<size_t>(part.left) * bytes,
                 target.Row(fromY + row) + static_cast<size_t>(fromX) * bytes, rowBytes);
  }
  target.Touch();
  return true;
}

// Copies the source pixels whose top-left corner maps to `destRect`'s
// top-left, within the destination clip. A copy inside one buffer that
// cannot move its rows as they are stored first takes the source pixels
// aside, so overlapping areas and several clip rectangles never read
// pixels already written.
void CopyPixels(DeviceContext& dest, RECT destRect, const PixelBuffer& source, LONG sourceX, LONG sourceY) {
  PixelBuffer& target = *dest.target;
  LONG width = destRect.right - destRect.left;
  std::vector<uint32_t> saved;
  if (&target == &source && MoveWithinBuffer(dest, destRect, sourceX, sourceY)) {
    return;
  }
  if (&target == &source) {
    saved.resize(static_cast<size_t>(width) * static_cast<size_t>(destRect.bottom - destRect.top));
    for (LONG row = 0; row < destRect.bottom - destRect.top; ++row) {
      source.ReadRow(sourceY + row, sourceX, width, saved.data() + static_cast<size_t>(row) * width);
    }
  }
  std::vector<uint32_t> row;
  for (const RECT& clip : dest.clip.Rects()) {
    RECT part = RectIntersection(clip, destRect);
    if (RectIsEmpty(part)) {
      continue;
    }
    LONG partWidth = part.right - part.left;
    LONG offsetX = part.left - destRect.left;
    for (LONG y = part.top; y < part.bottom; ++y) {
      LONG offsetY = y - destRect.top;
      if (!saved.empty()) {
        target.WriteRow(y, part.left, partWidth, saved.data() + static_cast<size_t>(offsetY) * width + offsetX);
      } else if (target.Format() == PixelFormat::kXrgb32) {
        source.ReadRow(sourceY + offsetY, sourceX + offsetX, partWidth, target.Row32(y) + part.left);
      } else {
        row.resize(static_cast<size_t>(partWidth));
        source.ReadRow(sourceY + offsetY, sourceX + offsetX, partWidth, row.data());
        target.WriteRow(y, part.left, partWidth, row.data());
      }
    }
    target.Touch();
  }
}

// Source rectangle (target coordinates of the source) cut to the source
// buffer, with the destination rectangle cut to match.
[[nodiscard]] bool ClipToSource(const PixelBuffer& source, RECT& destRect, LONG& sourceX, LONG& sourceY) {
  LONG width = destRect.right - destRect.left;
  LONG height = destRect.bottom - destRect.top;
  RECT sourceRect = RectIntersection(RECT{sourceX, sourceY, sourceX + width, sourceY + height},
                                     RECT{0, 0, source.Width(), source.Height()});
  if (RectIsEmpty(sourceRect)) {
    return false;
  }
  destRect = RECT{destRect.left + (sourceRect.left - sourceX), destRect.top + (sourceRect.top - sourceY),
                  destRect.left + (sourceRect.right - sourceX), destRect.top + (sourceRect.bottom - sourceY)};
  sourceX = sourceRect.left;
  sourceY = sourceRect.top;
  return true;
}

struct StretchJob {
  RECT dest{};      // target coordinates of the destination, normalised
  RECT source{};    // target coordinates of the source, normalised
  bool flipX = false;
  bool flipY = false;
  bool keyed = false;
  uint32_t key = 0;
};

// Source coordinate for destination step i of n over a source span of m.
[[nodiscard]] int64_t NearestSource(int64_t i, int64_t n, int64_t m, bool flip) {
  int64_t s = ((2 * i + 1) * m) / (2 * n);
  return flip ? m - 1 - s : s;
}

// Writes the run of kept pixels [from, to) of a destination row.
void WriteRun(PixelBuffer& target, LONG y, LONG left, const std::vector<uint32_t>& out, LONG from, LONG to) {
  if (to > from) {
    target.WriteRow(y, left + from, to - from, out.data() + from);
  }
}

void StretchPixels(DeviceContext& dest, const PixelBuffer& source, const StretchJob& job) {
  int64_t destWidth = job.dest.right - job.dest.left;
  int64_t destHeight = job.dest.bottom - job.dest.top;
  int64_t sourceWidth = job.source.right - job.source.left;
  int64_t sourceHeight = job.source.bottom - job.source.top;
  std::vector<uint32_t> sourceRow(static_cast<size_t>(source.Width()));
  std::vector<uint32_t> out;
  std::vector<LONG> columns;
  for (const RECT& clip : dest.clip.Rects()) {
    RECT part = RectIntersection(clip, job.dest);
    if (RectIsEmpty(part)) {
      continue;
    }
    LONG width = part.right - part.left;
    columns.resize(static_cast<size_t>(width));
    out.resize(static_cast<size_t>(width));
    for (LONG i = 0; i < width; ++i) {
      columns[static_cast<size_t>(i)] = job.source.left + static_cast<LONG>(NearestSource(
                                                              part.left + i - job.dest.left, destWidth, sourceWidth,
                                                              job.flipX));
    }
    LONG loadedRow = -1;
    for (LONG y = part.top; y < part.bottom; ++y) {
      LONG sy = job.source.top +
                static_cast<LONG>(NearestSource(y - job.dest.top, destHeight, sourceHeight, job.flipY));
      if (sy < 0 || sy >= source.Height()) {
        continue;
      }
      if (sy != loadedRow) {
        source.ReadRow(sy, 0, source.Width(), sourceRow.data());
        loadedRow = sy;
      }
      // Pixels outside the source, and keyed pixels, leave the
      // destination as it was: write the runs between them.
      LONG runStart = 0;
      for (LONG i = 0; i < width; ++i) {
        LONG sx = columns[static_cast<size_t>(i)];
        bool keep = sx >= 0 && sx < source.Width();
        if (keep) {
          out[static_cast<size_t>(i)] = sourceRow[static_cast<size_t>(sx)];
          keep = !job.keyed || out[static_cast<size_t>(i)] != job.key;
        }
        if (!keep) {
          WriteRun(*dest.target, y, part.left, out, runStart, i);
          runStart = i + 1;
        }
      }
      WriteRun(*dest.target, y, part.left, out, runStart, width);
    }
  }
}

// One axis of a rectangle given by corner and signed size. A negative size
// runs from the corner pixel backwards and mirrors the picture, so that
// (x + w - 1, -w) covers the same pixels as (x, w).
void NormaliseAxis(LONG start, LONG size, LONG& low, LONG& high, bool& flip) {
  if (size >= 0) {
    low = start;
    high = ClampCoordinate(int64_t{start} + size);
  } else {
    low = ClampCoordinate(int64_t{start} + size + 1);
    high = ClampCoordinate(int64_t{start} + 1);
    flip = !flip;
  }
}

[[nodiscard]] RECT Normalise(LONG x, LONG y, LONG width, LONG height, bool& flipX, bool& flipY) {
  RECT r{};
  NormaliseAxis(x, width, r.left, r.right, flipX);
  NormaliseAxis(y, height, r.top, r.bottom, flipY);
  return r;
}

BOOL Stretch(HDC destHdc, int x, int y, int width, int height, HDC sourceHdc, int sourceX, int sourceY,
             int sourceWidth, int sourceHeight, bool keyed, COLORREF key) {
  Contexts dc;
  if (!FindPair(destHdc, sourceHdc, dc)) {
    return FALSE;
  }
  if (!dc.dest->CanDraw() || dc.source->target == nullptr) {
    return TRUE;
  }
  StretchJob job;
  job.dest = Normalise(dc.dest->TargetX(x), dc.dest->TargetY(y), width, height, job.flipX, job.flipY);
  job.source = Normalise(dc.source->TargetX(sourceX), dc.source->TargetY(sourceY), sourceWidth, sourceHeight,
                         job.flipX, job.flipY);
  if (RectIsEmpty(job.dest) || RectIsEmpty(job.source)) {
    return TRUE;
  }
  const PixelBuffer& source = *dc.source->target;
  if (keyed) {
    uint32_t xrgb = ColorRefToXrgb(key);
    job.keyed = true;
    job.key = IsIndexed(source.Format()) ? xrgb : source.Decode(source.Encode(xrgb));
  }
  if (&source == dc.dest->target) {
    // Reading and writing one buffer pixel by pixel would read pixels
    // already written: stretch from a copy.
    std::unique_ptr<PixelBuffer> copy = PixelBuffer::Create(source.Width(), source.Height(), source.Format(), true);
    if (copy == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    for (size_t i = 0; i < source.Palette().size(); ++i) {
      copy->SetPaletteEntry(static_cast<int>(i), source.Palette()[i]);
    }
    for (int row = 0; row < source.Height(); ++row) {
      std::copy_n(source.Row(row), source.Stride(), copy->Row(row));
    }
    StretchPixels(*dc.dest, *copy, job);
  } else {
    StretchPixels(*dc.dest, source, job);
  }
  dc.dest->target->Touch();
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC destHdc, int x, int y, int width, int height, HDC sourceHdc, int sourceX, int sourceY, DWORD rop) {
  if (rop != SRCCOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Contexts dc;
  if (!FindPair(destHdc, sourceHdc, dc)) {
    return FALSE;
  }
  if (!dc.dest->CanDraw() || dc.source->target == nullptr || width <= 0 || height <= 0) {
    return TRUE;
  }
  RECT destRect{dc.dest->TargetX(x), dc.dest->TargetY(y), dc.dest->TargetX(int64_t{x} + width),
                dc.dest->TargetY(int64_t{y} + height)};
  LONG sx = dc.source->TargetX(sourceX);
  LONG sy = dc.source->TargetY(sourceY);
  if (ClipToSource(*dc.source->target, destRect, sx, sy)) {
    CopyPixels(*dc.dest, destRect, *dc.source->target, sx, sy);
  }
  return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop) {
  if (rop != SRCCOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (width == sourceWidth && height == sourceHeight && width > 0 && height > 0) {
    return BitBlt(dest, x, y, width, height, source, sourceX, sourceY, rop);
  }
  return Stretch(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, false, 0);
}

BOOL TransparentImage(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight, COLORREF transparent) {
  return Stretch(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, true, transparent);
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || update != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (updateRect != nullptr) {
    *updateRect = RECT{};
  }
  if (!dc->CanDraw()) {
    return TRUE;
  }
  auto toTarget = [dc](const RECT& r) {
    return RECT{dc->TargetX(r.left), dc->TargetY(r.top), dc->TargetX(r.right), dc->TargetY(r.bottom)};
  };
  RECT area = scroll != nullptr ? toTarget(*scroll) : dc->clip.Bounds();
  RECT limit = clip != nullptr ? toTarget(*clip) : RECT{INT32_MIN / 4, INT32_MIN / 4, INT32_MAX / 4, INT32_MAX / 4};
  LONG moveX = ClampCoordinate(dx);
  LONG moveY = ClampCoordinate(dy);
  RECT source = RectIntersection(area, limit);
  RECT dest = RectIntersection(RectOffset(source, moveX, moveY), limit);
  if (!RectIsEmpty(dest)) {
    LONG sx = dest.left - moveX;
    LONG sy = dest.top - moveY;
    if (ClipToSource(*dc->target, dest, sx, sy)) {
      CopyPixels(*dc, dest, *dc->target, sx, sy);
    }
  }
  if (updateRect != nullptr) {
    // The part of the scrolled area the moved pixels left behind.
    ClipList uncovered(source);
    uncovered.Subtract(RectOffset(source, moveX, moveY));
    RECT bounds = uncovered.Bounds();
    LONG ox = dc->viewport.x + dc->origin.x;
    LONG oy = dc->viewport.y + dc->origin.y;
    *updateRect = RectIsEmpty(bounds) ? RECT{} : RectOffset(bounds, -ox, -oy);
  }
  return TRUE;
}

}  // namespace nubrio::platform
