#pragma once

// The paginator's work done a step at a time on the window's timer, between
// the window's messages (Paginator::ContinueInBackground): the states that a
// move far into a mark-up book must read from its start, and the search for
// a named anchor that a link leads to, with the busy
// pointer up until the move is made (Escape or any other move gives it
// up; the page shown meanwhile stays), and the count of a text's pages while the page shown has an
// estimated number. Outside a window (no timer list) every move is made at
// once, as before.

#include <cstdint>
#include <memory>

#include "core/stream/ByteStream.h"
#include "core/system/LifetimeGuard.h"
#include "core/time/TimerList.h"
#include "layout/flow/PageRecord.h"
#include "layout/flow/Paginator.h"
#include "platform/win/WindowTypes.h"
#include "reader/view/AnchorScan.h"

namespace nubrio {

// Told of what the steps did.
class PagingStepsListener {
 public:
  virtual void OnWalkedMoveMade() = 0;
  virtual void OnPageNumbersChanged() = 0;

 protected:
  ~PagingStepsListener() = default;
};

class PagingSteps final : public TimerListener {
 public:
  // The far moves a walk can precede.
  enum class Move : std::uint8_t { kToPage, kToPosition, kToSavedPlace, kToAnchorFound };

  explicit PagingSteps(PagingStepsListener& listener) : m_listener(listener) {}
  ~PagingSteps() override;
  PagingSteps(const PagingSteps&) = delete;
  PagingSteps& operator=(const PagingSteps&) = delete;

  // Null detaches (the steps stop).
  void Attach(Paginator* paginator, TimerList* timers);
  // Makes the move, its far reads in steps; when they are still to read,
  // the move is made again once they are. False when the move cannot be
  // made; true when it is made or waits.
  [[nodiscard]] bool MakeMove(Move move, std::uint32_t argument);
  // The page of a saved place, from its record (read on from where the
  // stream stands, as far as the paginator reads it, also while the move
  // waits: the record is kept to be read again).
  [[nodiscard]] bool RestorePlace(const PagePosition& place, ByteStream& record);
  // Seeks a named anchor in steps, then moves to its position as
  // kToPosition does; false outside a window (the caller seeks at once).
  [[nodiscard]] bool SeekAnchor(std::unique_ptr<AnchorScan> scan);
  [[nodiscard]] bool CanStep() const;
  // Runs the steps while the paginator has work.
  void Resume();
  // Gives a waiting move up; true when there was one.
  bool CancelMove();
  [[nodiscard]] bool IsMoveWaiting() const { return m_waiting; }

  void OnTimer(TimerList& list, std::uint32_t timerId) override;

 private:
  [[nodiscard]] bool Run(Move move, std::uint32_t argument);
  // A turn of the anchor's search; true when the move it leads to is made.
  [[nodiscard]] bool SeekOn();
  // A turn of the paginator's work; moved set when the waiting move was
  // made.
  [[nodiscard]] Paginator::BackgroundStep TakeTurn(bool& moved);
  void EndWait();
  void StopTimer();

  PagingStepsListener& m_listener;
  Paginator* m_paginator = nullptr;
  TimerList* m_timers = nullptr;
  // The window's timer list may go first.
  LifetimeGuard m_timersAlive;
  std::uint32_t m_timer = TimerList::kNoTimer;
  // The move made again once its walk is done, and the page shown when it
  // was asked: a move made meanwhile wins.
  bool m_waiting = false;
  Move m_move = Move::kToPage;
  std::uint32_t m_argument = 0;
  std::uint32_t m_askedFrom = 0;
  // The saved place a waiting restore reads again, from m_placeRecordAt.
  PagePosition m_place;
  ByteStream m_placeRecord;
  std::uint32_t m_placeRecordAt = 0;
  // The anchor a waiting kToAnchorFound seeks, its reading kept between
  // turns.
  std::unique_ptr<AnchorScan> m_scan;
  platform::HCURSOR m_cursorBefore = nullptr;
};

}  // namespace nubrio
