#pragma once

// The states at a far place of a text whose states must be read from its
// start (mark-up, whose open elements hang on everything before them), read
// in bounded steps between which the window that shows the text takes its
// messages: a move to the end of a large book does not freeze the window,
// and a quit or Escape stops it. The walk reads on from the nearest known
// state; once it reaches its target the states there are kept for the
// replays, so that the move it was made for, made again, finds them at
// hand.

#include <cstdint>

#include "layout/flow/PageRecord.h"

namespace nubrio {

class StateReplayer;

class StateWalk {
 public:
  // Text read a step at most: some 10 milliseconds of reading.
  static constexpr std::uint32_t kStepLength = 512 * 1024;

  enum class Progress : std::uint8_t { kGoing, kDone, kFailed };

  [[nodiscard]] bool IsActive() const { return m_active; }
  [[nodiscard]] std::uint32_t Target() const { return m_target; }
  // From the states in from to target; false when memory runs out.
  [[nodiscard]] bool Begin(const PageRecord& from, std::uint32_t target);
  void Stop();
  // Reads on by a step.
  [[nodiscard]] Progress Step(StateReplayer& replayer);

 private:
  PageRecord m_reached;
  std::uint32_t m_target = 0;
  bool m_active = false;
};

}  // namespace nubrio
