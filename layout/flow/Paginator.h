#pragma once

// The paginator turns a document's item stream into pages that start at
// source positions. It keeps a few page records (where each page starts and
// ends, how it was reached, the reader and style states at its start), two
// page slots holding laid-out pages ready to paint, and the current page.
// Reader views drive it with absolute and relative moves.
//
// Its own work lives in files of its own: the settings and queries here
// (Paginator.cpp), the pages and slots (PaginatorPages.cpp), the moves
// (PaginatorMoves.cpp) and the page state record (PaginatorState.cpp). What
// a laid-out page answers of its own flow the page's slot answers
// (PageSlot.h).
// Everything else is a part it owns, which callers reach through an
// accessor: the page rectangle, margins and columns (PageGeometry), the text
// styles on the surface (SurfaceStyles), the flow builder (FlowBuilder,
// which reads them through a FlowStyleSite), the page builder (PageBuilder,
// which lays a page out into a slot as a PageBuildSite), the records of the
// pages it knows (PageList), the page numbers and estimates (PageNumbers),
// the text's key, side file and settings flag (DocumentIdentity), the painting
// (PagePresenter), the selection (PageSelector), the click areas and their
// focus (PageLinks) and the clipped tables (ClippedTables).

#include <cstdint>
#include <string>

#include "core/containers/RefCounted.h"
#include "core/geometry/Rect.h"
#include "core/geometry/RgbColor.h"
#include "core/system/LifetimeGuard.h"
#include "gui/image/InlineDrawable.h"
#include "gui/surface/FontDescriptor.h"
#include "layout/flow/DisplaySettings.h"
#include "layout/flow/DocumentIdentity.h"
#include "layout/flow/FlowBuilder.h"
#include "layout/flow/FlowRecords.h"
#include "layout/flow/PageBuilder.h"
#include "layout/flow/PageCounter.h"
#include "layout/flow/PageGeometry.h"
#include "layout/flow/PageLinks.h"
#include "layout/flow/PageList.h"
#include "layout/flow/PageNumbers.h"
#include "layout/flow/PageRecord.h"
#include "layout/flow/PageSlot.h"
#include "layout/flow/StateReplayer.h"
#include "layout/flow/StateWalk.h"
#include "layout/flow/SurfaceStyles.h"
#include "layout/paint/PagePresenter.h"
#include "layout/paint/PageSelector.h"
#include "layout/paint/PaintSite.h"
#include "layout/style/OpenTagStack.h"
#include "layout/style/StyleRecord.h"
#include "layout/style/TagStyle.h"
#include "layout/table/ClippedTables.h"

