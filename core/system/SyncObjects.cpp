/*
 * Wraps kernel events and mutexes in objects that each own one handle. Create fills the handle,
 * and until then, or after Close, the signalling, waiting and releasing methods do nothing or
 * answer false.
 */
#include "core/system/SyncObjects.h"

#include "platform/thread/Synchronization.h"

namespace nubrio {

using namespace platform;

HANDLE Event::Create(const char16_t* name, bool* createdNew, bool manualReset, bool signalled) {
  // An earlier handle is closed first, so calling Create again does not leak it.
  Close();
  m_handle = CreateEventW(nullptr, manualReset ? TRUE : FALSE, signalled ? TRUE : FALSE, name);
  // The last error is read straight after the create call, before another call can overwrite it.
  if (createdNew != nullptr) {
    *createdNew = GetLastError() != ERROR_ALREADY_EXISTS;
  }
  return m_handle;
}

void Event::Set() {
  if (m_handle != nullptr) {
    EventModify(m_handle, EVENT_SET);
  }
}

void Event::Reset() {
  if (m_handle != nullptr) {
    EventModify(m_handle, EVENT_RESET);
  }
}

bool Event::Wait(uint32_t milliseconds) {
  return m_handle != nullptr && WaitForSingleObject(m_handle, milliseconds) == WAIT_OBJECT_0;
}

void Event::Close() {
  if (m_handle != nullptr) {
    CloseHandle(m_handle);
    m_handle = nullptr;
  }
}

HANDLE Mutex::Create(const char16_t* name, bool* createdNew) {
  Close();
  // FALSE leaves the new mutex unowned, so even its creator must call Wait before entering the
  // guarded section.
  m_handle = CreateMutexW(nullptr, FALSE, name);
  if (createdNew != nullptr) {
    *createdNew = GetLastError() != ERROR_ALREADY_EXISTS;
  }
  return m_handle;
}

bool Mutex::Wait(uint32_t milliseconds) {
  return m_handle != nullptr && WaitForHandle(m_handle, milliseconds);
}

bool Mutex::Release() { return m_handle != nullptr && ReleaseMutex(m_handle); }

void Mutex::Close() {
  if (m_handle != nullptr) {
    CloseHandle(m_handle);
    m_handle = nullptr;
  }
}

bool WaitForHandle(HANDLE handle, uint32_t milliseconds) {
  DWORD result = WaitForSingleObject(handle, milliseconds);
  // An abandoned mutex now belongs to the waiting thread, which must still release it.
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void SleepFor(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace nubrio
