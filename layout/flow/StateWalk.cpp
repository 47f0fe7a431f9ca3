#include "layout/flow/StateWalk.h"

#include "layout/flow/StateReplayer.h"

namespace nubrio {

bool StateWalk::Begin(const PageRecord& from, std::uint32_t target) {
  m_active = m_reached.CopyFrom(from);
  m_target = target;
  return m_active;
}

void StateWalk::Stop() {
  m_active = false;
  m_reached.Reset();
}

StateWalk::Progress StateWalk::Step(StateReplayer& replayer) {
  if (!m_active) {
    return Progress::kFailed;
  }
  const std::uint32_t from = m_reached.start;
  const std::uint32_t end = m_target - from > kStepLength ? from + kStepLength : m_target;
  PageRecord next;
  if (!replayer.ReplayStart(m_reached, end, next)) {
    Stop();
    return Progress::kFailed;
  }
  m_reached.MoveFrom(next);
  // The end of the text may come first: the states there are as far as
  // any replay gets.
  if (m_reached.start < m_target && m_reached.start > from) {
    return Progress::kGoing;
  }
  const bool kept = replayer.KeepState(m_reached);
  Stop();
  return kept ? Progress::kDone : Progress::kFailed;
}

}  // namespace nubrio
