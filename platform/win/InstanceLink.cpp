#include "platform/win/InstanceLink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/backend/Utf8.h"
#include "platform/fs/DevicePath.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceRequest.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "platform/win/WindowLifetime.h"

namespace nubrio::platform {

namespace {

// Connections served at once; more wait in the listener's backlog.
constexpr size_t kMaxPeers = 8;
constexpr size_t kReadChunk = 64;

struct Peer {
  int fd = -1;
  InstanceRequestReader reader;
};

struct LinkState {
  bool enabled = false;
  int listener = -1;
  // The lock that makes the name this process's while it listens: a name
  // left by a reader that was killed is taken over, one that a live reader
  // holds never is.
  int lock = -1;
  std::filesystem::path socketPath;
  std::filesystem::path lockPath;
  std::string problem;
  HWND window = nullptr;
  std::vector<Peer> peers;
  bool serving = false;
  // The handle FindWindowW gives for another process's window; it is no
  // window of this process, so every other call refuses it.
  Window remote;
  std::u16string remoteClass;
};

LinkState& State() {
  static LinkState* state = new LinkState;
  return *state;
}

uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xCBF29CE484222325ull) {
  for (char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// A socket file's address; none for a path too long for one.
std::optional<socklen_t> FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
  const std::string& name = path.native();
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  if (name.empty() || name.size() >= sizeof(address.sun_path)) {
    return std::nullopt;
  }
  std::memcpy(address.sun_path, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
}

// A folder that this user owns and no one else may enter or write to.
bool IsPrivateFolder(const std::filesystem::path& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

// The folder of the instance sockets: "nubrio" in the user's runtime
// folder, or "/tmp/nubrio-UID" without one. A name there only this user can
// take: a folder another user made, or that others may write to, is
// refused, with why in problem.
std::optional<std::filesystem::path> InstanceFolder(std::string& problem) {
  std::filesystem::path folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/' && IsPrivateFolder(runtime)) {
    folder = std::filesystem::path(runtime) / "nubrio";
  } else {
    folder = "/tmp/nubrio-" + std::to_string(geteuid());
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = "cannot make " + folder.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!IsPrivateFolder(folder)) {
    problem = folder.string() + " is not a folder of this user's that only they can reach";
    return std::nullopt;
  }
  return folder;
}

std::string InstanceKey(std::u16string_view className) {
  std::error_code error;
  std::filesystem::path root = std::filesystem::weakly_canonical(GetDeviceRoot(), error);
  if (error) {
    root = GetDeviceRoot();
  }
  std::u16string folded(className);
  for (char16_t& c : folded) {
    c = FoldAsciiCase(c);
  }
  uint64_t hash = Fnv1a(root.string());
  hash = Fnv1a(std::string_view("\0", 1), hash);
  hash = Fnv1a(Utf16ToUtf8(folded), hash);
  char hex[17];
  for (int i = 15; i >= 0; --i) {
    hex[i] = "0123456789abcdef"[hash & 0xF];
    hash >>= 4;
  }
  hex[16] = '\0';
  return hex;
}

bool PeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}

void CloseFd(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Connects to the listener of the class, when it is one of this user's.
int Connect(std::u16string_view className) {
  sockaddr_un address;
  const std::optional<socklen_t> length = FillAddress(InstanceSocketPath(className), address);
  int fd = length ? socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  if (fd < 0) {
    return -1;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), *length) != 0 || !PeerIsSameUser(fd)) {
    CloseFd(fd);
  }
  return fd;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    if (sent <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// Sends the request and waits for the answer line, up to the time-out.
bool Request(std::u16string_view className, const char* request) {
  int fd = Connect(className);
  if (fd < 0) {
    return false;
  }
  bool done = SendAll(fd, request);
  std::string answer;
  int64_t deadline = NowMs() + kInstanceAnswerTimeoutMs;
  while (done && answer.find('\n') == std::string::npos && answer.size() < InstanceRequestReader::kMaxLine) {
    int64_t left = deadline - NowMs();
    pollfd wait{fd, POLLIN, 0};
    if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) {
      done = false;
      break;
    }
    char buffer[kReadChunk];
    ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      done = false;
      break;
    }
    answer.append(buffer, static_cast<size_t>(got));
  }
  CloseFd(fd);
  return done && answer == kDoneAnswer;
}

void DropPeer(LinkState& state, size_t index) {
  CloseFd(state.peers[index].fd);
  state.peers.erase(state.peers.begin() + static_cast<std::ptrdiff_t>(index));
}

void AcceptPeers(LinkState& state) {
  for (;;) {
    int fd = accept4(state.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      return;
    }
    if (!PeerIsSameUser(fd) || state.peers.size() >= kMaxPeers) {
      close(fd);
      continue;
    }
    state.peers.push_back(Peer{fd, {}});
  }
}

struct Pending {
  int fd;
  InstanceRequest request;
};

// Reads what each peer sent; a peer with a whole request leaves the list
// to be answered, one that failed or hung up is dropped.
std::vector<Pending> ReadPeers(LinkState& state, const std::vector<pollfd>& polled) {
  std::vector<Pending> pending;
  for (const pollfd& entry : polled) {
    if (entry.revents == 0) {
      continue;
    }
    auto peer = std::find_if(state.peers.begin(), state.peers.end(), [&](const Peer& p) { return p.fd == entry.fd; });
    if (peer == state.peers.end()) {
      continue;
    }
    size_t index = static_cast<size_t>(peer - state.peers.begin());
    uint8_t buffer[kReadChunk];
    ssize_t got = recv(entry.fd, buffer, sizeof(buffer), 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
      continue;
    }
    std::vector<InstanceRequest> requests;
    if (got <= 0 || !peer->reader.Feed(std::span<const uint8_t>(buffer, static_cast<size_t>(got)), requests)) {
      DropPeer(state, index);
      continue;
    }
    if (!requests.empty()) {
      // One request a connection: the answer ends it.
      pending.push_back(Pending{peer->fd, requests.front()});
      state.peers.erase(peer);
    }
  }
  return pending;
}

void Answer(LinkState& state, const Pending& pending) {
  HWND window = state.window;
  if (window != nullptr && IsWindow(window)) {
    if (pending.request == InstanceRequest::kFront) {
      SetForegroundWindow(window);
    } else {
      SendMessageW(window, WM_CLOSE, 0, 0);
    }
  }
  (void)SendAll(pending.fd, kDoneAnswer);
  close(pending.fd);
}

}  // namespace

