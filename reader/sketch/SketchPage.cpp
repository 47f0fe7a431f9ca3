/*
 * Holds a sketch as polylines, reads and writes it as a block of big-endian words, and draws it
 * scaled to a screen rectangle. All points lie in one array, m_points, and each stroke names its
 * part of it by a half-open range of indexes. Coordinates are kept in the page's own frame:
 * AddSegment converts screen points on the way in and DrawStroke converts them back for painting.
 * FitToRect sets the scales for both directions, so it has to run before drawing or painting, and
 * after a Load.
 */
#include "reader/sketch/SketchPage.h"

#include <algorithm>
#include <new>

#include "core/stream/ByteStream.h"
#include "gui/surface/DrawingSurface.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kNoColourFlag = 0xFF000000;
constexpr std::int32_t kScreenExtent = 16384;

// Packs a colour the way strokes store it, with red 255, green 128 and blue 0 as 0x00FF8000. This
// differs from the page's colour word, which has red in the top byte.
std::uint32_t StrokeBytesOf(RgbColor colour) {
  if (colour.IsNone()) {
    return kNoColourFlag;
  }
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  colour.Get(red, green, blue);
  return std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

RgbColor StrokeColourOf(std::uint32_t bytes) {
  RgbColor colour;
  // The whole top byte must be 0xFF to mean no colour; with another value there the byte is
  // ignored and the lower three give the colour.
  if ((bytes & kNoColourFlag) == kNoColourFlag) {
    colour.SetNone();
  } else {
    colour.Set(static_cast<std::uint8_t>(bytes >> 16), static_cast<std::uint8_t>(bytes >> 8),
               static_cast<std::uint8_t>(bytes));
  }
  return colour;
}

// The 16.16 scale that takes a length to another; 1:1 when either is not
// positive.
std::int64_t ScaleOf(std::int64_t to, std::int64_t from) {
  // Taking 600 to 300 gives (300 << 16) / 600 = 32768, half of kUnitScale. The division drops any
  // remainder.
  return to > 0 && from > 0 ? (to << 16) / from : SketchPage::kUnitScale;
}

// Holds values beyond 32 bits at the nearest limit, where a plain cast would wrap them to the
// other side.
std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Maps a coordinate by its distance from one origin to the same scaled distance from the other.
// For 110 with origins 10 and 0 and scale 32768, 100 * 32768 >> 16 gives 50. The shift rounds
// down, also for negative distances.
std::int32_t MapAxis(std::int64_t value, std::int64_t fromOrigin, std::int64_t toOrigin, std::int64_t scale) {
  // Arithmetic shift of a 64-bit product: no overflow for 32-bit inputs.
  const std::int64_t product = (value - fromOrigin) * scale;
  return Clamp32(toOrigin + (product >> 16));
}

}  // namespace

void SketchPage::Clear() {
  m_strokes.clear();
  m_points.clear();
}

