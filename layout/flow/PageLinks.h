#pragma once

// The click areas of the current page and the focus among them. The areas
// are built once per laid-out page, with its layout and before it is
// painted: clipped tables' controls first, then the page's links, controls
// and note tips (LinkAreaBuilder.h). The focused area is kept in the page's
// record, so that a page shown again keeps its focus; a focus remembered
// while the page's areas stand can be put back. It reads the pages and the
// surface through a LinkSite.

#include <cstdint>

#include "core/containers/ObjectPagedArray.h"
#include "core/geometry/Rect.h"
#include "layout/flow/LinkAreaBuilder.h"
#include "layout/flow/PageRecord.h"
#include "layout/markup/ClickArea.h"

namespace nubrio {

class ClippedTables;
class DrawingSurface;
class PagePresenter;
class PageSlot;

// What the page's areas and focus read of the pages' owner.
class LinkSite {
 public:
  virtual ~LinkSite() = default;
  // The current page's slot when it is laid out, else null.
  [[nodiscard]] virtual PageSlot* GetCurrentSlot() = 0;
  // The current page's record, and that of the page starting at start;
  // null when none is known.
  [[nodiscard]] virtual PageRecord* CurrentRecord() = 0;
  [[nodiscard]] virtual PageRecord* FindPageRecord(std::uint32_t start) = 0;
  [[nodiscard]] virtual DrawingSurface* GetSurface() const = 0;
  // Paints and draws on the pages; opens the surface's updates.
  [[nodiscard]] virtual PagePresenter& Presenter() = 0;
  // What the page's areas are made of besides its flow.
  [[nodiscard]] virtual LinkAreaSources GetLinkAreaSources() const = 0;
};

class PageLinks {
 public:
  // The clipped tables' controls are the first areas of a page.
  PageLinks(LinkSite& site, ClippedTables& tables) : m_site(site), m_tables(tables) {}
  PageLinks(const PageLinks&) = delete;
  PageLinks& operator=(const PageLinks&) = delete;

  // The slot's areas, built when they were not; false when the slot holds
  // no page or memory ran out (the slot then has no areas).
  [[nodiscard]] bool BuildLinkAreas(PageSlot& slot);
  // The current page's areas, built when they were not (null without a
  // laid-out current page).
  [[nodiscard]] ObjectPagedArray<ClickArea>* GetLinkAreas();
  void ClearLinkAreas();
  // The area under the point, with a tolerance; false when none.
  [[nodiscard]] bool HitTestLinkAreas(const Point& point, std::int32_t tolerance, std::uint32_t& index,
                                      ClickArea*& area);

  // The focused area of the current page (kNoPage: none). Setting it, the
  // former focus is remembered when asked, and both are drawn when asked.
  void SetFocusLink(std::uint32_t index, bool remember, bool draw);
  [[nodiscard]] std::uint32_t GetFocusedLink();
  void RestoreFocusLink();
  // Draws the slot's focused area, which a control shows itself; last
  // when a page is painted.
  void DrawFocus(PageSlot& slot, DrawingSurface& surface);

 private:
  LinkSite& m_site;
  ClippedTables& m_tables;
  std::uint32_t m_rememberedFocus = kNoPage;
};

}  // namespace nubrio
