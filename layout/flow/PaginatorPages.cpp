// The paginator's pages: records stored in its page list (each taking the
// slot of the page it displaces), a page's start laid out from the nearest
// known state, the slots pages are laid out into and their display states.
#include "layout/flow/Paginator.h"
#include "layout/markup/ItemSource.h"

namespace nubrio {
namespace {

// How far back from a page its states are read again at most in a text
// that can be taken up afresh (plain text, at a line start): a far page
// costs no more than a near one.
constexpr std::uint32_t kFreshReach = 64 * 1024;

}  // namespace

// A record stored over another page's takes that page's slot away too.
PageRecord* Paginator::StoreRecord(PageRecord& record) {
  std::uint32_t displaced = kNoPage;
  PageRecord* entry = m_pages.Store(record, m_currentStart, displaced);
  if (displaced != kNoPage) {
    if (PageSlot* slot = FindSlot(displaced)) {
      slot->Empty();
    }
  }
  return entry;
}

PageRecord* Paginator::EnsurePage(PagePosition position, bool seek) {
  if (PageRecord* found = m_pages.FindByStart(position.start)) {
    m_pages.Stamp(*found);
    return found;
  }
  PageRecord record;
  if (!LayOutPageStart(position, record, seek)) {
    return nullptr;
  }
  if (PageRecord* found = m_pages.FindByStart(record.start)) {
    m_pages.Stamp(*found);
    return found;
  }
  return StoreRecord(record);
}

const PageRecord* Paginator::NearestStateBefore(std::uint32_t position) const {
  const PageRecord* start = m_pages.NearestStartBefore(position);
  const PageRecord* kept = m_replayer.NearestKept(position);
  return kept != nullptr && kept->start > start->start ? kept : start;
}

// Further from every known state than the reach, a text that carries
// nothing over a line break is read from the start of the line that holds
// the position, in the states its body begins with. Another text is read
// from the nearest known state; while far reads are made in steps, a read
// longer than a step is left to a walk, and null answered.
const PageRecord* Paginator::ReplayBase(std::uint32_t position, PageRecord& fresh) {
  const PageRecord* base = NearestStateBefore(position);
  std::uint32_t start = 0;
  if (position - base->start > kFreshReach && m_source->FindFreshStart(position, kFreshReach, start) &&
      start > base->start && m_replayer.FreshStart(m_pages.Home(), start, fresh)) {
    base = &fresh;
  }
  if (!m_farReadsInSteps || (!m_walk.IsActive() && position - base->start <= StateWalk::kStepLength)) {
    return base;
  }
  // The first far read of a move is walked to; the move fails until then.
  if (!m_walk.IsActive()) {
    (void)m_walk.Begin(*base, position);
  }
  return nullptr;
}

// Everything in force where the page starts (the open elements with their
// list counters, the text and block styles) is what reading the text from
// a known page start up to there leaves: a page gone to looks as it does
// when turned to.
bool Paginator::LayOutPageStart(PagePosition& position, PageRecord& record, bool seek) {
  if (m_source == nullptr || !m_pages.HasHome()) {
    return false;
  }
  record.Reset();
  if (!m_source->Restart(position.start, seek)) {
    return false;
  }
  std::uint32_t actual = position.start;
  (void)m_source->GetPosition(actual);
  const std::uint32_t length = GetSourceLength();
  if (length != kNoPage && actual >= length && actual > m_pages.Home().start) {
    // No page starts at the end of the text.
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool atHome = actual <= m_pages.Home().start;
    PageRecord fresh;
    const PageRecord* base = atHome ? &m_pages.Home() : ReplayBase(actual, fresh);
    if (base == nullptr) {
      return false;
    }
    const bool placed = atHome ? record.CopyFrom(m_pages.Home()) : m_replayer.ReplayStart(*base, actual, record);
    if (placed && length != kNoPage && record.start >= length && record.start > m_pages.Home().start) {
      // A tag that straddles the position ran to the end of the text.
      return false;
    }
    if (placed) {
      record.number = record.start <= m_pages.Home().start ? 1
                      : position.number != kNoPage         ? position.number
                                                           : m_numbers.EstimatePageNumber(record.start);
      record.numberEstimated = record.start > m_pages.Home().start && position.number == kNoPage;
      record.Unlink();
      record.end = kNoPage;
      record.stamp = 0;
      record.flags = kRecordStatesLaidOut;
      record.focusedLink = kNoPage;
      position.start = record.start;
      return true;
    }
    FreeMemory();
  }
  return false;
}

// Gives up a slot that does not show the current page, else two records
// least recently found other than the current one.
void Paginator::FreeMemory() {
  for (PageSlot& slot : m_slots) {
    if (slot.used && slot.start != m_currentStart) {
      slot.Empty();
      return;
    }
  }
  m_pages.DropOldestTwo(m_currentStart);
}

void Paginator::Invalidate(std::uint32_t level) {
  m_replayer.ForgetKept();
  // The states and pages they read are of the layout before.
  m_walk.Stop();
  m_counter.Stop();
  m_countFailed = false;
  if ((level & 3) != 0) {
    for (PageSlot& slot : m_slots) {
      slot.Empty();
    }
    // Pages end elsewhere now; links between them no longer hold.
    m_pages.KeepOnlyUnended(m_currentStart);
  }
  m_numbers.Forget();
}

void Paginator::ShowRecord(PageRecord& record) {
  m_currentStart = record.start;
  m_currentShown = true;
  m_pages.Stamp(record);
  (void)SetSlotState(record.start, SlotDisplay::kShown);
  m_listener->OnPageShown(record);
}

std::uint8_t Paginator::SetSlotState(std::uint32_t start, SlotDisplay state) {
  PageSlot* slot = FindSlot(start);
  if (slot == nullptr) {
    return static_cast<std::uint8_t>(SlotDisplay::kLaidOut);
  }
  const SlotDisplay old = slot->display;
  if (old == state) {
    return static_cast<std::uint8_t>(old);
  }
  if (state == SlotDisplay::kHidden) {
    m_listener->OnPageHidden();
  }
  slot->display = state;
  for (std::uint32_t i = 0; i < slot->areas.Count(); ++i) {
    ClickArea& area = slot->areas.At(i);
    if (area.object) {
      area.object->ShowOnPage(state == SlotDisplay::kShown);
    }
  }
  if (old != SlotDisplay::kShown && state == SlotDisplay::kShown) {
    m_listener->OnPageDisplayed(old != SlotDisplay::kLaidOut);
  }
  return static_cast<std::uint8_t>(old);
}

void Paginator::HideCurrentPage() {
  m_currentShown = false;
  if (m_currentStart != kNoPage) {
    (void)SetSlotState(m_currentStart, SlotDisplay::kHidden);
  }
}

void Paginator::Reshow() {
  if (m_currentStart != kNoPage) {
    m_currentShown = true;
    (void)SetSlotState(m_currentStart, SlotDisplay::kShown);
  }
}

void Paginator::ShowCurrentPage() {
  if (LayOutCurrentPage() == nullptr) {
    // Another page's slot may hold what this one needs.
    bool kept = false;
    (void)DiscardPagesExcept(m_currentStart, kept);
    (void)LayOutCurrentPage();
  }
  Reshow();
}

bool Paginator::ReleaseSlotsExcept(std::uint32_t start) {
  bool released = false;
  for (PageSlot& slot : m_slots) {
    if (slot.used && slot.start != start) {
      slot.Empty();
      released = true;
    }
  }
  return released;
}

bool Paginator::DiscardPagesExcept(std::uint32_t start, bool& currentKept) {
  for (PageSlot& slot : m_slots) {
    slot.Empty();
  }
  const bool discarded = m_pages.KeepOnly(m_currentStart, start);
  currentKept = CurrentRecord() != nullptr;
  return discarded;
}

PageSlot* Paginator::FindSlot(std::uint32_t start) {
  for (PageSlot& slot : m_slots) {
    if (slot.Shows(start)) {
      return &slot;
    }
  }
  return nullptr;
}

// An empty slot, else the older one; the current page's slot goes last.
PageSlot* Paginator::ChooseSlot() {
  PageSlot* choice = nullptr;
  for (PageSlot& slot : m_slots) {
    if (!slot.used) {
      return &slot;
    }
    const bool current = slot.start == m_currentStart;
    if (choice == nullptr || (choice->start == m_currentStart && !current) ||
        (current == (choice->start == m_currentStart) && slot.serial < choice->serial)) {
      choice = &slot;
    }
  }
  return choice;
}

PageSlot* Paginator::LayOutPage(PageRecord& record) {
  PageSlot* slot = ChooseSlot();
  return m_pageBuilder.LayOutPage(record, *slot) ? slot : nullptr;
}

void Paginator::NotePageLaidOut(const PageSlot& slot) {
  if (slot.last) {
    m_numbers.NoteLastPage(slot.number, slot.start, slot.numberEstimated);
  }
}

PageSlot* Paginator::GetCurrentSlot() { return m_currentStart == kNoPage ? nullptr : FindSlot(m_currentStart); }

PageSlot* Paginator::LayOutCurrentPage() {
  if (PageSlot* slot = GetCurrentSlot()) {
    return slot;
  }
  PageRecord* record = CurrentRecord();
  PageSlot* slot = record != nullptr ? LayOutPage(*record) : nullptr;
  if (slot != nullptr && m_currentShown) {
    // Shown before it was laid out (a place restored, a far move): its
    // controls and page events are those of a shown page.
    (void)SetSlotState(slot->start, SlotDisplay::kShown);
  }
  return slot;
}

// The page is laid out inside the paint's update: the layout measures on
// the surface that the paint then draws on.
bool Paginator::PaintCurrentPage() {
  if (m_surface == nullptr) {
    return false;
  }
  m_presenter.BeginUpdate();
  const bool painted = m_presenter.PaintSlot(LayOutCurrentPage());
  m_presenter.EndUpdate();
  return painted;
}

}  // namespace nubrio
