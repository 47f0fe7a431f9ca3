/*
 * Lays out the pages after the first one at a time into one reused slot, numbering the listed
 * pages that fall within each, and carries the next page's record over from one step to the next.
 */
#include "layout/flow/PageCounter.h"

#include "layout/flow/PageBuilder.h"
#include "layout/flow/PageList.h"

namespace nubrio {

bool PageCounter::Start(const PageRecord& home) {
  m_running = m_next.CopyFrom(home);
  return m_running;
}

void PageCounter::Stop() {
  m_running = false;
  m_next.Reset();
  m_slot.Empty();
}

PageCounter::Progress PageCounter::Step(PageBuilder& builder, PageList& pages, std::uint32_t pageCount,
                                        bool& renumbered) {
  for (std::uint32_t i = 0; i < pageCount && m_running; ++i) {
    if (!builder.LayOutPage(m_next, m_slot)) {
      Stop();
      return Progress::kFailed;
    }
    const std::uint32_t end = m_slot.last ? kNoPage : m_slot.end;
    renumbered = pages.NumberPagesIn(m_slot.start, end, m_slot.number) || renumbered;
    if (m_slot.last) {
      Stop();
      return Progress::kDone;
    }
    PageRecord next;
    if (!PageBuilder::MakeNextRecord(m_slot, m_next, next)) {
      Stop();
      return Progress::kFailed;
    }
    m_next.MoveFrom(next);
  }
  // A call made while no count is running skips the loop and gives kFailed, never kDone.
  return m_running ? Progress::kGoing : Progress::kFailed;
}

}  // namespace nubrio
