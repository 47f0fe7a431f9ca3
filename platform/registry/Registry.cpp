/*
 * Answers the registry calls from a tree in memory that mirrors one file. A call that reads or
 * changes keys takes the shared lock, lets Refresh reread the file if its stamp has moved, and
 * only then turns its handle into a node, because a reread replaces the nodes. An open handle
 * therefore stands for a root and a path, and it can outlive the key it names. Changes are made in
 * the tree first, and the whole tree is then saved.
 */
#include "platform/registry/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "platform/fs/DevicePath.h"
#include "platform/fs/FileAccess.h"
#include "platform/registry/RegistryStore.h"

namespace nubrio::platform {

// What an open handle points to. It keeps the path and not a node, so it still works after Refresh
// has rebuilt the tree.
struct RegistryKey {
  RegistryRoot root;
  std::vector<std::u16string> path;
};

namespace {

constexpr const char* kRegistryFileName = ".registry";
// 8 << 20 is 8388608 bytes; the test in Refresh still admits a file of exactly that size.
constexpr off_t kRegistryFileLimit = 8 << 20;

// Tells one state of the file from another. The inode sets a file renamed into place apart from
// the one it replaced, even if size and time agree. A size of -1 means no file, which differs from
// an empty file's 0.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  int64_t modified = 0;
  bool operator==(const FileStamp&) const = default;
};

// When stat fails, the default stamp is returned. Two such stamps are equal, so an absent file is
// not parsed again on every call.
FileStamp StampOf(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    return {};
  }
  // The time is one count of nanoseconds: 2 seconds and 5 nanoseconds give 2000000005.
  return {info.st_dev, info.st_ino, info.st_size,
          info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

// The state behind all the calls, guarded by lock. The store holds what was read from or saved to
// file, and stamp is how the file looked then.
struct Registry {
  std::recursive_mutex lock;
  RegistryStore store;
  std::filesystem::path file;
  FileStamp stamp;
  // While false, the next Refresh reads the file whatever its stamp says.
  bool loaded = false;
  // Handles given out and not yet closed. KeyOf looks here before it follows a pointer.
  std::set<HKEY> openKeys;

  // Brings the store up to date with the file of the current device root.
  void Refresh() {
    std::filesystem::path current = GetDeviceRoot() / kRegistryFileName;
    FileStamp now = StampOf(current);
    if (loaded && current == file && now == stamp) {
      return;
    }
    file = current;
    // The stamp was taken before the read, so a change made during the read shows up as a new
    // stamp at the next call.
    stamp = now;
    loaded = true;
    std::string text;
    if (now.size > 0 && now.size <= kRegistryFileLimit) {
      std::ifstream in(file, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    store.Parse(text);
  }

  // Written beside the file, flushed and renamed over it, so a crash leaves
  // the old or the new registry, never a torn one.
  bool Save() {
    std::string text = store.Serialize();
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::filesystem::path part = file;
    // The process id keeps two processes from writing to the same part file.
    part += ".part" + std::to_string(::getpid());
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) {
      return false;
    }
    // A short write counts as a failure. The fsync comes before the rename, so the final name is
    // not given to contents that may not have reached the disk.
    bool written = GiveReplacementMode(fd, file) &&
                   ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(part.c_str(), file.c_str()) != 0) {
      ::unlink(part.c_str());
      return false;
    }
    // Records our own write as already known; otherwise the next Refresh would parse the file just
    // written.
    stamp = StampOf(file);
    return true;
  }
};

// Created on first use and never destroyed, so calls made while static objects are being torn down
// still find it.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// Copies out the root and path a handle stands for, or gives null for an unknown handle. Root
// handles are plain numbers, 0x80000000 plus the RegistryRoot value, and must not be dereferenced:
// 0x80000002 gives kLocalMachine with an empty path.
std::optional<RegistryKey> KeyOf(Registry& registry, HKEY key) {
  auto value = reinterpret_cast<uintptr_t>(key);
  if (value >= 0x80000000 && value < 0x80000000 + static_cast<uintptr_t>(RegistryRoot::kCount)) {
    return RegistryKey{static_cast<RegistryRoot>(value - 0x80000000), {}};
  }
  if (registry.openKeys.contains(key)) {
    return *key;
  }
  return std::nullopt;
}

// The key named by subKey below key, as a path from its root.
std::optional<RegistryKey> Below(Registry& registry, HKEY key, const WCHAR* subKey) {
  std::optional<RegistryKey> base = KeyOf(registry, key);
  std::optional<std::vector<std::u16string>> parts =
      SplitRegistryPath(subKey != nullptr ? std::u16string_view(subKey) : std::u16string_view());
  // The limit applies to the joined path: a key at depth 30 with three more parts makes 33, over
  // the limit of 32.
  if (!base || !parts || base->path.size() + parts->size() > kRegistryDepthLimit) {
    return std::nullopt;
  }
  base->path.insert(base->path.end(), parts->begin(), parts->end());
  return base;
}

// Null either for an unknown handle or for a key that no longer exists; callers ask KeyOf again to
// tell the two apart. The pointer is good only under the lock and until the next Refresh.
RegistryNode* NodeOf(Registry& registry, HKEY key) {
  std::optional<RegistryKey> found = KeyOf(registry, key);
  return found ? registry.store.Find(found->root, found->path, false) : nullptr;
}

// The set records the handle, but the caller owns it until RegCloseKey deletes it.
HKEY OpenHandle(Registry& registry, RegistryKey key) {
  HKEY handle = new RegistryKey(std::move(key));
  registry.openKeys.insert(handle);
  return handle;
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD /*options*/, REGSAM /*access*/, HKEY* result) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.Refresh();
  if (result == nullptr) {
    return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  }
  std::optional<RegistryKey> target = Below(registry, key, subKey);
  // Below fails for a bad handle and for a bad path alike, so KeyOf decides which error is
  // reported.
  if (!target) {
    return static_cast<LONG>(KeyOf(registry, key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE);
  }
  if (registry.store.Find(target->root, target->path, false) == nullptr) {
    return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  }
  *result = OpenHandle(registry, std::move(*target));
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegCreateKeyExW(HKEY key, const WCHAR* subKey, DWORD /*reserved*/, WCHAR* /*keyClass*/,
                     DWORD /*options*/, REGSAM /*access*/, void* /*security*/, HKEY* result,
                     DWORD* disposition) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.Refresh();
  if (result == nullptr) {
    return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  }
  std::optional<RegistryKey> target = Below(registry, key, subKey);
  if (!target) {
    return static_cast<LONG>(KeyOf(registry, key) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  }
  // Looked up without creating first, so that an existing key costs no save and the disposition
  // can be told.
  bool existed = registry.store.Find(target->root, target->path, false) != nullptr;
  if (!existed) {
    if (registry.store.Find(target->root, target->path, true) == nullptr) {
      return static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (!registry.Save()) {
      // The new key is in the tree but not in the file. Clearing loaded makes the next Refresh
      // reread the file and drop it.
      registry.loaded = false;
      return static_cast<LONG>(ERROR_ACCESS_DENIED);
    }
  }
  if (disposition != nullptr) {
    *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  }
  *result = OpenHandle(registry, std::move(*target));
  return static_cast<LONG>(ERROR_SUCCESS);
}

// Needs no Refresh, since it touches only the handle and not the key.
LONG RegCloseKey(HKEY key) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  if (KeyOf(registry, key) && !registry.openKeys.contains(key)) {
    return static_cast<LONG>(ERROR_SUCCESS);  // a root key
  }
  // Erasing first proves that the handle is ours and still open; only then may it be deleted. A
  // second close finds nothing and gives ERROR_INVALID_HANDLE.
  if (registry.openKeys.erase(key) == 0) {
    return static_cast<LONG>(ERROR_INVALID_HANDLE);
  }
  delete key;
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegQueryValueExW(HKEY key, const WCHAR* valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                      DWORD* size) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.Refresh();
  RegistryNode* node = NodeOf(registry, key);
  RegistryValue* value = node != nullptr ? node->FindValue(valueName != nullptr ? valueName : u"") : nullptr;
  if (value == nullptr) {
    return static_cast<LONG>(node != nullptr || KeyOf(registry, key) ? ERROR_FILE_NOT_FOUND
                                                                     : ERROR_INVALID_HANDLE);
  }
  // Set before the size check, so the type is answered even with ERROR_MORE_DATA.
  if (type != nullptr) {
    *type = value->type;
  }
  // A buffer given without a size cannot be checked and is refused. For 8 bytes of data and a size
  // of 4, nothing is copied and the size becomes 8.
  if (data != nullptr && (size == nullptr || *size < value->data.size())) {
    if (size != nullptr) {
      *size = static_cast<DWORD>(value->data.size());
    }
    return static_cast<LONG>(ERROR_MORE_DATA);
  }
  if (data != nullptr) {
    std::copy(value->data.begin(), value->data.end(), data);
  }
  if (size != nullptr) {
    *size = static_cast<DWORD>(value->data.size());
  }
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegSetValueExW(HKEY key, const WCHAR* valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD size) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.Refresh();
  RegistryNode* node = NodeOf(registry, key);
  std::u16string_view name = valueName != nullptr ? valueName : u"";
  if (node == nullptr) {
    return static_cast<LONG>(KeyOf(registry, key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE);
  }
  // SplitRegistryPath is used here for its character checks: a control character such as a line
  // break would split the value's line in the file. It takes a backslash as a separator, so that
  // is looked for separately.
  if ((data == nullptr && size != 0) || size > kRegistryValueLimit || name.size() > kRegistryNameLimit ||
      !SplitRegistryPath(name) || name.find(u'\\') != std::u16string_view::npos) {
    return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  }
  std::vector<uint8_t> bytes(data, data + size);
  node->SetValue(name, type, std::move(bytes));
  if (!registry.Save()) {
    // As in RegCreateKeyExW, the reread undoes a change that did not reach the file.
    registry.loaded = false;
    return static_cast<LONG>(ERROR_ACCESS_DENIED);
  }
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegDeleteValueW(HKEY key, const WCHAR* valueName) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.Refresh();
  RegistryNode* node = NodeOf(registry, key);
  // Either the key or the value may be missing; the KeyOf test separates both from an unknown
  // handle.
  if (node == nullptr || !node->RemoveValue(valueName != nullptr ? valueName : u"")) {
    return static_cast<LONG>(KeyOf(registry, key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE);
  }
  return static_cast<LONG>(registry.Save() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
}

LONG RegDeleteKeyW(HKEY key, const WCHAR* subKey) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.Refresh();
  std::optional<RegistryKey> target = Below(registry, key, subKey);
  // An empty path names a root, which has no parent to be removed from.
  if (!target || target->path.empty()) {
    return static_cast<LONG>(target ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
  }
  // A node is owned by its parent, so the last part is split off and the parent is looked up.
  // Handles open on the deleted key stay valid to close, but their lookups find no node.
  std::u16string leaf = target->path.back();
  target->path.pop_back();
  RegistryNode* parent = registry.store.Find(target->root, target->path, false);
  if (parent == nullptr || !parent->RemoveChild(leaf)) {
    return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  }
  return static_cast<LONG>(registry.Save() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
}

LONG RegEnumKeyExW(HKEY key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* /*reserved*/,
                   WCHAR* /*keyClass*/, DWORD* classLength, FILETIME* lastWriteTime) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.Refresh();
  RegistryNode* node = NodeOf(registry, key);
  if (node == nullptr) {
    return static_cast<LONG>(KeyOf(registry, key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE);
  }
  if (name == nullptr || nameLength == nullptr) {
    return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  }
  // The index is a position in the current list, so removing a subkey moves the later ones down by
  // one.
  if (index >= node->children.size()) {
    return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
  }
  const std::u16string& child = node->children[index]->name;
  // The terminator needs room too: a name of 4 characters needs a nameLength of at least 5, and 4
  // is returned.
  if (child.size() + 1 > *nameLength) {
    return static_cast<LONG>(ERROR_MORE_DATA);
  }
  std::copy(child.begin(), child.end(), name);
  name[child.size()] = 0;
  *nameLength = static_cast<DWORD>(child.size());
  if (classLength != nullptr) {
    *classLength = 0;
  }
  // The tree keeps no times, so a zero time is returned.
  if (lastWriteTime != nullptr) {
    *lastWriteTime = FILETIME{};
  }
  return static_cast<LONG>(ERROR_SUCCESS);
}

}  // namespace nubrio::platform
