/*
 * Builds events and mutexes on a standard lock and condition variable. The state is held apart
 * from the object behind a handle, so several handles opened by one name share it. Creation finds
 * or makes the state, wraps it in a waitable object and registers that. Waiting and signalling
 * look the object up by its handle and work on the state under the state's own lock. Each thread
 * also lists the mutexes it holds, which lets its exit pass them on as abandoned.
 */
#include "platform/thread/Synchronization.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nubrio::platform {

namespace {

// What a wait needs of the object behind a handle.
struct Waitable : KernelObject {
  // Takes the object when it is signalled; answers the wait result or
  // WAIT_TIMEOUT once the deadline passes.
  virtual DWORD Wait(DWORD milliseconds) = 0;
};

struct EventState {
  std::mutex lock;
  std::condition_variable changed;
  bool manualReset = false;
  bool signalled = false;
};

struct MutexState {
  std::mutex lock;
  std::condition_variable changed;
  std::thread::id owner;
  // Number of takes by the owner not yet released; 0 means the mutex is free.
  unsigned depth = 0;
  bool abandoned = false;
};

// Holds the mutexes this thread owns, so that they are marked abandoned
// when it ends.
struct OwnedMutexes {
  // Weak, so that this list does not keep a mutex alive once its handles are gone.
  std::vector<std::weak_ptr<MutexState>> held;
  ~OwnedMutexes() {
    for (const std::weak_ptr<MutexState>& weak : held) {
      if (std::shared_ptr<MutexState> state = weak.lock()) {
        std::lock_guard guard(state->lock);
        if (state->owner == std::this_thread::get_id()) {
          state->owner = {};
          state->depth = 0;
          // The flag stays set until the next successful Wait reports and clears it.
          state->abandoned = true;
          state->changed.notify_all();
        }
      }
    }
  }
};

thread_local OwnedMutexes t_ownedMutexes;

template <class Ready>
bool WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& held, DWORD milliseconds,
               Ready ready) {
  // INFINITE has to be kept from wait_for, which would take it as a timeout of 4294967295 ms,
  // about 49.7 days.
  if (milliseconds == INFINITE) {
    changed.wait(held, ready);
    return true;
  }
  // Answers the value of ready at the end, so a timeout of 0 is a plain test and a signal that
  // arrives just at the deadline still counts.
  return changed.wait_for(held, std::chrono::milliseconds(milliseconds), ready);
}

struct EventObject final : Waitable {
  explicit EventObject(std::shared_ptr<EventState> shared) : state(std::move(shared)) {}
  std::shared_ptr<EventState> state;

  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock held(state->lock);
    bool woken = WaitUntil(state->changed, held, milliseconds, [&] { return state->signalled; });
    if (!woken) {
      return WAIT_TIMEOUT;
    }
    // Consumed under the same lock that saw the signal, so one SetEvent cannot satisfy two waits
    // on an auto-reset event.
    if (!state->manualReset) {
      state->signalled = false;
    }
    return WAIT_OBJECT_0;
  }
};

struct MutexObject final : Waitable {
  explicit MutexObject(std::shared_ptr<MutexState> shared) : state(std::move(shared)) {}
  std::shared_ptr<MutexState> state;

  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock held(state->lock);
    std::thread::id self = std::this_thread::get_id();
    bool free = WaitUntil(state->changed, held, milliseconds,
                          [&] { return state->depth == 0 || state->owner == self; });
    if (!free) {
      return WAIT_TIMEOUT;
    }
    // Listed on the first take only, before depth goes up; a nested take by the owner finds depth
    // above 0 and adds no second entry.
    if (state->depth == 0) {
      t_ownedMutexes.held.push_back(state);
    }
    state->owner = self;
    ++state->depth;
    bool abandoned = state->abandoned;
    state->abandoned = false;
    return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
  }
};

// Named objects, so that opening a name twice reaches one object.
struct NameTable {
  std::mutex lock;
  // A weak entry lets the object die with its last user. The name then stays in the map with an
  // expired pointer, and the next creation fills it again.
  std::map<std::u16string, std::weak_ptr<void>> objects;
};

