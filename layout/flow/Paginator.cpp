// The paginator's settings, geometry, estimates and queries.
#include "layout/flow/Paginator.h"

#include <algorithm>
#include <iterator>

#include "core/text/TextStream.h"
#include "layout/flow/AnchorList.h"
#include "layout/flow/TextMeasurer.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/TagTable.h"

namespace nubrio {
namespace {

// Pages the count lays out a step: a few milliseconds of layout.
constexpr std::uint32_t kPagesCountedAStep = 64;

}  // namespace

// The listener starts as the built-in one that does nothing, so calls to it need no null test.
Paginator::Paginator() : m_listener(&m_defaultListener) {
  m_geometry.ComputeColumns(m_pageBuilder.BaseElements());
}

// Runs before any member is destroyed, so the guards are released while the paginator is still
// whole.
Paginator::~Paginator() { m_lifetime.ReleaseAll(); }

void Paginator::SetAnchorList(AnchorList* anchors) {
  if (anchors != nullptr) {
    anchors->Clear();
  }
  m_flowBuilder.SetAnchorOwner(anchors);
  m_pageBuilder.SetAnchorList(anchors);
}

void Paginator::AttachReader(ItemSource* source) {
  m_source = source;
  // Reach 0 at position 0 only asks whether the text can be taken up
  // afresh at all.
  std::uint32_t start = 0;
  // The tests run left to right: Restart is tried only on a source that reports a fresh start, and
  // a null source is never called.
  m_startsFresh = source != nullptr && source->FindFreshStart(0, 0, start) && source->Restart(0, false);
  m_walk.Stop();
  m_counter.Stop();
  m_countFailed = false;
  m_identity.SetSource(source);
  m_flowBuilder.SetSource(source);
  m_replayer.SetSource(source);
  // Records and slots are keyed by source positions, which mean nothing in another text. With no
  // current start, ApplyLayout begins at the home page.
  m_pages.Clear();
  m_currentStart = kNoPage;
  m_currentShown = false;
  for (PageSlot& slot : m_slots) {
    slot.Empty();
  }
  m_numbers.Forget();
}

void Paginator::DetachReader() {
  m_source = nullptr;
  // Also makes CountWanted answer false, so no background count starts without a reader.
  m_startsFresh = false;
  m_walk.Stop();
  m_counter.Stop();
  m_identity.SetSource(nullptr);
  m_flowBuilder.SetSource(nullptr);
  m_replayer.SetSource(nullptr);
  m_identity.SetAnnotationFile(nullptr);
  m_pages.Clear();
  m_currentStart = kNoPage;
  m_currentShown = false;
  for (PageSlot& slot : m_slots) {
    slot.Empty();
  }
}

std::uint32_t Paginator::GetSourceLength() const {
  TextStream* stream = m_source != nullptr ? m_source->GetSource() : nullptr;
  const std::uint32_t length = stream != nullptr ? stream->GetTextLength() : TextStream::kUnknownLength;
  // The stream's own mark for an unknown length is turned into kNoPage, which also answers for a
  // missing reader or stream.
  return length != TextStream::kUnknownLength ? length : kNoPage;
}

void Paginator::SetDisplaySettings(const DisplaySettings& settings) {
  m_identity.TakeSettingsFlag(settings);
  m_settings = settings;
  // The stored copy carries no colours: whatever the caller passed, GetDisplaySettings answers
  // them as none.
  for (RgbColor& color : m_settings.colors) {
    color.SetNone();
  }
  if (m_measurer != nullptr) {
    // Widths measured under the old settings must not be used when the pages are laid out again.
    m_measurer->ForgetWidths();
  }
  Invalidate(2);
}

LinkAreaSources Paginator::GetLinkAreaSources() const {
  LinkAreaSources sources;
  sources.annotations = m_identity.GetAnnotationFile();
  sources.theme = m_theme;
  sources.forms = m_flowBuilder.GetFormHook();
  // The length comes from the settings' array, so the one in LinkAreaSources must be at least as
  // long.
  std::copy(std::begin(m_settings.markWords), std::end(m_settings.markWords), sources.markWords);
  sources.defaultAlignment = m_settings.defaultAlignment;
  return sources;
}

bool Paginator::ApplyLayout() {
  if (m_source == nullptr) {
    return false;
  }
  m_identity.ComputeKey();
  // The body start is looked for only while no home is known. A failure returns before the
  // columns, slots and current page are touched.
  if (!m_pages.HasHome()) {
    if (!m_pageBuilder.FindBodyStart(m_pages.Home(), m_styles.BaseStyle(),
                                     m_styles.GetDefaultStyle().text.language)) {
      return false;
    }
    m_pages.SetHomeFound();
  }
  m_geometry.ComputeColumns(m_pageBuilder.BaseElements());
  m_tables.LoadIcons();
  Invalidate(1);
  // A current position from before is kept, so applying the layout again does not lose the
  // reader's place.
  if (m_currentStart == kNoPage) {
    m_currentStart = m_pages.Home().start;
  }
  m_listener->OnLayoutChanged();
  return true;
}

bool Paginator::SetPageRect(const Rect& rect) {
  // An unchanged rectangle returns early and keeps the pages already laid out.
  if (rect == m_geometry.GetPageRect()) {
    return false;
  }
  m_geometry.SetPageRect(rect);
  m_geometry.ComputeColumns(m_pageBuilder.BaseElements());
  Invalidate(1);
  return true;
}

// There is no test for an unchanged count here, so each call discards the laid-out pages.
void Paginator::SetColumnCount(std::uint32_t count) {
  m_geometry.SetColumnCount(count);
  m_geometry.ComputeColumns(m_pageBuilder.BaseElements());
  Invalidate(1);
}

void Paginator::SetMargins(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, bool fixed) {
  m_geometry.SetMargins(left, top, right, bottom, fixed);
  m_geometry.ComputeColumns(m_pageBuilder.BaseElements());
  Invalidate(1);
}

Size Paginator::FitHeight(const Size& size) {
  const std::int32_t margins = m_geometry.VerticalMargins();
  const PageSlot* slot = GetCurrentSlot();
  const Rect& page = m_geometry.GetPageRect();
  // When the width is the same and the height asked for is no smaller, the content height already
  // known is enough, and neither geometry nor slots are touched.
  if (size.width == page.width && size.height >= page.height && slot != nullptr) {
    return Size{size.width, slot->contentHeight + margins};
  }
  m_geometry.SetPageSize(size.width, size.height);
  m_geometry.ComputeColumns(m_pageBuilder.BaseElements());
  Invalidate(1);
  slot = LayOutCurrentPage();
  const std::int32_t height = slot != nullptr ? slot->contentHeight + margins : size.height;
  // Only the height changes after the layout, so the slot just made is kept without another
  // Invalidate. Asked for 400 by 1000 with content 620 high and margins of 40, the page becomes
  // 400 by 660. If the layout fails, the height asked for stands.
  m_geometry.SetPageSize(size.width, height);
  m_geometry.ComputeColumns(m_pageBuilder.BaseElements());
  return Size{size.width, height};
}

std::uint32_t Paginator::GetCurrentPageNumber() {
  const PageRecord* record = CurrentRecord();
  if (record == nullptr) {
    return kNoPage;
  }
  return m_numbers.NumberOf(*record);
}

bool Paginator::IsCurrentNumberEstimated() {
  const PageRecord* record = CurrentRecord();
  // A record without a number counts as estimated, which lets the count start. Without a current
  // record the answer is false.
  return record != nullptr && (record->number == kNoPage || record->numberEstimated);
}

bool Paginator::CountWanted() {
  // A count once begun goes on even after the current page has its exact number, until it ends or
  // fails.
  return m_startsFresh && !m_countFailed && (m_counter.IsRunning() || IsCurrentNumberEstimated());
}

Paginator::BackgroundStep Paginator::ContinueInBackground() {
  // A pending walk goes first; the page count does not advance while it is active.
  if (m_walk.IsActive()) {
    switch (m_walk.Step(m_replayer)) {
      case StateWalk::Progress::kGoing: return BackgroundStep::kWorking;
      case StateWalk::Progress::kDone: return BackgroundStep::kWalkDone;
      case StateWalk::Progress::kFailed: return BackgroundStep::kWalkFailed;
    }
  }
  if (!CountWanted()) {
    return BackgroundStep::kIdle;
  }
  if (!m_counter.IsRunning() && !m_counter.Start(m_pages.Home())) {
    // Remembered so that CountWanted turns false and later calls stay idle instead of trying to
    // start again.
    m_countFailed = true;
    return BackgroundStep::kIdle;
  }
  bool renumbered = false;
  const PageCounter::Progress progress = m_counter.Step(m_pageBuilder, m_pages, kPagesCountedAStep, renumbered);
  // A failed step that renumbered nothing still answers kWorking; the next call then finds no
  // count wanted and answers kIdle.
  m_countFailed = progress == PageCounter::Progress::kFailed;
  if (renumbered) {
    RenumberSlots();
  }
  return renumbered || progress == PageCounter::Progress::kDone ? BackgroundStep::kNumbersChanged
                                                                 : BackgroundStep::kWorking;
}

void Paginator::RenumberSlots() {
  for (PageSlot& slot : m_slots) {
    // Slots hold their own copies of the number, matched to records by page start. Unused slots
    // are skipped because their start of 0 could match a real page, and a slot without a record
    // keeps its number.
    if (const PageRecord* record = slot.used ? m_pages.FindByStart(slot.start) : nullptr) {
      slot.number = record->number;
      slot.numberEstimated = record->numberEstimated;
    }
  }
}

std::uint32_t Paginator::GetCurrentPageEnd() {
  const PageRecord* record = CurrentRecord();
  return record != nullptr ? record->end : kNoPage;
}

std::uint32_t Paginator::GetCurrentPageLength() {
  const PageRecord* record = CurrentRecord();
  // An end at or before the start counts as unknown, so the unsigned subtraction cannot wrap. A
  // page from 1200 to 1950 answers 750.
  if (record == nullptr || !record->HasEnd() || record->end <= record->start) {
    return kNoPage;
  }
  return record->end - record->start;
}

std::uint32_t Paginator::GetRelativePageStart(std::int32_t n) {
  if (n < -2 || n > 2 || m_currentStart == kNoPage) {
    return kNoPage;
  }
  if (n == 0) {
    return m_currentStart;
  }
  if (const PageRecord* record = m_pages.Find(m_currentStart, n)) {
    return record->start;
  }
  // Forward, the current page's end is the answer when no linked record is found, and it is itself
  // kNoPage until known. Backward, the current page does not tell where an earlier one starts.
  if (n > 0) {
    return GetCurrentPageEnd();
  }
  return kNoPage;
}

}  // namespace nubrio
