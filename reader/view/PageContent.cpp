/*
 * Shows a book's text as pages by joining a paginator lent by the document to the surface,
 * pictures, forms and reader settings it works with. Create obtains the paginator and Wire
 * connects it and lays out the first page; Release undoes the connections and gives the paginator
 * back. Moves to a page or position and restored places go through m_steps, after which PageMoved
 * tells the display, while a page step or line scroll first cancels a move still under way there.
 * The paginator's kNoPage leaves here as -1 for a page or position and as 0 for a length.
 */
#include "reader/view/PageContent.h"

#include <algorithm>

#include "book/document/Document.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/flow/DocumentPictures.h"
#include "layout/flow/SurfaceTextMeasurer.h"
#include "layout/forms/PageFormSet.h"
#include "layout/markup/ClickArea.h"
#include "library/ReaderSettings.h"
#include "library/ReaderTheme.h"
#include "reader/view/DocumentViewPart.h"
#include "reader/view/PageActivity.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

// The body text is 12 points. Font sizes are given as at 96 dpi: the
// surface scales each to the screen's density when it makes the font, so
// the size is not scaled here as well.
constexpr int kBodyPoints = 12;
constexpr int kPointsPerInch = 72;
// With the body size this gives 12 * 96 / 72 = 16, the font size before the reader's step is
// applied.
constexpr int kSurfaceDpi = 96;
// The theme metric that holds the default font size step.
constexpr std::uint32_t kDefaultFontMetric = 3;

const ReaderTheme& PageTheme() {
  // One theme serves all pages. Being static, it outlives the paginators, which are given only its
  // address.
  static const ReaderTheme theme;
  return theme;
}

}  // namespace

PageContent::PageContent(ViewSurroundings& owner,
                         ShownPage& shown,
                         PlaceMoves& moves,
                         ViewDisplay& display,
                         PageActivity& activity,
                         Document& document)
    : m_owner(owner),
      m_shown(shown),
      m_display(display),
      m_activity(activity),
      m_document(document),
      m_readerHooks(owner, moves, activity),
      m_readerSettings(owner),
      m_view(PageViewOwners{*this, *this, activity.AreaLinks(), m_readerHooks, m_readerSettings}) {}

// A null result has two meanings. With layoutFailed true the paginator was obtained but the first
// page could not be laid out; with it false the surface, the document manager or the paginator was
// lacking.
std::unique_ptr<PageContent> PageContent::Create(ViewSurroundings& owner,
                                                 ShownPage& shown,
                                                 PlaceMoves& moves,
                                                 ViewDisplay& display,
                                                 PageActivity& activity,
                                                 Document& document,
                                                 bool& layoutFailed) {
  layoutFailed = false;
  if (owner.GetSurface() == nullptr || owner.GetDocumentManager() == nullptr) {
    return nullptr;
  }
  std::unique_ptr<PageContent> content(new PageContent(owner, shown, moves, display, activity, document));
  if (!document.CreateItemSource(content->m_source, &content->m_paginator) || content->m_paginator == nullptr) {
    // Both are cleared so that Release, which the destructor runs on this return, does not hand
    // back a source the document failed to create.
    content->m_source = nullptr;
    content->m_paginator = nullptr;
    return nullptr;
  }
  if (!content->Wire(layoutFailed)) {
    // Destroying content here runs Release, which takes apart whatever Wire had already connected.
    return nullptr;
  }
  return content;
}

PageContent::~PageContent() { Release(); }

// Goes from the users to the used: the steps and the view let go of the paginator first, then its
// hooks are cleared, and only then is it given back. The pointers end as null, so a second call
// finds nothing to release.
void PageContent::Release() {
  m_steps.Attach(nullptr, nullptr);
  m_view.Detach();
  if (m_paginator != nullptr) {
    // The form set belongs to the activity, not to this object, so its listener, m_view, must be
    // removed before m_view is gone.
    if (m_paginator->GetFlowBuilder().GetFormHook() != nullptr) {
      m_activity.FormSet().SetListener(nullptr);
    }
    m_paginator->GetFlowBuilder().SetFormHook(nullptr);
    m_paginator->SetAnchorList(nullptr);
    m_paginator->SetListener(nullptr);
    m_paginator->Identity().SetAnnotationFile(nullptr);
  }
  if (m_source != nullptr || m_paginator != nullptr) {
    m_document.ReleaseItemSource(m_source, m_paginator);
  }
  m_source = nullptr;
  m_paginator = nullptr;
  // The paginator held plain pointers to the pictures and the measurer, so they are freed only
  // after it has been given back.
  m_pictures.reset();
  m_measurer.reset();
}