void EnableInstanceLink(bool enabled) {
  State().enabled = enabled;
  if (!enabled) {
    ResetInstanceLink();
  }
}

bool IsInstanceLinkEnabled() { return State().enabled; }

std::filesystem::path InstanceSocketPath(std::u16string_view className) {
  std::string problem;
  const std::optional<std::filesystem::path> folder = InstanceFolder(problem);
  return folder ? *folder / (InstanceKey(className) + ".sock") : std::filesystem::path();
}

std::string InstanceLinkProblem() { return State().problem; }

namespace {

// The lock file at path, open and locked; -1 with errno when it cannot be
// had (EWOULDBLOCK: another holds it). Whoever gives the name up removes
// the file, so a lock taken on a file that was removed meanwhile is tried
// again on the file the path names now.
int LockFile(const std::filesystem::path& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int cause = errno;
      CloseFd(fd);
      errno = cause;
      return -1;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      return fd;
    }
    CloseFd(fd);
  }
  errno = EAGAIN;
  return -1;
}

// Takes the name for the window: the lock first, then the socket in the
// place of any a killed reader left. Why it cannot be had goes to the
// state's problem.
void TakeName(LinkState& state, HWND window) {
  std::optional<std::filesystem::path> folder = InstanceFolder(state.problem);
  if (!folder) {
    return;
  }
  const std::string key = InstanceKey(window->windowClass->name);
  const std::filesystem::path lockPath = *folder / (key + ".lock");
  const std::filesystem::path socketPath = *folder / (key + ".sock");
  int lock = LockFile(lockPath);
  if (lock < 0) {
    state.problem = errno == EWOULDBLOCK ? "another reader holds " + lockPath.string()
                                         : "cannot lock " + lockPath.string() + ": " + std::strerror(errno);
    return;
  }
  sockaddr_un address;
  const std::optional<socklen_t> length = FillAddress(socketPath, address);
  int fd = length ? socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) : -1;
  (void)::unlink(socketPath.c_str());
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), *length) != 0 || listen(fd, 8) != 0) {
    state.problem = "cannot listen on " + socketPath.string() + ": " + std::strerror(errno);
    CloseFd(fd);
    CloseFd(lock);
    return;
  }
  state.listener = fd;
  state.lock = lock;
  state.socketPath = socketPath;
  state.lockPath = lockPath;
  state.window = window;
}

