#pragma once

// Thin owners of the platform's events and mutexes, handed to plug-ins that
// signal them from their own threads. Waits always take a time-out.

#include <cstdint>

#include "platform/Types.h"

namespace nubrio {

class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { Close(); }

  // name may be null; createdNew (may be null) tells whether the event is
  // new rather than an existing one of that name.
  [[nodiscard]] platform::HANDLE Create(const char16_t* name, bool* createdNew, bool manualReset = true,
                                        bool signalled = false);
  void Set();
  void Reset();
  // True when the event was signalled within the time-out.
  [[nodiscard]] bool Wait(uint32_t milliseconds);
  [[nodiscard]] platform::HANDLE GetHandle() const { return m_handle; }
  void Close();

 private:
  platform::HANDLE m_handle = nullptr;
};

class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  ~Mutex() { Close(); }

  [[nodiscard]] platform::HANDLE Create(const char16_t* name, bool* createdNew);
  // True when taken, also from an owner that ended without releasing it.
  [[nodiscard]] bool Wait(uint32_t milliseconds);
  bool Release();
  [[nodiscard]] platform::HANDLE GetHandle() const { return m_handle; }
  void Close();

 private:
  platform::HANDLE m_handle = nullptr;
};

// True when the handle was signalled (or its mutex abandoned) in time.
[[nodiscard]] bool WaitForHandle(platform::HANDLE handle, uint32_t milliseconds);
void SleepFor(uint32_t milliseconds);

}  // namespace nubrio
