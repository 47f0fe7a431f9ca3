#pragma once

// The page builder lays one page out completely into a page slot: the
// items of a table still open where the page begins, then column by column
// the lines by the line builder, then what trails the last line, the
// page's end and its clipped tables; the states at its end are read by the
// state replayer. It also finds where the document's body begins (the home
// page) and makes the record of the page that follows a laid-out one. The
// slots, the page records and the moves stay with their owner, which it
// reads through a PageBuildSite.

#include <cstdint>

#include "core/geometry/Rect.h"
#include "layout/flow/LineLayoutSite.h"
#include "layout/flow/PageRecord.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StyleRecord.h"

namespace nubrio {

class AnchorList;
class FlowBuilder;
class ItemSource;
class PageFlow;
class PageGeometry;
class PagePresenter;
class StateReplayer;
struct FlowCursor;
struct PageLayout;
class PageSlot;

// What page building reads of the pages' owner besides line layout: the
// columns, the ranges a page may not split, the document's length, the
// surface's drawing context around the layout, and the page count once
// the last page is found (the clipped tables it reads as line layout does).
class PageBuildSite : public LineLayoutSite {
 public:
  // The page's columns.
  [[nodiscard]] virtual const PageGeometry& Geometry() const = 0;
  [[nodiscard]] virtual bool RangeFitsOnPage(std::uint32_t a, std::uint32_t b) = 0;
  [[nodiscard]] virtual std::uint32_t GetSourceLength() const = 0;
  // Opens the surface's updates around the layout.
  [[nodiscard]] virtual PagePresenter& Presenter() = 0;
  virtual void NotePageLaidOut(const PageSlot& slot) = 0;
};

class PageBuilder {
 public:
  PageBuilder(PageBuildSite& site, FlowBuilder& flowBuilder, StateReplayer& replayer)
      : m_site(site), m_flowBuilder(flowBuilder), m_replayer(replayer) {}
  PageBuilder(const PageBuilder&) = delete;
  PageBuilder& operator=(const PageBuilder&) = delete;

  // The owner's anchor list (may be null): it takes the log hosts of the
  // head, and each page laid out keeps its anchors.
  void SetAnchorList(AnchorList* anchors) { m_anchors = anchors; }

  // Sets home to where the BODY begins (the text's start when there is
  // none) with the states there; baseStyle takes the BODY's style and the
  // language of the text, of its header or of the HTML or BODY tag. The
  // anchor list's log hosts are read anew.
  [[nodiscard]] bool FindBodyStart(PageRecord& home, StyleRecord& baseStyle, std::uint16_t defaultLanguage);
  // The elements open where the body begins (the BODY innermost).
  [[nodiscard]] const OpenTagStack& BaseElements() const { return m_baseElements; }

  // Lays out the page that record begins into slot, which it empties
  // first; on failure the slot stays empty. The record takes the page's
  // end.
  [[nodiscard]] bool LayOutPage(PageRecord& record, PageSlot& slot);
  // The record of the page after the one laid out in slot from `from`;
  // false after the last page.
  [[nodiscard]] static bool MakeNextRecord(const PageSlot& slot, const PageRecord& from, PageRecord& next);

 private:
  // Fills the columns of the page that begins at start.
  [[nodiscard]] bool LayOutRegions(PageLayout& page, FlowCursor& cursor, std::uint32_t start);
  void FinishPageEnd(PageLayout& page, FlowCursor& cursor);
  [[nodiscard]] bool OnlyEndFollows(PageLayout& page, FlowCursor at);
  // Items of the open table parts on the style stack, where a page begins
  // inside a table.
  [[nodiscard]] bool RebuildOpenTable(OpenTagStack& styles, PageFlow& flow);
  // Takes what LayOutPage found into the slot.
  void FillSlot(PageSlot& slot, const PageRecord& record, const PageLayout& page, std::uint32_t pageEnd);
  void AddLogHost(ItemSource& source);
  // The record keeps the named anchors its laid-out page holds; false when
  // memory runs out.
  [[nodiscard]] bool KeepAnchors(const PageSlot& slot, PageRecord& record) const;

  PageBuildSite& m_site;
  FlowBuilder& m_flowBuilder;
  StateReplayer& m_replayer;
  AnchorList* m_anchors = nullptr;
  OpenTagStack m_baseElements;
  // Told to each slot laid out: the older of two slots is given up first.
  std::uint32_t m_layoutSerial = 0;
};

}  // namespace nubrio
