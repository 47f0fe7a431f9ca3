#pragma once

// The reader's own decoder for the two picture formats it draws itself:
// GIF (the first image of the file) and device-independent bitmaps ("BM",
// 1, 2, 4 or 8 bits per pixel, uncompressed, RLE8 or RLE4). It decodes a
// picture held in memory row by row and hands each row to a converter
// that maps palette indexes to the output depth (1, 2, 4 or 8 bits of grey,
// or 16-bit 5-6-5 colour stored high byte first), scales down, clips,
// skips transparent pixels and stores the row into the caller's buffer
// and/or passes it to a row callback. It never owns the picture bytes,
// which must outlive the last Decode.

#include <cstdint>
#include <vector>

namespace nubrio {

// indexRow holds the row's palette indexes from column 0; row counts from
// the decode origin; paletteMap is the 8-bit grey map below depth 8 (when
// mapping is on), else the map at the output depth, or null.
using GifRowCallback = void (*)(void* context, const std::uint8_t* indexRow, std::int16_t count, std::int16_t row,
                                const void* paletteMap);

enum class PictureFormat : std::uint8_t { kNone = 0, kGif = 1, kBmp = 2 };
enum class BmpCompression : std::uint32_t { kNone = 0, kRle8 = 1, kRle4 = 2 };

class GifImage {
 public:
  static constexpr std::uint16_t kNoTransparency = 65535;
  static constexpr std::uint16_t kDropped = 65535;

  GifImage() { Reset(); }
  GifImage(const std::uint8_t* data, std::uint32_t size);
  virtual ~GifImage() = default;
  GifImage(const GifImage&) = delete;
  GifImage& operator=(const GifImage&) = delete;

  // Parses as GIF, else as BMP: 0 when one of them took the picture, else
  // 1 (the object is then invalid).
  virtual int Init(const std::uint8_t* data, std::uint32_t size, bool stopAtFirstImage);
  [[nodiscard]] bool IsValid() const;