// Strokes and points are gathered in local vectors and moved into the page at the end, so a
// failure leaves both empty. The range and colour word are set before the block is checked and
// stay set even then.
bool SketchPage::Load(std::uint32_t start, std::uint32_t end, std::uint32_t colourWord, ByteStream& stream) {
  Clear();
  m_start = start;
  m_end = end;
  SetColourWord(colourWord);
  std::uint32_t head[8] = {};
  // The 36 bytes of the header are these eight words and the point count, which comes after the
  // strokes. The words are tag, version, the frame's x, y, width and height, the transparent flag
  // and the stroke count.
  if (stream.Remaining() < kHeaderSize || !stream.ReadWordsBigEndian(head, 8) || head[0] != kTag ||
      head[1] != kVersion) {
    return false;
  }
  const std::uint32_t strokes = head[7];
  // Counts are held against what the block has left before anything grows.
  if (stream.Remaining() < 4 || strokes > (stream.Remaining() - 4) / kStrokeSize) {
    return false;
  }
  m_frame = Rect{static_cast<std::int32_t>(head[2]), static_cast<std::int32_t>(head[3]),
                 static_cast<std::int32_t>(head[4]), static_cast<std::int32_t>(head[5])};
  m_transparent = head[6];
  std::vector<SketchStroke> read(strokes);
  for (SketchStroke& stroke : read) {
    std::uint32_t words[4] = {};
    if (!stream.ReadWordsBigEndian(words, 4)) {
      return false;
    }
    // The block has the colour last, after first and end, while the struct has it second, hence
    // words[3] in second place.
    stroke = SketchStroke{words[0], words[3], words[1], words[2]};
  }
  std::uint32_t points = 0;
  // The points must fill the rest of the block exactly: a count of 3 needs 24 bytes left, no more
  // and no fewer.
  if (!stream.ReadWordsBigEndian(&points, 1) || points > stream.Remaining() / kPointSize ||
      stream.Remaining() != std::uint64_t{points} * kPointSize) {
    return false;
  }
  // Painting and removing use these ranges as indexes, so they are checked here. An end equal to
  // the point count is allowed, as is an empty stroke.
  for (const SketchStroke& stroke : read) {
    if (stroke.first > stroke.end || stroke.end > points) {
      return false;
    }
  }
  std::vector<SketchPoint> coordinates(points);
  for (SketchPoint& point : coordinates) {
    std::uint32_t words[2] = {};
    if (!stream.ReadWordsBigEndian(words, 2)) {
      return false;
    }
    point = SketchPoint{static_cast<std::int32_t>(words[0]), static_cast<std::int32_t>(words[1])};
  }
  m_strokes = std::move(read);
  m_points = std::move(coordinates);
  return true;
}

std::uint32_t SketchPage::BlockSize() const {
  return static_cast<std::uint32_t>(kHeaderSize + kStrokeSize * m_strokes.size() + kPointSize * m_points.size());
}

// Must write the fields in the order Load reads them. colourWord is set even when saving fails.
// One stroke of three points takes 36 + 16 + 24 = 76 bytes.
bool SketchPage::Save(std::uint32_t& colourWord, ByteStream& stream) const {
  colourWord = m_colourWord;
  // Summed in 64 bits so that a large page can't wrap to a small size and pass the limit below.
  const std::uint64_t size = kHeaderSize + std::uint64_t{kStrokeSize} * m_strokes.size() +
                             std::uint64_t{kPointSize} * m_points.size();
  if (size > 0x7FFFFFFF) {
    return false;
  }
  const std::uint32_t head[8] = {kTag,
                                 kVersion,
                                 static_cast<std::uint32_t>(m_frame.x),
                                 static_cast<std::uint32_t>(m_frame.y),
                                 static_cast<std::uint32_t>(m_frame.width),
                                 static_cast<std::uint32_t>(m_frame.height),
                                 m_transparent,
                                 static_cast<std::uint32_t>(m_strokes.size())};
  bool written = stream.WriteWordsBigEndian(head, 8);
  for (const SketchStroke& stroke : m_strokes) {
    const std::uint32_t words[4] = {stroke.type, stroke.first, stroke.end, stroke.colourBytes};
    // After a failed write the rest are skipped, and written stays false to the end.
    written = written && stream.WriteWordsBigEndian(words, 4);
  }
  const auto count = static_cast<std::uint32_t>(m_points.size());
  written = written && stream.WriteWordsBigEndian(&count, 1);
  for (const SketchPoint& point : m_points) {
    const std::uint32_t words[2] = {static_cast<std::uint32_t>(point.x), static_cast<std::uint32_t>(point.y)};
    written = written && stream.WriteWordsBigEndian(words, 2);
  }
  return written && stream.IsOk();
}

// Keeps the word as given, so one without the colour marker is saved back unchanged while the
// background shows white.
void SketchPage::SetColourWord(std::uint32_t word) {
  m_colourWord = word;
  m_background = ColourOfWord(word);
}