// Needs the surface and document manager that Create has checked. Measurer, hooks, settings and
// page rectangle are all in place before ApplyLayout, because the first page is laid out with
// them.
bool PageContent::Wire(bool& layoutFailed) {
  DrawingSurface& surface = *m_owner.GetSurface();
  m_measurer = std::make_unique<SurfaceTextMeasurer>(surface);
  m_pictures = std::make_unique<DocumentPictures>(m_document, *m_owner.GetDocumentManager());
  m_paginator->SetMeasurer(m_measurer.get());
  m_paginator->SetSurface(&surface);
  m_paginator->SetTheme(&PageTheme());
  m_paginator->GetFlowBuilder().SetPictureOpener(m_pictures.get());
  m_paginator->SetAnchorList(&m_anchors);
  m_paginator->SetListener(this);
  m_paginator->Identity().SetDocument(&m_document);
  PageFormSet& forms = m_activity.FormSet();
  forms.SetListener(&m_view);
  m_paginator->GetFlowBuilder().SetFormHook(&forms);
  ApplySettings();
  const Rect& area = m_owner.GetViewPart().GetRect();
  // A view that has no size yet leaves the paginator's own rectangle as it is.
  if (!area.IsEmpty()) {
    (void)m_paginator->SetPageRect(area);
  }
  if (!m_paginator->ApplyLayout() || m_paginator->LayOutCurrentPage() == nullptr) {
    layoutFailed = true;
    return false;
  }
  // Attached last, so that no timed step works on a paginator whose first layout has not
  // succeeded.
  m_steps.Attach(m_paginator, m_owner.Services().timers);
  return true;
}

void PageContent::ApplySettings() {
  DisplaySettings settings;
  std::int32_t size = kBodyPoints * kSurfaceDpi / kPointsPerInch;
  if (const ReaderSettings* reader = m_owner.GetSettings()) {
    // The reader's font size steps scale the body text around the theme's
    // default step.
    const std::int32_t normal = ReaderTheme::Metric(kDefaultFontMetric) & 0xFF;
    const std::int32_t step = reader->GetCurrentFontStep();
    if (normal > 0 && step > 0) {
      // Whole-number scaling: from 16 with a default step of 4, step 5 gives 20 and step 3 gives
      // 12. If either step is zero or less the size stays 16, which also avoids a division by
      // zero.
      size = size * step / normal;
    }
  }
  // The field holds a signed byte, so the size is limited before the cast; 160 becomes 127 here,
  // where the cast alone would make it negative.
  settings.fontSize = static_cast<std::int8_t>(std::clamp<std::int32_t>(size, 1, 127));
  if (const ReaderSettings* reader = m_owner.GetSettings()) {
    settings.textColor = RgbColor{reader->GetColor43()};
    settings.pageColor = RgbColor{reader->GetColor45()};
    settings.lineSpacing = static_cast<std::int32_t>(reader->Options().lineSpacing);
    const std::int32_t horizontal = static_cast<std::int32_t>(reader->GetHorizontalMargin());
    const std::int32_t vertical = static_cast<std::int32_t>(reader->GetVerticalMargin());
    m_paginator->SetMargins(horizontal, vertical, horizontal, vertical, false);
  }
  m_paginator->SetDisplaySettings(settings);
}

std::int32_t PageContent::GetReferencePosition() const {
  return m_paginator != nullptr && HasPage() ? static_cast<std::int32_t>(m_paginator->GetPageStartPosition()) : -1;
}

// The page number travels in flags, and RestoreState reads it back from there. When the view
// cannot save, position and flags keep their old values.
bool PageContent::SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) {
  PagePosition page;
  if (!m_view.SavePagePosition(page, stream)) {
    return false;
  }
  position = static_cast<std::int32_t>(page.start);
  flags = page.number;
  return true;
}

bool PageContent::RestoreState(std::int32_t position, std::uint32_t flags, ByteStream& stream) {
  // Negative means no place, the same sign GetReferencePosition gives when there is no page.
  if (position < 0) {
    return false;
  }
  const PagePosition page{flags, static_cast<std::uint32_t>(position)};
  if (!m_steps.RestorePlace(page, stream)) {
    return false;
  }
  PageMoved();
  return true;
}

void PageContent::Paint(const Rect* /*dirty*/) {
  if (m_paginator != nullptr) {
    (void)m_paginator->PaintCurrentPage();
  }
}

void PageContent::Refresh() {
  if (m_paginator != nullptr) {
    m_paginator->Invalidate(1);
    m_display.Invalidate(true);
  }
}

bool PageContent::HasPage() const { return m_paginator != nullptr && m_paginator->GetPageStartPosition() != kNoPage; }

std::int32_t PageContent::GetPageNumber() const {
  if (!HasPage()) {
    return -1;
  }
  const std::uint32_t number = m_paginator->GetCurrentPageNumber();
  return number == kNoPage ? -1 : static_cast<std::int32_t>(number);
}

bool PageContent::IsPageNumberEstimated() const {
  return HasPage() && m_paginator->IsCurrentNumberEstimated();
}