  // Only reduction: 1 (nothing changed) when a source term is 0 or a
  // destination term exceeds its source term.
  int SetScale(std::uint16_t dstWidth, std::uint16_t srcWidth, std::uint16_t dstHeight, std::uint16_t srcHeight);
  void SetClip(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
  void SetOptions(bool interlaceReplication, bool bitAlignment, bool transparency, bool paletteMapping);
  // Bits 1, 2, 4, 8 or 16; a stride of 0 is the packed row length. The
  // buffer, when given, holds stride x height bytes. Answers whether the
  // output is usable.
  bool SetOutput(std::uint16_t width, std::uint16_t height, std::uint8_t bits, std::uint8_t* buffer,
                 std::uint32_t stride, GifRowCallback callback, void* context, bool rawIndices);
  // With the picture's top left at (x, y) of the output: 0 done (also when
  // the clip leaves nothing), 1 error. Rows stored before an error stay.
  [[nodiscard]] int Decode(std::int16_t x, std::int16_t y);
  // For GIF, the scale from size (width, height) over the picture's; then
  // the clip x, y, x + width, y + height.
  void SetTargetRect(const std::uint16_t* size, const std::int32_t* clip);
  // The palette as blue, green, red, 0 quads (PaletteCount() of them).
  void GetPaletteQuads(std::uint8_t* out) const;

  [[nodiscard]] PictureFormat Format() const { return m_format; }
  [[nodiscard]] std::uint16_t Width() const { return m_width; }
  [[nodiscard]] std::uint16_t Height() const { return m_height; }
  [[nodiscard]] std::uint32_t PaletteCount() const { return m_paletteCount; }
  [[nodiscard]] std::uint16_t TransparentIndex() const { return m_transparentIndex; }
  [[nodiscard]] bool IsInterlaced() const { return m_interlaced; }
  [[nodiscard]] bool IsTopDown() const { return m_topDown; }
  [[nodiscard]] BmpCompression Compression() const { return m_compression; }
  [[nodiscard]] std::uint8_t BitsPerIndex() const { return m_bitsPerIndex; }
  // The colour of a palette entry as red, green, blue.
  void GetPaletteColour(std::uint32_t index, std::uint8_t rgb[3]) const;

 private:
  friend class GifLzwDecoder;
  friend class BmpRowDecoder;

  void Reset();
  [[nodiscard]] bool ParseGif(bool stopAtFirstImage);
  [[nodiscard]] bool ParseBmp();
  [[nodiscard]] bool SkipSubBlocks(std::uint64_t& position) const;
  [[nodiscard]] bool BuildScaleMaps();
  [[nodiscard]] bool BuildPaletteMaps();
  // One row, or the segment [start, start + count) of it, at output x.
  void EmitRow(std::uint8_t* indexRow, std::uint32_t start, std::uint32_t count);
  void StoreRun(const std::uint8_t* indexes, std::uint32_t destColumn, std::uint32_t count);
  void StoreRow(const std::uint8_t* packed, std::uint32_t firstPixel, std::uint32_t count, std::uint32_t row);
  void AdvanceRow();
  [[nodiscard]] bool AllRowsDone() const { return m_rowsEmitted >= m_height; }

  PictureFormat m_format = PictureFormat::kNone;
  const std::uint8_t* m_data = nullptr;
  std::uint32_t m_size = 0;
  std::uint16_t m_transparentIndex = kNoTransparency;
  std::uint32_t m_paletteCount = 0;
  const std::uint8_t* m_palette = nullptr;
  const std::uint8_t* m_imageData = nullptr;
  bool m_isGif = false;
  bool m_headerValid = false;
  bool m_topDown = false;
  bool m_interlaced = false;
  std::uint8_t m_minimumCodeSize = 0;
  std::uint16_t m_width = 0;
  std::uint16_t m_height = 0;
  BmpCompression m_compression = BmpCompression::kNone;
  std::uint8_t m_bitsPerIndex = 0;
  std::uint32_t m_pixelCount = 0;

  GifRowCallback m_callback = nullptr;
  void* m_context = nullptr;
  std::uint16_t m_outputWidth = 0;
  std::uint16_t m_outputHeight = 0;
  std::uint32_t m_stride = 0;
  std::uint8_t m_outputBits = 0;
  bool m_interlaceReplication = true;
  bool m_rawIndices = false;
  bool m_outputValid = false;
  std::uint8_t* m_buffer = nullptr;

  std::uint16_t m_scaleXNum = 1;
  std::uint16_t m_scaleXDen = 1;
  std::uint16_t m_scaleYNum = 1;
  std::uint16_t m_scaleYDen = 1;
  bool m_transparency = true;
  bool m_paletteMapping = true;
  bool m_bitAlignment = true;
  std::int16_t m_clipLeft = 0;
  std::int16_t m_clipTop = 0;
  std::int16_t m_clipRight = 32767;
  std::int16_t m_clipBottom = 32767;

  // One decode's working state.
  std::int32_t m_originX = 0;
  std::int32_t m_originRow = 0;
  std::int64_t m_currentRow = 0;
  std::uint32_t m_pass = 0;
  std::uint32_t m_rowsEmitted = 0;
  bool m_effectiveTransparency = false;
  bool m_effectiveReplication = false;
  std::int32_t m_left = 0;
  std::int32_t m_right = 0;
  std::int32_t m_top = 0;
  std::int32_t m_bottom = 0;
  std::vector<std::uint8_t> m_byteMap;     // 1 byte per index (depth below 16)
  std::vector<std::uint16_t> m_wordMap;    // depth 16: 5-6-5, bytes as stored
  std::vector<std::uint8_t> m_greyMap;     // for callbacks below depth 8
  std::vector<std::uint16_t> m_rowMap;     // source row -> output row
  std::vector<std::uint16_t> m_columnMap;  // source column -> output column
  std::vector<std::uint8_t> m_runIndexes;
  std::vector<std::uint8_t> m_packed;
};

}  // namespace nubrio
