#include "reader/view/PagingSteps.h"

#include <chrono>

#include "layout/flow/Paginator.h"
#include "platform/win/Cursor.h"

namespace nubrio {
namespace {

// The steps follow one another as fast as the window's timers go: the
// input, painting and a quit that came meanwhile go first. A timer's turn
// takes steps for about this long (of the machine's own time: a headless
// run's clock stands still while it works).
constexpr std::uint32_t kStepInterval = 1;
constexpr std::chrono::milliseconds kTurnLength{30};
// The anchor's search looks at the clock after this many items.
constexpr std::uint64_t kScanItemsBetweenClocks = 4096;

}  // namespace

PagingSteps::~PagingSteps() { Attach(nullptr, nullptr); }

void PagingSteps::Attach(Paginator* paginator, TimerList* timers) {
  if (m_waiting) {
    EndWait();
  }
  // The search reads the document, which may go with the paginator.
  m_scan.reset();
  StopTimer();
  if (m_paginator != nullptr) {
    m_paginator->StopWalk();
  }
  m_paginator = paginator;
  m_timers = timers;
  m_timersAlive.Detach();
  if (timers != nullptr) {
    m_timersAlive.Attach(&timers->GetGuards());
  }
}

bool PagingSteps::Run(Move move, std::uint32_t argument) {
  m_paginator->SetFarReadsInSteps(m_timers != nullptr && m_timersAlive.IsAlive());
  bool moved = false;
  switch (move) {
    case Move::kToPage: moved = m_paginator->GoToPage(argument); break;
    case Move::kToPosition:
    case Move::kToAnchorFound: moved = m_paginator->GoToSourcePosition(argument); break;
    case Move::kToSavedPlace:
      m_placeRecord.SetPosition(m_placeRecordAt);
      moved = m_paginator->RestorePagePosition(m_place, m_placeRecord);
      break;
  }
  m_paginator->SetFarReadsInSteps(false);
  return moved;
}

bool PagingSteps::MakeMove(Move move, std::uint32_t argument) {
  (void)CancelMove();
  if (m_paginator == nullptr) {
    return false;
  }
  const std::uint32_t from = m_paginator->GetPageStartPosition();
  const bool moved = Run(move, argument);
  if (m_paginator->HasPendingWalk()) {
    m_waiting = true;
    m_move = move;
    m_argument = argument;
    m_askedFrom = from;
    m_cursorBefore = platform::SetCursor(platform::LoadCursorW(nullptr, platform::IDC_WAIT));
  }
  Resume();
  return moved || m_waiting;
}

bool PagingSteps::RestorePlace(const PagePosition& place, ByteStream& record) {
  (void)CancelMove();
  if (m_paginator == nullptr) {
    return false;
  }
  if (!m_placeRecord.CopyFrom(record)) {
    // With no room for a copy to read again, the place is read at once.
    return m_paginator->RestorePagePosition(place, record);
  }
  m_place = place;
  m_placeRecordAt = record.Position();
  const bool restored = MakeMove(Move::kToSavedPlace, 0);
  // The caller reads on after the page's record.
  record.SetPosition(m_placeRecord.Position());
  if (!m_placeRecord.IsOk()) {
    record.SetFailed();
  }
  return restored;
}

bool PagingSteps::SeekAnchor(std::unique_ptr<AnchorScan> scan) {
  (void)CancelMove();
  if (!CanStep() || scan == nullptr) {
    return false;
  }
  m_scan = std::move(scan);
  m_waiting = true;
  m_move = Move::kToAnchorFound;
  m_askedFrom = m_paginator->GetPageStartPosition();
  m_cursorBefore = platform::SetCursor(platform::LoadCursorW(nullptr, platform::IDC_WAIT));
  Resume();
  return true;
}

bool PagingSteps::CanStep() const { return m_paginator != nullptr && m_timers != nullptr && m_timersAlive.IsAlive(); }

void PagingSteps::Resume() {
  if (!CanStep() || m_timer != TimerList::kNoTimer || (!m_paginator->HasBackgroundWork() && m_scan == nullptr)) {
    return;
  }
  (void)m_timers->StartRepeating(this, kStepInterval, &m_timer);
}

bool PagingSteps::CancelMove() {
  if (!m_waiting) {
    return false;
  }
  if (m_paginator != nullptr) {
    m_paginator->StopWalk();
  }
  m_scan.reset();
  EndWait();
  return true;
}

void PagingSteps::EndWait() {
  m_waiting = false;
  (void)platform::SetCursor(m_cursorBefore);
  m_cursorBefore = nullptr;
}

void PagingSteps::StopTimer() {
  if (m_timers != nullptr && m_timersAlive.IsAlive() && m_timer != TimerList::kNoTimer) {
    m_timers->Stop(this, &m_timer);
  }
  m_timer = TimerList::kNoTimer;
}

bool PagingSteps::SeekOn() {
  const auto turnEnd = std::chrono::steady_clock::now() + kTurnLength;
  AnchorScan::Result result = m_scan->Scan(kScanItemsBetweenClocks);
  while (result == AnchorScan::Result::kGoingOn && std::chrono::steady_clock::now() < turnEnd) {
    result = m_scan->Scan(kScanItemsBetweenClocks);
  }
  if (result == AnchorScan::Result::kGoingOn) {
    return false;
  }
  const std::uint32_t position = m_scan->GetPosition();
  m_scan.reset();
  EndWait();
  // The anchor found is gone to as a link to its position goes, in steps
  // again when the book must be read up to it.
  return result == AnchorScan::Result::kFound && MakeMove(Move::kToAnchorFound, position);
}

void PagingSteps::OnTimer(TimerList& /*list*/, std::uint32_t /*timerId*/) {
  if (m_paginator == nullptr) {
    StopTimer();
    return;
  }
  if (m_waiting && ((m_scan == nullptr && !m_paginator->HasPendingWalk()) ||
                    m_paginator->GetPageStartPosition() != m_askedFrom)) {
    // A new layout or another move came first.
    (void)CancelMove();
  }
  bool moved = false;
  Paginator::BackgroundStep step = Paginator::BackgroundStep::kIdle;
  if (m_scan != nullptr) {
    moved = SeekOn();
  } else {
    step = TakeTurn(moved);
  }
  if (!m_paginator->HasBackgroundWork() && m_scan == nullptr) {
    StopTimer();
  }
  // Last: what the listener does may end the view, and these steps with it.
  if (moved && !m_waiting) {
    m_listener.OnWalkedMoveMade();
  } else if (step == Paginator::BackgroundStep::kNumbersChanged) {
    m_listener.OnPageNumbersChanged();
  }
}

Paginator::BackgroundStep PagingSteps::TakeTurn(bool& moved) {
  const auto turnEnd = std::chrono::steady_clock::now() + kTurnLength;
  Paginator::BackgroundStep step = m_paginator->ContinueInBackground();
  while (step == Paginator::BackgroundStep::kWorking && std::chrono::steady_clock::now() < turnEnd) {
    step = m_paginator->ContinueInBackground();
  }
  switch (step) {
    case Paginator::BackgroundStep::kWalkDone:
      if (m_waiting) {
        moved = Run(m_move, m_argument);
        if (!m_paginator->HasPendingWalk()) {
          EndWait();
        }
      }
      break;
    case Paginator::BackgroundStep::kWalkFailed:
      if (m_waiting) {
        EndWait();
      }
      break;
    case Paginator::BackgroundStep::kNumbersChanged:
    case Paginator::BackgroundStep::kIdle:
    case Paginator::BackgroundStep::kWorking: break;
  }
  return step;
}

}  // namespace nubrio