std::int32_t PageContent::GetPageStart() const {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  return GetPageRange(start, end) ? static_cast<std::int32_t>(start) : -1;
}

// A false result may still have written start and end, so callers must not use them then. Without
// a page neither is touched.
bool PageContent::GetPageRange(std::uint32_t& start, std::uint32_t& end) const {
  if (!HasPage()) {
    return false;
  }
  start = m_paginator->GetPageStartPosition();
  end = m_paginator->GetCurrentPageEnd();
  // A page is measured when it is painted; one not painted yet is laid
  // out now.
  if (end == kNoPage) {
    // Laying the page out is what makes its end known. If that fails, end stays kNoPage and the
    // result is false.
    const PageSlot* slot = m_paginator->LayOutCurrentPage();
    end = slot != nullptr ? m_paginator->GetCurrentPageEnd() : kNoPage;
  }
  return end != kNoPage;
}

bool PageContent::Step(std::int32_t direction) {
  (void)m_steps.CancelMove();
  return m_paginator != nullptr && m_paginator->MoveAndNotify(static_cast<MoveCode>(direction));
}

// Pages count from 1, and 0 is refused. Any negative number becomes kNoPage, which stands for the
// last page, as GoToLastPage asks with -1.
bool PageContent::GoToPage(std::int32_t page) {
  if (m_paginator == nullptr || page == 0) {
    return false;
  }
  const bool moved =
      m_steps.MakeMove(PagingSteps::Move::kToPage, page < 0 ? kNoPage : static_cast<std::uint32_t>(page));
  // Told even when the move did not succeed, so the display and the counting of pages catch up
  // either way.
  PageMoved();
  return moved;
}

bool PageContent::GoToSourcePosition(std::uint32_t position) {
  if (m_paginator == nullptr) {
    return false;
  }
  const bool moved = m_steps.MakeMove(PagingSteps::Move::kToPosition, position);
  PageMoved();
  return moved;
}

bool PageContent::ScrollToLine(std::int32_t lineOffset, std::int32_t code) {
  if (m_paginator == nullptr) {
    return false;
  }
  (void)m_steps.CancelMove();
  const bool moved = m_paginator->ScrollToLine(lineOffset, code);
  PageMoved();
  return moved;
}

// Page breaks shift with the new settings, so the place is kept as a text position, read before
// the layout changes, and not as a page number. Without a page the text's start is used. The page
// rectangle is not set again here.
bool PageContent::Relayout() {
  if (m_paginator == nullptr) {
    return false;
  }
  const std::uint32_t start = m_paginator->GetPageStartPosition();
  ApplySettings();
  if (!m_paginator->ApplyLayout()) {
    return false;
  }
  return GoToSourcePosition(start == kNoPage ? 0 : start);
}

void PageContent::SetAnnotationFile(AnnotationFile* file) {
  if (m_paginator != nullptr) {
    m_paginator->Identity().SetAnnotationFile(file);
  }
}

void PageContent::PageMoved() {
  m_display.OnPageMoved(false);
  m_display.Invalidate(false);
  // A page gone to may have only an estimated number until its pages are
  // counted.
  m_steps.Resume();
}

void PageContent::OnPageNumbersChanged() {
  if (ViewHost* host = m_owner.Services().host) {
    host->OnReadingPositionMoved();
  }
}

bool PageContent::HasDocument() { return m_shown.HasDocument(); }

// An unknown length is given as 0, so callers cannot take kNoPage for a real one.
std::uint32_t PageContent::GetDocumentLength() {
  const std::uint32_t length = m_paginator != nullptr ? m_paginator->GetSourceLength() : kNoPage;
  return length == kNoPage ? 0 : length;
}

Rect PageContent::GetPageRect() {
  return m_paginator != nullptr ? m_paginator->Geometry().GetPageRect() : Rect{};
}

// Null for an index outside the list, including the negative ones, which are tested before the
// cast would turn them into large numbers.
ClickArea* PageContent::AreaAt(std::int32_t index) {
  ObjectPagedArray<ClickArea>* areas = m_paginator != nullptr ? m_paginator->Links().GetLinkAreas() : nullptr;
  if (areas == nullptr || index < 0 || static_cast<std::uint32_t>(index) >= areas->Count()) {
    return nullptr;
  }
  return &areas->At(static_cast<std::uint32_t>(index));
}

void PageContent::Invalidate() { m_display.Invalidate(false); }

void PageContent::GoToFirstPage() { (void)GoToPage(1); }

void PageContent::GoToLastPage() { (void)GoToPage(-1); }

void PageContent::RelayOut() { m_display.Invalidate(true); }

void PageContent::RefreshPage() {
  m_activity.NotifyPageItems();
  m_display.Invalidate(false);
}

void PageContent::OnPageShown(const PageRecord& /*record*/) { m_display.Invalidate(false); }

}  // namespace nubrio
