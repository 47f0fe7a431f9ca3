#pragma once

// SketchPage: one hand-drawn page of a book page, in memory. Its strokes
// are polylines in the page's own frame; the page is fitted to a screen
// rectangle with its proportions kept, and stored as an "ADQM" block in
// its annotation, with its background colour in the annotation's kind
// word.

#include <cstdint>
#include <vector>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"

namespace nubrio {

class ByteStream;
class DrawingSurface;

struct SketchStroke {
  std::uint32_t type = 1;
  // The stored colour bytes as one big-endian word: 0xFF in the top byte
  // for no colour, then red, green, blue (kept as read).
  std::uint32_t colourBytes = 0;
  std::uint32_t first = 0;
  std::uint32_t end = 0;
};

struct SketchPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const SketchPoint&) const = default;
};

class SketchPage {
 public:
  static constexpr std::uint32_t kTag = 0x4144514D;  // "ADQM"
  static constexpr std::uint32_t kVersion = 1;
  static constexpr std::uint32_t kHeaderSize = 36;
  static constexpr std::uint32_t kStrokeSize = 16;
  static constexpr std::uint32_t kPointSize = 8;
  static constexpr std::uint32_t kPolyline = 1;
  // 1.0 in the 16.16 scales.
  static constexpr std::int64_t kUnitScale = 65536;
  // The colour word's marker of a set colour (its low four bits).
  static constexpr std::uint32_t kColourSet = 15;
  static constexpr std::uint32_t kWhiteWord = 0xFFFFFF00 | kColourSet;

  explicit SketchPage(DrawingSurface* surface = nullptr) : m_surface(surface) {}

  // Reads a whole block; false (the page emptied) when it is too short,
  // has another tag or version, counts more than it holds, holds more than
  // it counts, or has a stroke outside its points.
  [[nodiscard]] bool Load(std::uint32_t start, std::uint32_t end, std::uint32_t colourWord, ByteStream& stream);
  // Appends the block; the colour word goes to colourWord.
  [[nodiscard]] bool Save(std::uint32_t& colourWord, ByteStream& stream) const;
  [[nodiscard]] std::uint32_t BlockSize() const;

  void SetTransparent(bool transparent) { m_transparent = transparent ? 1 : 0; }
  [[nodiscard]] bool IsTransparent() const { return m_transparent != 0; }
  void SetColourWord(std::uint32_t word);
  [[nodiscard]] std::uint32_t GetColourWord() const { return m_colourWord; }
  [[nodiscard]] RgbColor GetBackground() const { return m_background; }
  // The colour word of a colour, and a colour word's colour (white when
  // the word has none).
  [[nodiscard]] static std::uint32_t ColourWordOf(RgbColor colour);
  [[nodiscard]] static RgbColor ColourOfWord(std::uint32_t word);

  // Places the page on the screen rectangle.
  void FitToRect(const Rect& rect);
  // The two 16.16 scales that fit a frame into a rectangle with its
  // proportions kept; 1:1 when either has no area.
  static void ComputeScales(std::int64_t frameWidth, std::int64_t frameHeight, std::int64_t rectWidth,
                            std::int64_t rectHeight, std::int64_t& toFrame, std::int64_t& toScreen);
  [[nodiscard]] Point ToFrame(const Point& screen) const;
  [[nodiscard]] Point ToScreen(const Point& frame) const;

  // A segment in screen points, continuing the last stroke when it ends
  // at from in the same colour; with replace the stroke's last point moves
  // to to instead of a new one. False (nothing added) when memory fails.
  [[nodiscard]] bool AddSegment(const Point& from, const Point& to, RgbColor colour, bool draw, bool replace);
  void RemoveLastStroke(bool repaint);
  void Paint();
  // Empty when transparent, else the screen rectangle.
  [[nodiscard]] Rect GetDirtyRect() const;
  [[nodiscard]] bool HasNoStrokes() const { return m_strokes.empty(); }

  [[nodiscard]] const std::vector<SketchStroke>& Strokes() const { return m_strokes; }
  [[nodiscard]] const std::vector<SketchPoint>& Points() const { return m_points; }
  [[nodiscard]] const Rect& Frame() const { return m_frame; }
  [[nodiscard]] const Rect& ScreenRect() const { return m_screen; }
  [[nodiscard]] std::int64_t ScreenToFrameScale() const { return m_toFrame; }
  [[nodiscard]] std::int64_t FrameToScreenScale() const { return m_toScreen; }
  [[nodiscard]] std::uint32_t RangeStart() const { return m_start; }
  [[nodiscard]] std::uint32_t RangeEnd() const { return m_end; }

 private:
  void Clear();
  void DrawStroke(const SketchStroke& stroke);

  DrawingSurface* m_surface = nullptr;
  std::vector<SketchStroke> m_strokes;
  std::vector<SketchPoint> m_points;
  std::uint32_t m_transparent = 0;
  std::uint32_t m_colourWord = kWhiteWord;
  RgbColor m_background{0xFFFFFF};
  std::uint32_t m_start = 0;
  std::uint32_t m_end = 0;
  Rect m_frame;
  Rect m_screen;
  std::int64_t m_toFrame = kUnitScale;
  std::int64_t m_toScreen = kUnitScale;
};

}  // namespace nubrio
