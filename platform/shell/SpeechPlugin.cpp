/*
 * Lets a plug-in written in C use the program's message queue, events and lock through untyped
 * handles. Each export casts its handle, makes one platform call and reduces the outcome to an
 * int: 0 for success and -1 for failure. The two waits share WaitResult, which adds 1 for a
 * time-out.
 */
#include "platform/shell/SpeechPlugin.h"

#include "platform/thread/Synchronization.h"
#include "platform/win/MessageLoop.h"

using namespace nubrio::platform;

namespace {

// An abandoned mutex counts as success because the wait has still taken it, so the caller of
// nubrio_lock holds it and has to unlock it.
int WaitResult(DWORD result) {
  switch (result) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED: return 0;
    case WAIT_TIMEOUT: return 1;
    default: return -1;
  }
}

}  // namespace

extern "C" int nubrio_post_message(void* window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  return PostMessageW(static_cast<HWND>(window), message, wParam, lParam) ? 0 : -1;
}

extern "C" int nubrio_set_event(void* event) { return SetEvent(static_cast<HANDLE>(event)) ? 0 : -1; }

extern "C" int nubrio_reset_event(void* event) { return ResetEvent(static_cast<HANDLE>(event)) ? 0 : -1; }

extern "C" int nubrio_wait_event(void* event, unsigned milliseconds) {
  return WaitResult(WaitForSingleObject(static_cast<HANDLE>(event), milliseconds));
}

extern "C" int nubrio_lock(void* lock, unsigned milliseconds) {
  return WaitResult(WaitForSingleObject(static_cast<HANDLE>(lock), milliseconds));
}

// Pairs with a nubrio_lock that answered 0; after 1 or -1 the caller holds nothing to release.
extern "C" int nubrio_unlock(void* lock) { return ReleaseMutex(static_cast<HANDLE>(lock)) ? 0 : -1; }

namespace nubrio::platform {

void KeepSpeechPluginExports() {
  // Referring to the exports from here keeps this file's object, and so
  // every export, in a program linked from the static library.
  static void* volatile kept[] = {reinterpret_cast<void*>(&nubrio_post_message),
                                  reinterpret_cast<void*>(&nubrio_set_event),
                                  reinterpret_cast<void*>(&nubrio_reset_event),
                                  reinterpret_cast<void*>(&nubrio_wait_event),
                                  reinterpret_cast<void*>(&nubrio_lock),
                                  reinterpret_cast<void*>(&nubrio_unlock)};
  (void)kept;
}

}  // namespace nubrio::platform
