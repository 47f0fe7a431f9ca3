#pragma once

// A decoded picture kept as a device-compatible bitmap, so that it blits
// quickly many times, with an optional smaller copy for display at a
// reduced size. Decoding moves one row of palette indexes at a time into
// the bitmap through a one-row DIB: no full-size 8-bit buffer is held.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "gui/surface/GdiBitmapDc.h"

namespace nubrio {

class DrawingSurface;
class Picture;
class PictureSource;

class MemoryBitmap {
 public:
  MemoryBitmap() = default;
  ~MemoryBitmap() { Free(); }
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  // A copy of the whole source at the target size; only a reduction (the
  // target no larger either way) makes one. False leaves no copy.
  bool CreateScaled(const GdiBitmapDc& source, const Size& sourceSize, const Size& targetSize);
  void Free() { m_holder.Free(); }
  [[nodiscard]] const GdiBitmapDc& Holder() const { return m_holder; }
  [[nodiscard]] const Size& GetSize() const { return m_size; }

 private:
  GdiBitmapDc m_holder;
  Size m_size;
};

class DibBitmap {
 public:
  explicit DibBitmap(DrawingSurface& surface) : m_surface(surface) {}
  ~DibBitmap() { Free(); }
  DibBitmap(const DibBitmap&) = delete;
  DibBitmap& operator=(const DibBitmap&) = delete;

  // Frees the picture, then decodes the source's picture into it; on any
  // failure the picture stays empty (and blits of it draw nothing).
  bool CreateFromGif(PictureSource* source);
  // The same from the encoded bytes a picture holds, or from the pixels of
  // a picture that holds them decoded.
  bool CreateFromPicture(Picture& picture);
  void Free();
  [[nodiscard]] bool IsEmpty() const { return m_image.IsEmpty(); }
  [[nodiscard]] const GdiBitmapDc& Image() const { return m_image; }
  [[nodiscard]] MemoryBitmap& Scaled() { return m_scaled; }
  [[nodiscard]] const Size& GetSize() const { return m_size; }

 private:
  static void RowSink(void* context, const std::uint8_t* indexRow, std::int16_t count, std::int16_t row,
                      const void* paletteMap);
  [[nodiscard]] bool Decode(const std::uint8_t* data, std::uint32_t size);

  DrawingSurface& m_surface;
  GdiBitmapDc m_image;
  MemoryBitmap m_scaled;
  Size m_size;
  // While decoding: the one-row DIB.
  GdiBitmapDc m_row;
  std::uint8_t* m_rowPixels = nullptr;
  std::int32_t m_rowWidth = 0;
};

}  // namespace nubrio