// Red 255, green 128 and blue 0 become 0xFF80000F. No colour is stored as white, which equals
// kWhiteWord.
std::uint32_t SketchPage::ColourWordOf(RgbColor colour) {
  std::uint8_t red = 255;
  std::uint8_t green = 255;
  std::uint8_t blue = 255;
  if (!colour.IsNone()) {
    colour.Get(red, green, blue);
  }
  return std::uint32_t{red} << 24 | std::uint32_t{green} << 16 | std::uint32_t{blue} << 8 | kColourSet;
}

RgbColor SketchPage::ColourOfWord(std::uint32_t word) {
  RgbColor colour{0xFFFFFF};
  if ((word & 0xF) == kColourSet) {
    colour.Set(static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
               static_cast<std::uint8_t>(word >> 8));
  }
  return colour;
}

// A page without strokes takes the rectangle as its frame, so it is drawn 1:1. Once it has strokes
// the frame stays, as their points are measured in it, and the scales adapt instead.
void SketchPage::FitToRect(const Rect& rect) {
  m_screen = rect;
  m_toFrame = kUnitScale;
  m_toScreen = kUnitScale;
  if (m_strokes.empty()) {
    m_frame = rect;
    return;
  }
  ComputeScales(m_frame.width, m_frame.height, rect.width, rect.height, m_toFrame, m_toScreen);
}

void SketchPage::ComputeScales(std::int64_t frameWidth, std::int64_t frameHeight, std::int64_t rectWidth,
                               std::int64_t rectHeight, std::int64_t& toFrame, std::int64_t& toScreen) {
  toFrame = kUnitScale;
  toScreen = kUnitScale;
  if (frameWidth <= 0 || frameHeight <= 0 || rectWidth <= 0 || rectHeight <= 0) {
    return;
  }
  const std::int64_t sx = ScaleOf(frameWidth, rectWidth);
  const std::int64_t sy = ScaleOf(frameHeight, rectHeight);
  // One scale serves both axes, taken from the tighter one. A frame of 400 by 300 in a rectangle
  // of 200 by 200 gives sx 2.0 and sy 1.5, so toFrame is 2.0 and toScreen 0.5, and the page covers
  // 200 by 150. toScreen is worked out from the lengths, not by inverting toFrame, which would
  // carry its rounding along.
  toFrame = std::max(sx, sy);
  toScreen = sx >= sy ? ScaleOf(rectWidth, frameWidth) : ScaleOf(rectHeight, frameHeight);
}

// The top left corners of screen rectangle and frame map to each other, so space left over by the
// proportions lies to the right or below.
Point SketchPage::ToFrame(const Point& screen) const {
  return Point{MapAxis(screen.x, m_screen.x, m_frame.x, m_toFrame), MapAxis(screen.y, m_screen.y, m_frame.y, m_toFrame)};
}

Point SketchPage::ToScreen(const Point& frame) const {
  // Points far off the screen are drawn at its unbounded extent, where the
  // surface's arithmetic stays in range.
  const auto onScreen = [](std::int32_t value) { return std::clamp(value, -kScreenExtent, kScreenExtent); };
  return Point{onScreen(MapAxis(frame.x, m_frame.x, m_screen.x, m_toScreen)),
               onScreen(MapAxis(frame.y, m_frame.y, m_screen.y, m_toScreen))};
}

