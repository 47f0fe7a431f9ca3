// The paginator's page list: the home page and up to eight records found
// by start or by the link to the page they were turned to from, stored
// over the least recently used, and the page states of the slots.
#include <algorithm>

#include "layout/flow/Paginator.h"
#include "layout/markup/ItemSource.h"

namespace nubrio {
namespace {

// Steps of one page turn and of one page step name the same neighbour.
std::int32_t OneLink(std::int32_t steps) { return steps > 0 ? 1 : steps < 0 ? -1 : 0; }

// The start that a record's link gives for (position, steps), kNoPage when
// it gives none.
std::uint32_t MatchLink(const PageRecord& record, std::uint32_t position, std::int32_t steps) {
  if (steps == 0) {
    return position == record.start ? record.start : kNoPage;
  }
  if (record.steps != 0 && position == record.reference && steps == record.steps) {
    return record.start;
  }
  if (record.steps != 0 && position == record.start && steps == -record.steps) {
    return record.reference;
  }
  return kNoPage;
}

// The pages a record's link joins: the page before and the page after.
bool LinkEnds(const PageRecord& record, std::uint32_t& before, std::uint32_t& after) {
  if (record.steps > 0) {
    before = record.reference;
    after = record.start;
    return true;
  }
  if (record.steps < 0) {
    before = record.start;
    after = record.reference;
    return true;
  }
  return false;
}

}  // namespace

// A page has one page after it and one before it: a new link drops the
// older links that give either page another neighbour.
void Paginator::DropConflictingLinks(const PageRecord& record) {
  std::uint32_t before = 0;
  std::uint32_t after = 0;
  if (!LinkEnds(record, before, after)) {
    return;
  }
  const auto drop = [&](PageRecord& other) {
    std::uint32_t otherBefore = 0;
    std::uint32_t otherAfter = 0;
    if (&other != &record && LinkEnds(other, otherBefore, otherAfter) &&
        ((otherBefore == before) != (otherAfter == after))) {
      other.Unlink();
    }
  };
  if (m_homeValid) {
    drop(m_home);
  }
  for (std::uint32_t i = 0; i < m_listCount; ++i) {
    drop(m_list[i]);
  }
}

PageRecord* Paginator::FindRecordByStart(std::uint32_t start) {
  if (start == kNoPage) {
    return nullptr;
  }
  if (m_homeValid && m_home.start == start) {
    return &m_home;
  }
  for (std::uint32_t i = 0; i < m_listCount; ++i) {
    if (m_list[i].start == start) {
      return &m_list[i];
    }
  }
  return nullptr;
}

PageRecord* Paginator::FindPage(std::uint32_t position, std::int32_t steps) {
  if (steps == 3 || steps == -3) {
    PageRecord* record = nullptr;
    std::uint32_t from = position;
    for (int i = 0; i < 3; ++i) {
      record = FindPage(from, steps / 3);
      if (record == nullptr) {
        return nullptr;
      }
      from = record->start;
    }
    return record;
  }
  steps = OneLink(steps);
  if (m_homeValid && steps <= 0 && position <= m_home.start) {
    Stamp(m_home);
    return &m_home;
  }
  if (m_homeValid) {
    position = std::max(position, m_home.start);
  }
  std::uint32_t target = m_homeValid ? MatchLink(m_home, position, steps) : kNoPage;
  for (std::uint32_t i = 0; target == kNoPage && i < m_listCount; ++i) {
    target = MatchLink(m_list[i], position, steps);
  }
  PageRecord* record = FindRecordByStart(target);
  if (record != nullptr) {
    Stamp(*record);
  }
  return record;
}

PageRecord* Paginator::StoreRecord(PageRecord& record) {
  record.steps = OneLink(record.steps);
  DropConflictingLinks(record);
  if (m_homeValid && record.start == m_home.start) {
    // The home page keeps its own states; it learns the record's link.
    if (record.steps != 0) {
      m_home.reference = record.reference;
      m_home.steps = record.steps;
    }
    Stamp(m_home);
    return &m_home;
  }
  if (m_homeValid && record.reference == m_home.start && record.steps > 0) {
    m_home.reference = record.start;
    m_home.steps = -record.steps;
  }
  PageRecord* entry = FindRecordByStart(record.start);
  if (entry == nullptr && record.steps != 0) {
    entry = FindPage(record.reference, record.steps);
    if (entry == &m_home) {
      entry = nullptr;
    }
  }
  if (entry == nullptr && m_listCount < kListSize) {
    entry = &m_list[m_listCount++];
  }
  if (entry == nullptr) {
    // The least recently found, never the current page.
    for (std::uint32_t i = 0; i < m_listCount; ++i) {
      PageRecord& candidate = m_list[i];
      if (candidate.start != m_currentStart && (entry == nullptr || candidate.stamp < entry->stamp)) {
        entry = &candidate;
      }
    }
  }
  if (entry == nullptr) {
    return nullptr;
  }
  if (entry->start != record.start) {
    if (PageSlot* slot = FindSlot(entry->start)) {
      slot->Empty();
    }
  }
  entry->MoveFrom(record);
  Stamp(*entry);
  return entry;
}

PageRecord* Paginator::EnsurePage(PagePosition position, bool seek) {
  if (PageRecord* found = FindRecordByStart(position.start)) {
    Stamp(*found);
    return found;
  }
  PageRecord record;
  if (!LayOutPageStart(position, record, seek)) {
    return nullptr;
  }
  if (PageRecord* found = FindRecordByStart(record.start)) {
    Stamp(*found);
    return found;
  }
  return StoreRecord(record);
}

const PageRecord* Paginator::NearestStartBefore(std::uint32_t position) const {
  const PageRecord* base = &m_home;
  for (std::uint32_t i = 0; i < m_listCount; ++i) {
    if (m_list[i].start <= position && m_list[i].start > base->start) {
      base = &m_list[i];
    }
  }
  return base;
}

const PageRecord* Paginator::NearestStateBefore(std::uint32_t position) const {
  const PageRecord* start = NearestStartBefore(position);
  const PageRecord* kept = m_checkpoints.NearestAtOrBefore(position);
  return kept != nullptr && kept->start > start->start ? kept : start;
}

// Everything in force where the page starts (the open elements with their
// list counters, the text and block styles) is what reading the text from
// a known page start up to there leaves: a page gone to looks as it does
// when turned to.
bool Paginator::LayOutPageStart(PagePosition& position, PageRecord& record, bool seek) {
  if (m_source == nullptr || !m_homeValid) {
    return false;
  }
  record.Reset();
  if (!m_source->Restart(position.start, seek)) {
    return false;
  }
  std::uint32_t actual = position.start;
  (void)m_source->GetPosition(actual);
  const std::uint32_t length = GetSourceLength();
  if (length != kNoPage && actual >= length && actual > m_home.start) {
    // No page starts at the end of the text.
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool placed = actual <= m_home.start ? record.CopyFrom(m_home)
                                               : ReplayStart(*NearestStateBefore(actual), actual, record);
    if (placed && length != kNoPage && record.start >= length && record.start > m_home.start) {
      // A tag that straddles the position ran to the end of the text.
      return false;
    }
    if (placed) {
      record.number = record.start <= m_home.start ? 1
                      : position.number != kNoPage ? position.number
                                                   : EstimatePageNumber(record.start);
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
  for (int freed = 0; freed < 2; ++freed) {
    std::uint32_t oldest = kListSize;
    for (std::uint32_t i = 0; i < m_listCount; ++i) {
      if (m_list[i].start != m_currentStart && (oldest == kListSize || m_list[i].stamp < m_list[oldest].stamp)) {
        oldest = i;
      }
    }
    if (oldest == kListSize) {
      return;
    }
    m_list[oldest].MoveFrom(m_list[m_listCount - 1]);
    m_list[--m_listCount].Reset();
  }
}

void Paginator::ResetList() {
  for (PageRecord& record : m_list) {
    record.Reset();
  }
  m_listCount = 0;
}

void Paginator::Invalidate(std::uint32_t level) {
  m_checkpoints.Clear();
  if ((level & 3) != 0) {
    for (PageSlot& slot : m_slots) {
      slot.Empty();
    }
    PageRecord* current = CurrentRecord();
    if (current != nullptr && current != &m_home && current != &m_list[0]) {
      m_list[0].MoveFrom(*current);
    }
    const std::uint32_t kept = current != nullptr && current != &m_home ? 1 : 0;
    for (std::uint32_t i = kept; i < kListSize; ++i) {
      m_list[i].Reset();
    }
    m_listCount = kept;
    // Pages end elsewhere now; links between them no longer hold.
    for (PageRecord* record : {&m_home, &m_list[0]}) {
      record->end = kNoPage;
      record->Unlink();
    }
  }
  m_pageCount = kNoPage;
  m_lastPageStart = kNoPage;
}

void Paginator::ShowRecord(PageRecord& record) {
  m_currentStart = record.start;
  m_currentShown = true;
  Stamp(record);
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
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < m_listCount; ++i) {
    if (m_list[i].start == m_currentStart || m_list[i].start == start) {
      if (kept != i) {
        m_list[kept].MoveFrom(m_list[i]);
      }
      ++kept;
    }
  }
  for (std::uint32_t i = kept; i < m_listCount; ++i) {
    m_list[i].Reset();
  }
  const bool discarded = kept != m_listCount;
  m_listCount = kept;
  currentKept = CurrentRecord() != nullptr;
  return discarded;
}

bool Paginator::CurrentPageEndsWithBreak() {
  const PageSlot* slot = GetCurrentSlot();
  if (slot == nullptr || slot->flow.ItemCount() == 0) {
    return false;
  }
  FlowCursor at;
  at.Init(slot->flow, true);
  bool endsWithBreak = false;
  for (; !at.AtEnd(); at.Advance()) {
    const FlowKind kind = at.Kind();
    if (kind == FlowKind::kBreak) {
      const auto* record = static_cast<const BreakRecord*>(slot->flow.RecordAt(kind, at.records[2]));
      if (record->subtype == BreakSubtype::kSpace) {
        continue;
      }
      endsWithBreak = record->subtype == BreakSubtype::kRegion;
    } else if (kind == FlowKind::kTextRun || kind == FlowKind::kInlineObject) {
      endsWithBreak = false;
    }
  }
  return endsWithBreak;
}

}  // namespace nubrio
