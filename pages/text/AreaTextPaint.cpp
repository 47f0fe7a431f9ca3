// Drawing the laid-out lines, the cut marker, and the links' areas: the
// first full paint places each link run's rectangles, which the pointer
// and the keys then hit-test and step through.
#include <algorithm>
#include <cstdint>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/ContainerView.h"
#include "pages/text/AreaTextView.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kLinkColor = 0 | (0u << 8) | (132u << 16);
// Three low bits of a run's style go to the font. Of the two-pane window's style words, 130 leaves
// 2 and 128 leaves 0, so their higher bits never reach the font.
constexpr std::uint32_t kFontStyleBits = 1 | 2 | 4;

}  // namespace

// The font is set on each call, the colour only when the low four bits differ from those of the
// last call that set it. MeasureText passes keepColor as true, so measuring during layout changes
// neither the surface's text colour nor the cache that painting relies on.
void AreaTextView::SetStyle(DrawingSurface& surface, std::uint32_t style, bool keepColor) {
  const std::uint32_t low = style & 15;
  if (low != m_styleCache && !keepColor) {
    surface.SetTextColor((style & kStyleLink) != 0 ? RgbColor{kLinkColor} : m_textColor);
    m_styleCache = low;
  }
  FontDescriptor font = m_font;
  font.style = static_cast<std::uint8_t>(style & kFontStyleBits);
  surface.SetFont(font);
}

std::int32_t AreaTextView::LineStartX(const Line& line) const {
  if (line.pieceCount == 0) {
    return 0;
  }
  const std::int32_t room = m_size.width - 2 * m_marginX;
  const std::uint32_t style = m_runs[m_pieces[line.firstPiece].run].style;
  if ((style & kStyleRightAligned) != 0) {
    return std::max(0, room - line.width);
  }
  if ((style & kStyleCentred) != 0) {
    return std::max(0, (room - line.width) / 2);
  }
  return 0;
}

// The piece that the cut marker replaces: the line's last, or the first
// after which the marker would pass the right margin.
std::uint32_t AreaTextView::MarkerPiece(const Line& line) const {
  const std::int64_t room = m_size.width - 2 * m_marginX;
  const std::int32_t start = LineStartX(line);
  for (std::uint32_t i = 0; i < line.pieceCount; ++i) {
    const Piece& piece = m_pieces[line.firstPiece + i];
    // With a room of 100, a start of 0 and a marker 12 wide, pieces ending at 40 and 90 give 52,
    // which fits, and 102, which does not: piece 1 is replaced and piece 0 stays. The sum is made
    // in 64 bits so that it cannot overflow.
    if (i + 1 == line.pieceCount || std::int64_t{start} + piece.x + piece.width + m_markerSize.width > room) {
      return i;
    }
  }
  return 0;
}

// Gives the text line by line as PaintLine would draw it. The drawn test, the marker test and the
// stop piece are the same here, in Paint with PaintLine, and in PlaceAreas; a change to one has to
// be made in all three.
std::vector<AreaTextView::DrawnLine> AreaTextView::DescribeDrawnLines() {
  if (!m_laidOut) {
    Layout();
  }
  std::vector<DrawnLine> drawn;
  for (std::uint32_t i = 0; i < m_lines.size(); ++i) {
    if (!IsLineDrawn(i)) {
      continue;
    }
    const Line& line = m_lines[i];
    const bool marker = m_cutTo > m_cutFrom && static_cast<std::int32_t>(i) + 1 == m_cutFrom;
    const std::uint32_t stop = marker ? MarkerPiece(line) : line.pieceCount;
    DrawnLine out;
    out.index = i;
    for (std::uint32_t p = 0; p < stop; ++p) {
      const Piece& piece = m_pieces[line.firstPiece + p];
      // Layout keeps the skipped space out of the piece and only records it, so it is put back
      // here. A skipped tab comes back as a space too.
      if (piece.spaced) {
        out.text += u' ';
      }
      out.text += m_runs[piece.run].text.View().substr(piece.from, piece.count);
    }
    if (marker) {
      out.text += kCutMarker;
    }
    drawn.push_back(std::move(out));
  }
  return drawn;
}

