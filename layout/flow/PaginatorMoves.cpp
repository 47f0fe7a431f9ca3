// The paginator's moves: to a page by number, a page forward or back, to the
// page holding a source position. Going back, the previous page of a page
// starting at S is the page holding S - 1, found by laying pages out
// forward from a known start before it, and linked back to S so that the
// next page after it is S again.
#include <algorithm>
#include <array>

#include "layout/flow/Paginator.h"
#include "core/text/TextStream.h"
#include "layout/markup/ItemSource.h"

namespace nubrio {
namespace {

// How far before a position a page walk may start; further back a start is
// guessed there instead.
constexpr std::uint32_t kWalkReach = 4096;
// Pages a walk back keeps of those it passed before the page it looked for.
constexpr std::uint32_t kKeptBehind = Paginator::kListSize - 2;

}  // namespace

bool Paginator::GoToPage(std::uint32_t number) {
  if (m_source == nullptr || !m_pages.HasHome()) {
    return false;
  }
  HideCurrentPage();
  PageRecord* target = nullptr;
  const std::uint32_t length = GetSourceLength();
  if (number <= 1) {
    target = &m_pages.Home();
  } else if (number == kNoPage && m_numbers.KnownCount() == kNoPage) {
    target = length != kNoPage && length > m_pages.Home().start
                 ? FindPageHolding(length - 1, kNoPage, kNoPage)
                 : &m_pages.Home();
  } else if (m_numbers.KnownCount() == kNoPage || number < m_numbers.KnownCount()) {
    PagePosition position{number, m_numbers.EstimatePageStart(number)};
    PageRecord record;
    if (length == kNoPage || position.start < length) {
      if (LayOutPageStart(position, record, true) && (length == kNoPage || record.start < length)) {
        // Where page n begins is only estimated.
        record.number = number;
        record.numberEstimated = record.start > m_pages.Home().start;
        target = StoreRecord(record);
      }
    }
    if (target == nullptr && length != kNoPage && length > m_pages.Home().start) {
      target = FindPageHolding(length - 1, kNoPage, kNoPage);
    }
  } else {
    target = LastPage();
  }
  if (target == nullptr) {
    Reshow();
    return false;
  }
  ShowRecord(*target);
  return true;
}

PageRecord* Paginator::LastPage() {
  if (m_numbers.KnownCount() != kNoPage && m_numbers.LastPageStart() != kNoPage) {
    return EnsurePage(PagePosition{m_numbers.KnownCount(), m_numbers.LastPageStart()}, false);
  }
  const std::uint32_t length = GetSourceLength();
  return length != kNoPage && length > GetHomeStart() ? FindPageHolding(length - 1, kNoPage, kNoPage)
                                                      : &m_pages.Home();
}

bool Paginator::CanMove(std::int32_t code) {
  if (code < -3 || code > 3 || code == 0) {
    return true;
  }
  if (m_source == nullptr || m_currentStart == kNoPage) {
    return false;
  }
  if (code < 0) {
    if ((m_pages.HasHome() && m_currentStart <= m_pages.Home().start) || m_currentStart == 0) {
      return false;
    }
    const std::uint32_t previous = GetRelativePageStart(code);
    return RangeFitsOnPage(previous != kNoPage ? previous : m_currentStart - 1, m_currentStart);
  }
  const std::uint32_t next = GetRelativePageStart(2);
  const std::uint32_t length = GetSourceLength();
  if (next == kNoPage) {
    const PageRecord* record = CurrentRecord();
    return record == nullptr || length == kNoPage || record->start < length;
  }
  return (length == kNoPage || next < length) && RangeFitsOnPage(next, m_currentStart);
}

// A move between two places must not cross the end of a flagged entry of
// the text, nor reach into another flagged entry, nor pass a mark.
bool Paginator::RangeFitsOnPage(std::uint32_t a, std::uint32_t b) {
  TextStream* stream = m_source != nullptr ? m_source->GetSource() : nullptr;
  if (stream == nullptr) {
    return true;
  }
  const std::uint32_t low = std::min(a, b);
  const std::uint32_t high = std::max(a, b);
  bool flagged = false;
  std::array<std::uint32_t, 2> first{};
  const bool hasFirst = stream->GetRangeEntryAt(low, flagged, first);
  if (hasFirst && flagged && first[1] <= high) {
    return false;
  }
  std::array<std::uint32_t, 2> second{};
  if (stream->GetRangeEntryAt(high, flagged, second) && flagged && (!hasFirst || second != first)) {
    return false;
  }
  return high == kNoPage || stream->FindMarkedPosition(low + 1, high + 1, false) == TextStream::kNoPosition;
}

bool Paginator::Move(std::uint32_t from, std::int32_t code, std::uint8_t stepsToStore) {
  if (code == 0 || code < -3 || code > 3 || !CanMove(code)) {
    return false;
  }
  HideCurrentPage();
  if (PageRecord* current = CurrentRecord()) {
    current->focusedLink = kNoPage;
  }
  bool moved = false;
  if (PageRecord* cached = m_pages.Find(from, code)) {
    ShowRecord(*cached);
    moved = true;
  } else {
    const int turns = code == 3 || code == -3 ? 3 : 1;
    std::uint32_t start = from;
    moved = true;
    for (int i = 0; i < turns && moved; ++i) {
      moved = code > 0 ? TurnForward(start) : TurnBack(start);
      start = m_currentStart;
    }
  }
  if (!moved) {
    if (m_pages.FindByStart(from) != nullptr) {
      m_currentStart = from;
    }
    Reshow();
    return false;
  }
  if (PageRecord* current = CurrentRecord()) {
    current->focusedLink = kNoPage;
  }
  if (stepsToStore != kKeepSteps) {
    if (PageRecord* reached = m_pages.Find(from, code)) {
      reached->steps = stepsToStore;
    }
  }
  return true;
}

bool Paginator::MoveAndNotify(MoveCode move, std::uint8_t stepsToStore) {
  if (!Move(m_currentStart, static_cast<std::int32_t>(move), stepsToStore)) {
    return false;
  }
  m_listener->OnPageMoved();
  return true;
}

bool Paginator::TurnForward(std::uint32_t from) {
  PageRecord* record = m_pages.FindByStart(from);
  if (record == nullptr) {
    return false;
  }
  PageSlot* slot = FindSlot(from);
  if (slot == nullptr) {
    slot = LayOutPage(*record);
  }
  const std::uint32_t length = GetSourceLength();
  if (slot == nullptr || slot->last || (length != kNoPage && slot->end >= length)) {
    return false;
  }
  PageRecord next;
  if (!PageBuilder::MakeNextRecord(*slot, *record, next)) {
    return false;
  }
  PageRecord* stored = StoreRecord(next);
  if (stored == nullptr) {
    return false;
  }
  ShowRecord(*stored);
  return true;
}

bool Paginator::TurnBack(std::uint32_t from) {
  PageRecord* previous = FindPreviousPage(from);
  if (previous == nullptr) {
    return false;
  }
  ShowRecord(*previous);
  return true;
}

PageRecord* Paginator::FindPreviousPage(std::uint32_t start) {
  if (!m_pages.HasHome() || start <= m_pages.Home().start) {
    return nullptr;
  }
  const PageRecord* from = m_pages.FindByStart(start);
  return FindPageHolding(start - 1, start, from != nullptr ? from->number : kNoPage);
}

// The page holding position, laid out forward from the nearest known page
// start before it (or, further than the reach, from a start found within
// it), linked to the page at linkTo when that is not kNoPage. The pages the
// walk passed just before it are kept too, each linked to the page after
// it, so that turning further back finds them.
PageRecord* Paginator::FindPageHolding(std::uint32_t position, std::uint32_t linkTo, std::uint32_t linkNumber) {
  if (!m_pages.HasHome()) {
    return nullptr;
  }
  const std::uint32_t target = std::max(position, m_pages.Home().start);
  const PageRecord* base = m_pages.NearestStartBefore(target);
  PageRecord walk;
  bool placed = false;
  if (target - base->start > kWalkReach) {
    // Never before the body's start, however near the text's start.
    PagePosition guess{kNoPage, std::max(target - kWalkReach, m_pages.Home().start)};
    placed = LayOutPageStart(guess, walk, true) && walk.start <= target && walk.start > base->start;
    if (!placed && m_walk.IsActive()) {
      // The states there are read in steps first.
      return nullptr;
    }
  }
  if (!placed && !walk.CopyFrom(*base)) {
    return nullptr;
  }
  PageRecord passed[kKeptBehind];
  std::uint32_t passedCount = 0;
  for (;;) {
    PageSlot* slot = FindSlot(walk.start);
    if (slot == nullptr) {
      slot = LayOutPage(walk);
    }
    if (slot == nullptr) {
      return nullptr;
    }
    walk.end = slot->end;
    if (slot->end > target || slot->last) {
      break;
    }
    PageRecord next;
    if (!PageBuilder::MakeNextRecord(*slot, walk, next)) {
      return nullptr;
    }
    if (passedCount == kKeptBehind) {
      for (std::uint32_t i = 1; i < kKeptBehind; ++i) {
        passed[i - 1].MoveFrom(passed[i]);
      }
      --passedCount;
    }
    passed[passedCount++].MoveFrom(walk);
    walk.MoveFrom(next);
  }
  if (linkTo == kNoPage) {
    return StoreRecord(walk);
  }
  // Numbered back from the page linked to, when its number is known.
  std::uint32_t number = walk.number;
  if (linkNumber != kNoPage && linkNumber > 1) {
    number = linkNumber - 1;
    const PageRecord* linked = m_pages.FindByStart(linkTo);
    walk.numberEstimated = linked != nullptr && linked->numberEstimated;
  }
  if (number == kNoPage) {
    number = m_numbers.EstimatePageNumber(walk.start);
    walk.numberEstimated = true;
  }
  walk.number = number;
  walk.reference = linkTo;
  walk.steps = -1;
  std::uint32_t after = walk.start;
  for (std::uint32_t i = passedCount; i-- > 0;) {
    passed[i].reference = after;
    passed[i].steps = -1;
    passed[i].number = number > passedCount - i ? number - (passedCount - i) : kNoPage;
    passed[i].numberEstimated = walk.numberEstimated;
    after = passed[i].start;
  }
  // Stored oldest first, so that the page shown is the last one to go.
  for (std::uint32_t i = 0; i < passedCount; ++i) {
    (void)StoreRecord(passed[i]);
  }
  return StoreRecord(walk);
}

bool Paginator::GoToSourcePosition(std::uint32_t position) {
  const std::uint32_t length = GetSourceLength();
  if (m_source == nullptr || !m_pages.HasHome() || (length != kNoPage && position >= length)) {
    return false;
  }
  PageRecord* record = EnsurePage(PagePosition{kNoPage, position}, false);
  if (record == nullptr) {
    return false;
  }
  HideCurrentPage();
  (void)ReleaseSlotsExcept(position);
  ShowRecord(*record);
  return true;
}

bool Paginator::GoToNearSourcePosition(std::uint32_t position) {
  const std::uint32_t length = GetSourceLength();
  if (m_source == nullptr || !m_pages.HasHome() || (length != kNoPage && position >= length)) {
    return false;
  }
  PagePosition page{kNoPage, position};
  if (position < m_pages.Home().start || (m_pages.Home().HasEnd() && position < m_pages.Home().end)) {
    page.start = m_pages.Home().start;
    page.number = 1;
  } else if (const PageRecord* listed = m_pages.LastListedHolding(position, false)) {
    page.number = listed->number;
  }
  PageRecord* record = EnsurePage(page, true);
  if (record == nullptr) {
    return false;
  }
  HideCurrentPage();
  (void)ReleaseSlotsExcept(record->start);
  ShowRecord(*record);
  return true;
}

// The page a scroll measures from: the one the code moves reach from the
// page at from, or when a page back is no longer listed, the page holding
// the position before it, as a turn back would find it.
PageRecord* Paginator::FindScrollBase(std::uint32_t from, std::int32_t code) {
  if (code == 0) {
    return m_pages.FindByStart(from);
  }
  PageRecord* reached = m_pages.Find(from, code);
  return reached == nullptr && code < 0 ? FindPreviousPage(from) : reached;
}

// The source position of the first line outside tables whose top lies at
// least lineOffset below the page's top; kNoPage when none does.
std::uint32_t Paginator::FindLineAtOffset(PageRecord& record, std::int32_t lineOffset) {
  PageSlot* slot = FindSlot(record.start);
  if (slot == nullptr) {
    slot = LayOutPage(record);
  }
  if (slot == nullptr) {
    return kNoPage;
  }
  FlowCursor at;
  at.Init(slot->flow, true);
  // Lines inside tables are no places to begin a page: rows stay whole.
  std::uint32_t depth = 0;
  for (; !at.AtEnd(); at.Advance()) {
    if (at.Kind() == FlowKind::kTable) {
      ++depth;
    } else if (at.Kind() == FlowKind::kBreak && depth > 0 &&
               static_cast<const BreakRecord*>(slot->flow.RecordAt(FlowKind::kBreak, at.records[2]))->subtype ==
                   BreakSubtype::kRegionEnd) {
      --depth;
    }
    if (at.Kind() != FlowKind::kLine || depth > 0) {
      continue;
    }
    const auto* line = static_cast<const LineRecord*>(slot->flow.RecordAt(FlowKind::kLine, at.records[3]));
    if (line->y - m_geometry.GetPageRect().y >= lineOffset) {
      return at.Position();
    }
  }
  return kNoPage;
}

bool Paginator::ScrollToLine(std::int32_t lineOffset, std::int32_t code) {
  if (m_currentStart == kNoPage) {
    return false;
  }
  const std::uint32_t shown = m_currentStart;
  const PageRecord* reached = FindScrollBase(shown, code);
  if (reached == nullptr) {
    return false;
  }
  // Everything from here on counts from the page reached, as though it were
  // current: a scroll back from the last page still has a page to go to.
  const std::uint32_t base = reached->start;
  m_currentStart = base;
  const bool canMove = CanMove(2);
  m_currentStart = shown;
  PageRecord* record = canMove ? m_pages.FindByStart(base) : nullptr;
  if (record == nullptr) {
    return false;
  }
  const std::uint32_t target = FindLineAtOffset(*record, lineOffset);
  record = m_pages.FindByStart(base);
  HideCurrentPage();
  bool moved = false;
  if (target != kNoPage && target > base && record != nullptr) {
    // A page of its own begins at the line, in the states there, read
    // again from the page's start.
    PageRecord line;
    if (m_replayer.ReplayStart(*record, target, line)) {
      line.reference = record->start;
      line.steps = 1;
      line.number = m_numbers.EstimatePageNumber(line.start);
      line.numberEstimated = true;
      if (PageRecord* stored = StoreRecord(line)) {
        ShowRecord(*stored);
        moved = true;
      }
    }
  } else if (PageRecord* next = m_pages.Find(base, 2)) {
    ShowRecord(*next);
    moved = true;
  } else {
    moved = TurnForward(base);
  }
  if (!moved) {
    m_currentStart = shown;
    Reshow();
  }
  return moved;
}

bool Paginator::AdvanceToRange(std::uint32_t start, std::uint32_t end) {
  PageSlot* slot = LayOutCurrentPage();
  if (slot == nullptr || slot->end == kNoPage || end <= slot->end) {
    return true;
  }
  HideCurrentPage();
  std::uint32_t current = m_currentStart;
  while (current < start && slot != nullptr && slot->end <= start) {
    if (!Move(current, 2, 255)) {
      break;
    }
    current = m_currentStart;
    slot = LayOutCurrentPage();
  }
  if (PageRecord* record = CurrentRecord()) {
    ShowRecord(*record);
  }
  return true;
}

}  // namespace nubrio
