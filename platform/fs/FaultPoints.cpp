#include "platform/fs/FaultPoints.h"

#if NUBRIO_FILE_FAULTS
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <utility>
#endif

namespace nubrio::platform {

const char* FilePointName(FilePoint point) {
  switch (point) {
    case FilePoint::kWrite:
      return "write";
    case FilePoint::kSync:
      return "sync";
    case FilePoint::kRename:
      return "rename";
  }
  return "?";
}

#if NUBRIO_FILE_FAULTS

namespace {

std::atomic<unsigned> g_pointsUntilKill{0};
std::atomic<unsigned> g_writesUntilFailure{0};
std::atomic<bool> g_skipSync{false};
std::atomic<bool> g_tracing{false};
std::mutex g_traceLock;
std::string g_trace;
std::mutex g_pathLock;
std::string g_failingPath;
std::mutex g_openLock;
std::string g_countedPath;
unsigned g_openCount = 0;

// Counts a countdown down; true when this call is the one it was counting
// to.
bool CountDown(std::atomic<unsigned>& left) {
  unsigned now = left.load();
  while (now != 0) {
    if (left.compare_exchange_weak(now, now - 1)) {
      return now == 1;
    }
  }
  return false;
}

}  // namespace

void PassFilePoint(FilePoint point) {
  if (g_tracing.load()) {
    std::lock_guard<std::mutex> hold(g_traceLock);
    g_trace += g_trace.empty() ? "" : " ";
    g_trace += FilePointName(point);
  }
  if (CountDown(g_pointsUntilKill)) {
    ::kill(::getpid(), SIGKILL);
    for (;;) {
      ::pause();
    }
  }
}

bool InjectedWriteFailure(std::string_view hostPath) {
  if (CountDown(g_writesUntilFailure)) {
    return true;
  }
  std::lock_guard<std::mutex> hold(g_pathLock);
  if (g_failingPath.empty() || hostPath.find(g_failingPath) == std::string_view::npos) {
    return false;
  }
  g_failingPath.clear();
  return true;
}

bool DurableSyncSkipped() { return g_skipSync.load(); }

void KillAtFilePoint(unsigned n) { g_pointsUntilKill.store(n); }

void FailNthFileWrite(unsigned n) { g_writesUntilFailure.store(n); }

void FailNextFileWriteTo(std::string pathPart) {
  std::lock_guard<std::mutex> hold(g_pathLock);
  g_failingPath = std::move(pathPart);
}

void SkipDurableSync(bool skip) { g_skipSync.store(skip); }

void StartFilePointTrace() {
  std::lock_guard<std::mutex> hold(g_traceLock);
  g_trace.clear();
  g_tracing.store(true);
}

std::string TakeFilePointTrace() {
  std::lock_guard<std::mutex> hold(g_traceLock);
  g_tracing.store(false);
  std::string trace;
  trace.swap(g_trace);
  return trace;
}

void PassFileOpen(std::string_view hostPath) {
  std::lock_guard<std::mutex> hold(g_openLock);
  if (!g_countedPath.empty() && hostPath.find(g_countedPath) != std::string_view::npos) {
    ++g_openCount;
  }
}

void CountFileOpens(std::string pathPart) {
  std::lock_guard<std::mutex> hold(g_openLock);
  g_countedPath = std::move(pathPart);
  g_openCount = 0;
}

unsigned TakeFileOpenCount() {
  std::lock_guard<std::mutex> hold(g_openLock);
  g_countedPath.clear();
  return std::exchange(g_openCount, 0);
}

#endif

}  // namespace nubrio::platform