void AreaTextView::Draw(const Rect* /*dirty*/) {
  if (!m_laidOut) {
    Layout();
  }
  DrawingSurface* surface = BeginUpdate(false);
  if (surface != nullptr && !m_rect.IsEmpty()) {
    // Only a fixed-width view can have the single rule; it gets a white ground and no surrounding
    // frame.
    const bool lined = m_fixedWidth && (m_frameMode == kFrameBottomLine || m_frameMode == kFrameTopLine);
    surface->SetBackColor(lined ? RgbColor{0xFFFFFF} : m_backColor);
    surface->FillRect(m_rect);
    if (lined && !m_frameColor.IsNone()) {
      // The bottom rule lies on the last row inside the rectangle: y 10 and height 20 put it at
      // 29.
      const std::int32_t y = m_frameMode == kFrameBottomLine ? m_rect.y + m_rect.height - 1 : m_rect.y;
      surface->SetForeColor(m_frameColor);
      surface->DrawLine(Point{m_rect.x, y}, Point{m_rect.x + m_rect.width, y});
    } else if (!lined && !m_frameColor.IsNone()) {
      surface->SetForeColor(m_frameColor);
      surface->DrawRect(m_rect, false);
    }
    surface->SetBackColor(RgbColor{RgbColor::kNone});
    m_styleCache = 8;
    Paint(*surface, Point{m_rect.x + m_marginX, m_rect.y + m_marginY});
    // This follows Paint because the first paint is what places the areas, and because the mark
    // goes over the finished text.
    if (m_focusedArea >= 0 && m_areasPlaced) {
      m_areas[static_cast<std::uint32_t>(m_focusedArea)].Draw(*surface);
    }
  }
  EndUpdate();
}

// When the surface state cannot be saved, nothing is drawn and the areas stay unplaced, so a later
// Draw tries both again.
void AreaTextView::Paint(DrawingSurface& surface, const Point& origin) {
  if (!surface.PushState()) {
    return;
  }
  // DrawText is given no width, so this clip is what cuts a piece too wide for its line.
  surface.IntersectClip(m_rect);
  std::int32_t y = origin.y;
  for (std::uint32_t i = 0; i < m_lines.size(); ++i) {
    if (!IsLineDrawn(i)) {
      continue;
    }
    const bool marker = m_cutTo > m_cutFrom && static_cast<std::int32_t>(i) + 1 == m_cutFrom;
    PaintLine(surface, i, Point{origin.x, y}, marker);
    // Only drawn lines move y on, which closes the gap left by a cut in the middle.
    y += m_lines[i].height;
  }
  surface.PopState();
  if (!m_areasPlaced) {
    PlaceAreas(origin);
  }
}

void AreaTextView::PaintLine(DrawingSurface& surface, std::uint32_t index, const Point& at, bool marker) {
  const Line& line = m_lines[index];
  const std::int32_t start = at.x + LineStartX(line);
  const std::uint32_t stop = marker ? MarkerPiece(line) : line.pieceCount;
  for (std::uint32_t p = 0; p < stop; ++p) {
    const Piece& piece = m_pieces[line.firstPiece + p];
    const Run& run = m_runs[piece.run];
    SetStyle(surface, run.style, false);
    surface.DrawText(run.text.Data() + piece.from, piece.count, Point{start + piece.x, at.y});
  }
  if (marker) {
    // The marker starts where the replaced piece would have. The other case is a line without
    // pieces, whose width is 0.
    const std::int32_t x = stop < line.pieceCount ? m_pieces[line.firstPiece + stop].x : line.width;
    SetStyle(surface, kStyleMarker, false);
    surface.DrawText(kCutMarker.data(), static_cast<std::uint32_t>(kCutMarker.size()), Point{start + x, at.y});
  }
}