// Gives the name up: the socket and the lock file go before the lock, so
// whoever takes the lock next finds neither of ours.
void ReleaseName(LinkState& state) {
  if (state.listener >= 0) {
    (void)::unlink(state.socketPath.c_str());
  }
  if (state.lock >= 0) {
    (void)::unlink(state.lockPath.c_str());
  }
  CloseFd(state.listener);
  CloseFd(state.lock);
  state.socketPath.clear();
  state.lockPath.clear();
  state.window = nullptr;
}

}  // namespace

void PublishWindow(HWND window) {
  LinkState& state = State();
  if (!state.enabled || state.listener >= 0 || window == nullptr) {
    return;
  }
  state.problem.clear();
  TakeName(state, window);
}

void WithdrawWindow(HWND window) {
  LinkState& state = State();
  if (window != nullptr && state.window == window) {
    ReleaseName(state);
  }
}

HWND FindRemoteWindow(std::u16string_view className) {
  LinkState& state = State();
  if (!state.enabled) {
    return nullptr;
  }
  int fd = Connect(className);
  if (fd < 0) {
    return nullptr;
  }
  close(fd);
  state.remoteClass = className;
  return &state.remote;
}

bool IsRemoteWindow(HWND window) { return window != nullptr && window == &State().remote; }

BOOL SetRemoteForeground(HWND window) {
  return IsRemoteWindow(window) && Request(State().remoteClass, kFrontRequest) ? TRUE : FALSE;
}

LRESULT SendRemoteMessage(HWND window, UINT message) {
  if (IsRemoteWindow(window) && message == WM_CLOSE) {
    (void)Request(State().remoteClass, kCloseRequest);
  }
  return 0;
}

bool ServeInstanceRequests(uint32_t waitMs) {
  LinkState& state = State();
  // A request's handling may run a nested loop that is idle in turn.
  if (state.serving || (state.listener < 0 && state.peers.empty())) {
    return false;
  }
  bool answered = false;
  state.serving = true;
  std::vector<pollfd> polled;
  if (state.listener >= 0) {
    polled.push_back(pollfd{state.listener, POLLIN, 0});
  }
  for (const Peer& peer : state.peers) {
    polled.push_back(pollfd{peer.fd, POLLIN, 0});
  }
  if (poll(polled.data(), polled.size(), static_cast<int>(std::min<uint32_t>(waitMs, 60'000))) > 0 &&
      state.listener >= 0 && polled.front().revents != 0) {
    AcceptPeers(state);
  }
  // A peer writes its request as soon as it is connected: a new one is
  // usually ready to be read at once.
  polled.clear();
  for (const Peer& peer : state.peers) {
    polled.push_back(pollfd{peer.fd, POLLIN, 0});
  }
  if (!polled.empty() && poll(polled.data(), polled.size(), 0) > 0) {
    for (const Pending& pending : ReadPeers(state, polled)) {
      Answer(state, pending);
      answered = true;
    }
  }
  state.serving = false;
  return answered;
}

void ServeInstanceRequestsFor(uint32_t ms) {
  LinkState& state = State();
  int64_t deadline = NowMs() + ms;
  for (;;) {
    int64_t left = deadline - NowMs();
    if (left <= 0 || state.window == nullptr || !IsWindow(state.window) || MessageQueue::Get().QuitPending()) {
      return;
    }
    (void)ServeInstanceRequests(static_cast<uint32_t>(std::min<int64_t>(left, 100)));
  }
}

void ResetInstanceLink() {
  LinkState& state = State();
  ReleaseName(state);
  state.problem.clear();
  for (Peer& peer : state.peers) {
    CloseFd(peer.fd);
  }
  state.peers.clear();
}

}  // namespace nubrio::platform
