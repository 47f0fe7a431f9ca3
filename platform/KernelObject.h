#pragma once

// Kernel objects (files, finds, mappings, events, mutexes) are reached through
// HANDLE values. The table below owns them, so a stale or forged handle is
// answered with ERROR_INVALID_HANDLE instead of being dereferenced, and an
// object stays alive while another thread still waits on it after its handle
// was closed.

#include <memory>

#include "platform/Types.h"

namespace nubrio::platform {

struct KernelObject {
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject() = default;
};

// Adds the object to the table; null when it is null.
[[nodiscard]] HANDLE RegisterKernelObject(std::shared_ptr<KernelObject> object);

// The object behind a live handle, or null.
[[nodiscard]] std::shared_ptr<KernelObject> FindKernelObject(HANDLE handle);

template <class T>
[[nodiscard]] std::shared_ptr<T> FindKernelObjectAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindKernelObject(handle));
}

// Removes the handle from the table; the object dies with its last user.
BOOL CloseHandle(HANDLE handle);

}  // namespace nubrio::platform
