#pragma once

// The styled text of the word-search view's header and of its hint pane:
// runs of text with a style each (bits 1, 2 and 4 the font's bold, italic
// and underline), laid out into lines inside a box, broken at blanks, cut
// at the box's bottom. It stands where the pages' area text view will: it
// keeps the same appending and placing calls, and holds no links.

#include <cstdint>
#include <vector>

#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "core/text/StringSlice.h"
#include "gui/surface/FontDescriptor.h"

namespace nubrio {

class DrawingSurface;

struct TextRun {
  StringSlice text;
  std::uint32_t style = 0;
};

class TextRunBox {
 public:
  // Frame modes: a plain box, or a line along the box's top edge.
  static constexpr std::uint32_t kFramePlain = 0;
  static constexpr std::uint32_t kFrameTopLine = 2;
  static constexpr std::uint32_t kFrameFitWidth = 3;

  void Clear();
  void SetBounds(const Rect& box) { m_box = box; }
  void SetFont(const FontDescriptor& font) { m_font = font; }
  void SetColors(RgbColor background, RgbColor frame);
  void SetFrameMode(std::uint32_t mode) { m_frameMode = mode; }
  void SetMargins(std::int32_t horizontal, std::int32_t vertical);
  // False when the run list cannot grow; an empty text appends nothing.
  [[nodiscard]] bool AppendRun(const StringSlice& text, std::uint32_t style);
  [[nodiscard]] bool IsEmpty() const { return m_runs.empty(); }
  [[nodiscard]] const std::vector<TextRun>& Runs() const { return m_runs; }
  // The runs' texts one after the other.
  [[nodiscard]] StringSlice PlainText() const;

  // Lays the runs out in the box's width; the height of the lines that
  // fit in the box, margins included (0 without runs).
  [[nodiscard]] std::int32_t Layout(DrawingSurface& surface);
  // Where the box is drawn: the box's top left, as high as its lines.
  void Place(const Rect& rect) { m_rect = rect; }
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  void Draw(DrawingSurface& surface);

 private:
  struct Piece {
    std::uint32_t run = 0;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    Point at;
  };

  void SelectStyle(DrawingSurface& surface, std::uint32_t style);
  [[nodiscard]] std::int32_t Measure(DrawingSurface& surface, const char16_t* text, std::uint32_t length);

  std::vector<TextRun> m_runs;
  std::vector<Piece> m_pieces;
  Rect m_box;
  Rect m_rect;
  FontDescriptor m_font{16, 0, 0};
  RgbColor m_background;
  RgbColor m_frame;
  std::uint32_t m_frameMode = kFramePlain;
  std::int32_t m_marginX = 3;
  std::int32_t m_marginY = 3;
  std::int32_t m_lineHeight = 0;
};

}  // namespace nubrio
