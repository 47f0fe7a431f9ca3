#include "platform/fs/DevicePath.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/Types.h"
#include "platform/fs/FolderReads.h"
#include "platform/fs/HostName.h"

namespace nubrio::platform {

namespace {

struct DeviceFolders {
  std::mutex lock;
  std::optional<std::filesystem::path> root;
  // The root whose folder was made: made once, not at every path.
  std::optional<std::filesystem::path> rootMade;
  std::optional<std::vector<std::filesystem::path>> cards;
  std::optional<std::filesystem::path> program;
};

DeviceFolders& Folders() {
  static DeviceFolders* folders = new DeviceFolders;
  return *folders;
}

std::filesystem::path RootFromEnvironment() {
  if (const char* root = std::getenv("NUBRIO_ROOT"); root != nullptr && *root != '\0') {
    return root;
  }
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    return std::filesystem::path(data) / "nubrio";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/tmp") / ".local/share/nubrio";
}

std::vector<std::filesystem::path> CardsFromEnvironment() {
  std::vector<std::filesystem::path> cards;
  const char* list = std::getenv("NUBRIO_CARDS");
  std::string_view rest = list != nullptr ? list : "";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view item = rest.substr(0, colon);
    if (!item.empty()) {
      cards.emplace_back(item);
    }
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return cards;
}

// The executable's folder, unless $NUBRIO_PROGRAM_DIR names another (a
// test lays out a program folder of its own, with a plug-in in it).
std::filesystem::path ProgramFolderFromExecutable() {
  if (const char* folder = std::getenv("NUBRIO_PROGRAM_DIR"); folder != nullptr && *folder != '\0') {
    return folder;
  }
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path(error) : self.parent_path();
}

std::vector<std::u16string> SplitComponents(std::u16string_view path) {
  std::vector<std::u16string> components;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find_first_of(u"\\/", at);
    if (end == std::u16string_view::npos) {
      end = path.size();
    }
    std::u16string_view part = path.substr(at, end - at);
    if (part == u"..") {
      if (!components.empty()) {
        components.pop_back();
      }
    } else if (!part.empty() && part != u".") {
      components.emplace_back(part);
    }
    at = end + 1;
  }
  return components;
}

// The entry of folder whose name equals name ignoring case; the first in
// byte order when several do, so the answer does not depend on the listing.
// hostName is name as a host name: the letters that fold are ASCII or
// Latin-1 ones whose other case is as long in UTF-8, so only an entry of
// the same length can match and no other is converted.
std::optional<std::string> FindIgnoringCase(const std::filesystem::path& folder, std::u16string_view name,
                                            std::string_view hostName) {
  std::optional<std::string> best;
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    return best;
  }
  (void)ForEachFolderEntry(folderFd, [&](std::string_view entry, unsigned char /*type*/) {
    if (entry.size() != hostName.size() || (best && entry >= *best)) {
      return;
    }
    std::optional<std::u16string> wide = HostNameToUtf16(entry);
    if (wide && NamesEqualIgnoringCase(*wide, name)) {
      best = std::string(entry);
    }
  });
  ::close(folderFd);
  return best;
}

bool ComponentsStartWith(const std::vector<std::u16string>& components, size_t index,
                         std::u16string_view name) {
  return components.size() > index && NamesEqualIgnoringCase(components[index], name);
}

void MakeRootFolder(const std::filesystem::path& root) {
  DeviceFolders& folders = Folders();
  {
    std::lock_guard guard(folders.lock);
    if (folders.rootMade == root) {
      return;
    }
  }
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (!error) {
    std::lock_guard guard(folders.lock);
    folders.rootMade = root;
  }
}

// The host names of the components from the first one on; none when one
// cannot be a host name.
std::optional<std::vector<std::string>> HostNames(const std::vector<std::u16string>& components, size_t first) {
  std::vector<std::string> names;
  for (size_t i = first; i < components.size(); ++i) {
    std::optional<std::string> name = Utf16ToHostName(components[i]);
    if (!name) {
      return std::nullopt;
    }
    names.push_back(std::move(*name));
  }
  return names;
}

bool HostEntryExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// As many links as the kernel follows on one path.
constexpr int kMaxLinkHops = 40;

// The path as the kernel walks it to open or make the file: each link on
// the way replaced by what it names, a dangling one too. None when the
// links loop, or one or a part of the path cannot be read.
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) {
    return std::nullopt;
  }
  // The parts still to walk, the next one last.
  const fs::path parts = absolute.relative_path();
  std::vector<fs::path> rest(parts.begin(), parts.end());
  std::reverse(rest.begin(), rest.end());
  fs::path walked = absolute.root_path();
  int hops = 0;
  while (!rest.empty()) {
    const fs::path part = std::move(rest.back());
    rest.pop_back();
    if (part.empty() || part == ".") {
      continue;
    }
    if (part == "..") {
      walked = walked.parent_path();
      continue;
    }
    fs::path next = walked / part;
    const fs::file_status status = fs::symlink_status(next, error);
    // A part that is not there is made where the walk stands; one that
    // cannot be looked at (a name too long, a folder that may not be
    // searched) may hide a link.
    if (error && status.type() != fs::file_type::not_found) {
      return std::nullopt;
    }
    if (!fs::is_symlink(status)) {
      walked = std::move(next);
      continue;
    }
    const fs::path target = fs::read_symlink(next, error);
    if (error || ++hops > kMaxLinkHops) {
      return std::nullopt;
    }
    if (target.is_absolute()) {
      walked = target.root_path();
    }
    const fs::path targetParts = target.relative_path();
    const std::vector<fs::path> inOrder(targetParts.begin(), targetParts.end());
    rest.insert(rest.end(), inOrder.rbegin(), inOrder.rend());
  }
  return walked;
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto part = path.begin();
  for (const std::filesystem::path& folderPart : folder) {
    if (folderPart.empty()) {
      continue;
    }
    if (part == path.end() || *part != folderPart) {
      return false;
    }
    ++part;
  }
  return true;
}

}  // namespace

