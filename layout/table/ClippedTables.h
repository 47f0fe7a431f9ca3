#pragma once

// Tables the page clips: each is seen through a window beside three
// controls (the table icon, which selects it, and two arrows), scrolled by
// the script links of the controls, by keys and by the pen. The content of
// a scrolled table moves in the page's flow, so that painting, links and
// selection all find it where it is shown. The controls show only when the
// icon source (or, without one, the program) gives all three icons. It
// reads the current page, its margins and the surface through a TableSite.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/containers/TypedPagedArray.h"
#include "core/geometry/Rect.h"
#include "gui/image/InlineDrawable.h"
#include "layout/flow/DisplaySettings.h"

namespace nubrio {

class DrawingSurface;
class PageGeometry;
class PageIconSource;
class PagePresenter;
class PageSlot;
struct TableScrollEntry;

// What the clipped tables read of the pages' owner.
class TableSite {
 public:
  virtual ~TableSite() = default;
  // The current page's slot when it is laid out, else null.
  [[nodiscard]] virtual PageSlot* GetCurrentSlot() = 0;
  [[nodiscard]] virtual DrawingSurface* GetSurface() const = 0;
  [[nodiscard]] virtual const DisplaySettings& GetDisplaySettings() const = 0;
  // The side margins in force.
  [[nodiscard]] virtual const PageGeometry& Geometry() const = 0;
  // Opens the surface's updates around drawing on the pages.
  [[nodiscard]] virtual PagePresenter& Presenter() = 0;
  // Paints the current page again.
  virtual bool PaintCurrentPage() = 0;
};

class ClippedTables {
 public:
  static constexpr std::uint32_t kSelectedTables = 0xFFFFFFFF;
  static constexpr std::uint32_t kSelectedOrAllTables = 0xFFFFFFFE;

  explicit ClippedTables(TableSite& site) : m_site(site) {}
  ClippedTables(const ClippedTables&) = delete;
  ClippedTables& operator=(const ClippedTables&) = delete;

  void SetIconSource(PageIconSource* source) { m_icons = source; }
  // Takes the controls' icons from the icon source.
  void LoadIcons();
  [[nodiscard]] InlineDrawable* TableIcon(std::uint32_t index) const;

  // The window of a table seen in visible (its part inside the band): less
  // the room of the controls on either side. False without the icons.
  [[nodiscard]] bool GetTableVisibleRect(const Rect& visible, Rect& out) const;
  [[nodiscard]] bool GetTableControlRects(const Rect& visible, Rect& icon, Rect& back, Rect& forward) const;

  // The entries of a page laid out: one per table shown through a window;
  // false when memory ran out.
  [[nodiscard]] bool BuildTableEntries(PageSlot& slot);
  // Appends the script links of the page's tables' controls to its areas;
  // false when memory ran out.
  [[nodiscard]] bool AddTableScrollLinks(PageSlot& slot);
  [[nodiscard]] const TypedPagedArray<TableScrollEntry>* GetTableEntries();

  // Flips the selection of the current page's table at position, or with
  // kSelectedTables sets every table to the opposite of the first one's.
  void ToggleTableSelection(std::uint32_t position);
  // Moves the table at position (kSelectedTables: the selected ones;
  // kSelectedOrAllTables: those, or all when none is selected) by the
  // delta, held within its range; true when any moved.
  [[nodiscard]] bool ScrollTables(std::int32_t dx, std::int32_t dy, bool redraw, std::uint32_t position,
                                  bool fromCommitted = false);
  void CommitTableScroll();
  // Where the table's content stands against its window's origin.
  [[nodiscard]] bool GetTableContentOrigin(std::uint32_t position, Point& out);
  // The table whose window holds the point; true when it is selected.
  [[nodiscard]] bool HitTestTable(const Point& point, std::uint32_t& position);

  // The controls of every clipped table on the page: the icon, its frame
  // when selected, and each arrow while the table can move that way.
  void DrawTableControls(const PageSlot& slot, const Rect* clip);

 private:
  void MoveTableContent(PageSlot& slot, std::uint32_t position, const Point& delta);
  void DrawTableFrame(const PageSlot& slot, const TableScrollEntry& entry);

  TableSite& m_site;
  PageIconSource* m_icons = nullptr;
  RefPtr<InlineDrawable> m_tableIcons[3];
};

}  // namespace nubrio