// Repeats the walk of Paint without drawing and gathers the rectangles of each link. An area whose
// pieces were all cut away gets none.
void AreaTextView::PlaceAreas(const Point& origin) {
  std::vector<std::vector<Rect>> rects(m_areas.size());
  std::int32_t y = origin.y;
  for (std::uint32_t i = 0; i < m_lines.size(); ++i) {
    if (!IsLineDrawn(i)) {
      continue;
    }
    const Line& line = m_lines[i];
    const bool marker = m_cutTo > m_cutFrom && static_cast<std::int32_t>(i) + 1 == m_cutFrom;
    const std::uint32_t stop = marker ? MarkerPiece(line) : line.pieceCount;
    const std::int32_t start = origin.x + LineStartX(line);
    std::uint32_t previousRun = UINT32_MAX;
    for (std::uint32_t p = 0; p < stop; ++p) {
      const Piece& piece = m_pieces[line.firstPiece + p];
      const std::int32_t area = m_runs[piece.run].area;
      if (area >= 0) {
        std::vector<Rect>& list = rects[static_cast<std::uint32_t>(area)];
        const Rect rect{start + piece.x, y, piece.width, line.height};
        // Pieces of one run on one line join into a single rectangle that also covers the space
        // between them: 0 to 30 and 35 to 70 become 0 to 70. As previousRun starts afresh on each
        // line, a link that wraps gets one rectangle per line.
        if (previousRun == piece.run && !list.empty()) {
          list.back().UnionWith(rect);
        } else {
          list.push_back(rect);
        }
      }
      previousRun = piece.run;
    }
    y += line.height;
  }
  for (std::uint32_t a = 0; a < m_areas.size(); ++a) {
    ClickArea& area = m_areas[a];
    area.Reset();
    if (rects[a].size() == 1) {
      area.SetRect(rects[a][0]);
    } else if (rects[a].size() > 1) {
      auto list = std::make_unique<RectList>();
      for (const Rect& rect : rects[a]) {
        // If the list takes no more, the rectangles already in it are kept and the rest of the
        // link does not react.
        if (list->Append(rect) == RectList::kNoIndex) {
          break;
        }
      }
      area.SetRectList(std::move(list));
    }
  }
  m_areasPlaced = true;
}

// Moves the focus but never clears it: a point outside the links leaves the last one focused.
// Where areas overlap, the later one wins.
void AreaTextView::HitTest(const Point& point) {
  if (!m_areasPlaced) {
    return;
  }
  std::int32_t found = -1;
  for (std::uint32_t a = 0; a < m_areas.size(); ++a) {
    if (m_areas[a].HitTest(point, 0)) {
      found = static_cast<std::int32_t>(a);
    }
  }
  if (found >= 0 && found != m_focusedArea) {
    FocusArea(found);
  }
}

// The area being left is drawn once more, which relies on a second ClickArea::Draw undoing the
// first. Before the areas are placed only the index changes, and the next Draw shows the mark.
void AreaTextView::FocusArea(std::int32_t area) {
  if (area == m_focusedArea) {
    return;
  }
  DrawingSurface* surface = m_areasPlaced ? BeginUpdate(false) : nullptr;
  if (surface != nullptr && m_focusedArea >= 0) {
    m_areas[static_cast<std::uint32_t>(m_focusedArea)].Draw(*surface);
  }
  m_focusedArea = area;
  if (surface != nullptr && m_focusedArea >= 0) {
    m_areas[static_cast<std::uint32_t>(m_focusedArea)].Draw(*surface);
  }
  if (m_areasPlaced) {
    EndUpdate();
  }
}

void AreaTextView::ActivateArea(std::int32_t area, const Point& point) {
  // The target is held by its own reference and the follower copied to a local, since both must
  // outlast this view once the parent is hidden. The caller guarantees a valid index; a link
  // without a target does nothing and leaves the pop-up open.
  RefPtr<LinkTarget> target(m_areas[static_cast<std::uint32_t>(area)].target);
  AreaTextLinkFollower* follower = m_follower;
  if (target.Get() == nullptr) {
    return;
  }
  // Hiding the pop-up may end this view's life: nothing of it is touched
  // after that.
  if (!m_fixedWidth) {
    HideParent();
  }
  if (follower != nullptr) {
    (void)follower->FollowAreaLink(*target, point);
  }
}

}  // namespace nubrio