void SetDeviceRoot(const std::filesystem::path& hostFolder) {
  std::lock_guard guard(Folders().lock);
  Folders().root = hostFolder;
  Folders().rootMade.reset();
}

std::filesystem::path GetDeviceRoot() {
  DeviceFolders& folders = Folders();
  std::lock_guard guard(folders.lock);
  if (!folders.root) {
    folders.root = RootFromEnvironment();
  }
  return *folders.root;
}

void SetStorageCards(const std::vector<std::filesystem::path>& hostFolders) {
  std::lock_guard guard(Folders().lock);
  Folders().cards = hostFolders;
}

std::vector<std::filesystem::path> GetStorageCards() {
  DeviceFolders& folders = Folders();
  std::lock_guard guard(folders.lock);
  if (!folders.cards) {
    folders.cards = CardsFromEnvironment();
  }
  return *folders.cards;
}

void SetProgramFolder(const std::filesystem::path& hostFolder) {
  std::lock_guard guard(Folders().lock);
  Folders().program = hostFolder;
}

std::filesystem::path GetProgramFolderHostPath() {
  DeviceFolders& folders = Folders();
  std::lock_guard guard(folders.lock);
  if (!folders.program) {
    folders.program = ProgramFolderFromExecutable();
  }
  return *folders.program;
}

std::u16string StorageCardName(size_t index) {
  std::u16string name(kStorageCardName);
  if (index > 0) {
    std::string number = std::to_string(index + 1);
    name.append(number.begin(), number.end());
  }
  return name;
}

std::optional<ResolvedPath> ResolveDevicePath(std::u16string_view devicePath) {
  if (devicePath.find(u'\0') != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  ResolvedPath resolved;
  resolved.components = SplitComponents(devicePath);
  const std::vector<std::u16string>& components = resolved.components;
  size_t consumed = 0;
  std::vector<std::filesystem::path> cards = GetStorageCards();
  for (size_t i = 0; i < cards.size() && consumed == 0; ++i) {
    if (ComponentsStartWith(components, 0, StorageCardName(i))) {
      resolved.host = cards[i];
      resolved.mount = MountKind::kStorageCard;
      consumed = 1;
    }
  }
  if (consumed == 0 && ComponentsStartWith(components, 0, kProgramFilesName) &&
      ComponentsStartWith(components, 1, kProgramFolderName)) {
    resolved.host = GetProgramFolderHostPath();
    resolved.mount = MountKind::kProgramFolder;
    consumed = 2;
  }
  if (consumed == 0) {
    resolved.host = GetDeviceRoot();
    MakeRootFolder(resolved.host);
  }
  std::optional<std::vector<std::string>> names = HostNames(components, consumed);
  if (!names) {
    SetLastError(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  // The path as spelled, when it names something: then every folder on the
  // way exists as spelled too, and no letter case need be looked for.
  std::filesystem::path spelled = resolved.host;
  for (const std::string& name : *names) {
    spelled /= name;
  }
  if (!names->empty() && HostEntryExists(spelled)) {
    resolved.host = std::move(spelled);
    return resolved;
  }
  bool parentExists = true;
  for (size_t i = consumed; i < components.size(); ++i) {
    std::filesystem::path exact = resolved.host / (*names)[i - consumed];
    if (parentExists && !HostEntryExists(exact)) {
      std::optional<std::string> found = FindIgnoringCase(resolved.host, components[i], (*names)[i - consumed]);
      if (found) {
        exact = resolved.host / *found;
      } else {
        parentExists = false;
      }
    }
    resolved.host = std::move(exact);
  }
  return resolved;
}

std::optional<std::filesystem::path> HostPathOf(std::u16string_view devicePath) {
  std::optional<ResolvedPath> resolved = ResolveDevicePath(devicePath);
  if (!resolved) {
    return std::nullopt;
  }
  return std::move(resolved->host);
}

bool LiesInOwnFolders(std::u16string_view devicePath) {
  std::optional<std::filesystem::path> host = HostPathOf(devicePath);
  std::optional<std::filesystem::path> real = host ? FollowLinks(*host) : std::nullopt;
  if (!real) {
    return false;
  }
  std::vector<std::filesystem::path> own = GetStorageCards();
  own.push_back(GetDeviceRoot());
  return std::any_of(own.begin(), own.end(), [&real](const std::filesystem::path& folder) {
    std::optional<std::filesystem::path> realFolder = FollowLinks(folder);
    return realFolder && IsInside(*real, *realFolder);
  });
}

}  // namespace nubrio::platform
