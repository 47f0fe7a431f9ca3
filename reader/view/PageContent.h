#pragma once

// The book's page content: the document's item source and paginator with
// the page view that shows their pages. It is the document view's content
// of kind 1; its saved state is the paginator's page state record. It is
// the page view's document source and page mover (the view's area focus
// follows links, the reader hooks and settings answer the rest), and as the
// paginator's listener it hears of every page shown.

#include <cstdint>
#include <memory>
#include <utility>

#include "layout/flow/AnchorList.h"
#include "layout/flow/Paginator.h"
#include "layout/view/PageView.h"
#include "layout/view/PageViewOwner.h"
#include "library/host/SpecialContent.h"
#include "reader/view/ReaderPageHooks.h"
#include "reader/view/PagingSteps.h"
#include "reader/view/ReaderPageSettings.h"

namespace nubrio {

class AnnotationFile;
class Document;
class DocumentPictures;
class ItemSource;
class PageActivity;
class PlaceMoves;
class ShownPage;
class SurfaceTextMeasurer;
class ViewDisplay;
class ViewSurroundings;

class PageContent final : public SpecialContent,
                          private PageDocumentSource,
                          private PageMover,
                          private PageListener,
                          private PagingStepsListener {
 public:
  // The document's source and paginator, wired to the view's surface and
  // settings, with the first page laid out; null when the document gives
  // none, with layoutFailed set when it was the first layout that failed.
  [[nodiscard]] static std::unique_ptr<PageContent> Create(ViewSurroundings& owner,
                                                           ShownPage& shown,
                                                           PlaceMoves& moves,
                                                           ViewDisplay& display,
                                                           PageActivity& activity,
                                                           Document& document,
                                                           bool& layoutFailed);
  ~PageContent() override;
  // Takes the view out of the tree and gives the item source and paginator
  // back to the document, which may go away then; the view stays usable
  // (it has no paginator any more) until the content is destroyed.
  void Release();

  // SpecialContent
  [[nodiscard]] ContentKind GetKind() const override { return ContentKind::kPage; }
  [[nodiscard]] std::int32_t GetReferencePosition() const override;
  [[nodiscard]] bool RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) override;
  [[nodiscard]] bool SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) override;
  [[nodiscard]] View& GetView() override { return m_view; }
  void Paint(const Rect* dirty) override;
  void Refresh() override;

  [[nodiscard]] bool HasPage() const;
  // From 1.
  [[nodiscard]] std::int32_t GetPageNumber() const;
  // Whether that number is an estimate (the page was gone to, and no count
  // of the pages from the first has reached it yet).
  [[nodiscard]] bool IsPageNumberEstimated() const;
  // Gives up a move that waits for the book to be read up to its place
  // (Escape); true when one waited.
  bool CancelWaitingMove() { return m_steps.CancelMove(); }
  [[nodiscard]] bool IsMoveWaiting() const { return m_steps.IsMoveWaiting(); }
  // Whether far moves and searches are taken in steps (in a window).
  [[nodiscard]] bool MovesInSteps() const { return m_steps.CanStep(); }
  // Seeks a named anchor in steps and goes to it once found (as
  // GoToSourcePosition); false when the steps cannot be taken.
  [[nodiscard]] bool SeekAnchor(std::unique_ptr<AnchorScan> scan) { return m_steps.SeekAnchor(std::move(scan)); }
  // The shown page's start and end; false without a page.
  [[nodiscard]] bool GetPageRange(std::uint32_t& start, std::uint32_t& end) const;
  // The shown page's start; -1 without a page.
  [[nodiscard]] std::int32_t GetPageStart() const;
  // A paginator move code: +-1 a step, +-2 a turn, +-3 three steps.
  [[nodiscard]] bool Step(std::int32_t direction);
  // Page n from 1, -1 the last.
  [[nodiscard]] bool GoToPage(std::int32_t page);
  [[nodiscard]] bool GoToSourcePosition(std::uint32_t position);
  // The page that begins at the first line lineOffset pixels or more below
  // the top of the page a move code reaches (the auto-scroller's stop).
  [[nodiscard]] bool ScrollToLine(std::int32_t lineOffset, std::int32_t code);
  void SetAnnotationFile(AnnotationFile* file);
  // The paginator, for the view's annotations and selection; null without
  // a document.
  [[nodiscard]] Paginator* GetPagePaginator() const { return m_paginator; }
  // The document's item source, which reading aloud walks too.
  [[nodiscard]] ItemSource* GetItemSource() const { return m_source; }
  // Lays the document out again with the reader's settings, keeping the
  // page's start in view.
  bool Relayout();
  // The page of a source position, from 1; 0 without a paginator.
  [[nodiscard]] std::uint32_t GetPageOfPosition(std::uint32_t position) {
    return m_paginator != nullptr ? m_paginator->Numbers().GetPageOfPosition(position) : 0;
  }
  // The number of pages; 0 without a paginator.
  [[nodiscard]] std::uint32_t GetPageCount() {
    return m_paginator != nullptr ? m_paginator->Numbers().GetPageCount() : 0;
  }
  [[nodiscard]] bool IsPageCountEstimated() const {
    return m_paginator != nullptr && m_paginator->Numbers().IsCountEstimated();
  }
  // The document's length in source positions; 0 when not known.
  [[nodiscard]] std::uint32_t GetSourceLength() { return GetDocumentLength(); }
  // The paginator, for the commands that act on parts of the page (the
  // clipped tables' controls); null once released.
  [[nodiscard]] Paginator* GetLayoutPaginator() { return m_paginator; }

  // The document's log hosts and the anchors shown (AnchorList.h).
  [[nodiscard]] const AnchorList& GetAnchors() const { return m_anchors; }

  // The current page's clickable areas, for the document view.
  [[nodiscard]] std::int32_t AreaCount() { return CountAreas(); }
  [[nodiscard]] ClickArea* AreaAt(std::int32_t index);
  [[nodiscard]] std::int32_t FocusedArea() { return GetFocusedArea(); }
  void FocusAreaAt(std::int32_t index) { FocusArea(index); }

 private:
  PageContent(ViewSurroundings& owner,
              ShownPage& shown,
              PlaceMoves& moves,
              ViewDisplay& display,
              PageActivity& activity,
              Document& document);
  [[nodiscard]] bool Wire(bool& layoutFailed);
  void ApplySettings();
  void PageMoved();

  // PageDocumentSource
  [[nodiscard]] Paginator* GetPaginator() override { return m_paginator; }
  [[nodiscard]] bool HasDocument() override;
  [[nodiscard]] std::uint32_t GetDocumentLength() override;
  [[nodiscard]] Rect GetPageRect() override;
  void Invalidate() override;
  void RelayOut() override;
  void RefreshPage() override;

  // PageMover
  void GoToFirstPage() override;
  void GoToLastPage() override;

  // PageListener
  void OnPageShown(const PageRecord& record) override;
  void OnPageMoved() override { PageMoved(); }

  // PagingStepsListener
  void OnWalkedMoveMade() override { PageMoved(); }
  void OnPageNumbersChanged() override;

  ViewSurroundings& m_owner;
  ShownPage& m_shown;
  ViewDisplay& m_display;
  PageActivity& m_activity;
  Document& m_document;
  ItemSource* m_source = nullptr;
  Paginator* m_paginator = nullptr;
  std::unique_ptr<SurfaceTextMeasurer> m_measurer;
  std::unique_ptr<DocumentPictures> m_pictures;
  AnchorList m_anchors;
  ReaderPageHooks m_readerHooks;
  ReaderPageSettings m_readerSettings;
  PageView m_view;
  PagingSteps m_steps{*this};
};

}  // namespace nubrio
