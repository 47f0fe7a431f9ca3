#pragma once

// Paints a laid-out page slot through the drawing surface: each line twice,
// backgrounds first, then text (with list bullets, margin markers, hyphens
// and the note marks found with the layout); table cells with their
// backgrounds and frames before their lines, a clipped table inside its
// window; then the controls of clipped tables, the page's inline objects,
// the last note mark and the bookmark corner. It only paints: the page is
// laid out, its marks found and its link areas built before.

#include <cstdint>
#include <memory>

#include "core/containers/TypedPagedArray.h"
#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "layout/flow/AnnotationTracker.h"
#include "layout/flow/LineItemWalker.h"
#include "layout/flow/PageSlot.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

class DrawingSurface;
class PaintSite;

class PagePainter {
 public:
  PagePainter(PaintSite& site, DrawingSurface& surface, PageSlot& slot);

  // Fills the page rectangle with a page's background colour.
  static void ClearPage(DrawingSurface& surface, const Rect& page, RgbColor colour);

  // False when the surface stopped the painting or memory ran out.
  [[nodiscard]] bool Paint();
  // Where the last paint put the top left of a text run's text (by
  // record); {0,0} for a run it did not reach.
  [[nodiscard]] Point RunPlace(std::uint32_t run) const;

 private:
  static constexpr std::uint32_t kMaxClippedDepth = 16;

  [[nodiscard]] static bool ResetPlaces(TypedPagedArray<Point>& places, std::uint32_t count);
  void BeginTable(const TableRecord& table);
  // Closes the tables open beyond depth.
  void EndTables(std::uint32_t depth);
  void PaintCell(const CellRecord& cell);
  void PaintBackgrounds(const FlowCursor& lineCursor, const TextStyle& style);
  // The cursor on the item that ended the line.
  [[nodiscard]] FlowCursor PaintText(const FlowCursor& lineCursor, TextStyle& style);
  void PaintMarkers(const LineItemWalker& walker, const TextStyle& style, std::int32_t textTop);
  [[nodiscard]] TextStyle FirstTextStyle(LineItemWalker walker, const TextStyle& style) const;
  void PaintListMark(const LineRecord& line, ListMark mark, std::int32_t textTop);
  [[nodiscard]] std::int32_t RoomBeforeColumn(std::int32_t x) const;
  void DrawObjects();
  void DrawBookmarkCorner();
  void ApplyStyle(const TextStyle& style);
  [[nodiscard]] RgbColor BackgroundOf(const TextStyle& style) const;
  // The colour the text of a line stands on: its style's background, else
  // its block's, else the cell's or table's it is in, else the page's.
  [[nodiscard]] RgbColor ColourUnder(const TextStyle& style, const LineRecord& line) const;
  void FillSpan(RgbColor colour, std::int32_t left, std::int32_t right, const LineRecord& line);
  [[nodiscard]] Rect ObjectRect(const InlineObjectRecord& object, std::int32_t x, const LineRecord& line) const;
  void DrawMarksBefore(std::uint32_t run);
  void TrackAnnotations(std::uint32_t position, const TextStyle& base, TextStyle& styled);

  PaintSite& m_site;
  DrawingSurface& m_surface;
  PageSlot& m_slot;
  RgbColor m_pageColor;
  std::int32_t m_ascent = 0;
  // Tables open in the walk, and whether each clipped the surface.
  std::uint32_t m_tableDepth = 0;
  bool m_clipped[kMaxClippedDepth] = {};
  // What the current cell, table or page shows under its lines; for each
  // open table, what its cells show where they have no colour of their own
  // and what showed before it began.
  RgbColor m_cellColour;
  RgbColor m_tableColour[kMaxClippedDepth];
  RgbColor m_outerColour[kMaxClippedDepth];
  // The first of the slot's note marks not drawn yet.
  std::uint32_t m_nextMark = 0;
  // Where the text pass put each inline object and each text run of the
  // flow (by record), the objects for the object pass: the painter keeps
  // placement of its own and writes none into the page.
  TypedPagedArray<Point> m_objectPlaces;
  TypedPagedArray<Point> m_runPlaces;
  // The highlights and notes over the runs, on a page that holds any.
  std::unique_ptr<AnnotationTracker> m_tracker;
};

}  // namespace nubrio
