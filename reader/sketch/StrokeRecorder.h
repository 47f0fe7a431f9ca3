#pragma once

// StrokeRecorder: turns the stylus's down, moves and up inside a drawing
// rectangle into the strokes of a sketch page, thinning a straight or
// gently bending drag to its turning points.

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"

namespace nubrio {

class SketchPage;

class StrokeRecorder {
 public:
  // A move that deviates less than this (squared pixels) from the line
  // through the anchor continues the last segment.
  static constexpr long long kDeviationLimit = 11;

  void SetDrawingRect(const Rect& rect) { m_rect = rect; }
  [[nodiscard]] bool IsDrawing() const { return m_drawing; }
  // Begins a stroke at the point; false outside the drawing rectangle.
  bool Down(SketchPage& page, const Point& point, RgbColor colour, bool draw);
  void Move(SketchPage& page, const Point& point, RgbColor colour, bool draw);
  void Up(SketchPage& page, const Point& point, RgbColor colour, bool draw);
  void Cancel() { m_drawing = false; }

 private:
  Rect m_rect;
  bool m_drawing = false;
  Point m_last;
  Point m_anchor;
};

}  // namespace nubrio
