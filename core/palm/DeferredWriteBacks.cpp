#include "core/palm/DeferredWriteBacks.h"

#include <algorithm>

#include "core/palm/TaggedRecordStore.h"
#include "core/palm/WriteBackWorker.h"

namespace nubrio {

DeferredWriteBacks::~DeferredWriteBacks() { (void)Finish(); }

void DeferredWriteBacks::Owe(TaggedRecordStore& store) {
  if (std::find(m_owed.begin(), m_owed.end(), &store) != m_owed.end()) {
    return;
  }
  m_owed.push_back(&store);
  if (m_owed.size() == 1 && m_firstOwed) {
    m_firstOwed();
  }
}

void DeferredWriteBacks::Forget(TaggedRecordStore& store) { std::erase(m_owed, &store); }

bool DeferredWriteBacks::WriteOwed() {
  // What failed to reach the disk before goes again first, so that a newer
  // image of the same file handed over below takes its place.
  WriteBackWorker::Shared().RetryFailed();
  std::vector<TaggedRecordStore*> owed;
  owed.swap(m_owed);
  bool handed = true;
  for (TaggedRecordStore* store : owed) {
    if (!store->FlushInBackground()) {
      handed = false;
      m_owed.push_back(store);
    }
  }
  return handed;
}

bool DeferredWriteBacks::Finish() {
  const bool handed = WriteOwed();
  return WriteBackWorker::Shared().Finish() && handed;
}

}  // namespace nubrio
