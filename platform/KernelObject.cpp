/*
 * Maps each HANDLE to a shared_ptr in one process-wide table behind a mutex. Registering stores a
 * reference, looking up hands out a copy of it, and closing drops the table's own.
 */
#include "platform/KernelObject.h"

#include <mutex>
#include <unordered_map>

namespace nubrio::platform {

namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives every static destructor
  return *table;
}

}  // namespace

HANDLE RegisterKernelObject(std::shared_ptr<KernelObject> object) {
  if (object == nullptr) {
    return nullptr;
  }
  // The handle is the object's own address, so registering one object twice gives the same handle
  // and a single entry, which one CloseHandle removes.
  HANDLE handle = reinterpret_cast<HANDLE>(object.get());
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  table.objects[handle] = std::move(object);
  return handle;
}

std::shared_ptr<KernelObject> FindKernelObject(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto found = table.objects.find(handle);
  return found == table.objects.end() ? nullptr : found->second;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> doomed;
  {
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.objects.find(handle);
    if (found == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Moving the reference out keeps erase from destroying the object here, where a destructor
    // that closed another handle would deadlock on the non-recursive mutex.
    doomed = std::move(found->second);
    table.objects.erase(found);
  }
  // The object's destructor (closing a descriptor, deleting a file) runs
  // outside the table lock.
  doomed.reset();
  return TRUE;
}

}  // namespace nubrio::platform
