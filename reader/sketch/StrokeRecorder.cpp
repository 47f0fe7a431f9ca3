#include "reader/sketch/StrokeRecorder.h"

#include "reader/sketch/SketchPage.h"

namespace nubrio {

namespace {

long long Deviation(const Point& p, const Point& last, const Point& anchor) {
  const long long ax = static_cast<long long>(p.x) - last.x;
  const long long ay = static_cast<long long>(p.y) - last.y;
  const long long bx = static_cast<long long>(anchor.x) - last.x;
  const long long by = static_cast<long long>(anchor.y) - last.y;
  // Going on past the last point: the distance from the anchor's line;
  // turning back: how far both lie from the last point.
  if (ax * bx + ay * by < 0) {
    const long long cross = ax * by - ay * bx;
    return cross * cross;
  }
  return ax * ax + ay * ay + bx * bx + by * by;
}

}  // namespace

bool StrokeRecorder::Down(SketchPage& page, const Point& point, RgbColor colour, bool draw) {
  m_drawing = false;
  if (!m_rect.ContainsPoint(point)) {
    return false;
  }
  m_drawing = true;
  m_last = point;
  m_anchor = point;
  (void)page.AddSegment(point, point, colour, draw, false);
  return true;
}

void StrokeRecorder::Move(SketchPage& page, const Point& point, RgbColor colour, bool draw) {
  if (!m_drawing) {
    return;
  }
  if (!m_rect.ContainsPoint(point) || !m_rect.ContainsPoint(m_last)) {
    // The stroke breaks at the edge and begins again where the pen returns.
    m_last = point;
    m_anchor = point;
    return;
  }
  const bool continues = Deviation(point, m_last, m_anchor) < kDeviationLimit;
  if (!continues) {
    m_anchor = m_last;
  }
  (void)page.AddSegment(m_last, point, colour, draw, continues);
  m_last = point;
}

void StrokeRecorder::Up(SketchPage& page, const Point& point, RgbColor colour, bool draw) {
  if (m_drawing && m_rect.ContainsPoint(point) && m_rect.ContainsPoint(m_last) &&
      !(point.x == m_last.x && point.y == m_last.y)) {
    (void)page.AddSegment(m_last, point, colour, draw, false);
  }
  m_drawing = false;
}

}  // namespace nubrio
