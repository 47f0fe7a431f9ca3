/*
 * Feeds the position bar control from the frame's current view and turns its taps into navigation.
 * ShownBook is the gate: what the bar asks about the book is read through it afresh, so nothing of
 * the book is kept here, and without a shown page the answers are zero or false. Place sets the
 * strip's rectangle, on which IsShown, the pointer test and painting rest. Refresh merely
 * invalidates that rectangle, so a change in whether the bar is wanted takes effect when Place
 * runs again.
 */
#include "reader/frame/PositionBarStrip.h"

#include <algorithm>
#include <ostream>

#include "core/text/TextStream.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "library/ReaderTheme.h"
#include "library/host/ReaderAction.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ReferenceTable.h"

namespace nubrio {

namespace {

// The page number's face: the default one of the window's font table.
constexpr std::uint8_t kNumberFace = 0;
// The page number's cell is this much lower than the strip.
constexpr std::int32_t kNumberInset = 2;

}  // namespace

PositionBarStrip::PositionBarStrip(ReaderFrame& frame) : m_frame(frame), m_bar(*this) {
  (void)m_bar.SetParent(this);
}

// The bar is a member whose parent and host are this object, so it is detached here, while the
// strip is still whole, and not left to the members' destruction.
PositionBarStrip::~PositionBarStrip() {
  Lifetime().ReleaseAll();
  m_bar.Detach();
}

// Null also when the view has no page content yet, so a caller that gets a view may use
// GetPageContent without a test of its own.
ReaderView* PositionBarStrip::ShownBook() const {
  ReaderView* view = m_frame.GetDocumentView();
  return view != nullptr && view->GetContentKind() == ContentKind::kPage && view->GetPageContent() != nullptr
             ? view
             : nullptr;
}

// Missing settings count as a bar switched off.
bool PositionBarStrip::IsWanted() const {
  const ReaderSettings* settings = m_frame.GetSettings();
  return settings != nullptr && settings->Options().progressBar != 0 && ShownBook() != nullptr &&
         !m_frame.IsListWindowShown();
}

std::int32_t PositionBarStrip::GetHeight() const {
  return std::max(ReaderTheme::Metric(PositionBarHost::kBarHeightMetric), 0);
}

// With a bar metric of 20, a room at y 0 of height 300 gives a strip at 280 and leaves a room of
// height 280. In a room just 12 high the strip takes all 12 and leaves 0. A negative room height
// is raised to 0 first, since clamp needs an upper bound not below the lower one.
Rect PositionBarStrip::Place(const Rect& room) {
  const std::int32_t height = IsWanted() ? std::clamp(GetHeight(), 0, std::max(room.height, 0)) : 0;
  const auto top = static_cast<std::int32_t>(room.Bottom() - height);
  // An unwanted bar gets width 0 as well as height 0.
  m_strip = Rect{room.x, top, height > 0 ? room.width : 0, height};
  Rect rest;
  (void)m_bar.Arrange(rest, m_strip);
  return Rect{room.x, room.y, room.width, room.height - height};
}

void PositionBarStrip::Refresh() {
  if (DrawingSurface* surface = m_frame.GetSurface(); surface != nullptr && IsShown()) {
    surface->Invalidate(&m_strip);
  }
}

void PositionBarStrip::Print(std::ostream& out) {
  const PositionBar::Geometry geometry = m_bar.GetGeometry();
  if (!IsShown() || !geometry.valid) {
    out << "posbar shown=0\n";
    return;
  }
  out << "posbar shown=1 rect=" << m_strip.x << ',' << m_strip.y << ',' << m_strip.width << ',' << m_strip.height
      << " track=" << geometry.trackLeft << '+' << geometry.trackWidth << " field=" << geometry.fieldWidth
      << " marker=" << m_bar.OffsetOf(GetPosition(), geometry) << " page=" << GetPageNumber() << '\n';
}

Rect& PositionBarStrip::Arrange(Rect& out, const Rect& available) {
  SetArranged(true);
  out = available;
  return out;
}

std::uint32_t PositionBarStrip::GetDocumentLength() {
  ReaderView* view = ShownBook();
  return view != nullptr ? view->GetPageContent()->GetSourceLength() : 0;
}

// A missing book and a negative page start both read as 0, since a cast of -1 would give a huge
// position.
std::uint32_t PositionBarStrip::GetPosition() {
  ReaderView* view = ShownBook();
  const std::int32_t start = view != nullptr ? view->GetPageContent()->GetPageStart() : -1;
  return start > 0 ? static_cast<std::uint32_t>(start) : 0;
}

std::uint32_t PositionBarStrip::GetPageNumber() {
  ReaderView* view = ShownBook();
  const std::int32_t page = view != nullptr ? view->GetPageContent()->GetPageNumber() : 0;
  return page > 0 ? static_cast<std::uint32_t>(page) : 0;
}

bool PositionBarStrip::IsPageNumberEstimated() {
  ReaderView* view = ShownBook();
  return view != nullptr && view->GetPageContent()->IsPageNumberEstimated();
}

// The book's named places ("toc", "start"...) are its marks.
std::uint32_t PositionBarStrip::GetMarkCount() {
  ReaderView* view = ShownBook();
  return view != nullptr ? CountReferenceEntries(view->GetOpenDocument()) : 0;
}

// A place named by a link or a script stands nowhere in the text: it is no
// mark.
bool PositionBarStrip::GetMark(std::uint32_t index, std::uint32_t& kind, std::uint32_t& position) {
  ReaderView* view = ShownBook();
  EntryInfo entry;
  // The entry is read after the lookup succeeded, and on false kind and position stay as the
  // caller had them. A refused entry keeps its index, so the numbers the bar passes to OpenMark
  // still match the table.
  if (view == nullptr || !GetReferenceEntry(view->GetOpenDocument(), index, entry) ||
      entry.numbers[0] == EntryInfo::kNone || entry.numbers[0] == EntryInfo::kScriptPosition) {
    return false;
  }
  kind = entry.kind;
  position = entry.numbers[0];
  return true;
}

std::int32_t PositionBarStrip::GetMetric(std::uint32_t id) { return ReaderTheme::Metric(id); }

FontDescriptor PositionBarStrip::GetBarFont() {
  // The bounds keep the size within a signed byte: a strip 18 high gives 16, and one of height 0
  // gives 1.
  const std::int32_t size = std::clamp(GetHeight() - kNumberInset, 1, 127);
  return FontDescriptor{static_cast<std::int8_t>(size), 0, kNumberFace};
}

// Without settings the text is black, on the white of GetBackColor.
RgbColor PositionBarStrip::GetTextColor() {
  const ReaderSettings* settings = m_frame.GetSettings();
  return RgbColor{settings != nullptr ? settings->GetColor43() : 0};
}

RgbColor PositionBarStrip::GetBackColor() {
  const ReaderSettings* settings = m_frame.GetSettings();
  return RgbColor{settings != nullptr ? settings->GetColor45() : 0xFFFFFF};
}

void PositionBarStrip::MoveTo(std::uint32_t position) {
  if (ReaderView* view = ShownBook()) {
    (void)view->GoToPosition(position);
  }
}

void PositionBarStrip::OpenMark(std::uint32_t index) {
  if (ReaderView* view = ShownBook()) {
    (void)view->Navigation().GoToEntryNumber(index);
  }
}

void PositionBarStrip::SendCommand(std::uint32_t command) { m_frame.ExecuteAction(command); }

// Beside the track's ends: the book's first and last pages.
void PositionBarStrip::TapBeforeTrack() { m_frame.ExecuteAction(ReaderAction::kFirstPage); }

// Goes straight to the view's navigation, unlike the tap before the track, which passes through
// the frame as a numbered action.
void PositionBarStrip::TapAfterTrack() {
  if (ReaderView* view = ShownBook()) {
    (void)view->Navigation().GoToLastPage();
  }
}

}  // namespace nubrio
