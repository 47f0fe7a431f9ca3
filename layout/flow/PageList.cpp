/*
 * Keeps page records in a small fixed array beside the home page and answers which page a turn
 * leads to. Each record carries at most one link, a reference page and the signed step from it,
 * which is read in both directions. Store drops contradicting links before it picks an entry, and
 * Find stamps what it returns from a rising counter; the lowest stamp is overwritten or dropped
 * first. Entries are reused and moved, so a record pointer may name another page after Store,
 * DropOldestTwo, KeepOnly or KeepOnlyUnended.
 */
#include "layout/flow/PageList.h"

#include <algorithm>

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
  // A record with start 500, reference 200 and steps 1 answers (200, 1) with 500 here, and (500,
  // -1) with 200 in the next test.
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

void PageList::Clear() {
  m_home.Reset();
  m_homeValid = false;
  // The counter can restart because stamps are compared only among listed records, and none
  // remain.
  m_useCounter = 0;
  ClearList();
}

void PageList::ClearList() {
  for (PageRecord& record : m_list) {
    record.Reset();
  }
  m_listCount = 0;
}

// Two links disagree when they share exactly one end. Against a new link 100 to 300, an older 100
// to 250 is unlinked, while 300 to 500 shares neither end in the same role and stays. Only the
// link is lost; the record remains listed.
void PageList::DropConflictingLinks(const PageRecord& record) {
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

PageRecord* PageList::FindByStart(std::uint32_t start) {
  // Refusing kNoPage lets Find pass on the result of a failed link match unchecked.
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

PageRecord* PageList::Find(std::uint32_t position, std::int32_t steps) {
  // Three pages are walked one link at a time, and a missing link ends the walk with null. Going
  // back, the home page answers for itself, so a walk that meets it early stays there.
  if (steps == 3 || steps == -3) {
    PageRecord* record = nullptr;
    std::uint32_t from = position;
    for (int i = 0; i < 3; ++i) {
      record = Find(from, steps / 3);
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
    // A step forward from before the body counts from the home page: with home at 40, (0, 1) is
    // looked up as (40, 1).
    position = std::max(position, m_home.start);
  }
  std::uint32_t target = m_homeValid ? MatchLink(m_home, position, steps) : kNoPage;
  for (std::uint32_t i = 0; target == kNoPage && i < m_listCount; ++i) {
    target = MatchLink(m_list[i], position, steps);
  }
  // A link may name a page whose record has since been overwritten; the result is then null
  // although the link matched.
  PageRecord* record = FindByStart(target);
  if (record != nullptr) {
    Stamp(*record);
  }
  return record;
}

PageRecord* PageList::Store(PageRecord& record, std::uint32_t current, std::uint32_t& displaced) {
  displaced = kNoPage;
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
    // The home page gets the same link seen from its side. With home at 0 and a record at 300
    // reached by steps 1, home takes reference 300 and steps -1, so MatchLink answers (0, 1) with
    // 300.
    m_home.reference = record.start;
    m_home.steps = -record.steps;
  }
  PageRecord* entry = FindByStart(record.start);
  if (entry == nullptr && record.steps != 0) {
    entry = Find(record.reference, record.steps);
    // Find answers a step back from at or before the home start with the home page, which must not
    // be overwritten by another page's record.
    if (entry == &m_home) {
      entry = nullptr;
    }
  }
  if (entry == nullptr && m_listCount < kCapacity) {
    entry = &m_list[m_listCount++];
  }
  if (entry == nullptr) {
    // The least recently found, never the current page.
    for (std::uint32_t i = 0; i < m_listCount; ++i) {
      PageRecord& candidate = m_list[i];
      if (candidate.start != current && (entry == nullptr || candidate.stamp < entry->stamp)) {
        entry = &candidate;
      }
    }
  }
  if (entry == nullptr) {
    return nullptr;
  }
  if (entry->start != record.start) {
    displaced = entry->start;
  }
  entry->MoveFrom(record);
  Stamp(*entry);
  return entry;
}

const PageRecord* PageList::NearestStartBefore(std::uint32_t position) const {
  // The home page is the fallback even when it starts after position, so the result is not null.
  const PageRecord* base = &m_home;
  for (std::uint32_t i = 0; i < m_listCount; ++i) {
    if (m_list[i].start <= position && m_list[i].start > base->start) {
      base = &m_list[i];
    }
  }
  return base;
}

const PageRecord* PageList::LastListedHolding(std::uint32_t position, bool numbered) const {
  const PageRecord* found = nullptr;
  for (std::uint32_t i = 0; i < m_listCount; ++i) {
    if (m_list[i].Holds(position) && (!numbered || m_list[i].number != kNoPage)) {
      found = &m_list[i];
    }
  }
  return found;
}

bool PageList::NumberPagesIn(std::uint32_t start, std::uint32_t end, std::uint32_t number) {
  bool numbered = false;
  for (std::uint32_t i = 0; i < m_listCount; ++i) {
    PageRecord& record = m_list[i];
    // Numbers that are not estimates are left alone, and end itself lies outside the range.
    if (record.numberEstimated && record.start >= start && record.start < end) {
      record.number = number;
      record.numberEstimated = false;
      numbered = true;
    }
  }
  return numbered;
}

void PageList::DropOldestTwo(std::uint32_t keep) {
  for (int freed = 0; freed < 2; ++freed) {
    std::uint32_t oldest = kCapacity;
    for (std::uint32_t i = 0; i < m_listCount; ++i) {
      if (m_list[i].start != keep && (oldest == kCapacity || m_list[i].stamp < m_list[oldest].stamp)) {
        oldest = i;
      }
    }
    if (oldest == kCapacity) {
      return;
    }
    // The last entry fills the gap, so the used entries stay together at the front, but their
    // order changes.
    m_list[oldest].MoveFrom(m_list[m_listCount - 1]);
    m_list[--m_listCount].Reset();
  }
}

bool PageList::KeepOnly(std::uint32_t a, std::uint32_t b) {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < m_listCount; ++i) {
    if (m_list[i].start == a || m_list[i].start == b) {
      if (kept != i) {
        // kept never passes i, so no record is overwritten before it was checked. With starts 10,
        // 20, 30 and a = 20, b = 30, entries 0 and 1 end up holding 20 and 30, entry 2 is reset
        // and the result is true.
        m_list[kept].MoveFrom(m_list[i]);
      }
      ++kept;
    }
  }
  for (std::uint32_t i = kept; i < m_listCount; ++i) {
    m_list[i].Reset();
  }
  const bool dropped = kept != m_listCount;
  m_listCount = kept;
  return dropped;
}

void PageList::KeepOnlyUnended(std::uint32_t start) {
  PageRecord* current = FindByStart(start);
  if (current != nullptr && current != &m_home && current != &m_list[0]) {
    // The kept record moves to the first entry before the loop below resets the others.
    m_list[0].MoveFrom(*current);
  }
  const std::uint32_t kept = current != nullptr && current != &m_home ? 1 : 0;
  for (std::uint32_t i = kept; i < kCapacity; ++i) {
    m_list[i].Reset();
  }
  m_listCount = kept;
  for (PageRecord* record : {&m_home, &m_list[0]}) {
    record->end = kNoPage;
    record->Unlink();
  }
}

}  // namespace nubrio
