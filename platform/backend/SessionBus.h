#pragma once

namespace nubrio::platform {

// Where no session message bus runs (a bare X server, a remote display),
// the desktop library's first look for one forks a launcher to start a bus
// of its own, searched for along the whole PATH, before the window opens.
// A bus started for this process alone reaches no input method or screen
// saver, so the look is pointed at an address that fails at once instead.
// A bus that runs, or an address the user set, is left as it is. The
// address holds while the object lives (the library's start), so that the
// programs a link opens later still find or start their own bus.
class UnstartedSessionBus {
 public:
  UnstartedSessionBus();
  ~UnstartedSessionBus();
  UnstartedSessionBus(const UnstartedSessionBus&) = delete;
  UnstartedSessionBus& operator=(const UnstartedSessionBus&) = delete;

 private:
  bool m_set = false;
};

}  // namespace nubrio::platform
