#include "platform/process/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/win/MessageLoop.h"

namespace nubrio::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write: the watching thread reads the signal's byte
// and asks the loop to end, which takes locks.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int signal) {
  const int savedErrno = errno;
  // The next one of its kind is not caught: a program that does not end
  // can still be stopped.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  const char byte = static_cast<char>(signal);
  (void)!write(g_signalPipe[1], &byte, 1);
  errno = savedErrno;
}

void WatchSignals() {
  for (;;) {
    char byte = 0;
    const ssize_t got = read(g_signalPipe[0], &byte, 1);
    if (got == 1) {
      PostQuitMessage(0);
    } else if (got == 0 || errno != EINTR) {
      return;
    }
  }
}

void Install() {
  if (pipe2(g_signalPipe, O_CLOEXEC) != 0) {
    return;
  }
  std::thread(&WatchSignals).detach();
  for (int signal : kSignals) {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

void CatchTerminationSignals() {
  static std::once_flag once;
  std::call_once(once, &Install);
}

}  // namespace nubrio::platform