namespace nubrio {

class AnchorList;
class ByteStream;
class DrawingSurface;
class InlineDrawable;
class ItemSource;
class PageFlow;
class TextMeasurer;
class Theme;
struct PageLayout;

// Told of the paginator's layout and of the pages it shows.
class PageListener {
 public:
  virtual ~PageListener() = default;
  virtual void OnLayoutChanged() {}
  virtual void OnPageShown(const PageRecord& /*record*/) {}
  virtual void OnPageDisplayed(bool /*wasHidden*/) {}
  virtual void OnPageHidden() {}
  // A move asked through MoveAndNotify reached its page.
  virtual void OnPageMoved() {}
};

// Move codes of Paginator::Move: +-1 one page step, +-2 a page turn, +-3
// three steps.
enum class MoveCode : std::int32_t {
  kBackThree = -3,
  kBackTurn = -2,
  kBackStep = -1,
  kNone = 0,
  kStep = 1,
  kTurn = 2,
  kThree = 3,
};
inline constexpr std::uint8_t kKeepSteps = 255;

class Paginator : public FlowStyleSite,
                  public PageBuildSite,
                  public SelectionSite,
                  public LinkSite,
                  public TableSite,
                  public PageCountSite,
                  public PaintSite {
 public:
  static constexpr std::uint32_t kListSize = PageList::kCapacity;
  static constexpr std::uint32_t kPageStateMagic = 0x45425653;
  static constexpr std::uint32_t kPageStateVersion = 4;

  Paginator();
  Paginator(const Paginator&) = delete;
  Paginator& operator=(const Paginator&) = delete;
  ~Paginator() override;

  // The document.
  void AttachReader(ItemSource* source);
  void DetachReader();
  [[nodiscard]] ItemSource* GetReader() const override { return m_source; }
  void SetListener(PageListener* listener) { m_listener = listener != nullptr ? listener : &m_defaultListener; }
  // Which text the pages are of: its key, its side file and the settings
  // flag its kind answers (DocumentIdentity.h).
  [[nodiscard]] DocumentIdentity& Identity() { return m_identity; }
  // Where text is measured and pages are painted (neither owned).
  void SetMeasurer(TextMeasurer* measurer) {
    m_measurer = measurer;
    m_styles.SetMeasurer(measurer);
    m_flowBuilder.SetMeasurer(measurer);
  }
  void SetSurface(DrawingSurface* surface) {
    m_surface = surface;
    m_styles.SetSurface(surface);
    m_flowBuilder.SetSurface(surface);
  }
  [[nodiscard]] DrawingSurface* GetSurface() const override { return m_surface; }
  // The metrics of the bookmark corner (not owned; may be null).
  void SetTheme(const Theme* theme) { m_theme = theme; }
  [[nodiscard]] const Theme* GetTheme() const override { return m_theme; }
  // What turns the reader's items into page flows; it takes the pictures,
  // the anchors and the page's forms.
  [[nodiscard]] FlowBuilder& GetFlowBuilder() override { return m_flowBuilder; }
  // The caller's anchor list, emptied (null: none). It takes the log hosts
  // of the document's head and the anchors shown, and each page laid out
  // keeps its anchors in its record, which its saved state carries. Pages
  // laid out before keep none: set it before ApplyLayout.
  void SetAnchorList(AnchorList* anchors);
  [[nodiscard]] LifetimeGuardList& Lifetime() { return m_lifetime; }

  // Settings and geometry.
  void SetDisplaySettings(const DisplaySettings& settings);
  [[nodiscard]] const DisplaySettings& GetDisplaySettings() const override { return m_settings; }
  // The document key, then the body start, then columns; pages are laid
  // out afresh. False when the document cannot be read.
  [[nodiscard]] bool ApplyLayout();
  // True when the rectangle changed.
  bool SetPageRect(const Rect& rect);
  void SetColumnCount(std::uint32_t count);
  void SetMargins(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, bool fixed);
  // The page rectangle, margins and columns (PageGeometry.h).
  [[nodiscard]] const PageGeometry& Geometry() const override { return m_geometry; }
  // The page's height that holds the current page's content at a width
  // (the page rectangle takes it).
  [[nodiscard]] Size FitHeight(const Size& size);

  // Moves. Each either shows the new page (OnPageShown) or answers false
  // with the previous page current and shown again.
  [[nodiscard]] bool GoToPage(std::uint32_t number);
  [[nodiscard]] bool Move(std::uint32_t from, std::int32_t code, std::uint8_t stepsToStore = kKeepSteps);
  // A move from the current page that the listener is told of when it
  // reaches its page (OnPageMoved).
  [[nodiscard]] bool MoveAndNotify(MoveCode move, std::uint8_t stepsToStore = kKeepSteps);
  [[nodiscard]] bool CanMove(std::int32_t code);
  // Whether the text between the two positions may stand on pages one
  // move apart: the text's flagged entries and marks (the stored entries
  // of a book) must not lie across it. Texts without them always fit.
  [[nodiscard]] bool RangeFitsOnPage(std::uint32_t a, std::uint32_t b) override;
  [[nodiscard]] bool GoToSourcePosition(std::uint32_t position);
  // Shows the page that starts at the first line at or below lineOffset
  // (from the page's top) of the page `code` moves reach from the current
  // one; the page after that one when no line lies that low.
  [[nodiscard]] bool ScrollToLine(std::int32_t lineOffset, std::int32_t code);
  // Turns forward until the page shown reaches the range's start.
  [[nodiscard]] bool AdvanceToRange(std::uint32_t start, std::uint32_t end);
  [[nodiscard]] bool GoToNearSourcePosition(std::uint32_t position);
  // Shows a page on which the position stands away from the top and the
  // bottom (PagePlacement.cpp).
  [[nodiscard]] bool PlacePositionOnPage(std::uint32_t position);
  // Calls back with every inline object of the current page; stops when the
  // callback answers false, the page changes or the paginator dies (which
  // only the paginator sees, so this walk is its own and not the slot's).
  using InlineObjectCallback = bool (*)(Paginator& paginator, InlineDrawable& object, void* context);
  bool ForEachInlineObject(InlineObjectCallback callback, void* context);

  // Work done a step at a time between the window's messages. While far
  // reads are made in steps, a move far into a text whose states must be
  // read from its start (mark-up) fails at first with a walk pending, which
  // reads them in steps; made again once the walk is done, the move finds
  // them at hand. A text that can be taken up at any line (plain text) has
  // its pages counted from the first while the page shown has an
  // estimated number.
  void SetFarReadsInSteps(bool inSteps) { m_farReadsInSteps = inSteps; }
  [[nodiscard]] bool HasPendingWalk() const { return m_walk.IsActive(); }
  void StopWalk() { m_walk.Stop(); }
  [[nodiscard]] bool HasBackgroundWork() { return m_walk.IsActive() || CountWanted(); }
  enum class BackgroundStep : std::uint8_t {
    kIdle,
    kWorking,
    kWalkDone,
    kWalkFailed,
    // Page numbers or the page count became known.
    kNumbersChanged,
  };
  [[nodiscard]] BackgroundStep ContinueInBackground();
  // Items the layout and the replays have read since the reader was
  // attached.
  [[nodiscard]] std::uint64_t ItemsRead() const { return m_flowBuilder.ItemsRead() + m_replayer.ItemsRead(); }

  // Queries.
  [[nodiscard]] std::uint32_t GetPageStartPosition() const { return m_currentStart; }
  // The start of the page n steps away, n in -2..2; kNoPage otherwise or
  // when not known.
  [[nodiscard]] std::uint32_t GetRelativePageStart(std::int32_t n);
  [[nodiscard]] std::uint32_t GetCurrentPageNumber();
  // Whether that number is an estimate: the page was gone to, not turned to
  // from the first page, and no count placed it since.
  [[nodiscard]] bool IsCurrentNumberEstimated();
  [[nodiscard]] std::uint32_t GetCurrentPageLength();
  [[nodiscard]] std::uint32_t GetCurrentPageEnd();
  [[nodiscard]] std::uint32_t GetHomeStart() const { return m_pages.HomeStart(); }
  // The page count and the numbers of pages (PageNumbers.h).
  [[nodiscard]] const PageNumbers& Numbers() const { return m_numbers; }
  [[nodiscard]] std::uint32_t GetSourceLength() const override;

  // The anchors the current page keeps (its record's); null without a
  // current page.
  [[nodiscard]] const TypedPagedArray<AnchorEntry>* GetPageAnchors() {
    const PageRecord* record = CurrentRecord();
    return record != nullptr ? &record->anchors : nullptr;
  }

  // Page state records (PaginatorState.cpp).
  [[nodiscard]] bool SavePagePosition(PagePosition& position, ByteStream& stream);
  [[nodiscard]] bool RestorePagePosition(const PagePosition& position, ByteStream& stream);

  // The current page laid out into a slot (null when that fails).
  [[nodiscard]] PageSlot* LayOutCurrentPage() override;
  [[nodiscard]] PageSlot* GetCurrentSlot() override;
  // The slot that shows the page starting at start; null when none does.
  [[nodiscard]] PageSlot* FindSlot(std::uint32_t start);
  void ShowCurrentPage();
  [[nodiscard]] bool ReleaseSlotsExcept(std::uint32_t start);
  [[nodiscard]] bool DiscardPagesExcept(std::uint32_t start, bool& currentKept);
  // Levels with bit 0 or 1 empty the slots and forget pages but the
  // current; every level forgets the page count.
  void Invalidate(std::uint32_t level);

  // The page's click areas and the focus among them (PageLinks.h).
  [[nodiscard]] PageLinks& Links() { return m_links; }

  // The tables the page clips, their controls and scrolling
  // (layout/table/ClippedTables.h).
  [[nodiscard]] ClippedTables& Tables() override { return m_tables; }

  // The selection on the current page (layout/paint/PageSelector.h).
  [[nodiscard]] PageSelector& Selection() { return m_selector; }

  // Paints the current page, laid out when it was not; true when its flow
  // was painted.
  bool PaintCurrentPage() override;
  // The surface's updates around drawing and measuring
  // (layout/paint/PagePresenter.h).
  [[nodiscard]] PagePresenter& Presenter() override { return m_presenter; }

  // Text styles on the surface (SurfaceStyles.h).
  [[nodiscard]] SurfaceStyles& Styles() override { return m_styles; }

 protected:
  // Sets record to the page at position (its start as the reader finds it,
  // the states there); false when the reader cannot be placed.
  [[nodiscard]] virtual bool LayOutPageStart(PagePosition& position, PageRecord& record, bool seek);

 private:
  // Pages and slots (PaginatorPages.cpp).
  [[nodiscard]] PageRecord* StoreRecord(PageRecord& record);
  [[nodiscard]] PageRecord* EnsurePage(PagePosition position, bool seek);
  [[nodiscard]] PageRecord* CurrentRecord() override { return m_pages.FindByStart(m_currentStart); }
  void FreeMemory();
  void ShowRecord(PageRecord& record);
  std::uint8_t SetSlotState(std::uint32_t start, SlotDisplay state);
  void HideCurrentPage();
  void Reshow();
  // Lays the page out into a slot chosen for it (null when that fails).
  [[nodiscard]] PageSlot* LayOutPage(PageRecord& record);
  [[nodiscard]] PageSlot* ChooseSlot();
  void NotePageLaidOut(const PageSlot& slot) override;
  // The known page start nearest at or before position, or a state a
  // replay kept nearer: where reading the states at a position begins (a
  // kept state is no page start: pages are never laid out from it).
  [[nodiscard]] const PageRecord* NearestStateBefore(std::uint32_t position) const;
  // Where reading the states at position begins: the nearest known state,
  // or the states made in fresh where the text can be taken up nearer.
  [[nodiscard]] const PageRecord* ReplayBase(std::uint32_t position, PageRecord& fresh);
  // The count of a text's pages runs while a page's number is estimated.
  [[nodiscard]] bool CountWanted();
  // The slots show the numbers their records took.
  void RenumberSlots();

  // Moves between pages (PaginatorMoves.cpp).
  [[nodiscard]] PageRecord* FindPreviousPage(std::uint32_t start);
  [[nodiscard]] PageRecord* FindPageHolding(std::uint32_t position, std::uint32_t linkTo, std::uint32_t linkNumber);
  [[nodiscard]] bool TurnForward(std::uint32_t from);
  [[nodiscard]] bool TurnBack(std::uint32_t from);
  [[nodiscard]] PageRecord* LastPage();
  [[nodiscard]] PageRecord* FindScrollBase(std::uint32_t from, std::int32_t code);
  [[nodiscard]] std::uint32_t FindLineAtOffset(PageRecord& record, std::int32_t lineOffset);

 private:
  // What the page's click areas read.
  [[nodiscard]] PageRecord* FindPageRecord(std::uint32_t start) override {
    return m_pages.FindByStart(start);
  }
  [[nodiscard]] LinkAreaSources GetLinkAreaSources() const override;
  // What painting reads besides the page.
  [[nodiscard]] AnnotationFile* GetAnnotationFile() const override { return m_identity.GetAnnotationFile(); }
  [[nodiscard]] bool BuildLinkAreas(PageSlot& slot) override { return m_links.BuildLinkAreas(slot); }
  void DrawTableControls(const PageSlot& slot) override { m_tables.DrawTableControls(slot, nullptr); }
  void DrawFocus(PageSlot& slot, DrawingSurface& surface) override { m_links.DrawFocus(slot, surface); }
  void ShowAfterPaint(PageSlot& slot) override { m_selector.ShowAfterPaint(slot); }

  LifetimeGuardList m_lifetime;
  DisplaySettings m_settings;
  // The text's key and its side file.
  DocumentIdentity m_identity;
  // The fonts and colours of text styles, at the settings' size.
  SurfaceStyles m_styles{m_settings};
  // Reads the page's items; while a page is read again to its end it is
  // replaying (only the style steps count), and the last tag it read since
  // the page's start was restored tells whether the state at the page's end
  // is the reader's own.
  FlowBuilder m_flowBuilder{*this};
  // Reads the states at a position again from a known page start.
  StateReplayer m_replayer{m_flowBuilder};
  // Lays pages out into the slots and finds where the body begins.
  PageBuilder m_pageBuilder{*this, m_flowBuilder, m_replayer};
  // The selection on the current page.
  PageSelector m_selector{*this};
  // The tables the page clips.
  ClippedTables m_tables{*this};
  // The current page's click areas and its focus.
  PageLinks m_links{*this, m_tables};
  // Paints the pages.
  PagePresenter m_presenter{*this};
  ItemSource* m_source = nullptr;
  TextMeasurer* m_measurer = nullptr;
  DrawingSurface* m_surface = nullptr;
  const Theme* m_theme = nullptr;
  PageListener* m_listener;
  PageListener m_defaultListener;

  // The page rectangle, its margins and columns.
  PageGeometry m_geometry{m_settings};

  std::uint32_t m_currentStart = kNoPage;
  // The view shows the current page (not hidden): a slot made for it
  // later, after a move to a page not yet laid out, is shown as it is made.
  bool m_currentShown = false;
  PageList m_pages;
  // A text that can be taken up afresh at a line (ItemSource::FindFreshStart).
  bool m_startsFresh = false;
  bool m_farReadsInSteps = false;
  StateWalk m_walk;
  PageCounter m_counter;
  // A count that could not lay a page out is not tried again before the
  // next layout.
  bool m_countFailed = false;
  // The page count once the last page is laid out, and the estimates.
  PageNumbers m_numbers{*this, m_pages, m_geometry, m_settings};
  PageSlot m_slots[2];
};

}  // namespace nubrio