bool SketchPage::AddSegment(const Point& from, const Point& to, RgbColor colour, bool draw, bool replace) {
  const Point a = ToFrame(from);
  const Point b = ToFrame(to);
  const SketchPoint first{a.x, a.y};
  const SketchPoint second{b.x, b.y};
  const std::uint32_t bytes = StrokeBytesOf(colour);
  SketchStroke* last = m_strokes.empty() ? nullptr : &m_strokes.back();
  // A stroke can grow only while its points are the last in m_points, hence the test of its end
  // against the array's size. The end point is compared in frame coordinates, after rounding, not
  // as screen points.
  const bool continues = last != nullptr && last->type == kPolyline && last->colourBytes == bytes &&
                         last->end > last->first && last->end == m_points.size() && m_points.back() == first;
  try {
    if (!continues) {
      // Room for both points is made before the stroke is added. If memory ran out after that, the
      // stroke would refer to points that don't exist.
      m_points.reserve(m_points.size() + 2);
      const auto start = static_cast<std::uint32_t>(m_points.size());
      m_strokes.push_back(SketchStroke{kPolyline, bytes, start, start + 1});
      m_points.push_back(first);
      last = &m_strokes.back();
      // A stroke begun at a point is that point alone, not a point twice.
      if (second == first) {
        return true;
      }
    }
    // The first point stays where the stroke began.
    if (replace && continues && last->end - last->first >= 2) {
      // For a stroke A, B and a segment from B to C, this gives A, C, where the other branch gives
      // A, B, C. A stroke of one point gains a second one even with replace.
      m_points.back() = second;
    } else {
      m_points.push_back(second);
      ++last->end;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (draw && m_surface != nullptr) {
    // A stroke without colour is drawn with RgbColor{0}, here as in DrawStroke, while its stored
    // bytes keep the mark for no colour.
    m_surface->SetForeColor(colour.IsNone() ? RgbColor{0} : colour);
    m_surface->DrawLine(from, to);
  }
  return true;
}

void SketchPage::RemoveLastStroke(bool repaint) {
  if (m_strokes.empty()) {
    return;
  }
  const SketchStroke stroke = m_strokes.back();
  m_strokes.pop_back();
  if (stroke.first <= m_points.size()) {
    // Cuts the array back to where the stroke began, which relies on the last stroke's points
    // being at the end. The test before it keeps resize from growing the array.
    m_points.resize(stroke.first);
  }
  if (!repaint || m_surface == nullptr) {
    return;
  }
  // A transparent page has no background to paint over the removed stroke, so its area is
  // invalidated; an opaque one is covered by its own fill in Paint.
  if (IsTransparent()) {
    m_surface->Invalidate(&m_screen);
  } else {
    Paint();
  }
}

// Needs a surface, which Paint checks for. The end is held to the number of points, and an empty
// stroke draws nothing.
void SketchPage::DrawStroke(const SketchStroke& stroke) {
  const std::uint32_t end = std::min<std::uint32_t>(stroke.end, static_cast<std::uint32_t>(m_points.size()));
  const RgbColor colour = StrokeColourOf(stroke.colourBytes);
  m_surface->SetForeColor(colour.IsNone() ? RgbColor{0} : colour);
  // A single point has no segment for the loop below, so it is drawn as a line from the point to
  // itself.
  if (stroke.first < end && end - stroke.first == 1) {
    const Point only = ToScreen(Point{m_points[stroke.first].x, m_points[stroke.first].y});
    m_surface->DrawLine(only, only);
    return;
  }
  // Four points give three lines. Comparing i + 1 with end avoids end - 1, which would wrap for an
  // end of 0.
  for (std::uint32_t i = stroke.first; i + 1 < end; ++i) {
    m_surface->DrawLine(ToScreen(Point{m_points[i].x, m_points[i].y}),
                        ToScreen(Point{m_points[i + 1].x, m_points[i + 1].y}));
  }
}

void SketchPage::Paint() {
  if (m_surface == nullptr) {
    return;
  }
  // Without the fill, what lies beneath a transparent page stays visible. Strokes follow in the
  // order they were drawn, so later ones cover earlier ones.
  if (!IsTransparent()) {
    m_surface->SetForeColor(m_background);
    m_surface->SetBackColor(m_background);
    m_surface->FillRect(m_screen);
  }
  for (const SketchStroke& stroke : m_strokes) {
    DrawStroke(stroke);
  }
}

Rect SketchPage::GetDirtyRect() const { return IsTransparent() ? Rect{} : m_screen; }

}  // namespace nubrio
