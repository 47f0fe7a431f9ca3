#pragma once

// Events and mutexes as kernel objects (close them with CloseHandle), on the
// C++ thread library. Objects with the same name are one object: creating
// it again answers the existing one with ERROR_ALREADY_EXISTS.

#include "platform/KernelObject.h"
#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

inline constexpr DWORD EVENT_RESET = 2;
inline constexpr DWORD EVENT_SET = 3;

// A manual-reset event stays signalled until reset; an auto-reset event
// releases one waiter and resets itself.
[[nodiscard]] HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, const WCHAR* name);
BOOL EventModify(HANDLE event, DWORD function);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// A mutex may be taken again by its owner; it is released as often as it
// was taken. A mutex whose owner thread ends while holding it is abandoned:
// the next waiter gets it with WAIT_ABANDONED.
[[nodiscard]] HANDLE CreateMutexW(void* security, BOOL initialOwner, const WCHAR* name);
BOOL ReleaseMutex(HANDLE mutex);

// WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, or WAIT_FAILED for a handle
// that cannot be waited on.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
void Sleep(DWORD milliseconds);

}  // namespace nubrio::platform
