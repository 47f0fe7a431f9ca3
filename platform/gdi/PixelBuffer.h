#pragma once

// Pixel storage behind every bitmap, DIB section and window backing store.
// Rows are addressed top-down whatever their order in memory; pixels cross
// this interface as XRGB words, so drawing code needs one form of colour and
// converts only at the edges.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace nubrio::platform {

enum class PixelFormat : uint8_t {
  kIndexed1,
  kIndexed2,
  kIndexed4,
  kIndexed8,
  kRgb555,
  kRgb565,
  kBgr24,
  kXrgb32,
};

[[nodiscard]] int BitsPerPixel(PixelFormat format);
[[nodiscard]] bool IsIndexed(PixelFormat format);

class PixelBuffer {
 public:
  // Sides up to this many pixels; larger requests fail like running out of
  // memory does.
  static constexpr int kMaxSide = 32767;
  static constexpr uint64_t kMaxBytes = 256ull << 20;

  // The pixels' memory, from calloc.
  struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  using Bytes = std::unique_ptr<uint8_t[], FreeBytes>;

  // A zeroed buffer, or null when the size is invalid or memory runs out.
  // Rows are padded to 4 bytes, as DIB sections are.
  [[nodiscard]] static std::unique_ptr<PixelBuffer> Create(int width, int height, PixelFormat format,
                                                           bool topDown);

  [[nodiscard]] int Width() const { return m_width; }
  [[nodiscard]] int Height() const { return m_height; }
  [[nodiscard]] PixelFormat Format() const { return m_format; }
  [[nodiscard]] int Stride() const { return m_stride; }
  [[nodiscard]] uint8_t* Bits() { return m_bits.get(); }
  [[nodiscard]] uint8_t* Row(int y) { return m_bits.get() + RowOffset(y); }
  [[nodiscard]] const uint8_t* Row(int y) const { return m_bits.get() + RowOffset(y); }
  [[nodiscard]] uint32_t* Row32(int y) { return reinterpret_cast<uint32_t*>(Row(y)); }
  [[nodiscard]] const uint32_t* Row32(int y) const { return reinterpret_cast<const uint32_t*>(Row(y)); }

  // Colour table of indexed formats as XRGB, 2^bits entries.
  [[nodiscard]] const std::vector<uint32_t>& Palette() const { return m_palette; }
  void SetPaletteEntry(int index, uint32_t xrgb);

  // Reallocates for a new size; the content is lost (zeroed). False when
  // memory runs out, leaving the buffer as it was.
  [[nodiscard]] bool Resize(int width, int height);

  [[nodiscard]] uint32_t ReadPixel(int x, int y) const;
  void WritePixel(int x, int y, uint32_t xrgb);
  // Rows of XRGB words; the span must lie inside the buffer.
  void ReadRow(int y, int x, int count, uint32_t* out) const;
  void WriteRow(int y, int x, int count, const uint32_t* in);
  void FillRow(int y, int x, int count, uint32_t xrgb);
  // Inverts every bit of the stored pixels (the palette index for indexed
  // formats), as the NOT mix mode does.
  void InvertRow(int y, int x, int count);

  // The stored value nearest to a colour: a palette index or a packed pixel.
  [[nodiscard]] uint32_t Encode(uint32_t xrgb) const;
  [[nodiscard]] uint32_t Decode(uint32_t stored) const;

  // Raised by every change made through the layer, so the compositor knows
  // when the screen needs presenting again.
  [[nodiscard]] uint64_t Generation() const { return m_generation; }
  void Touch() { ++m_generation; }

 private:
  PixelBuffer() = default;
  [[nodiscard]] size_t RowOffset(int y) const {
    int memoryRow = m_topDown ? y : m_height - 1 - y;
    return static_cast<size_t>(memoryRow) * static_cast<size_t>(m_stride);
  }
  [[nodiscard]] uint32_t LoadStored(const uint8_t* row, int x) const;
  void StoreStored(uint8_t* row, int x, uint32_t value);
  [[nodiscard]] uint32_t NearestIndex(uint32_t xrgb) const;

  int m_width = 0;
  int m_height = 0;
  int m_stride = 0;
  PixelFormat m_format = PixelFormat::kXrgb32;
  bool m_topDown = true;
  Bytes m_bits;
  std::vector<uint32_t> m_palette;
  uint64_t m_generation = 0;
  // One-entry cache of the nearest palette index: runs of one colour are
  // the common case when drawing into indexed buffers.
  mutable uint32_t m_cachedColor = 0xFFFFFFFFu;
  mutable uint32_t m_cachedIndex = 0;
};

}  // namespace nubrio::platform
