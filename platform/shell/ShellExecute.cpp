#include "platform/shell/ShellExecute.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/fs/HostName.h"

extern char** environ;

namespace nubrio::platform {

namespace {

struct ShellLog {
  std::mutex lock;
  std::vector<ShellRequest> requests;
};

ShellLog& Log() {
  static ShellLog* log = new ShellLog;
  return *log;
}

std::atomic<bool> g_opensWebLinks{false};
// The user's actions so far, and the one whose web link went out last: a
// page that asks for the browser in a loop or on a timer gets one link out
// per tap or key. Starting the program is the first action.
std::atomic<uint64_t> g_userActions{1};
std::atomic<uint64_t> g_launchingAction{0};

// True once per user action: the first web link it leads to goes out.
bool TakeLaunchTurn() {
  const uint64_t action = g_userActions.load();
  uint64_t last = g_launchingAction.load();
  return last != action && g_launchingAction.compare_exchange_strong(last, action);
}

std::u16string Text(const WCHAR* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && NamesEqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// xdg-open in a child of its own; a detached reaper collects it.
bool OpenWithDesktop(const std::u16string& link) {
  std::optional<std::string> url = Utf16ToHostName(link);
  if (!url) {
    return false;
  }
  std::string program = "xdg-open";
  char* argv[] = {program.data(), url->data(), nullptr};
  pid_t child = 0;
  if (::posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    return false;
  }
  std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return true;
}

void Record(ShellRequest request) {
  ShellLog& log = Log();
  std::lock_guard guard(log.lock);
  // Only the latest requests are kept, so a long session does not grow
  // it; those handed on stay longest, as a flood of refused ones must not
  // hide what went out.
  constexpr size_t kKeptRequests = 64;
  if (log.requests.size() == kKeptRequests) {
    auto refused = std::find_if(log.requests.begin(), log.requests.end(),
                                [](const ShellRequest& kept) { return !kept.accepted; });
    log.requests.erase(refused != log.requests.end() ? refused : log.requests.begin());
  }
  log.requests.push_back(std::move(request));
}

}  // namespace

bool IsWebLink(std::u16string_view text) {
  bool web = StartsWithIgnoringCase(text, u"http://") || StartsWithIgnoringCase(text, u"https://");
  for (char16_t unit : text) {
    if (unit <= 0x20 || unit == 0x7F) {
      return false;
    }
  }
  return web;
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->hProcess = nullptr;
  ShellRequest request{Text(info->lpVerb),      Text(info->lpFile), Text(info->lpParameters),
                       Text(info->lpDirectory), info->nShow,        info->fMask};
  request.accepted = IsWebLink(request.file) && TakeLaunchTurn();
  if (request.accepted && g_opensWebLinks.load()) {
    request.accepted = OpenWithDesktop(request.file);
  }
  bool accepted = request.accepted;
  Record(std::move(request));
  if (!accepted) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateProcessW(const WCHAR* application, const WCHAR* commandLine) {
  ShellRequest request;
  request.verb = kRunVerb;
  request.file = Text(application);
  request.parameters = Text(commandLine);
  Record(std::move(request));
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

std::vector<ShellRequest> TakeShellRequests() {
  ShellLog& log = Log();
  std::lock_guard guard(log.lock);
  return std::exchange(log.requests, {});
}

void SetShellOpensWebLinks(bool open) { g_opensWebLinks.store(open); }

void NoteUserAction() { ++g_userActions; }

}  // namespace nubrio::platform
