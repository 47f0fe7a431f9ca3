/*
 * Answers wildcard listings from a snapshot held behind a handle. FindFirstFileW splits the path
 * at its last separator, resolves the folder, gathers the matching entries into a FindObject,
 * sorts them and hands out the first; FindNextFileW then only steps an index through that list, so
 * later changes to the folder do not show. An entry that cannot be converted, matched or examined
 * is left out without an error. The list lives until FindClose gives the handle up.
 */
#include "platform/fs/FindFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/fs/DevicePath.h"
#include "platform/fs/FileInfo.h"
#include "platform/fs/FolderReads.h"
#include "platform/fs/HostName.h"

namespace nubrio::platform {

namespace {

struct FoundEntry {
  std::u16string name;
  HostFileInfo info;
};

struct FindObject final : KernelObject {
  std::vector<FoundEntry> entries;
  // Index of the entry the next FindNextFileW call returns. FindFirstFileW sets it to 1 because it
  // hands out entry 0 itself.
  size_t next = 0;
};

void Fill(const FoundEntry& entry, WIN32_FIND_DATAW* data) {
  *data = WIN32_FIND_DATAW{};
  data->dwFileAttributes = entry.info.attributes;
  data->ftCreationTime = entry.info.creationTime;
  data->ftLastAccessTime = entry.info.lastAccessTime;
  data->ftLastWriteTime = entry.info.lastWriteTime;
  // The 64-bit size is split in two halves: 0x100000005 gives high 1 and low 5.
  data->nFileSizeHigh = static_cast<DWORD>(entry.info.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(entry.info.size & 0xFFFFFFFF);
  // The copy writes no terminator. The reset above supplies it, and ListFolder keeps names shorter
  // than MAX_PATH so that a zero unit remains after them.
  std::copy(entry.name.begin(), entry.name.end(), data->cFileName);
}

// Whether the entry is a link to the folder being listed or to a folder
// above it. The device's file system has no links; a host folder that holds
// such a loop would make every walk of the tree go round without end.
bool LinksBackUp(const std::filesystem::path& entry, const std::filesystem::path& folder) {
  std::error_code error;
  // symlink_status looks at the link itself while is_directory follows it, so links to files and
  // dangling links leave here and stay in the listing.
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(entry, error)) ||
      !std::filesystem::is_directory(entry, error)) {
    return false;
  }
  std::filesystem::path target = std::filesystem::canonical(entry, error);
  if (error) {
    return false;
  }
  // Climbs from the listed folder to the root, where parent_path returns its own argument. Listing
  // /a/b with a link to /a compares /a/b first, then /a, and finds the loop. Each level is
  // resolved because the folder's own path may pass through links.
  for (std::filesystem::path above = folder;; above = above.parent_path()) {
    std::filesystem::path real = std::filesystem::canonical(above, error);
    if (!error && real == target) {
      return true;
    }
    if (above == above.parent_path() || above.empty()) {
      return false;
    }
  }
}

void ListFolder(const std::filesystem::path& folder, std::u16string_view pattern,
                std::vector<FoundEntry>& out) {
  // When the folder cannot be opened the list stays as it was, which the caller sees as nothing
  // found.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    return;
  }
  (void)ForEachFolderEntry(folderFd, [&](std::string_view hostName, unsigned char type) {
    std::optional<std::u16string> name = HostNameToUtf16(hostName);
    // Names too long for the record, not valid UTF-8, or holding the
    // device's separator could not be opened again by the name the listing
    // gives (a path built from the last would name another file).
    if (!name || name->size() >= MAX_PATH || name->find(u'\\') != std::u16string::npos ||
        !MatchesWildcard(*name, pattern)) {
      return;
    }
    const std::filesystem::path path = folder / hostName;
    // Only a link or an entry of a kind the folder does not tell can be one.
    if ((type == DT_LNK || type == DT_UNKNOWN) && LinksBackUp(path, folder)) {
      return;
    }
    const std::string entry(hostName);
    // The lookup is relative to the open folder and needs a terminated name, hence the string
    // copy. An entry that yields no information is skipped.
    if (std::optional<HostFileInfo> info = StatHostFileIn(folderFd, entry.c_str(), path)) {
      out.push_back({std::move(*name), *info});
    }
  });
  ::close(folderFd);
}

void ListStorageCards(std::u16string_view pattern, std::vector<FoundEntry>& out) {
  std::vector<std::filesystem::path> cards = GetStorageCards();
  for (size_t i = 0; i < cards.size(); ++i) {
    // The name comes from the card's position before any check, so a card that is absent does not
    // renumber those after it.
    std::u16string name = StorageCardName(i);
    std::optional<HostFileInfo> info = StatHostFile(cards[i]);
    if (info && (info->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && MatchesWildcard(name, pattern)) {
      info->attributes |= FILE_ATTRIBUTE_TEMPORARY;
      out.push_back({std::move(name), *info});
    }
  }
}

}  // namespace

bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern) {
  // Without this case a name that has no dot, such as "README", would not match.
  if (pattern == u"*.*") {
    return true;
  }
  // Iterative matching with one backtrack point: linear in practice and
  // never recursive, whatever the pattern.
  size_t n = 0;
  size_t p = 0;
  size_t starP = std::u16string_view::npos;
  size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || FoldNameUnit(pattern[p]) == FoldNameUnit(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      // On a mismatch the last star takes one more unit and matching resumes after it. With "*ab"
      // and "aab", the first try fails at the second "a"; the star then takes the first "a" and
      // the rest matches. Earlier stars need no second look.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  // The name is used up, so only stars, which may match nothing, can be left: "a*" matches "a",
  // but "a?" does not.
  while (p < pattern.size() && pattern[p] == u'*') {
    ++p;
  }
  return p == pattern.size();
}

HANDLE FindFirstFileW(const WCHAR* pattern, WIN32_FIND_DATAW* data) {
  if (pattern == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string_view text(pattern);
  // Either slash separates. "\Music\*.mp3" splits into "\Music" and "*.mp3"; without a separator
  // the folder path is empty and the whole text is the pattern.
  size_t split = text.find_last_of(u"\\/");
  std::u16string_view folderPath = split == std::u16string_view::npos ? u"" : text.substr(0, split);
  std::u16string_view namePattern = split == std::u16string_view::npos ? text : text.substr(split + 1);
  std::optional<ResolvedPath> folder = ResolveDevicePath(folderPath);
  if (!folder) {
    return INVALID_HANDLE_VALUE;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(folder->host, error)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>();
  ListFolder(folder->host, namePattern, find->entries);
  // No components means the device root, the one folder where the cards appear. They are added
  // before the sort so that they fall into name order.
  if (folder->components.empty()) {
    ListStorageCards(namePattern, find->entries);
  }
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The host returns entries in no useful order. The comparison is by code unit and not by folded
  // case, so "B" comes before "a".
  std::sort(find->entries.begin(), find->entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  Fill(find->entries[0], data);
  find->next = 1;
  return RegisterKernelObject(std::move(find));
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  std::shared_ptr<FindObject> object = FindKernelObjectAs<FindObject>(find);
  if (object == nullptr || data == nullptr) {
    SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The index stays at the end, so further calls keep giving the same answer.
  if (object->next >= object->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  Fill(object->entries[object->next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  // The typed lookup comes first so that a handle of another kind is refused here instead of being
  // closed.
  if (FindKernelObjectAs<FindObject>(find) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(find);
}

}  // namespace nubrio::platform
