/*
 * Works out a list's next index in three ways: round the ends, stopping at them, or running past
 * them. The first two share Finish, which reports whether the index moved.
 */
#include "gui/view/ListIndexStepping.h"

namespace nubrio {

namespace {

bool Finish(std::uint32_t current, std::uint32_t next, ListStep& out) {
  out.next = next;
  out.changed = next != current;
  out.hadCurrent = out.changed && current != kNoListIndex;
  return out.changed;
}

}  // namespace

bool StepListIndexWrap(bool forward, std::uint32_t current, std::uint32_t count, ListStep& out) {
  if (count == 0) {
    return false;
  }
  // Unsigned arithmetic covers the case of no entry too: forward from 0xFFFFFFFF gives 0. Backward
  // from 0 gives 0xFFFFFFFF, which the test below turns into count - 1.
  std::uint32_t next = forward ? current + 1 : current - 1;
  if (next >= count) {
    next = forward ? 0 : count - 1;
  }
  return Finish(current, next, out);
}

bool StepListIndexClamp(bool forward, std::uint32_t current, std::uint32_t count, ListStep& out) {
  if (count == 0) {
    return false;
  }
  std::uint32_t next = current;
  if (forward) {
    if (current < count - 1) {
      next = current + 1;
    }
  } else if (current >= count) {
    // From no entry, or from an index the list no longer holds.
    next = count - 1;
  } else if (current != 0) {
    next = current - 1;
  }
  return Finish(current, next, out);
}

bool StepListIndex(bool forward, std::uint32_t current, std::uint32_t count, ListStep& out) {
  std::uint32_t next = forward ? current + 1 : current - 1;
  // Plain subtraction would give 0xFFFFFFFE here. Backward from 0 is left to give kNoListIndex,
  // with pastEnd set.
  if (!forward && current == kNoListIndex && count > 0) {
    next = count - 1;
  }
  out.next = next;
  out.pastEnd = next >= count;
  out.changed = true;
  out.hadCurrent = current != kNoListIndex;
  return true;
}

}  // namespace nubrio