// Events and mutexes have names of their own.
template <class State>
NameTable& NamesOf() {
  // Never deleted, so the table stays usable while static objects are destroyed at exit.
  static NameTable* table = new NameTable;
  return *table;
}

template <class State>
std::shared_ptr<State> FindOrMakeNamed(const WCHAR* name, bool& existed) {
  existed = false;
  // A null or empty name gives an unshared object that is not entered in the table.
  if (name == nullptr || *name == 0) {
    return std::make_shared<State>();
  }
  NameTable& table = NamesOf<State>();
  // Held from the lookup to the store, so that two threads creating one name at the same time end
  // up with the same state.
  std::lock_guard guard(table.lock);
  std::weak_ptr<void>& slot = table.objects[name];
  if (std::shared_ptr<void> alive = slot.lock()) {
    existed = true;
    return std::static_pointer_cast<State>(alive);
  }
  auto made = std::make_shared<State>();
  slot = made;
  return made;
}

std::shared_ptr<EventState> FindEvent(HANDLE event) {
  std::shared_ptr<EventObject> object = FindKernelObjectAs<EventObject>(event);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object->state;
}

}  // namespace

HANDLE CreateEventW(void* /*security*/, BOOL manualReset, BOOL initialState, const WCHAR* name) {
  bool existed = false;
  std::shared_ptr<EventState> state = FindOrMakeNamed<EventState>(name, existed);
  // The reset mode and initial state count only for a new event; opening an existing one leaves
  // both as they are.
  if (!existed) {
    state->manualReset = manualReset != FALSE;
    state->signalled = initialState != FALSE;
  }
  HANDLE handle = RegisterKernelObject(std::make_shared<EventObject>(std::move(state)));
  // Set last, so that nothing done while registering replaces the code the caller reads.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL EventModify(HANDLE event, DWORD function) {
  std::shared_ptr<EventState> state = FindEvent(event);
  if (state == nullptr) {
    return FALSE;
  }
  std::lock_guard guard(state->lock);
  switch (function) {
    case EVENT_SET:
      // The flag outlives the notification: with nobody waiting, the next Wait finds it and
      // returns at once.
      state->signalled = true;
      if (state->manualReset) {
        state->changed.notify_all();
      } else {
        state->changed.notify_one();
      }
      return TRUE;
    case EVENT_RESET:
      state->signalled = false;
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

BOOL SetEvent(HANDLE event) { return EventModify(event, EVENT_SET); }
BOOL ResetEvent(HANDLE event) { return EventModify(event, EVENT_RESET); }

HANDLE CreateMutexW(void* /*security*/, BOOL initialOwner, const WCHAR* name) {
  bool existed = false;
  std::shared_ptr<MutexState> state = FindOrMakeNamed<MutexState>(name, existed);
  auto object = std::make_shared<MutexObject>(std::move(state));
  // Going through Wait sets owner and depth and lists the mutex for this thread, as any other take
  // does. An existing mutex is not taken, whatever initialOwner says.
  if (initialOwner && !existed) {
    object->Wait(0);
  }
  HANDLE handle = RegisterKernelObject(std::move(object));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
  std::shared_ptr<MutexObject> object = FindKernelObjectAs<MutexObject>(mutex);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  MutexState& state = *object->state;
  std::lock_guard guard(state.lock);
  if (state.depth == 0 || state.owner != std::this_thread::get_id()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  // Only the last release frees the mutex: after three takes, two releases bring depth from 3 to 1
  // and the owner keeps it.
  if (--state.depth == 0) {
    state.owner = {};
    // Drops this mutex from the thread's list, along with entries whose mutex no longer exists.
    std::erase_if(t_ownedMutexes.held, [&](const std::weak_ptr<MutexState>& weak) {
      std::shared_ptr<MutexState> held = weak.lock();
      return held == nullptr || held.get() == &state;
    });
    state.changed.notify_one();
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  // This shared pointer keeps the object alive for the whole wait, even if its handle is closed
  // meanwhile.
  std::shared_ptr<Waitable> object = FindKernelObjectAs<Waitable>(handle);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(milliseconds);
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace nubrio::platform
