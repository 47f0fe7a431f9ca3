#pragma once

// The write-back schedule of a running reader. A flush of a store on the
// schedule only notes the store; WriteOwed hands the changes of every noted
// store to the write-back worker, whose thread writes them (the reader calls
// it on an idle timer and when the book changes), after the images that
// failed to reach the disk before, which it queues again; Finish also waits
// until every file is written (the reader calls it when it closes). The
// first note after a round of writing tells the owner, which arms its
// timer. Nothing here ever waits on the disk but Finish.

#include <cstddef>
#include <functional>
#include <vector>

#include "core/palm/WriteBackSchedule.h"

namespace nubrio {

class DeferredWriteBacks final : public WriteBackSchedule {
 public:
  explicit DeferredWriteBacks(std::function<void()> firstOwed = {}) : m_firstOwed(std::move(firstOwed)) {}
  DeferredWriteBacks(const DeferredWriteBacks&) = delete;
  DeferredWriteBacks& operator=(const DeferredWriteBacks&) = delete;
  // Finish. The schedule outlives every store put on it.
  ~DeferredWriteBacks();

  void Owe(TaggedRecordStore& store) override;
  void Forget(TaggedRecordStore& store) override;

  // False when the changes of a store could not be handed over (they stay
  // owed).
  bool WriteOwed();
  // WriteOwed, then waits until the worker has written every file handed
  // to it so far; false when one could not be written.
  [[nodiscard]] bool Finish();
  [[nodiscard]] size_t OwedCount() const { return m_owed.size(); }

 private:
  std::vector<TaggedRecordStore*> m_owed;
  std::function<void()> m_firstOwed;
};

}  // namespace nubrio
