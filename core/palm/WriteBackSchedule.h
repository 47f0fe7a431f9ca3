#pragma once

// Where a store's flush goes when no one should wait on the disk for it: the
// schedule notes the store and has its changes written back later, on the
// write-back worker's thread. A store tells its schedule when it closes;
// what it still holds then goes to the worker at once.

namespace nubrio {

class TaggedRecordStore;

class WriteBackSchedule {
 public:
  // The store was asked to flush: its changes are owed to the disk.
  virtual void Owe(TaggedRecordStore& store) = 0;
  // The store closes; nothing more is owed for it.
  virtual void Forget(TaggedRecordStore& store) = 0;

 protected:
  ~WriteBackSchedule() = default;
};

}  // namespace nubrio
