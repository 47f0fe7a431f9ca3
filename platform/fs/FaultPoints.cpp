/*
 * Keeps the process-wide switches that make file operations fail, stop the process or leave a
 * record. A test arms a switch first; the file layer then calls the Pass and query functions as it
 * works, and each looks up its own switch. Countdowns and flags are atomics, while strings and the
 * values that belong with them are guarded by one mutex per group, so that a path and its mode or
 * count change together.
 */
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

// In both countdowns 0 means off, which is also where a countdown rests once it has fired.
std::atomic<unsigned> g_pointsUntilKill{0};
std::atomic<unsigned> g_writesUntilFailure{0};
std::atomic<bool> g_skipSync{false};
std::atomic<bool> g_tracing{false};
bool g_traceFiles = false;
std::mutex g_traceLock;
std::string g_trace;
std::mutex g_pathLock;
std::string g_failingPath;
// Every write to the path fails, not the next one only.
bool g_failingPathStays = false;
std::mutex g_openLock;
std::string g_countedPath;
unsigned g_openCount = 0;

// Counts a countdown down; true when this call is the one it was counting
// to.
bool CountDown(std::atomic<unsigned>& left) {
  // A lost exchange reloads now, so two threads never take the same step. Armed with 3, the calls
  // answer false, false, true, and false from then on.
  unsigned now = left.load();
  while (now != 0) {
    if (left.compare_exchange_weak(now, now - 1)) {
      return now == 1;
    }
  }
  return false;
}

// The last name of a host path; a folder's keeps its "/".
std::string_view LastName(std::string_view path) {
  // For "/x/books/" end is 8, the search starts at 7 and finds the slash at 2, giving "books/". A
  // lone "/" has no earlier slash and is returned whole.
  const size_t end = path.ends_with('/') ? path.size() - 1 : path.size();
  const size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
  return slash == std::string_view::npos || slash >= end ? path : path.substr(slash + 1);
}

}  // namespace

void PassFilePoint(FilePoint point, std::string_view hostPath, std::string_view target) {
  if (g_tracing.load()) {
    std::lock_guard<std::mutex> hold(g_traceLock);
    g_trace += g_trace.empty() ? "" : " ";
    g_trace += FilePointName(point);
    if (g_traceFiles) {
      g_trace += ':';
      g_trace += LastName(hostPath);
      if (!target.empty()) {
        g_trace += '>';
        g_trace += LastName(target);
      }
    }
  }
  if (CountDown(g_pointsUntilKill)) {
    ::kill(::getpid(), SIGKILL);
    // Keeps this thread from returning and carrying out the operation that the kill is meant to
    // come before.
    for (;;) {
      ::pause();
    }
  }
}

bool InjectedWriteFailure(std::string_view hostPath) {
  // The countdown is tried first, so a write it fails does not use up a one-time path failure.
  if (CountDown(g_writesUntilFailure)) {
    return true;
  }
  std::lock_guard<std::mutex> hold(g_pathLock);
  if (g_failingPath.empty() || hostPath.find(g_failingPath) == std::string_view::npos) {
    return false;
  }
  if (!g_failingPathStays) {
    g_failingPath.clear();
  }
  return true;
}

bool DurableSyncSkipped() { return g_skipSync.load(); }

void KillAtFilePoint(unsigned n) { g_pointsUntilKill.store(n); }

void FailNthFileWrite(unsigned n) { g_writesUntilFailure.store(n); }

void FailNextFileWriteTo(std::string pathPart) {
  std::lock_guard<std::mutex> hold(g_pathLock);
  // Shares one slot with FailFileWritesTo: whichever is called later replaces the other's path and
  // mode.
  g_failingPath = std::move(pathPart);
  g_failingPathStays = false;
}

void FailFileWritesTo(std::string pathPart) {
  std::lock_guard<std::mutex> hold(g_pathLock);
  g_failingPath = std::move(pathPart);
  g_failingPathStays = true;
}

void SkipDurableSync(bool skip) { g_skipSync.store(skip); }

void StartFilePointTrace(bool withFiles) {
  std::lock_guard<std::mutex> hold(g_traceLock);
  g_trace.clear();
  g_traceFiles = withFiles;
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
  // The path is cleared under the same lock, so no open can be counted between reading the total
  // and stopping.
  return std::exchange(g_openCount, 0);
}

#endif

}  // namespace nubrio::platform
